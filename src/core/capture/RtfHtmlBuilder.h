#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Character formatting of RTF text as the reader tracks it.
struct RtfCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int size = 24; // half-points
    int color = 0;
    int background = 0;
    bool operator==(const RtfCharFormat&) const = default;
};

// What the reader knows about the paragraph being ended.
struct RtfBlock
{
    QString align; // CSS text-align value, empty for left
    bool inTable = false;
    bool list = false;
    bool ordered = false;
    int level = 0;
};

// Builds the body HTML from the text, paragraphs, lists and table cells the RTF reader reports.
// Every element it opens it closes, also when the document ends in the middle of a paragraph,
// list or table.
class RtfHtmlBuilder
{
public:
    void setFontName(int index, const QString& name) { m_fontNames.insert(index, name); }
    void setDefaultFont(int index) { m_defaultFont = index; }
    // The colour table in order; an empty entry is the automatic colour.
    void addColor(const QString& css) { m_colors.append(css); }

    void addText(QChar c, const RtfCharFormat& fmt, const QString& link);
    void addHtml(const QString& html, const RtfCharFormat& fmt, const QString& link);

    void paragraphBreak(const RtfBlock& block);
    void endCell();
    void endRow();
    // Ends what is open and returns the HTML.
    QString finish(const RtfBlock& block);

private:
    struct Run
    {
        QString html; // already escaped
        QString link;
    };
    struct OpenList
    {
        bool ordered;
        bool itemOpen;
    };

    QString& runFor(const RtfCharFormat& fmt, const QString& link);
    QString openFormat(const RtfCharFormat& f);
    QString colorCss(int index) const;
    void closeRunFormat();
    QString takeRuns();
    void endParagraph(const RtfBlock& block, bool forced);
    void closeTopList();
    void openListItem(bool ordered, int level);
    void closeLists();
    void closeTable();

    QHash<int, QString> m_fontNames;
    int m_defaultFont = 0;
    QStringList m_colors;

    QList<Run> m_runs;
    RtfCharFormat m_runFmt;
    QString m_closeFormat;
    bool m_runOpen = false;

    QList<OpenList> m_listStack;
    bool m_tableOpen = false;
    QStringList m_rowCells;
    QString m_cell;

    QString m_out;
};
