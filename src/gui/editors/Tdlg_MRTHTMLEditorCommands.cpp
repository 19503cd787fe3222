// File, table, spelling and publishing commands of the HTML editor.
#include "Tdlg_MRTHTMLEditor.h"
#include "Tfrm_MRTPublishPanel.h"

#include "EMarletError.h"
#include "TMRTBlogManager.h"
#include "TMRTCheckComboBox.h"
#include "TMRTHTMLEdit.h"
#include "TMRTSpellCheckDialog.h"
#include "TMRTSpellChecker.h"
#include "TMRTSpellSetupDialog.h"
#include "TMRTThesaurus.h"
#include "TMRTThesaurusDialog.h"
#include "Tdlg_HTMLTable.h"
#include "uFunc_RTFtoHTML.h"
#include "ufunc_HTML.h"
#include "ufunc_MRTMessages.h"
#include "ufunc_MRTPublishingGui.h"

#include <QAction>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <algorithm>

using namespace ufunc_MRTMessages;

namespace {

const QString kHtmlFilter = QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html");
const QString kRtfFilter = QStringLiteral("RTF Files (*.rtf)|*.rtf");

} // namespace

QString Tdlg_MRTHTMLEditor::chooseOpenHtml()
{
    // m_lastDir holds the full path of the last loaded or saved document, and it is used as the
    // picker's starting point.
    return GetOpenFileName(this, QStringLiteral("Load From File"), m_lastDir, kHtmlFilter);
}

QString Tdlg_MRTHTMLEditor::chooseSaveHtml()
{
    return GetSaveFileName(this, QStringLiteral("Save To File"), m_lastDir, kHtmlFilter,
                           QStringLiteral("htm"));
}

QString Tdlg_MRTHTMLEditor::chooseSaveRtf()
{
    // Save as RTF replaces an existing file without asking.
    return GetSaveFileName(this, QStringLiteral("Save as RTF"), QString(), kRtfFilter,
                           QStringLiteral("rtf"), false);
}

void Tdlg_MRTHTMLEditor::LoadDocument(const QString& fileName)
{
    const QFileInfo fi(fileName);
    // Both checks run before the control is touched, so a missing file or a file of the wrong type
    // leaves the current document in place.
    if (!fi.exists()) {
        MessageError(this, QStringLiteral("File Not found."));
        return;
    }
    // The suffix is lowercased, so "Page.HTML" and "page.htm" are both accepted.
    const QString ext = fi.suffix().toLower();
    if (ext != QLatin1String("htm") && ext != QLatin1String("html")) {
        MessageError(this, QStringLiteral("Only supporting HTML documents currently."));
        return;
    }
    try {
        m_edit->loadFromFile(fileName, m_loadTimeoutMs);
    } catch (const EEditLoadTimeout& e) {
        // The control's own time-out: its message, and the document as far as it got (it goes on
        // loading); the file still becomes the document's file.
        MessageError(this, e.message());
    } catch (const EMarletError& e) {
        // After any other load error the editor is cleared, and the document's file name and the
        // last directory keep their old values.
        ClearDocument();
        MessageError(this, e.message());
        return;
    }
    m_documentFile = fi.absoluteFilePath();
    m_lastDir = m_documentFile;
}

void Tdlg_MRTHTMLEditor::SaveDocument(const QString& fileName)
{
    try {
        m_edit->saveToFile(fileName);
    } catch (const EMarletError& e) {
        MessageError(this, e.message());
        return;
    }
    // Only a successful save changes the document's file. A failed save keeps the previous file
    // name.
    m_documentFile = QFileInfo(fileName).absoluteFilePath();
    m_lastDir = m_documentFile;
}

