#pragma once

#include "HtmlDocumentFile.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QWidget;
class BlogClient;
class PublishPanel;
struct PostDraft;
class CheckComboBox;
class HtmlEditView;
class HtmlSourceHighlighter;
class RecoveryStore;
class SpellChecker;
class Thesaurus;
enum class EditorAction : int;

// The HTML item editor: title and document of one HTML item, a post opened from the blog, or the
// rendered WorkPad before it is published. One window per open document; none is modal.
class HtmlEditorDialog : public QDialog
{
    Q_OBJECT

public:
    // blog may be null (no publishing panel work); appFolder holds the spelling files.
    explicit HtmlEditorDialog(BlogClient* blog, const QString& appFolder,
                              QWidget* parent = nullptr);
    ~HtmlEditorDialog() override;

    // How an editing session ended: saved is true when the user left with the save command;
    // title and html are then the edited values, otherwise the ones the session opened with.
    using EditDone = std::function<void(bool saved, const QString& title, const QString& html)>;

    // Each opens a session on the values and returns at once; done runs (and sessionFinished is
    // emitted) when the window has closed; no event loop waits for it and the rest of the
    // program stays usable. Closing with unsaved changes asks whether to save them. While a
    // session is open a further request brings that window to the front and returns false;
    // its done never runs.
    bool EditItemContent(const QString& title, const QString& html, EditDone done);
    bool EditPublishContent(const QString& title, const QString& html, EditDone done);
    // A post opened from the blog: Publish becomes Update (metaWeblog.editPost) for it.
    bool EditBlogPost(const PostDraft& post, int publisherID, EditDone done);
    // Whether a session is open (the window is up on a document).
    bool isEditing() const;
    // Raises and activates the window, with the caret in the document.
    void bringToFront();
    // Keeps a recovery copy of the open document under key a few seconds after each change
    // (extra goes into it as it is); saving the document or ending the session removes it.
    void keepRecoveryCopies(RecoveryStore* store, const QString& key,
                            const QJsonObject& extra = {});
    // How long after the last change the copy is written (3 seconds).
    void setRecoveryDelay(int ms);
    // How the open document saves without closing (Ctrl+S); without one that command is off.
    // save returns whether the title and text were stored.
    using SaveInPlace = std::function<bool(const QString& title, const QString& html)>;
    void setSaveInPlace(SaveInPlace save);
    // Counts the open document as changed (a recovered text): closing asks to save it.
    void markModified();
    PublishPanel* publishPanel() const { return m_publishPanel; }

    // Asks for a post title without waiting; done runs with ok false when cancelled. Tests
    // replace it; an empty prompt brings back the input box.
    using TitleAnswer = std::function<void(bool ok, const QString& value)>;
    using TitlePrompt =
        std::function<void(QWidget* parent, const QString& caption, const QString& prompt,
                           const QString& value, TitleAnswer done)>;
    void setTitlePrompt(TitlePrompt prompt);

    HtmlEditView* DHTMLEdit() const { return m_edit; }
    // How long LoadDocument waits for the control (5 seconds).
    void setLoadTimeout(int ms) { m_loadTimeoutMs = ms; }
    QString DocumentFile() const { return m_file.fileName(); }
    // The action by its object name (act_Bold) or its id.
    QAction* action(const QString& name) const;
    QAction* action(EditorAction id) const;

    // Commands that tests and the menus share.
    void ProfEditorDisplayChanged();
    void UpdateFont(QObject* sender);
    void ChangeBullets(QAction* chosen);
    void ChangeALign(QAction* chosen);
    void LoadDocument(const QString& fileName);
    void SaveDocument(const QString& fileName);
    void SaveRTF(const QString& fileName);
    void ClearDocument();
    void RefreshPublishers();

    void act_BlogPostExecute();
    // Publish with publish false: the post is saved on the blog as a draft.
    void act_BlogSaveDraftExecute();
    void act_Table_Insert_TableExecute();
    void act_Table_PropertiesExecute();
    void act_SpellCheckExecute();
    void act_ThesaurusExecute();
    void act_SpellSetupExecute();
    void dxBarCombo_ServerChange();
    void cxCheckComboBox1PropertiesInitPopup();

    SpellChecker& spellChecker();

