/*
 * The HTML editor window around HtmlEditView. It builds its actions, menu bar and toolbars from
 * the EditorActions tables, then the title line, the WYSIWYG, HTML Source and Publish Properties
 * pages and a status bar with the word count. runEntry opens one editing session at a time, and
 * closing through QDialog::done ends it in endSession, which hands back the saved or the opened
 * title and HTML. Every read of the document is an asynchronous readDocumentHTML with a
 * continuation, guarded by a QPointer to the window. The shared Updating flag keeps the font boxes
 * and the page's reported state from feeding back into each other.
 */
#include "HtmlEditorDialog.h"

#include "BlogClient.h"
#include "CategoryComboBox.h"
#include "ColorComboBox.h"
#include "EditorActions.h"
#include "Gui.h"
#include "Html.h"
#include "HtmlEditView.h"
#include "HtmlSource.h"
#include "HtmlSourceHighlighter.h"
#include "ImageDialog.h"
#include "MarletError.h"
#include "Messages.h"
#include "PasteCleanup.h"
#include "PublishPanel.h"
#include "PublishingGui.h"
#include "RecoveryStore.h"
#include "SpellChecker.h"
#include "Thesaurus.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <utility>

namespace {

// The caption of a window holding a post opened from the blog, before its title.
constexpr char kBlogPostCaption[] = QT_TRANSLATE_NOOP("HtmlEditorDialog", "Blog Post - ");

// The title question the window asks unless told otherwise: an input box, without waiting.
void askTitle(QWidget* parent, const QString& caption, const QString& text, const QString& value,
              HtmlEditorDialog::TitleAnswer done)
{
    // The dialog is opened with open(), which returns at once, so the caller never waits. The
    // answer reaches done from the finished signal.
    auto* dlg = new QInputDialog(parent);
    dlg->setObjectName(QStringLiteral("dlg_PostTitle"));
    dlg->setWindowTitle(caption);
    dlg->setLabelText(text);
    dlg->setTextValue(value);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The connection's context is the dialog itself, so the lambda goes away with it.
    // WA_DeleteOnClose deletes the dialog after finished, and done gets the accepted flag together
    // with the text as it stood then.
    QObject::connect(dlg, &QDialog::finished, dlg, [dlg, done](int result) {
        done(result == QDialog::Accepted, dlg->textValue());
    });
    dlg->open();
}

// The colour box's palette in this order; index 0 (black) is its default entry. Each colour is
// stored as the entry's item data, so findData with a colour finds its entry.
const QList<QPair<const char*, QColor>> kColors = {
    {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},
    {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},
    {"Navy", QColor(0, 0, 128)},       {"Purple", QColor(128, 0, 128)},
    {"Teal", QColor(0, 128, 128)},     {"Gray", QColor(128, 128, 128)},
    {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
    {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(255, 255, 0)},
    {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
    {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)},
};

// A 12×12 pixmap filled with the colour. It serves the palette entries as well as the custom
// colours added later.
QIcon swatch(const QColor& c)
{
    QPixmap pm(12, 12);
    pm.fill(c);
    return QIcon(pm);
}

} // namespace

// An empty prompt restores askTitle, so m_titlePrompt always holds a callable afterwards.
void HtmlEditorDialog::setTitlePrompt(TitlePrompt prompt)
{
    m_titlePrompt = prompt ? std::move(prompt) : TitlePrompt(askTitle);
}

// The order of the steps matters. m_edit must exist before createActions, which connects
// SpellAsYouType to it. createMenus must run before createToolbars, because that installs
// m_menuBar and fills m_serverMenu and m_fontMenu.
HtmlEditorDialog::HtmlEditorDialog(BlogClient* blog, const QString& appFolder, QWidget* parent)
    : QDialog(parent), m_blog(blog), m_appFolder(appFolder), m_titlePrompt(askTitle)
{
    setObjectName(QStringLiteral("dlg_MRTHTMLEditor"));
    setWindowTitle(tr("HTML Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(785, 585);
    // Centres the window on the available area. With a 1920×1040 area the centre is (960, 520);
    // the 785×585 rect's centre is (392, 292), so the window moves to (568, 228).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_edit = new HtmlEditView(this);
    QFont f(HtmlEditView::documentFontFamily());
    // A document without fonts of its own shows in the view's font: the system sans-serif at 16
    // pixels.
    f.setPixelSize(16);
    m_edit->setFont(f);

    // The title line and the pages are added to the layout after the toolbars, so they sit below
    // the two toolbar rows.
    createActions();
    createMenus();
    createToolbars(layout);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 2, 6, 2);
    titleRow->addWidget(new QLabel(tr("Title"), this));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("cxte_ItemTitle"));
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);

