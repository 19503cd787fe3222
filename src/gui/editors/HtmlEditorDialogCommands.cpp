// File, table, spelling and publishing commands of the HTML editor.
#include "HtmlEditorDialog.h"
#include "PublishPanel.h"

#include "BlogClient.h"
#include "CheckComboBox.h"
#include "Html.h"
#include "HtmlDocumentFile.h"
#include "HtmlEditView.h"
#include "MarletError.h"
#include "Messages.h"
#include "PublishingGui.h"
#include "SpellCheckDialog.h"
#include "SpellChecker.h"
#include "SpellSetupDialog.h"
#include "TableDialog.h"
#include "Thesaurus.h"
#include "ThesaurusDialog.h"

#include <QAction>
#include <QCoreApplication>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

using namespace Messages;

namespace {

// The translated caption and the pattern list are joined by a bar, caption first, into the one
// filter string the file dialog helpers take.
QString htmlFilter()
{
    return QCoreApplication::translate("HtmlEditorDialog", "HTML Files (*.htm;*.html)") +
           QStringLiteral("|*.htm;*.html");
}

QString rtfFilter()
{
    return QCoreApplication::translate("HtmlEditorDialog", "RTF Files (*.rtf)") +
           QStringLiteral("|*.rtf");
}

} // namespace

// Loading and saving HTML both start in the folder that m_file.dialogStart() gives.
void HtmlEditorDialog::chooseOpenHtml(std::function<void(const QString&)> done)
{
    AskOpenFileName(this, tr("Load From File"), m_file.dialogStart(), htmlFilter(),
                    std::move(done));
}

void HtmlEditorDialog::chooseSaveHtml(std::function<void(const QString&)> done)
{
    AskSaveFileName(this, tr("Save To File"), m_file.dialogStart(), htmlFilter(),
                    QStringLiteral("htm"), true, std::move(done));
}

void HtmlEditorDialog::chooseSaveRtf(std::function<void(const QString&)> done)
{
    // Save as RTF replaces an existing file without asking.
    AskSaveFileName(this, tr("Save as RTF"), QString(), rtfFilter(), QStringLiteral("rtf"), false,
                    std::move(done));
}

// Checks the file first, then loads it asynchronously; the result is handled in the reply
// callback, not on return.
void HtmlEditorDialog::LoadDocument(const QString& fileName)
{
    // With a non-empty refusal the control is never asked, and the current document and its file
    // stay as they were.
    const QString refusal = HtmlDocumentFile::loadRefusal(fileName);
    if (!refusal.isEmpty()) {
        MessageError(this, refusal);
        return;
    }
    // The reply arrives later; if the window is destroyed meanwhile, the QPointer is null and the
    // callback does nothing.
    QPointer<HtmlEditorDialog> self(this);
    m_edit->loadFromFile(fileName, m_loadTimeoutMs, [self, fileName](const BridgeReply& r) {
        if (!self)
            return;
        // A failure whose value is false clears the document and does not take the file, so the
        // earlier file name stays.
        if (!r.ok && !r.value.toBool()) {
            self->ClearDocument();
            MessageError(self, r.error);
            return;
        }
        // On the control's own time-out: its message, and the document as far as it got (it
        // goes on loading); the file still becomes the document's file.
        if (!r.ok)
            MessageError(self, r.error);
        // The file is recorded only after a load that produced at least part of the document.
        self->m_file.take(fileName);
        self->m_edit->focusDocument();
    });
}

// Reads the document's HTML from the control asynchronously; HtmlDocumentFile::write returns an
// error text, empty on success.
void HtmlEditorDialog::SaveDocument(const QString& fileName)
{
    QPointer<HtmlEditorDialog> self(this);
    // A read that fails writes nothing.
    m_edit->readDocumentHTML([self, fileName](const BridgeReply& r) {
        if (!self)
            return;
        const QString error =
            r.ok ? HtmlDocumentFile::write(fileName, r.value.toString()) : r.error;
        if (!error.isEmpty()) {
            MessageError(self, error);
            return;
        }
        // The name is taken only after a successful write, so a failed save leaves DocumentFile
        // unchanged.
        self->m_file.take(fileName);
    });
}

// Unlike SaveDocument, the RTF file never becomes the document's file; a failed read or a failed
// write is only shown.
void HtmlEditorDialog::SaveRTF(const QString& fileName)
{
    QPointer<HtmlEditorDialog> self(this);
    m_edit->readDocumentHTML([self, fileName](const BridgeReply& r) {
        if (!self)
            return;
        const QString error =
            r.ok ? HtmlDocumentFile::writeRtf(fileName, r.value.toString()) : r.error;
        if (!error.isEmpty())
            MessageError(self, error);
    });
}

