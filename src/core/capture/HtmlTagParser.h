#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HtmlTagParser;

// What a tag handler did with a tag: nothing; changed Params (the tag is rebuilt from them);
// replaced RawTag.
enum class TagChange
{
    mtNone,
    mtParams,
    mtRaw
};

// Tag handler. Params holds the tag name, then each attribute as written (name=value), with
// line breaks as the marker tokens "\u00AB\u00BB" (CR LF), "\u00AB" (CR) and "\u00BB" (LF).
// StartPos is the 0-based index of the tag's first character in the working text, iLength its
// number of characters.
using TagEvent = std::function<void(HtmlTagParser* Sender, const QString& TagType,
                                    QStringList& Params, QString& RawTag, qsizetype StartPos,
                                    qsizetype iLength, TagChange& Modified)>;

// Body text and comment handler: set Modified to replace the element by RawText.
using BodyTextEvent = std::function<void(HtmlTagParser* Sender, QString& RawText,
                                         qsizetype StartPos, qsizetype iLength, bool& Modified)>;

// Walks an HTML text once, hands every tag, comment and run of body text to a handler and lets
// the handler replace it in place. Keeps no element tree and never fails on broken markup.
class HtmlTagParser : public QObject
{
    Q_OBJECT

public:
    explicit HtmlTagParser(QObject* owner = nullptr);
    ~HtmlTagParser() override;

    // The document as lines; set before Execute and read afterwards.
    QStringList Lines;

    TagEvent onTag;
    BodyTextEvent onBodyText;
    BodyTextEvent onComment;

    // The address the document came from; only handlers read it.
    QString OriginalURL;

    // Lines from a text (CR LF, lone CR and lone LF end a line; an empty text has no lines)
    // and back (every line followed by CR LF).
    void setText(const QString& text);
    QString text() const;

    // One scan over the document; the result is written back into Lines. A handler's exception
    // leaves Lines as they were.
    void Execute();

    // The token list and type of a raw tag, as handed to onTag.
    static QStringList SplitTag(const QString& rawTag, QString& tagType);
    // A tag rebuilt from its tokens.
    static QString RebuildTag(const QStringList& params);

    // Line splitting and joining shared with the other text helpers.
    static QStringList SplitLines(const QString& text);
    static QString JoinLines(const QStringList& lines);
};