    // The tabs come in this order: WYSIWYG at 0, HTML Source at 1, Publish Properties at 2. Code
    // compares widgets rather than indexes.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_pageWysiwyg = new QWidget;
    m_pageWysiwyg->setObjectName(QStringLiteral("cxts_ProfHTML"));
    auto* l1 = new QVBoxLayout(m_pageWysiwyg);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(m_edit);
    m_pageSource = new QWidget;
    m_pageSource->setObjectName(QStringLiteral("cxts_SourceCode"));
    auto* l2 = new QVBoxLayout(m_pageSource);
    l2->setContentsMargins(0, 0, 0, 0);
    m_source = new QPlainTextEdit(m_pageSource);
    m_source->setObjectName(QStringLiteral("cxMemo_HTMLSource"));
    m_source->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_source->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab inserts a tab character into the source instead of moving the focus on.
    m_source->setTabChangesFocus(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    m_source->setFont(mono);
    m_source->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The highlighter is attached to the source editor's document and colours the text as it is
    // set or typed.
    m_highlighter = new HtmlSourceHighlighter(m_source->document());
    l2->addWidget(m_source);
    m_pagePublish = new QWidget;
    m_pagePublish->setObjectName(QStringLiteral("cxts_PublishProperties"));
    auto* l3 = new QHBoxLayout(m_pagePublish);
    l3->addWidget(new QLabel(tr("Categories"), m_pagePublish), 0, Qt::AlignTop);
    auto* categories = new CategoryComboBox(m_pagePublish);
    categories->setObjectName(QStringLiteral("cxccb_Categories"));
    categories->setEmptyText(tr("None selected"));
    categories->setMinimumWidth(300);
    m_categories = categories;
    l3->addWidget(m_categories, 1, Qt::AlignTop);
    m_publishPanel = new PublishPanel(m_blog, m_pagePublish);
    l3->addWidget(m_publishPanel, 2);
    m_pages->addTab(m_pageWysiwyg, tr("WYSIWYG"));
    m_pages->addTab(m_pageSource, tr("HTML Source"));
    m_pages->addTab(m_pagePublish, tr("Publish Properties"));
    layout->addWidget(m_pages, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar"));
    status->setSizeGripEnabled(true);
    m_counts = new QLabel(status);
    m_counts->setObjectName(QStringLiteral("lbl_WordCount"));
    status->addPermanentWidget(m_counts);
    layout->addWidget(status);

    // The source page shows the document as it is at the moment the page opens.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // onPageChanging runs first, so the action states computed next already belong to the
        // newly current page.
        onPageChanging(index);
        ProfEditorDisplayChanged();
    });
    connect(m_edit, &HtmlEditView::displayChanged, this,
            &HtmlEditorDialog::ProfEditorDisplayChanged);
    connect(m_edit, &HtmlEditView::countsChanged, this, &HtmlEditorDialog::updateCounts);
    // The copy is written once typing pauses, not on every key.
    constexpr int kRecoveryDelayMs = 3000;
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("tmr_RecoveryCopy"));
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &HtmlEditorDialog::writeRecoveryCopy);
    // Starts the timer only while a recovery store is set and a session runs. Because the timer is
    // single-shot, each edit restarts it, and the copy is written 3 seconds after the last one.
    const auto changed = [this] {
        if (m_recovery && m_inSession)
            m_recoveryTimer->start();
    };
    connect(m_edit, &HtmlEditView::contentEdited, this, changed);
    connect(m_title, &QLineEdit::textEdited, this, changed);
    connect(m_edit, &HtmlEditView::pictureFilesOffered, this,
            &HtmlEditorDialog::InsertPictureFiles);
    // A document opened while the window is active gets the caret as soon as it is there.
    connect(m_edit, &HtmlEditView::documentReady, this, [this] {
        // The caret is placed only when the WYSIWYG page shows and the window is active, or is
        // about to be activated after show or runEntry.
        if (isVisible() && m_pages->currentWidget() == m_pageWysiwyg &&
            (isActiveWindow() || m_focusOnActivate))
            m_edit->focusDocument();
    });
    connect(categories, &CategoryComboBox::initPopup, this,
            &HtmlEditorDialog::cxCheckComboBox1PropertiesInitPopup);
    // The publishing panel exists only from here on; its commands are wired now.
    connect(m_publishPanel, &PublishPanel::saveDraftRequested, this,
            &HtmlEditorDialog::act_BlogSaveDraftExecute);
    connect(m_publishPanel, &PublishPanel::newCategoryRequested, this,
            [this] { m_publishPanel->NewCategory(PublishingGui::SelectedPublisherID(m_server)); });
    connect(m_publishPanel, &PublishPanel::postSent, this, &HtmlEditorDialog::blogHoldsDocument);
    // The same BlogPost action reads Update when the panel edits a post already on the blog, and
    // Publish otherwise.
    connect(m_publishPanel, &PublishPanel::updateModeChanged, this, [this](bool update) {
        action(EditorAction::BlogPost)->setText(update ? tr("Update") : tr("Publish"));
    });
    connect(m_publishPanel, &PublishPanel::publishDraftRequested, this,
            &HtmlEditorDialog::act_BlogPostExecute);
    // A publish shows on every page, not only on Publish Properties.
    connect(m_publishPanel, &PublishPanel::busyChanged, status,
            [status](bool busy, const QString& text) {
                if (busy || !text.isEmpty())
                    status->showMessage(text);
                else
                    status->clearMessage();
            });
    connect(m_publishPanel, &PublishPanel::categoriesLoaded, this,
            [this](int publisherID, const QStringList& loaded) {
                // A list that arrives for a publisher that is no longer selected is dropped.
                if (publisherID != PublishingGui::SelectedPublisherID(m_server))
                    return;
                // What is ticked stays ticked and listed, also where the blog's list lacks it.
                const QStringList ticked = m_categories->tickedCaptions();
                // Ticked names missing from the blog's list are appended to it. With "News" ticked
                // and "Tech", "Life" loaded, the list becomes Tech, Life, News with only News
                // ticked.
                QStringList names = loaded;
                for (const QString& name : ticked)
                    if (!names.contains(name))
                        names << name;
                m_categories->setCaptions(names);
                for (int i = 0; i < names.size(); ++i)
                    m_categories->setTicked(i, ticked.contains(names[i]));
                // A list opened while it was read is shown again at its full length.
                if (!names.isEmpty() && m_categories->hasFocus())
                    m_categories->showPopup();
            });
    connect(m_publishPanel, &PublishPanel::categoryAdded, this, [this](const QString& name) {
        // Adds a new category once and always ticks it. With entries A, B and B ticked, adding C
        // gives A, B, C with B and C ticked; adding B again leaves three entries.
        QStringList names, ticked = m_categories->tickedCaptions();
        for (int i = 0; i < m_categories->entryCount(); ++i)
            names << m_categories->caption(i);
        if (!names.contains(name))
            names << name;
        ticked << name;
        m_categories->setCaptions(names);
        for (int i = 0; i < names.size(); ++i)
            m_categories->setTicked(i, ticked.contains(names[i]));
    });

    // Updating guards against feedback between the font boxes and the page. It is true only while
    // one side is writing to the other.
    Updating = false;
    Gui::FillActionHints(this);
    // Live spelling asks the same checker as the Spell Check command (loaded on first use).
    SpellingHooks hooks;
    // The hooks capture this, so they run against this window's checker. spellChecker() creates
    // that checker on first use.
    hooks.isCorrect = [this](const QString& w) { return spellChecker().isCorrect(w); };
    hooks.suggest = [this](const QString& w) { return spellChecker().suggestions(w); };
    hooks.ignoreAll = [this](const QString& w) { spellChecker().ignoreAll(w); };
    // Only adding a word can fail with a MarletError here; the error is shown to the user, and the
    // live spelling goes on.
    hooks.addWord = [this](const QString& w) {
        try {
            spellChecker().addToUserDictionary(w);
        } catch (const MarletError& e) {
            Messages::MessageError(this, e.message());
        }
    };
    m_edit->setSpellingHooks(std::move(hooks));
    // Shortcuts work wherever the focus is in the window, also with the menus closed.
    QWidget::addActions(m_actions);
    // The window opens on a blank document, with the actions set from it and a label that reads
    // the view's counts.
    ClearDocument();
    ProfEditorDisplayChanged();
    updateCounts();
}

HtmlEditorDialog::~HtmlEditorDialog()
{
    // A load still running is stopped before the view goes away with the window.
    if (m_edit && m_edit->isBusy())
        m_edit->stopLoading();
}

QAction* HtmlEditorDialog::action(const QString& name) const
{
    // A linear search through the action table. A name no entry has gives nullptr.
    for (const EditorActionSpec& entry : EditorActions::actions())
        if (name == QLatin1String(entry.name))
            return action(entry.id);
    return nullptr;
}

QAction* HtmlEditorDialog::action(EditorAction id) const
{
    // m_actions is indexed by the numeric id. That works only while createActions appends in table
    // order and the table lists the actions in the order of their ids. QList::value gives nullptr
    // for an index out of range.
    return m_actions.value(static_cast<qsizetype>(id));
}

