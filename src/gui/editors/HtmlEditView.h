// The editing view of the HTML editor. The work is shared out as follows:
//   EditorBridge      the call protocol with the page script (order, time-outs, keys);
//   EditorCalls       the table of the calls the script accepts;
//   EditorChannel     the object the page reports its state to;
//   EditorState       the page's last report (commands, font, table, modified);
//   EditorJson        the values exchanged with the page (alignment, colours, tables);
//   EditorDialogs     the find, font, hyperlink and picture dialogs of its commands;
//   HtmlDocumentFile  the document as a file (load checks, encoding, writing), no widgets;
//   resources/editor/bridge/  the page script itself, in modules.
// The view keeps what needs the widget: loading and swapping documents, focus and keys, paste
// and drop, printing, and the live spelling underline and menu.
#pragma once

#include "EditorBridge.h"
#include "EditorCalls.h"
#include "EditorState.h"
#include "EditorTypes.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QTimer;

// What live spelling asks of the spell checker.
struct SpellingHooks
{
    std::function<bool(const QString&)> isCorrect;
    std::function<QStringList(const QString&)> suggest;
    std::function<void(const QString&)> ignoreAll;
    std::function<void(const QString&)> addWord;
};

// The WYSIWYG HTML editing control: a web page in design mode driven by the engine's editing
// commands through our bridge script. The document's own scripts never run and its links never
// navigate. The page reports its command state after every selection or content change; the
// control keeps the last report and raises displayChanged().
//
// Every call into the page is asynchronous: it takes a continuation that runs with the page's
// answer (or with an error once the bridge time-out passed). Calls made while a document loads
// wait in order for it and run once it is ready. Nothing here waits in an event loop.
//
// Keys and calls reach the page by different ways, so the control keeps them in the order the
// user made them: a call waits until the keys pressed before it have reached the page, and keys
// pressed after a call that edits wait until it has run (also while a document loads).
class HtmlEditView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit HtmlEditView(QWidget* parent = nullptr);
    ~HtmlEditView() override;

    // Must run before the application object exists (done automatically at program start).
    static void registerUrlScheme();
    // The family a document without fonts of its own is shown in (the system's sans-serif).
    static QString documentFontFamily();

    // ---- bridge ------------------------------------------------------------------------------
    // Runs a function of the page script; done (if any) gets its answer once, on the GUI thread.
    void call(BridgeCall function, const QJsonObject& args = {}, BridgeDone done = {});
    // How long a call may take before it counts as failed (5 seconds).
    void setBridgeTimeout(int ms);
    int bridgeTimeout() const;

    // ---- document ----------------------------------------------------------------------------
    // A new blank document.
    void clearDocument();
    void setDocumentHTML(const QString& html);
    // The whole document as it would be published: no editing attributes, nothing of ours.
    // value is the HTML text.
    void readDocumentHTML(BridgeDone done);
    // Replaces the body with the given markup as one undoable step (the HTML source view).
    void replaceBody(const QString& html, BridgeDone done = {});
    // Loads a file. done: ok once shown; not ok with the message when the file is missing, the
    // load failed or timeoutMs passed (value true on a time-out: the document stays as far as
    // it got and goes on loading).
    void loadFromFile(const QString& path, int timeoutMs, BridgeDone done);
    // Modified as last reported by the page.
    bool isModified() const { return m_state.modified; }
    // Asks the page; value is a bool.
    void queryModified(BridgeDone done);
    void clearModified();
    bool isBusy() const { return m_busy; }
    // True once the loaded document's page has reported its state.
    bool hasState() const { return m_bridgeReady && !m_busy; }
    // Stops a load in progress.
    void stopLoading();
    // Keyboard focus into the document with a caret in it (now, or once the document is ready).
    void focusDocument();

    // ---- commands and their state -------------------------------------------------------------
    void execCommand(EditCommand command, const QVariant& value = {});
    bool queryEnabled(EditCommand command) const;
    bool queryLatched(EditCommand command) const;
    // Asks the page for its state now (normally it arrives by itself); done runs once the state
    // is applied.
    void refreshState(std::function<void()> done = {});

    QString fontName() const { return m_state.fontName; }
    void setFontName(const QString& name);
    // Point size of the selection (one of 8, 10, 12, 14, 18, 24, 36), 0 when unknown.
    int fontSize() const;
    // Applies a point size as the nearest HTML font size.
    void setFontSize(int points);
    QColor foreColor() const { return m_state.foreColor; }
    void setForeColor(const QColor& color);

    Justify justify() const { return m_state.justify; }
    void setJustify(Justify value);
    bool canJustify() const { return m_state.justifyEnabled; }

    bool showBorders() const { return m_showBorders; }
    void setShowBorders(bool on);

    // Words and characters of the document's text, as last counted (the page counts again once
    // typing pauses; countsChanged() follows).
    int wordCount() const { return m_words; }
    int charCount() const { return m_chars; }

    // ---- live spelling ------------------------------------------------------------------------
    // Misspelt words get a red wavy underline while typing, and suggestions on the context menu.
    void setSpellingHooks(SpellingHooks hooks);
    bool liveSpelling() const { return m_liveSpelling; }
    void setLiveSpelling(bool on);

    // ---- tables -------------------------------------------------------------------------------
    TableAttrs& tableAttrs() { return m_tableAttrs; }
    TableCellAttrs& tableCellAttrs() { return m_tableCellAttrs; }
    bool inTable() const { return m_state.inTable; }
    bool inTableCell() const { return m_state.inCell; }
    int tableRows() const { return m_state.tableRows; }
    int tableCols() const { return m_state.tableCols; }
    void insertTable(int rows, int cols, const QString& caption, BridgeDone done = {});
    // Reads the table at the caret into tableAttrs() and the cell at the caret into
    // tableCellAttrs(); value is a map with rows, cols, caption and inCell; not ok when there is
    // no table.
    void getTableInfo(BridgeDone done);
    // Sets rows, columns, caption and tableAttrs() on the table at the caret and tableCellAttrs()
    // on the cell at the caret, as one undoable step.
    void setTableProperties(int rows, int cols, const QString& caption, BridgeDone done = {});

    // ---- selection, text ----------------------------------------------------------------------
    void saveSelection();
    void restoreSelection();
    void selectedText(BridgeDone done);
    void replaceSelection(const QString& text);
    // value true when found (and selected).
    void find(const QString& text, bool matchCase, bool wholeWord, bool backwards, BridgeDone done);
    void insertHyperlink(const QString& href, const QString& text, const QString& target = {},
                         BridgeDone done = {});
    // width/height 0: the picture's own size.
    void insertImage(const QString& src, const QString& alt, const QString& align, int border,
                     int width = 0, int height = 0, BridgeDone done = {});
    // Pastes HTML (already cleaned) or plain text at the caret as one undoable step.
    void pasteHTML(const QString& html);
    void pastePlainText(const QString& text);
    // The document's text pieces in order, for the spell check; positions refer to these.
    void textSegments(BridgeDone done);
    void selectInSegment(int segment, int start, int length);
    // Replaces a word as one undoable step; value is the segment's new text (null on failure).
    void replaceInSegment(int segment, int start, int length, const QString& text, BridgeDone done);

    // ---- printing -----------------------------------------------------------------------------
    static bool printerInstalled();
    void printDocument();
    void printPreview();
    // Renders the document onto the printer; done gets ok when the printing finished.
    void printTo(QPrinter* printer, BridgeDone done);