void Tdlg_MRTHTMLEditor::SaveRTF(const QString& fileName)
{
    const QString rtf = uFunc_RTFtoHTML::ConvertToRTF(m_edit->documentHTML());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    QSaveFile f(fileName);
    // RTF is 7-bit text: every other character is written as an escape by the converter.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf.toLatin1()) < 0 || !f.commit())
        MessageError(this, QStringLiteral("Cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(fileName), f.errorString()));
}

// ---- tables ------------------------------------------------------------------------------------

void Tdlg_MRTHTMLEditor::act_Table_Insert_TableExecute()
{
    Tdlg_HTMLTable dlg(this);
    dlg.act_OK()->setText(QStringLiteral("Insert Table"));
    dlg.EnableCellGroup(true);
    // The selection is saved before the modal dialog opens and restored only on acceptance. The
    // table is then placed where the selection was.
    m_edit->saveSelection();
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_edit->restoreSelection();
    // The attributes are stored in the editor first, and then insertTable is given the row count,
    // column count and caption.
    dlg.ApplyTableDialog(m_edit, Tdlg_HTMLTable::TApplyMode::Insert);
    m_edit->insertTable(dlg.Rows(), dlg.Columns(), dlg.Caption());
}

void Tdlg_MRTHTMLEditor::act_Table_PropertiesExecute()
{
    Tdlg_HTMLTable dlg(this);
    int rows = 0;
    int cols = 0;
    QString caption;
    m_edit->saveSelection();
    // When getTableInfo fails, the dialog is never shown.
    if (!m_edit->getTableInfo(&rows, &cols, &caption))
        return;
    dlg.FillTableGroup(rows, cols, caption, m_edit->tableAttrs());
    // The cell group is filled and enabled only when getCellInfo succeeds. Otherwise it stays
    // greyed out and keeps its defaults.
    if (m_edit->getCellInfo()) {
        dlg.EnableCellGroup(true);
        dlg.FillCellGroup(m_edit->tableCellAttrs());
    } else {
        dlg.EnableCellGroup(false);
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_edit->restoreSelection();
    dlg.ApplyTableDialog(m_edit, Tdlg_HTMLTable::TApplyMode::Modify);
    m_edit->setTableProperties(dlg.Rows(), dlg.Columns(), dlg.Caption());
}

// ---- spelling ----------------------------------------------------------------------------------

void Tdlg_MRTHTMLEditor::act_SpellCheckExecute()
{
    TMRTSpellChecker& checker = spellChecker();
    // An unready checker reports its own error text, and no dialog is opened.
    if (!checker.isReady()) {
        MessageError(this, checker.errorString());
        return;
    }
    TMRTSpellCheckDialog dlg(m_edit, &checker, this);
    dlg.run();
}

void Tdlg_MRTHTMLEditor::act_ThesaurusExecute()
{
    // The thesaurus is created on first use, with the locale of the spell checker's main
    // dictionary. act_SpellSetupExecute resets it, so the next use picks up a changed dictionary.
    if (!m_thesaurus)
        m_thesaurus = std::make_unique<TMRTThesaurus>(
            m_appFolder,
            TMRTSpellChecker::dictionaryLocale(spellChecker().options().mainDictionary));
    if (!m_thesaurus->isReady()) {
        MessageError(this, m_thesaurus->errorString());
        return;
    }
    m_edit->saveSelection();
    TMRTThesaurusDialog dlg(m_thesaurus.get(), m_edit->selectedText().trimmed(), this);
    // The text is replaced only when the dialog is accepted and its trimmed replacement is
    // non-empty.
    if (dlg.exec() == QDialog::Accepted && !dlg.replacement().isEmpty()) {
        m_edit->restoreSelection();
        m_edit->replaceSelection(dlg.replacement());
    }
}

void Tdlg_MRTHTMLEditor::act_SpellSetupExecute()
{
    TMRTSpellChecker& checker = spellChecker();
    TMRTSpellSetupDialog dlg(checker.options(),
                             TMRTSpellChecker::availableDictionaries(m_appFolder), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        checker.setOptions(dlg.options());
    } catch (const EMarletError& e) {
        MessageError(this, e.message());
    }
    // The thesaurus is reset even when setOptions threw.
    m_thesaurus.reset();
}

// ---- publishing --------------------------------------------------------------------------------

void Tdlg_MRTHTMLEditor::RefreshPublishers()
{
    if (m_blog)
        ufunc_MRTPublishingGui::FillPublisherCombo(m_server, *m_blog);
    // Refilling the combo changes the selected publisher, so the title and category states are
    // worked out again.
    dxBarCombo_ServerChange();
    m_categories->setCaptions({});
}

void Tdlg_MRTHTMLEditor::dxBarCombo_ServerChange()
{
    // Emptying the category list forces cxCheckComboBox1PropertiesInitPopup to fetch the
    // categories again for the newly selected publisher. That function fetches only when the list
    // has no entries.
    m_categories->setCaptions({});
    bool ok = false;
    int api = TMRTBlogManager::apiNone;
    if (m_blog) {
        ok = m_blog->SelectPublisher(ufunc_MRTPublishingGui::SelectedPublisherID(m_server));
        api = TMRTBlogManager::PublishApi(m_blog->SupportedAPI);
    }
    if (ok) {
        // Titles are allowed for three APIs, but categories only for MetaWeblog. Without a blog,
        // or when the publisher cannot be selected, both controls are disabled.
        m_title->setEnabled(api == TMRTBlogManager::apiBlogger ||
                            api == TMRTBlogManager::apiMetaWeblog ||
                            api == TMRTBlogManager::apiMovableType);
        m_categories->setEnabled(api == TMRTBlogManager::apiMetaWeblog);
    } else {
        m_title->setEnabled(false);
        m_categories->setEnabled(false);
    }
}

void Tdlg_MRTHTMLEditor::cxCheckComboBox1PropertiesInitPopup()
{
    // The fetch runs at most once per filled list. A popup on a non-empty list reuses the existing
    // entries.
    if (m_categories->entryCount() > 0 || !m_blog)
        return;
    QStringList names;
    if (m_blog->GetCategoryNames(&names, ufunc_MRTPublishingGui::SelectedPublisherID(m_server))) {
        // For example, {"news", "Main Page", "", "Art"} is sorted to {"", "Art", "Main Page",
        // "news"}. The loop then moves "Main Page" to the front, giving {"Main Page", "", "Art",
        // "news"}, and removing the empty name leaves {"Main Page", "Art", "news"}.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].compare(QLatin1String("Main Page"), Qt::CaseInsensitive) == 0) {
                names.move(i, 0);
                break;
            }
        }
        names.removeAll(QString());
        m_categories->setCaptions(names);
    } else if (m_server->count() == 0) {
        RefreshPublishers();
    }
}

void Tdlg_MRTHTMLEditor::act_BlogPostExecute()
{
    sendPost(true);
}

void Tdlg_MRTHTMLEditor::act_BlogSaveDraftExecute()
{
    sendPost(false);
}

void Tdlg_MRTHTMLEditor::sendPost(bool publish)
{
    const QString body = ufunc_HTML::ExtractBody(m_edit->documentHTML());
    // The body is tested as plain text, so markup with no visible text still counts as empty.
    if (ufunc_HTML::HTMLToText(body).trimmed().isEmpty()) {
        MessageInfo(this, QStringLiteral("Content is Empty.  Nothing to Publish."));
        return;
    }
    QString title = m_title->text();
    // The placeholder title "New HTML Item", in any letter case, is treated like an empty title.
    // Cancelling the prompt abandons the post.
    if (title.isEmpty() ||
        title.compare(QLatin1String("New HTML Item"), Qt::CaseInsensitive) == 0) {
        if (!titlePromptFn()(this, QStringLiteral("Blog Title"),
                             QStringLiteral("Please provide title for this post :"), title))
            return;
        m_title->setText(title);
    }
    const int publisher = ufunc_MRTPublishingGui::SelectedPublisherID(m_server);
    const QStringList categories = m_categories->tickedCaptions();
    if (!m_blog)
        return;
    // Sent as a job by the publishing panel; the editor stays usable meanwhile.
    if (!m_publishPanel->Send(title, body, categories, publisher, publish) &&
        m_server->count() == 0)
        RefreshPublishers();
}