void HtmlEditorDialog::createActions()
{
    for (const EditorActionSpec& entry : EditorActions::actions()) {
        const QString name = QString::fromLatin1(entry.name);
        // The caption is a source string of the EditorActions context; the translation is looked
        // up when the action is made.
        auto* a = new QAction(QCoreApplication::translate("EditorActions", entry.caption), this);
        a->setObjectName(name);
        a->setData(static_cast<int>(entry.id));
        a->setCheckable(entry.checkable);
        // Our glyphs are named after the actions; actions without one show their caption.
        const QString glyph = QStringLiteral(":/editor/glyphs/") + name + QStringLiteral(".svg");
        if (QFile::exists(glyph))
            a->setIcon(QIcon(glyph));
        // An empty hint string means the action has no hint. hint, key and altKey must be non-null
        // pointers, since each is dereferenced.
        if (*entry.hint)
            Gui::SetActionHint(a, QCoreApplication::translate("EditorActions", entry.hint));
        QList<QKeySequence> keys;
        for (const char* key : {entry.key, entry.altKey})
            if (*key)
                keys << QKeySequence(QString::fromLatin1(key));
        // Explicit keys win over the standard key. The standard key is used only when neither key
        // nor altKey is given.
        if (!keys.isEmpty())
            a->setShortcuts(keys);
        else if (entry.standardKey != QKeySequence::UnknownKey)
            a->setShortcut(QKeySequence(entry.standardKey));
        // Every action runs through runAction, which finds its id again and picks the handler.
        connect(a, &QAction::triggered, this, [this, a] { runAction(a); });
        m_actions.append(a);
    }
    QAction* asYouType = action(EditorAction::SpellAsYouType);
    // The check mark is set before the toggled connection exists, so this first check does not
    // call setLiveSpelling. The view's live spelling starts on anyway.
    asYouType->setChecked(true);
    connect(asYouType, &QAction::toggled, m_edit, &HtmlEditView::setLiveSpelling);
}

void HtmlEditorDialog::runAction(QAction* chosen)
{
    const std::optional<EditorAction> id = EditorActions::idOf(chosen);
    if (!id)
        return;
    // The file choosers and the publisher list answer later. By then the window may be gone, and
    // self is null then.
    QPointer<HtmlEditorDialog> self(this);
    switch (*id) {
    case EditorAction::SaveAndClose:
        return SaveAndClose();
    case EditorAction::Save:
        return saveInPlace();
    case EditorAction::SaveToFile:
        // An empty file name means the choice was cancelled, and nothing is written or loaded.
        return chooseSaveHtml([self](const QString& file) {
            if (self && !file.isEmpty())
                self->SaveDocument(file);
        });
    case EditorAction::LoadFromFile:
        return chooseOpenHtml([self](const QString& file) {
            if (self && !file.isEmpty())
                self->LoadDocument(file);
        });
    case EditorAction::SaveRtf:
        return chooseSaveRtf([self](const QString& file) {
            if (self && !file.isEmpty())
                self->SaveRTF(file);
        });
    case EditorAction::Print:
        return m_edit->printDocument();
    case EditorAction::Preview:
        return m_edit->printPreview();
    case EditorAction::Close:
        // close() goes through closeEvent, which asks about unsaved changes first.
        close();
        return;
    case EditorAction::BulletsNone:
    case EditorAction::Bullets:
    case EditorAction::Numbers:
        return ChangeBullets(chosen);
    case EditorAction::AlignNone:
    case EditorAction::AlignLeft:
    case EditorAction::AlignCenter:
    case EditorAction::AlignRight:
    case EditorAction::AlignJustify:
        return ChangeALign(chosen);
    case EditorAction::InsertTable:
        return act_Table_Insert_TableExecute();
    case EditorAction::TableProperties:
        return act_Table_PropertiesExecute();
    case EditorAction::ShowGridlines:
        // Gridlines are the view's own setting and no page report covers them, so the action
        // states are recomputed here.
        m_edit->setShowBorders(!m_edit->showBorders());
        return ProfEditorDisplayChanged();
    case EditorAction::SpellCheck:
        return act_SpellCheckExecute();
    case EditorAction::Thesaurus:
        return act_ThesaurusExecute();
    case EditorAction::SpellSetup:
        return act_SpellSetupExecute();
    case EditorAction::SpellAsYouType:
        // Follows its check mark (toggled), also when set from code.
        return;
    case EditorAction::BlogPost:
        return act_BlogPostExecute();
    case EditorAction::UploadFile:
        if (m_blog)
            m_blog->UploadFileDialog(QString());
        return;
    case EditorAction::BlogConfigure:
        if (m_blog)
            m_blog->ShowPublisherList([self](bool) {
                if (self)
                    self->RefreshPublishers();
            });
        return;
    case EditorAction::Cut:
    case EditorAction::Copy:
    case EditorAction::Paste:
    case EditorAction::PastePlain:
    case EditorAction::Undo:
    case EditorAction::Redo:
    case EditorAction::Find:
    case EditorAction::Bold:
    case EditorAction::Italic:
    case EditorAction::Underline:
    case EditorAction::FontSelect:
    case EditorAction::AddHyperlink:
    case EditorAction::AddImage:
    case EditorAction::AddRule:
    case EditorAction::IndentIncrease:
    case EditorAction::IndentDecrease:
    case EditorAction::InsertRow:
    case EditorAction::InsertColumn:
    case EditorAction::InsertCell:
    case EditorAction::DeleteRow:
    case EditorAction::DeleteColumn:
    case EditorAction::DeleteCells:
    case EditorAction::MergeCells:
    case EditorAction::SplitCells:
        // These actions carry a page command in the table; an entry without one does nothing.
        if (const std::optional<EditCommand> command = EditorActions::entry(*id).command)
            m_edit->execCommand(*command);
        return;
    }
}

void HtmlEditorDialog::createMenus()
{
    // Menus are made in table order, keyed by their path. A top-level Edit is stored as "Edit",
    // and a Font submenu under it as "Edit/Font". Separators and actions must follow the submenu
    // they name, or parent is null.
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("dxBarMainMenu"));
    QHash<QString, QMenu*> menus;
    for (const EditorMenuEntry& entry : EditorActions::menus()) {
        const QString path = QString::fromLatin1(entry.path);
        QMenu* parent = menus.value(path);
        switch (entry.kind) {
        case EditorMenuEntry::Kind::Submenu: {
            const QString title = QString::fromLatin1(entry.title);
            const QString shown = QCoreApplication::translate("EditorActions", entry.title);
            // The menu bar's menus open with Alt and their first letter.
            QMenu* menu = parent ? parent->addMenu(shown) : bar->addMenu(QLatin1Char('&') + shown);
            menus.insert(path.isEmpty() ? title : path + QLatin1Char('/') + title, menu);
            break;
        }
        case EditorMenuEntry::Kind::Separator:
            parent->addSeparator();
            break;
        case EditorMenuEntry::Kind::Action:
            parent->addAction(action(entry.action));
            break;
        }
    }
    // Fixed paths, used later without a check: the table must contain both submenus.
    m_fontMenu = menus.value(QStringLiteral("Edit/Font"));
    m_serverMenu = menus.value(QStringLiteral("Publish/Server"));
    m_menuBar = bar;
}