Q_SIGNALS:
    void displayChanged();
    void busyChanged(bool busy);
    // The loaded document answered for the first time: commands are live.
    void documentReady();
    void countsChanged();
    // The user changed the document (typing, a command, a paste); comes again and again while
    // typing goes on.
    void contentEdited();
    // A picture file was pasted or dropped; the editor inserts it.
    void pictureFilesOffered(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class EditorChannel;
    void applyState(const QVariantMap& state);
    void loadUrl(const QUrl& url);
    bool canSwap() const;
    // Set once the document being swapped in answered (or must not be waited for any more).
    std::shared_ptr<bool> m_swapAnswered;
    void swapDocument(const QString& html, const QUrl& url);
    // What a load and a swap share: busy until the new document reports, its state unknown.
    void beginDocument(const QUrl& url);
    void onLoadFinished(bool ok);
    void setNotBusy();
    void watchInputWidget();
    void checkWords(const QStringList& words);
    void setCounts(int words, int chars);
    void recount();
    void sendSpellingState(bool reset);
    void releaseHeldInput();
    bool handlePaste(bool plain);

    EditorBridge* m_bridge = nullptr;
    bool m_busy = false;
    bool m_loadOk = false;
    bool m_bridgeReady = false;
    bool m_focusWanted = false;
    QString m_docKey;
    QUrl m_loadingUrl;
    int m_serial = 0;
    QPointer<QWidget> m_filteredProxy;
    // Input held while an editing call is on its way or a document loads.
    std::vector<std::unique_ptr<QEvent>> m_heldInput;
    bool m_releasing = false;

    EditorState m_state;
    bool m_showBorders = false;
    QTimer* m_countTimer = nullptr;
    bool m_spellDirty = false;
    // The last state shown (displayChanged), and whether the control changed what it shows
    // since by other means.
    QVariantMap m_lastState;
    bool m_stateChangedMeanwhile = true;
    int m_words = 0;
    int m_chars = 0;
    bool m_liveSpelling = true;
    SpellingHooks m_spelling;
    QHash<QString, bool> m_spellCache;
    TableAttrs m_tableAttrs;
    TableCellAttrs m_tableCellAttrs;
};