// ---- tables ------------------------------------------------------------------------------------

void HtmlEditorDialog::act_Table_Insert_TableExecute()
{
    auto* dlg = new TableDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->act_OK()->setText(tr("Insert Table"));
    dlg->EnableCellGroup(true);
    // The selection is saved before the dialog takes focus and restored on acceptance, so the
    // table goes where the caret was.
    m_edit->saveSelection();
    connect(dlg, &QDialog::accepted, this, [this, dlg] {
        m_edit->restoreSelection();
        dlg->ApplyTableDialog(m_edit, TableDialog::ApplyMode::Insert);
        m_edit->insertTable(dlg->Rows(), dlg->Columns(), dlg->Caption());
        // Typing goes on in the new table's first cell.
        m_edit->focusDocument();
    });
    dlg->open();
}

void HtmlEditorDialog::act_Table_PropertiesExecute()
{
    m_edit->saveSelection();
    QPointer<HtmlEditorDialog> self(this);
    // A failed reply opens no dialog and shows no message.
    m_edit->getTableInfo([self](const BridgeReply& r) {
        if (!self || !r.ok)
            return;
        const QVariantMap info = r.value.toMap();
        auto* dlg = new TableDialog(self);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->FillTableGroup(
            info.value(QStringLiteral("rows")).toInt(), info.value(QStringLiteral("cols")).toInt(),
            info.value(QStringLiteral("caption")).toString(), self->m_edit->tableAttrs());
        // The cell group is enabled and filled only when the reply says the caret is in a cell.
        const bool inCell = info.value(QStringLiteral("inCell")).toBool();
        dlg->EnableCellGroup(inCell);
        if (inCell)
            dlg->FillCellGroup(self->m_edit->tableCellAttrs());
        connect(dlg, &QDialog::accepted, self, [self, dlg] {
            self->m_edit->restoreSelection();
            dlg->ApplyTableDialog(self->m_edit, TableDialog::ApplyMode::Modify);
            self->m_edit->setTableProperties(dlg->Rows(), dlg->Columns(), dlg->Caption());
        });
        dlg->open();
    });
}

// ---- spelling ----------------------------------------------------------------------------------