void HtmlEditorDialog::createToolbars(QVBoxLayout* layout)
{
    // The layout's menu bar goes above everything added to the layout.
    layout->setMenuBar(m_menuBar);
    QHash<QString, QToolBar*> bars;
    // Toolbars are grouped into two rows, so each entry's row must be 0 or 1.
    QList<QToolBar*> rows[2];
    for (const EditorToolbarSpec& entry : EditorActions::toolbars()) {
        auto* t = new QToolBar(QCoreApplication::translate("EditorActions", entry.caption), this);
        t->setObjectName(QString::fromLatin1(entry.name));
        t->setMovable(false);
        t->setFloatable(false);
        t->setIconSize(QSize(16, 16));
        m_toolbars << t;
        bars.insert(t->objectName(), t);
        rows[entry.row] << t;
    }
    for (const EditorToolbarEntry& entry : EditorActions::toolbarEntries()) {
        // An entry names its bar, which must have been declared in the toolbars table.
        QToolBar* t = bars.value(QString::fromLatin1(entry.bar));
        switch (entry.kind) {
        case EditorToolbarEntry::Kind::Action:
            t->addAction(action(entry.action));
            break;
        case EditorToolbarEntry::Kind::Separator:
            t->addSeparator();
            break;
        case EditorToolbarEntry::Kind::ServerBox:
            // The server box and the font boxes take the place of their entry within the bar.
            createServerBox(t);
            break;
        case EditorToolbarEntry::Kind::FontBoxes:
            createFontBoxes(t);
            break;
        }
    }
    // Save and Publish show caption and glyph; Configure Publishers its glyph only.
    QToolBar* publishBar = bars.value(QStringLiteral("dxBarPublish"));
    // The publish bar must exist under this name.
    publishBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto* button = qobject_cast<QToolButton*>(
            publishBar->widgetForAction(action(EditorAction::BlogConfigure))))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The menu's boxes share the toolbar boxes' models, so they can be made only now that those
    // boxes exist.
    createFontMenuBoxes();

    // Each row gets a horizontal line of its own, with a trailing stretch that keeps the bars to
    // the left.
    for (const QList<QToolBar*>& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        for (QToolBar* t : row)
            line->addWidget(t);
        line->addStretch(1);
        layout->addLayout(line);
    }
}

void HtmlEditorDialog::createServerBox(QToolBar* bar)
{
    m_server = new QComboBox(bar);
    m_server->setObjectName(QStringLiteral("dxBarCombo_Server"));
    m_server->setToolTip(tr("Server"));
    m_server->setEditable(false);
    m_server->setFixedWidth(100);
    bar->addWidget(m_server);
    // The "Server" menu's entries mirror the publisher box.
    PublishingGui::MirrorComboInMenu(m_serverMenu, m_server);
    // activated comes only from a user choice, not from setCurrentIndex in code; code that picks a
    // publisher calls dxBarCombo_ServerChange itself.
    connect(m_server, &QComboBox::activated, this, [this] { dxBarCombo_ServerChange(); });
}

void HtmlEditorDialog::createFontBoxes(QToolBar* fontBar)
{
    m_fontName = new QFontComboBox(fontBar);
    m_fontName->setObjectName(QStringLiteral("dxBarFontNameCombo"));
    m_fontName->setToolTip(tr("Font Name"));
    m_fontName->setMaxVisibleItems(12);
    m_fontName->setFixedWidth(122);
    // The font's own entry first: on a system without Arial the box would otherwise show the
    // substitute's name instead of the initial text.
    m_fontName->setCurrentFont(QFont(QStringLiteral("Arial")));
    // The edit text is set as well, so the box reads Arial whatever font it matched.
    m_fontName->setEditText(QStringLiteral("Arial"));
    m_fontSize = new QComboBox(fontBar);
    m_fontSize->setObjectName(QStringLiteral("dxBarFontSizeCombo"));
    m_fontSize->setToolTip(tr("Font Size"));
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    // The same seven sizes the view reports from fontSize().
    m_fontSize->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                          QStringLiteral("14"), QStringLiteral("18"), QStringLiteral("24"),
                          QStringLiteral("36")});
    m_fontSize->setCurrentText(QStringLiteral("8"));
    m_fontSize->setFixedWidth(48);
    m_fontColor = new QComboBox(fontBar);
    m_fontColor->setObjectName(QStringLiteral("dxBarColorCombo"));
    m_fontColor->setToolTip(tr("Font Color"));
    m_fontColor->setFixedWidth(57);
    for (const auto& [name, color] : kColors)
        m_fontColor->addItem(swatch(color), QString(), color);
    // The last entry is the custom-colour entry, which has no colour data. Custom colours are
    // inserted before it, so it always stays last.
    m_fontColor->addItem(QStringLiteral("..."));
    m_fontColor->setItemData(m_fontColor->count() - 1, tr("Custom colour"), Qt::ToolTipRole);
    m_fontColor->setCurrentIndex(0);
    fontBar->addWidget(m_fontName);
    fontBar->addWidget(m_fontSize);
    fontBar->addWidget(m_fontColor);
    connect(m_fontName, &QComboBox::activated, this, [this] { UpdateFont(m_fontName); });
    connect(m_fontSize, &QComboBox::activated, this, [this] { UpdateFont(m_fontSize); });
    // A size typed into the box is applied on Return, as well as a size picked from the list.
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { UpdateFont(m_fontSize); });
    connect(m_fontColor, &QComboBox::activated, this, [this](int index) {
        if (index == m_fontColor->count() - 1) {
            // The custom-colour entry: the chosen colour becomes an entry of its own.
            ColorComboBox::askColor(this, m_edit->foreColor(), QString(),
                                    [self = QPointer<HtmlEditorDialog>(this)](const QColor& c) {
                                        if (!self || !c.isValid())
                                            return;
                                        {
                                            // The blocker keeps the insert and the index change
                                            // from sending the box's own signals; UpdateFont is
                                            // called explicitly below.
                                            const QSignalBlocker block(self->m_fontColor);
                                            int at = self->m_fontColor->findData(c);
                                            if (at < 0) {
                                                self->m_fontColor->insertItem(
                                                    self->m_fontColor->count() - 1, swatch(c),
                                                    QString(), c);
                                                // With 16 palette entries and "..." the count is 17.
                                                // The new colour goes in at 16, the count becomes
                                                // 18, and it sits at 18 - 2.
                                                at = self->m_fontColor->count() - 2;
                                            }
                                            self->m_fontColor->setCurrentIndex(at);
                                        }
                                        self->UpdateFont(self->m_fontColor);
                                    });
            return;
        }
        UpdateFont(m_fontColor);
    });
}