    // Reads the document (applying an edited source first) and leaves with it saved. A read
    // that fails is shown and nothing is stored; the window stays open.
    void SaveAndClose();
    // Inserts picture files at the caret, asking for the first one's alternate text, size and
    // alignment.
    void InsertPictureFiles(const QStringList& files);
    // The "Save changes to ...?" question while it is open (null otherwise).
    QMessageBox* closeQuestion() const { return m_closeQuestion; }

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void sessionFinished(bool saved, const QString& title, const QString& html);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool runEntry(const QString& captionPrefix, const QString& saveCaption, const QString& title,
                  const QString& html, EditDone done);
    // True (and the open session's window comes to the front) while a session is open.
    bool refuseWhileEditing();
    void endSession();
    // Actions, menus and toolbars come from the tables of EditorActions.
    void createActions();
    void createMenus();
    void createToolbars(class QVBoxLayout* layout);
    void createServerBox(QToolBar* bar);
    void createFontBoxes(QToolBar* bar);
    void createFontMenuBoxes();
    // What a triggered action does, by the id it carries.
    void runAction(QAction* chosen);
    void onPageChanging(int index);
    // The file dialogs of the File menu; done runs with the chosen name (empty: cancelled).
    void chooseOpenHtml(std::function<void(const QString&)> done);
    void chooseSaveHtml(std::function<void(const QString&)> done);
    void chooseSaveRtf(std::function<void(const QString&)> done);
    void setFontBoxesEnabled(bool name, bool size, bool color, bool select);
    void publishBody(const QString& body, bool publish);
    void sendToBlog(const QString& title, const QString& body, bool publish);
    // Leaving without saving: asks first when there is something to lose.
    void askToClose();
    void closeNow(bool saved);
    // Applies the source view's text to the document when it was edited; then runs next.
    void applySourceIfEdited();
    void showSource();
    void updateCounts();
    void writeRecoveryCopy();
    void saveInPlace();
    void dropRecoveryCopy();

    BlogClient* m_blog;
    QString m_appFolder;
    HtmlEditView* m_edit = nullptr;
    QLineEdit* m_title = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_pageWysiwyg = nullptr;
    QWidget* m_pageSource = nullptr;
    QWidget* m_pagePublish = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_fontColor = nullptr;
    QComboBox* m_server = nullptr;
    CheckComboBox* m_categories = nullptr;
    PublishPanel* m_publishPanel = nullptr;
    // After the blog took the post: the window's document counts as kept when it is what was
    // sent.
    void blogHoldsDocument();
    void sendPost(bool publish);
    QMenu* m_serverMenu = nullptr;
    QMenu* m_fontMenu = nullptr;
    // The Font menu's boxes, each with the toolbar box whose list it shows.
    QList<QPair<QComboBox*, QComboBox*>> m_menuBoxes;
    class QMenuBar* m_menuBar = nullptr;
    // Indexed by EditorAction.
    QList<QAction*> m_actions;
    QList<QToolBar*> m_toolbars;
    HtmlDocumentFile m_file;
    QString m_savedHtml;
    QString m_openedTitle;
    QString m_openedHtml;
    // A post opened from the blog or a review of the WorkPad, and the title and body last sent
    // to the blog: once the blog holds exactly what the window shows, closing has nothing to
    // ask.
    bool m_blogPostSession = false;
    QString m_sentTitle;
    QString m_sentBody;
    bool m_inSession = false;
    EditDone m_sessionDone;
    QMetaObject::Connection m_sessionEnd;
    // The source view's text as it was shown, to tell whether the user changed it.
    QString m_sourceShown;
    bool m_closing = false;
    bool m_saving = false;
    bool m_focusOnActivate = false;
    QLabel* m_counts = nullptr;
    QMessageBox* m_closeQuestion = nullptr;
    HtmlSourceHighlighter* m_highlighter = nullptr;
    bool Updating = false;
    bool m_saved = false;
    bool m_printerInstalled = false;
    int m_loadTimeoutMs = 5000;
    TitlePrompt m_titlePrompt;
    SaveInPlace m_saveInPlace;
    QString m_captionPrefix;
    RecoveryStore* m_recovery = nullptr;
    QString m_recoveryKey;
    QJsonObject m_recoveryExtra;
    class QTimer* m_recoveryTimer = nullptr;
    std::unique_ptr<SpellChecker> m_spell;
    std::unique_ptr<Thesaurus> m_thesaurus;
};
