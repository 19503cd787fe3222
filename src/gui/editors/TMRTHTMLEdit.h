#pragma once

#include "EMarletError.h"
#include "TMRTEditTypes.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

class QPrinter;
class TMRTEditBridge;

// A load that did not finish in the time given; the document stays as far as it got and goes
// on loading.
class EEditLoadTimeout : public EMarletError
{
public:
    using EMarletError::EMarletError;
};

// The WYSIWYG HTML editing control: a web page in design mode driven by the engine's editing
// commands through our bridge script. The document's own scripts never run and its links never
// navigate. The page reports its command state after every selection or content change; the
// control keeps the last report and raises displayChanged().
class TMRTHTMLEdit : public QWebEngineView
{
    Q_OBJECT

public:
    explicit TMRTHTMLEdit(QWidget* parent = nullptr);
    ~TMRTHTMLEdit() override;

    // Must run before the application object exists (done automatically at program start).
    static void registerUrlScheme();

    // ---- document ----------------------------------------------------------------------------
    // A new blank document.
    void clearDocument();
    void setDocumentHTML(const QString& html);
    // The whole document as it would be published: no editing attributes, nothing of ours.
    QString documentHTML();
    // Loads a file; waits until it is shown or timeoutMs passed. Throws EMarletError on failure,
    // EEditLoadTimeout (with its own message) when the time ran out.
    void loadFromFile(const QString& path, int timeoutMs = 5000);
    // Writes the document HTML; 8-bit (the declared or Windows-1252 code page) when every
    // character fits, UTF-8 with a byte order mark otherwise. Throws EMarletError.
    void saveToFile(const QString& path);
    bool isModified();
    void clearModified();
    bool isBusy() const { return m_busy; }
    // True once the loaded document's page has reported its state.
    bool hasState() const { return m_bridgeReady && !m_busy; }
    // Stops a load in progress.
    void stopLoading();
    // Waits, dispatching events, until the document is loaded and the bridge has answered.
    bool waitUntilReady(int timeoutMs = 5000);

    // ---- commands and their state -------------------------------------------------------------
    void execCommand(TEditCommand command, const QVariant& value = {});
    bool queryEnabled(TEditCommand command) const;
    bool queryLatched(TEditCommand command) const;
    // Asks the page for its state now (normally it arrives by itself).
    void refreshState();
    // Same, waiting for the answer: for decisions that must not see a state older than the last
    // command.
    void updateStateNow();

    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    // Point size of the selection (one of 8, 10, 12, 14, 18, 24, 36), 0 when unknown.
    int fontSize() const;
    // Applies a point size as the nearest HTML font size.
    void setFontSize(int points);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);

    TJustify justify() const { return m_justify; }
    void setJustify(TJustify value);
    bool canJustify() const { return m_justifyEnabled; }

    bool showBorders() const { return m_showBorders; }
    void setShowBorders(bool on);

    // ---- tables -------------------------------------------------------------------------------
    TTableAttrs& tableAttrs() { return m_tableAttrs; }
    TTableCellAttrs& tableCellAttrs() { return m_tableCellAttrs; }
    bool inTable() const { return m_inTable; }
    bool inTableCell() const { return m_inCell; }
    int tableRows() const { return m_tableRows; }
    int tableCols() const { return m_tableCols; }
    bool insertTable(int rows, int cols, const QString& caption);
    // Reads the table at the caret into tableAttrs(); false when there is none.
    bool getTableInfo(int* rows, int* cols, QString* caption);
    // Reads the cell at the caret into tableCellAttrs(); false when the caret is not in a cell.
    bool getCellInfo();
    // Sets rows, columns, caption and tableAttrs() on the table at the caret and tableCellAttrs()
    // on the cell at the caret, as one undoable step.
    bool setTableProperties(int rows, int cols, const QString& caption);
    bool applyTableAttrs();
    bool applyCellAttrs();

    // ---- selection, text ----------------------------------------------------------------------
    void saveSelection();
    void restoreSelection();
    QString selectedText();
    void replaceSelection(const QString& text);
    bool find(const QString& text, bool matchCase, bool wholeWord, bool backwards);
    bool insertHyperlink(const QString& href, const QString& text, const QString& target = {});
    bool insertImage(const QString& src, const QString& alt, const QString& align, int border);
    // The document's text pieces in order, for the spell check; positions refer to these.
    QStringList textSegments();
    bool selectInSegment(int segment, int start, int length);
    // Replaces a word as one undoable step; returns the segment's new text (null on failure).
    QString replaceInSegment(int segment, int start, int length, const QString& text);

    // ---- printing -----------------------------------------------------------------------------
    static bool printerInstalled();
    void printDocument();
    void printPreview();
    // Renders the document onto the printer; returns when done.
    bool printTo(QPrinter* printer);

    // Runs a bridge function and waits for its answer.
    QVariant call(const QString& function, const QJsonObject& args = {}, int timeoutMs = 5000);

Q_SIGNALS:
    void displayChanged();
    void busyChanged(bool busy);

private:
    friend class TMRTEditBridge;
    void applyState(const QVariantMap& state);
    void loadUrl(const QUrl& url);
    void onLoadFinished(bool ok);

    TMRTEditBridge* m_bridge = nullptr;
    bool m_busy = false;
    bool m_loadOk = false;
    bool m_bridgeReady = false;
    QString m_docKey;
    QUrl m_loadingUrl;
    int m_serial = 0;

    QHash<int, QPair<bool, bool>> m_commands;
    QString m_fontName;
    int m_htmlFontSize = 0;
    QColor m_foreColor;
    TJustify m_justify = TJustify::JustifyNone;
    bool m_justifyEnabled = false;
    bool m_showBorders = false;
    bool m_inTable = false;
    bool m_inCell = false;
    int m_tableRows = 0;
    int m_tableCols = 0;
    bool m_modified = false;
    TTableAttrs m_tableAttrs;
    TTableCellAttrs m_tableCellAttrs;
};