void HtmlEditorDialog::createFontMenuBoxes()
{
    // The Font menu carries the three boxes too. A widget lives in one place only, so the menu has
    // boxes of its own on the toolbar boxes' lists (one font list, custom colours in both); they
    // take the toolbar boxes' values and states each time the menu opens, and a value chosen in
    // one of them goes through the toolbar box, as if chosen there.
    const std::pair<QComboBox*, const char*> mirrors[] = {{m_fontName, "mnuFontNameCombo"},
                                                          {m_fontSize, "mnuFontSizeCombo"},
                                                          {m_fontColor, "mnuColorCombo"}};
    // One menu box is made for each toolbar box, sharing its model, and is placed in the Font menu
    // through a QWidgetAction.
    for (const auto& [source, name] : mirrors) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setModel(source->model());
        box->setEditable(source->isEditable());
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(source->maxVisibleItems());
        auto* holder = new QWidgetAction(this);
        holder->setDefaultWidget(box);
        m_fontMenu->addAction(holder);
        m_menuBoxes.append(qMakePair(source, box));
        connect(box, &QComboBox::activated, this, [this, source, box](int index) {
            // The menu closes first, and then the toolbar box is set as if the user had chosen
            // there.
            m_fontMenu->close();
            if (source == m_fontColor) {
                // The colour box's own activated signal is sent, so the custom-colour question and
                // the palette insert run exactly as on the toolbar.
                m_fontColor->setCurrentIndex(index);
                Q_EMIT m_fontColor->activated(index);
                return;
            }
            source->setCurrentIndex(index);
            // The edit text is copied as well, because an editable box can show text that is not
            // in its list.
            source->setEditText(box->currentText());
            UpdateFont(source);
        });
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, source, box] {
                m_fontMenu->close();
                source->setEditText(box->currentText());
                UpdateFont(source);
            });
    }
    m_fontMenu->addSeparator();
    // Before the menu opens, each menu box takes its toolbar box's index, text and enabled state,
    // with signals blocked so that nothing is applied.
    connect(m_fontMenu, &QMenu::aboutToShow, this, [this] {
        for (const auto& [source, box] : std::as_const(m_menuBoxes)) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(source->currentIndex());
            if (box->isEditable())
                box->setEditText(source->currentText());
            box->setEnabled(source->isEnabled());
        }
    });
    // The Font dialog action comes after the boxes and a separator.
    m_fontMenu->addAction(action(EditorAction::FontSelect));
}

void HtmlEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Asking the print system can take a while (remote print servers); once per opening is enough,
    // not once per selection change.
    m_printerInstalled = HtmlEditView::printerInstalled();
    // The publisher box is refilled and the WYSIWYG page is selected each time the window is
    // shown.
    RefreshPublishers();
    m_pages->setCurrentWidget(m_pageWysiwyg);
    // A window manager activates the window some time after it is shown; the caret goes into the
    // document then (changeEvent) and as soon as the document is there.
    m_focusOnActivate = true;
    raise();
    activateWindow();
    m_edit->focusDocument();
}

void HtmlEditorDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only the first activation after show or runEntry moves the caret; later activations keep the
    // focus where the user left it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_focusOnActivate) {
        m_focusOnActivate = false;
        if (m_pages->currentWidget() == m_pageWysiwyg)
            m_edit->focusDocument();
    }
}

void HtmlEditorDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves like the close box: with the question when there are unsaved changes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HtmlEditorDialog::closeEvent(QCloseEvent* event)
{
    // m_closing is true only inside closeNow, so its accept or reject can finish closing.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // Any other close is refused for now; askToClose may close the window later, once the answers
    // are in.
    event->ignore();
    askToClose();
}

void HtmlEditorDialog::reject()
{
    // A hidden window has nothing to ask about and rejects at once.
    if (m_closing || !isVisible()) {
        QDialog::reject();
        return;
    }
    askToClose();
}

void HtmlEditorDialog::closeNow(bool saved)
{
    // m_saved must be set before accept or reject: these emit finished, and endSession reads
    // m_saved there.
    m_saved = saved;
    m_closing = true;
    if (saved)
        QDialog::accept();
    else
        QDialog::reject();
    // Cleared again so that a later close asks once more.
    m_closing = false;
}