void HtmlEditorDialog::act_SpellCheckExecute()
{
    // When the checker is not ready, its error is shown and no dialog opens.
    SpellChecker& checker = spellChecker();
    if (!checker.isReady()) {
        MessageError(this, checker.errorString());
        return;
    }
    auto* dlg = new SpellCheckDialog(m_edit, &checker, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->run();
}

void HtmlEditorDialog::act_ThesaurusExecute()
{
    // The thesaurus is built on first use for the locale of the main spelling dictionary; spelling
    // setup resets it, so the next use rebuilds it.
    if (!m_thesaurus)
        m_thesaurus = std::make_unique<Thesaurus>(
            m_appFolder, SpellChecker::dictionaryLocale(spellChecker().options().mainDictionary));
    // A thesaurus that is not ready is kept, so later requests show the same error until spelling
    // setup resets it.
    if (!m_thesaurus->isReady()) {
        MessageError(this, m_thesaurus->errorString());
        return;
    }
    m_edit->saveSelection();
    QPointer<HtmlEditorDialog> self(this);
    // The trimmed selected text is the word the dialog starts with.
    m_edit->selectedText([self](const BridgeReply& r) {
        if (!self)
            return;
        auto* dlg =
            new ThesaurusDialog(self->m_thesaurus.get(), r.value.toString().trimmed(), self);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(dlg, &QDialog::accepted, self, [self, dlg] {
            // An empty replacement leaves the document untouched.
            if (dlg->replacement().isEmpty())
                return;
            self->m_edit->restoreSelection();
            self->m_edit->replaceSelection(dlg->replacement());
        });
        dlg->open();
    });
}

void HtmlEditorDialog::act_SpellSetupExecute()
{
    SpellChecker& checker = spellChecker();
    // The dialog starts from the current options and lists the dictionaries found in the
    // application folder.
    auto* dlg = new SpellSetupDialog(checker.options(),
                                     SpellChecker::availableDictionaries(m_appFolder), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::accepted, this, [this, dlg] {
        // setOptions may throw a MarletError; its message is shown and the thesaurus is reset
        // regardless.
        try {
            spellChecker().setOptions(dlg->options());
        } catch (const MarletError& e) {
            MessageError(this, e.message());
        }
        m_thesaurus.reset();
    });
    dlg->open();
}

// ---- publishing --------------------------------------------------------------------------------

void HtmlEditorDialog::RefreshPublishers()
{
    // Without a blog the box is not refilled, but the server change still runs so the categories
    // are cleared and disabled.
    if (m_blog)
        PublishingGui::FillPublisherCombo(m_server, *m_blog);
    dxBarCombo_ServerChange();
    m_categories->setCaptions({});
}

void HtmlEditorDialog::dxBarCombo_ServerChange()
{
    // The category list belongs to the previous publisher, so it is emptied before the new one is
    // selected.
    m_categories->setCaptions({});
    bool ok = false;
    int api = BlogClient::apiNone;
    if (m_blog) {
        ok = m_blog->SelectPublisher(PublishingGui::SelectedPublisherID(m_server));
        // Categories go with the post wherever the publisher reads them (WordPress included).
        api = BlogClient::CategoriesApi(m_blog->SupportedAPI);
    }
    // The title is the item's title as well as the post's: editable with or without a blog.
    m_categories->setEnabled(ok && api >= BlogClient::apiMetaWeblog &&
                             BlogClient::PublishApi(m_blog->SupportedAPI) >=
                                 BlogClient::apiMetaWeblog);
}

void HtmlEditorDialog::cxCheckComboBox1PropertiesInitPopup()
{
    // The list is fetched only when a blog exists and the list is empty or the panel says the
    // selected publisher needs a new one.
    if (!m_blog ||
        (m_categories->entryCount() > 0 &&
         !m_publishPanel->needsCategoryList(PublishingGui::SelectedPublisherID(m_server))))
        return;
    // Read as a job of the publishing panel; the list fills when the answer is there.
    if (!m_publishPanel->LoadCategories(PublishingGui::SelectedPublisherID(m_server)) &&
        m_server->count() == 0)
        RefreshPublishers();
}

void HtmlEditorDialog::act_BlogPostExecute()
{
    sendPost(true);
}

void HtmlEditorDialog::act_BlogSaveDraftExecute()
{
    sendPost(false);
}

void HtmlEditorDialog::sendPost(bool publish)
{
    QPointer<HtmlEditorDialog> self(this);
    // Only the body of the read HTML goes to the blog; the head is dropped.
    m_edit->readDocumentHTML([self, publish](const BridgeReply& r) {
        if (!self)
            return;
        if (!r.ok) {
            MessageError(self, r.error);
            return;
        }
        self->publishBody(Html::ExtractBody(r.value.toString()), publish);
    });
}

void HtmlEditorDialog::publishBody(const QString& body, bool publish)
{
    // Emptiness is judged on the body's plain text, not its markup, so tags with no text count as
    // empty.
    if (Html::HTMLToText(body).trimmed().isEmpty()) {
        MessageInfo(this, tr("Content is Empty.  Nothing to Publish."));
        return;
    }
    const QString title = m_title->text();
    // The default title counts as no title, compared without regard to case in English and in its
    // translation.
    if (title.isEmpty() ||
        title.compare(QLatin1String("New HTML Item"), Qt::CaseInsensitive) == 0 ||
        title.compare(QCoreApplication::translate("NewItem", "New HTML Item"),
                      Qt::CaseInsensitive) == 0) {
        // The prompt returns at once; a cancel sends nothing, and an accepted answer replaces the
        // title field before sending.
        m_titlePrompt(this, tr("Blog Title"), tr("Please provide title for this post :"), title,
                      [self = QPointer<HtmlEditorDialog>(this), body,
                       publish](bool ok, const QString& answer) {
                          if (!self || !ok)
                              return;
                          self->m_title->setText(answer);
                          self->sendToBlog(answer, body, publish);
                      });
        return;
    }
    sendToBlog(title, body, publish);
}

void HtmlEditorDialog::sendToBlog(const QString& title, const QString& body, bool publish)
{
    const int publisher = PublishingGui::SelectedPublisherID(m_server);
    const QStringList categories = m_categories->tickedCaptions();
    if (!m_blog)
        return;
    // The sent title and body are recorded before the send job starts, for blogHoldsDocument to
    // compare with the window's document.
    m_sentTitle = title;
    m_sentBody = body;
    // Sent as a job by the publishing panel; the editor stays usable meanwhile.
    if (!m_publishPanel->Send(title, body, categories, publisher, publish) &&
        m_server->count() == 0)
        RefreshPublishers();
}
