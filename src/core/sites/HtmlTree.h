#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

// One node of a parsed HTML document: an element with its attributes and children, a run of
// text (character references decoded) or a comment.
struct HtmlNode
{
    enum class Kind
    {
        Element,
        Text,
        Comment
    };
    Kind kind = Kind::Element;
    QString name; // lower case; elements only
    QList<std::pair<QString, QString>> attributes;
    QString text; // text and comments
    std::vector<std::unique_ptr<HtmlNode>> children;
    HtmlNode* parent = nullptr;

    bool isElement() const { return kind == Kind::Element; }
    bool isElement(QStringView tag) const { return kind == Kind::Element && name == tag; }
    bool hasAttribute(QStringView attribute) const;
    QString attribute(QStringView attribute) const;
    // All text below the node, as written (no whitespace folding).
    QString textContent() const;
};

// A forgiving tree builder: never fails, closes what the markup leaves open the way browsers
// do for the common cases (paragraphs, list items, table cells and rows), and ignores stray end
// tags. Enough for the documents the editor writes and the pages people paste.
namespace HtmlTree {

std::unique_ptr<HtmlNode> parse(QStringView html);
// The node whose children are the document's content: <body> where there is one.
const HtmlNode& body(const HtmlNode& document);

bool isVoidElement(QStringView name);
bool isBlockElement(QStringView name);

// Markup of a node and its children, attributes double-quoted.
QString serialize(const HtmlNode& node);
QString escapeText(QStringView text);
QString escapeAttribute(QStringView text);

} // namespace HtmlTree