void HtmlEditorDialog::askToClose()
{
    // A question already open, or a save on its way, makes further close requests do nothing, so
    // they never stack.
    if (m_closeQuestion || m_saving)
        return;
    // The title and the source page are checked now, before the page answers. The source counts
    // only while its page shows and its text differs from what was shown.
    const bool titleChanged = m_title->text() != m_openedTitle;
    const bool sourceEdited =
        m_pages->currentWidget() == m_pageSource && m_source->toPlainText() != m_sourceShown;
    QPointer<HtmlEditorDialog> self(this);
    m_edit->queryModified([self, titleChanged, sourceEdited](const BridgeReply& r) {
        // A second question may have opened while the page answered; then this answer is dropped.
        if (!self || self->m_closeQuestion)
            return;
        // An editor that does not answer may hold changes: ask rather than lose them.
        const bool changed = titleChanged || sourceEdited || !r.ok || r.value.toBool();
        if (!changed) {
            self->closeNow(false);
            return;
        }
        QString name = self->m_title->text().trimmed();
        // An empty title reads "this document"; otherwise the title is quoted.
        if (name.isEmpty())
            name = tr("this document");
        else
            name = tr("“%1”").arg(name);
        // A non-modal box that deletes itself on close. m_closeQuestion marks it as open until it
        // finishes.
        auto* box = new QMessageBox(
            QMessageBox::Question, self->windowTitle(), tr("Save changes to %1?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, self);
        box->setObjectName(QStringLiteral("dlg_SaveChanges"));
        box->setInformativeText(tr("Your changes will be lost if you don't save them."));
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
        box->setAttribute(Qt::WA_DeleteOnClose);
        self->m_closeQuestion = box;
        connect(box, &QMessageBox::finished, self, [self, box](int) {
            // Cancel, or closing the box, matches neither Save nor Discard, so the window simply
            // stays open.
            const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
            self->m_closeQuestion = nullptr;
            if (answer == QMessageBox::Save)
                self->SaveAndClose();
            else if (answer == QMessageBox::Discard)
                self->closeNow(false);
        });
        box->open();
    });
}

void HtmlEditorDialog::SaveAndClose()
{
    // One save at a time; m_saving also keeps askToClose quiet until the answer comes.
    if (m_saving)
        return;
    m_saving = true;
    // Edits on the source page are handed to the view before the document is read.
    applySourceIfEdited();
    QPointer<HtmlEditorDialog> self(this);
    m_edit->readDocumentHTML([self](const BridgeReply& r) {
        if (!self)
            return;
        self->m_saving = false;
        if (!r.ok) {
            // Nothing is stored: an empty or partial read must never replace the item.
            Messages::MessageError(self, r.error);
            return;
        }
        // endSession returns m_savedHtml because closeNow(true) marks the session as saved.
        self->m_savedHtml = r.value.toString();
        self->closeNow(true);
    });
}

void HtmlEditorDialog::setSaveInPlace(SaveInPlace save)
{
    m_saveInPlace = std::move(save);
    // Save is enabled only inside a session that has a save function. runEntry clears the
    // function, so it must be set after the session opens.
    action(EditorAction::Save)->setEnabled(m_inSession && m_saveInPlace);
}

void HtmlEditorDialog::saveInPlace()
{
    // Does nothing outside a session, without a save function, or while another save runs.
    if (m_saving || !m_inSession || !m_saveInPlace)
        return;
    m_saving = true;
    applySourceIfEdited();
    QPointer<HtmlEditorDialog> self(this);
    m_edit->readDocumentHTML([self](const BridgeReply& r) {
        if (!self)
            return;
        self->m_saving = false;
        if (!r.ok) {
            Messages::MessageError(self, r.error);
            return;
        }
        // The session may have ended, or its save function gone, while the document was read.
        if (!self->m_inSession || !self->m_saveInPlace)
            return;
        const QString title = self->m_title->text();
        const QString html = r.value.toString();
        // When the function refuses, nothing is marked saved: the document stays modified and its
        // recovery copy stays.
        if (!self->m_saveInPlace(title, html))
            return;
        // What is stored now is what closing without saving leaves.
        self->m_edit->clearModified();
        self->dropRecoveryCopy();
        self->m_openedTitle = title;
        self->m_openedHtml = html;
        self->setWindowTitle(self->m_captionPrefix + title);
        // The status message disappears after 3 seconds.
        if (auto* status = self->findChild<QStatusBar*>(QStringLiteral("dxStatusBar")))
            status->showMessage(tr("Saved"), 3000);
    });
}

void HtmlEditorDialog::ClearDocument()
{
    m_edit->clearDocument();
    // The view gets a blank document and m_file forgets its file.
    m_file.forget();
}

bool HtmlEditorDialog::isEditing() const
{
    // A session counts as editing only while the window is visible.
    return m_inSession && isVisible();
}

bool HtmlEditorDialog::refuseWhileEditing()
{
    // A window hidden without closing (nothing in the program does that) ends its session as
    // left without saving, so that the editor is never stuck.
    if (m_inSession && !isVisible())
        endSession();
    // Returns true when a session is open, and the caller must not start another one; false when
    // the window is free.
    if (!m_inSession)
        return false;
    // One document per window: the open one is never replaced under the user's hands.
    bringToFront();
    return true;
}

void HtmlEditorDialog::bringToFront()
{
    // A minimised window is restored before it is raised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (m_pages->currentWidget() == m_pageWysiwyg)
        m_edit->focusDocument();
}

bool HtmlEditorDialog::runEntry(const QString& captionPrefix, const QString& saveCaption,
                                const QString& title, const QString& html, EditDone done)
{
    if (refuseWhileEditing())
        return false;
    // Every field that belongs to a session is reset here, so nothing of the previous session's
    // document, source text or saved result carries over.
    m_captionPrefix = captionPrefix;
    setWindowTitle(captionPrefix + title);
    m_title->setText(title);
    m_saveInPlace = nullptr;
    action(EditorAction::Save)->setEnabled(false);
    m_openedTitle = title;
    m_openedHtml = html;
    m_file.forget();
    m_savedHtml.clear();
    // With m_sourceShown empty, applySourceIfEdited does nothing until the source page has been
    // shown in this session.
    m_source->clear();
    m_sourceShown.clear();
    m_edit->setDocumentHTML(html);
    action(EditorAction::SaveAndClose)->setText(saveCaption);
    m_saved = false;
    m_pages->setCurrentWidget(m_pageWysiwyg);
    // The caret goes in once the window is activated, and, through documentReady, as soon as the
    // document is there.
    m_focusOnActivate = true;
    m_edit->focusDocument();
    m_inSession = true;
    // The continuation is kept until endSession, which hands it the result.
    m_sessionDone = std::move(done);
    // Closing (saved or not) goes through QDialog::done, which ends the session.
    m_sessionEnd = connect(this, &QDialog::finished, this, &HtmlEditorDialog::endSession);
    // show() comes last, after the session state is complete, since showing runs showEvent.
    show();
    return true;
}

void HtmlEditorDialog::keepRecoveryCopies(RecoveryStore* store, const QString& key,
                                          const QJsonObject& extra)
{
    // endSession clears m_recovery, so each session that wants copies needs its own call.
    m_recovery = store;
    m_recoveryKey = key;
    m_recoveryExtra = extra;
}

void HtmlEditorDialog::setRecoveryDelay(int ms)
{
    // The pause after the last edit before a copy is written; 3 seconds by default.
    m_recoveryTimer->setInterval(ms);
}

void HtmlEditorDialog::markModified()
{
    // The page is told that the document is changed, and a copy is scheduled when a store is set.
    m_edit->call(BridgeCall::MarkModified);
    if (m_recovery)
        m_recoveryTimer->start();
}

void HtmlEditorDialog::writeRecoveryCopy()
{
    // No copy is written outside a session or without a store.
    if (!m_recovery || !m_inSession)
        return;
    QPointer<HtmlEditorDialog> self(this);
    // The key is taken now. A read that answers after a session with another key has started is
    // dropped.
    const QString key = m_recoveryKey;
    m_edit->readDocumentHTML([self, key](const BridgeReply& r) {
        // The session may have ended (and its copy gone) while the document was read.
        if (!self || !r.ok || !self->m_recovery || !self->m_inSession || self->m_recoveryKey != key)
            return;
        // The copy holds the key, the title at the moment of answering, the whole HTML, the time
        // in UTC and the caller's extra data.
        RecoveryCopy copy{key, self->m_title->text(), r.value.toString(),
                          QDateTime::currentDateTimeUtc(), self->m_recoveryExtra};
        if (!self->m_recovery->save(copy))
            qWarning("Could not write the recovery copy in %s",
                     qPrintable(self->m_recovery->folder()));
    });
}

void HtmlEditorDialog::dropRecoveryCopy()
{
    // The timer is stopped first, so no scheduled write follows the removal.
    m_recoveryTimer->stop();
    if (m_recovery)
        m_recovery->remove(m_recoveryKey);
}

void HtmlEditorDialog::endSession()
{
    // The finished connection is removed, so the next session's runEntry makes the only one.
    disconnect(m_sessionEnd);
    dropRecoveryCopy();
    m_recovery = nullptr;
    const bool saved = m_saved;
    // Unsaved, the session hands back what it opened with. Saved, it hands back the current title
    // and the HTML read by SaveAndClose.
    const QString title = saved ? m_title->text() : m_openedTitle;
    const QString html = saved ? m_savedHtml : m_openedHtml;
    // The values are taken before the document and the source are cleared.
    ClearDocument();
    m_source->clear();
    m_sourceShown.clear();
    m_openedHtml.clear();
    m_inSession = false;
    m_saveInPlace = nullptr;
    action(EditorAction::Save)->setEnabled(false);
    m_blogPostSession = false;
    // Taken out first: done may open the next session.
    const EditDone done = std::exchange(m_sessionDone, nullptr);
    // The signal goes out before the continuation, which may already open the next session.
    Q_EMIT sessionFinished(saved, title, html);
    if (done)
        done(saved, title, html);
}

bool HtmlEditorDialog::EditItemContent(const QString& title, const QString& html, EditDone done)
{
    // An item edit: saving it is Save and Close.
    return runEntry(tr("HTML Editor - "), tr("Save and Close"), title, html, std::move(done));
}

bool HtmlEditorDialog::EditPublishContent(const QString& title, const QString& html, EditDone done)
{
    // Publish content: saving it keeps a draft.
    const bool opened =
        runEntry(tr("Publish Content - "), tr("Save as Draft"), title, html, std::move(done));
    // Once published, the review is kept on the blog: closing it asks nothing.
    m_blogPostSession = opened;
    return opened;
}

bool HtmlEditorDialog::EditBlogPost(const PostDraft& post, int publisherID, EditDone done)
{
    // The check comes before the publishing panel is filled: that belongs to the open session.
    if (refuseWhileEditing())
        return false;
    // The publisher box is filled only when a blog client is set.
    if (m_blog)
        PublishingGui::FillPublisherCombo(m_server, *m_blog);
    // An unknown publisher ID gives findData -1, and max turns that into the first entry.
    m_server->setCurrentIndex(std::max(0, m_server->findData(publisherID)));
    dxBarCombo_ServerChange();
    // The post's categories are listed and all of them ticked.
    m_categories->setCaptions(post.categories);
    for (int i = 0; i < m_categories->entryCount(); ++i)
        m_categories->setTicked(i, true);
    m_publishPanel->LoadPost(post);
    const bool opened = runEntry(
        tr(kBlogPostCaption), tr("Save to Library"), post.title, post.content,
        [this, done = std::move(done)](bool saved, const QString& title, const QString& html) {
            m_blogPostSession = false;
            m_publishPanel->Clear();
            m_categories->setCaptions({});
            if (done)
                done(saved, title, html);
        });
    // Set after runEntry, which has no knowledge of blog posts; a refused entry leaves it false.
    m_blogPostSession = opened;
    return opened;
}

void HtmlEditorDialog::blogHoldsDocument()
{
    // Only blog-post sessions mark the document as kept when a post has been sent.
    if (!m_blogPostSession)
        return;
    // Only what was sent counts as kept: anything typed while it was on its way is still new.
    const QString title = m_sentTitle;
    const QString body = m_sentBody;
    QPointer<HtmlEditorDialog> self(this);
    m_edit->readDocumentHTML([self, title, body](const BridgeReply& r) {
        // Only when title and body still equal what was sent is the document marked unmodified,
        // its copy dropped and the kept title recorded.
        if (!self || !self->m_blogPostSession || !r.ok || self->m_title->text() != title ||
            Html::ExtractBody(r.value.toString()) != body)
            return;
        self->m_edit->clearModified();
        self->dropRecoveryCopy();
        self->m_openedTitle = title;
        self->setWindowTitle(self->m_captionPrefix + title);
    });
}

void HtmlEditorDialog::onPageChanging(int index)
{
    // Opening the source page shows the document as it is now.
    if (m_pages->widget(index) == m_pageSource) {
        showSource();
    } else if (m_pages->widget(index) == m_pageWysiwyg) {
        // Returning to WYSIWYG applies any source edits and puts the caret back in the document.
        applySourceIfEdited();
        m_edit->focusDocument();
    } else if (m_pages->widget(index) == m_pagePublish) {
        // The post's pictures: the featured image is picked from them, and those without
        // alternative text ask for it before the post goes out.
        QPointer<HtmlEditorDialog> self(this);
        // The pictures are read from the body only; a failed read leaves the panel as it was.
        m_edit->readDocumentHTML([self](const BridgeReply& r) {
            if (self && r.ok)
                self->m_publishPanel->showPostPictures(
                    Html::ExtractBody(r.value.toString()),
                    PublishingGui::SelectedPublisherID(self->m_server));
        });
    }
}

void HtmlEditorDialog::showSource()
{
    QPointer<HtmlEditorDialog> self(this);
    m_edit->readDocumentHTML([self](const BridgeReply& r) {
        if (!self)
            return;
        // A failed read shows the error and leaves the source page as it was.
        if (!r.ok) {
            Messages::MessageError(self, r.error);
            return;
        }
        // The pretty-printed text is the baseline that tells later whether the source was edited.
        self->m_sourceShown = HtmlSource::PrettyPrint(r.value.toString());
        self->m_source->setPlainText(self->m_sourceShown);
        self->m_source->document()->setModified(false);
    });
}

void HtmlEditorDialog::applySourceIfEdited()
{
    const QString text = m_source->toPlainText();
    // Nothing to apply when the source page has not been shown this session, or when its text is
    // unchanged.
    if (m_sourceShown.isEmpty() || text == m_sourceShown)
        return;
    // The body goes in as one editing step, so that Undo in the document takes it back; a changed
    // head (title, style sheets) needs the document loaded anew.
    if (HtmlSource::HeadOf(text) == HtmlSource::HeadOf(m_sourceShown)) {
        m_edit->replaceBody(HtmlSource::BodyOf(text));
    } else {
        // The whole text is loaded anew with its active content removed, and then marked modified
        // so that it counts as an unsaved change.
        m_edit->setDocumentHTML(PasteCleanup::StripActiveContent(text));
        m_edit->call(BridgeCall::MarkModified);
    }
    // The applied text becomes the new baseline, so the same edit is never applied twice.
    m_sourceShown = text;
}

void HtmlEditorDialog::updateCounts()
{
    // Shows the view's last counts; it is called again on each countsChanged.
    m_counts->setText(
        tr("Words: %1   Characters: %2").arg(m_edit->wordCount()).arg(m_edit->charCount()));
}

void HtmlEditorDialog::InsertPictureFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // The caret's selection is saved because the dialog takes the focus; insertImage places the
    // picture there.
    m_edit->saveSelection();
    auto* dlg = new ImageDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setPictureFile(files.first());
    connect(dlg, &QDialog::accepted, this, [this, dlg, files] {
        // An empty source skips the first picture, but the other files are still inserted.
        if (!dlg->source().isEmpty())
            m_edit->insertImage(dlg->source(), dlg->alternateText(), dlg->alignment(),
                                dlg->border(), dlg->pictureWidth(), dlg->pictureHeight());
        // Further pictures follow as they are, named after their files.
        for (qsizetype i = 1; i < files.size(); ++i)
            m_edit->insertImage(QUrl::fromLocalFile(files[i]).toString(),
                                QFileInfo(files[i]).completeBaseName(), QString(), -1);
    });
    dlg->open();
}

void HtmlEditorDialog::setFontBoxesEnabled(bool name, bool size, bool color, bool select)
{
    m_fontName->setEnabled(name);
    m_fontSize->setEnabled(size);
    m_fontColor->setEnabled(color);
    // Font Select is an action rather than a box, so it is switched here along with them.
    action(EditorAction::FontSelect)->setEnabled(select);
}

void HtmlEditorDialog::ProfEditorDisplayChanged()
{
    auto a = [this](EditorAction id) { return action(id); };
    const bool wysiwyg = m_pages->currentWidget() == m_pageWysiwyg;
    // Sets the enabled state, and the pressed state for checkable actions only.
    auto set = [](QAction* act, bool enabled, bool pressed = false) {
        act->setEnabled(enabled);
        if (act->isCheckable())
            act->setChecked(pressed);
    };

    // Outside WYSIWYG every document action is disabled and released, BulletsNone shows pressed,
    // and Gridlines stays available.
    if (!wysiwyg) {
        for (const EditorActionSpec& entry : EditorActions::actions())
            if (entry.onDocument)
                set(a(entry.id), false, false);
        a(EditorAction::BulletsNone)->setChecked(true);
        set(a(EditorAction::ShowGridlines), true, m_edit->showBorders());
        // The font boxes are disabled unless UpdateFont is running at this moment.
        if (!Updating) {
            Updating = true;
            setFontBoxesEnabled(false, false, false, false);
            Updating = false;
        }
        return;
    }

    HtmlEditView* e = m_edit;
    auto en = [e](EditCommand c) { return e->queryEnabled(c); };
    auto la = [e](EditCommand c) { return e->queryLatched(c); };
    // An action that runs a page command follows that command's state: enabled as the page
    // says, and a toggle pressed while the command is latched (and then enabled, to release it).
    for (const EditorActionSpec& entry : EditorActions::actions()) {
        if (!entry.onDocument || !entry.command)
            continue;
        const EditCommand c = *entry.command;
        // A toggle is enabled while its command is enabled or latched, and pressed while latched.
        if (entry.checkable)
            set(a(entry.id), en(c) || la(c), la(c));
        else
            set(a(entry.id), en(c));
    }
    set(a(EditorAction::AddRule), en(EditCommand::HorizontalLine) && !e->isBusy());
    // The printer check is the one taken when the window was shown, not a new question to the
    // print system.
    const bool printer = m_printerInstalled;
    set(a(EditorAction::Print), printer);
    set(a(EditorAction::Preview), printer);
    set(a(EditorAction::InsertTable), en(EditCommand::InsertTable));
    // The last column, row or cell of a table stays: deleting it would leave an empty table.
    set(a(EditorAction::DeleteColumn), en(EditCommand::DeleteCols) && e->tableCols() > 1);
    set(a(EditorAction::DeleteRow), en(EditCommand::DeleteRows) && e->tableRows() > 1);
    set(a(EditorAction::DeleteCells),
        en(EditCommand::DeleteCells) && (e->tableRows() > 1 || e->tableCols() > 1));
    set(a(EditorAction::TableProperties), e->inTable());
    set(a(EditorAction::ShowGridlines), true, e->showBorders());
    set(a(EditorAction::BulletsNone), true,
        !a(EditorAction::Bullets)->isChecked() && !a(EditorAction::Numbers)->isChecked());
    // Alignment actions are off while a document loads, and only the one matching the page's value
    // is pressed.
    const bool canAlign = e->canJustify() && !e->isBusy();
    const Justify j = e->justify();
    set(a(EditorAction::AlignNone), canAlign, j == Justify::JustifyNone);
    set(a(EditorAction::AlignLeft), canAlign, j == Justify::JustifyLeft);
    set(a(EditorAction::AlignCenter), canAlign, j == Justify::JustifyCenter);
    set(a(EditorAction::AlignRight), canAlign, j == Justify::JustifyRight);
    set(a(EditorAction::AlignJustify), canAlign, j == Justify::JustifyFull);

    // While UpdateFont is applying a box's value the boxes are left as they are, so the page's
    // state cannot overwrite the choice.
    if (Updating)
        return;
    Updating = true;
    // Once the page has reported, the boxes show what it reports, also nothing (no selection): a
    // value left over from an earlier selection would be taken for the current one.
    if (e->hasState()) {
        if (!e->fontName().isEmpty())
            m_fontName->setCurrentFont(QFont(e->fontName()));
        m_fontName->setEditText(e->fontName());
        // A long name shows from its start.
        if (m_fontName->lineEdit())
            m_fontName->lineEdit()->setCursorPosition(0);
        // A size of 0 (unknown) shows an empty box.
        m_fontSize->setCurrentText(e->fontSize() > 0 ? QString::number(e->fontSize()) : QString());
    }
    // An invalid colour shows as black. A colour not in the list is inserted before the custom
    // entry, the same way as in the colour question.
    const QColor c = e->foreColor().isValid() ? e->foreColor() : QColor(Qt::black);
    int at = m_fontColor->findData(c);
    if (at < 0) {
        m_fontColor->insertItem(m_fontColor->count() - 1, swatch(c), QString(), c);
        at = m_fontColor->count() - 2;
    }
    m_fontColor->setCurrentIndex(at);
    setFontBoxesEnabled(en(EditCommand::SetFontName), en(EditCommand::SetFontSize),
                        en(EditCommand::SetForeColor), en(EditCommand::Font));
    Updating = false;
}

void HtmlEditorDialog::UpdateFont(QObject* sender)
{
    // No change is sent to the page while the boxes are being set from its state.
    if (Updating)
        return;
    Updating = true;
    // ClearStep resets Updating on every way out of this method.
    struct ClearStep
    {
        bool& flag;
        ~ClearStep() { flag = false; }
    } clear{Updating};
    if (sender == m_fontName) {
        m_edit->setFontName(m_fontName->currentText());
    } else if (sender == m_fontSize) {
        bool ok = false;
        // "  12 " gives 12; text that is not a number falls back to 8. The view maps the points to
        // the nearest HTML size.
        int size = m_fontSize->currentText().trimmed().toInt(&ok);
        if (!ok)
            size = 8;
        m_edit->setFontSize(size);
    } else if (sender == m_fontColor) {
        // The custom entry has no colour data, so choosing it applies nothing here.
        const QColor c = m_fontColor->currentData().value<QColor>();
        if (c.isValid())
            m_edit->setForeColor(c);
    }
}

void HtmlEditorDialog::ChangeBullets(QAction* chosen)
{
    const std::optional<EditorAction> id = EditorActions::idOf(chosen);
    // Bullets and Numbers toggle their list command; the state is then asked for again.
    if (id == EditorAction::Bullets) {
        m_edit->execCommand(EditCommand::UnorderList);
    } else if (id == EditorAction::Numbers) {
        m_edit->execCommand(EditCommand::OrderList);
    } else {
        // Each list kind is switched off only when the state after the previous step shows it.
        QPointer<HtmlEditView> e = m_edit;
        // No list: each refresh applies the state before the next check, so the ordered list is
        // switched off first and the bullet list after it, each only when latched and enabled.
        m_edit->refreshState([e] {
            if (!e)
                return;
            if (e->queryLatched(EditCommand::OrderList) && e->queryEnabled(EditCommand::OrderList))
                e->execCommand(EditCommand::OrderList);
            e->refreshState([e] {
                if (!e)
                    return;
                if (e->queryLatched(EditCommand::UnorderList) &&
                    e->queryEnabled(EditCommand::UnorderList))
                    e->execCommand(EditCommand::UnorderList);
                e->refreshState();
            });
        });
        return;
    }
    m_edit->refreshState();
}

void HtmlEditorDialog::ChangeALign(QAction* chosen)
{
    // The action's check state was flipped by the trigger; the state before is its opposite.
    const bool wasPressed = !chosen->isChecked();
    Justify value = Justify::JustifyNone;
    switch (EditorActions::idOf(chosen).value_or(EditorAction::AlignNone)) {
    case EditorAction::AlignLeft:
        value = Justify::JustifyLeft;
        break;
    case EditorAction::AlignCenter:
        value = Justify::JustifyCenter;
        break;
    case EditorAction::AlignRight:
        value = Justify::JustifyRight;
        break;
    case EditorAction::AlignJustify:
        value = Justify::JustifyFull;
        break;
    default:
        break;
    }
    if (wasPressed) {
        chosen->setChecked(false);
        value = Justify::JustifyNone;
    }
    m_edit->setJustify(value);
    m_edit->refreshState();
}

SpellChecker& HtmlEditorDialog::spellChecker()
{
    // The checker is made on first use, from the application folder, and kept for the window's
    // life.
    if (!m_spell)
        m_spell = std::make_unique<SpellChecker>(m_appFolder);
    return *m_spell;
}
