#pragma once

#include <QList>
#include <QString>

#include <functional>

// Finds the tags of an HTML text and where each attribute sits, so that a caller can rewrite one
// value and leave every other character as written. Never fails on broken markup.
namespace HtmlScan {

struct Attribute
{
    QString Name;  // lower case
    QString Value; // as written: quotes removed, character references kept
    qsizetype Start = 0;
    qsizetype End = 0;         // one past the value (and its closing quote)
    qsizetype ValueStart = -1; // -1 when the attribute has no value
    qsizetype ValueEnd = -1;
    QChar Quote; // null when unquoted
};

struct Tag
{
    QString Name; // lower case, without "/"
    bool EndTag = false;
    bool SelfClosing = false;
    qsizetype Start = 0;
    qsizetype End = 0;     // one past ">"
    qsizetype NameEnd = 0; // one past the name
    QList<Attribute> Attributes;

    const Attribute* attribute(const QString& name) const;
    QString value(const QString& name) const;
    bool has(const QString& name) const { return attribute(name) != nullptr; }
};

// Each tag in order; comments, declarations and the text of SCRIPT, STYLE, TEXTAREA and TITLE
// are passed over. The visitor returns false to stop.
void forEachTag(const QString& html, const std::function<bool(const Tag&)>& visit);

// The position just after the end tag that closes the element starting at `open` (nested
// elements of the same name counted); the text's end when it is not closed.
qsizetype elementEnd(const QString& html, const Tag& open);

// Character references in an attribute value decoded ("&amp;" is "&").
QString decodedValue(const QString& value);

// An attribute as name="value", the value's quotes and ampersands written as references when
// needed.
QString attributeText(const QString& name, const QString& value);

// One replacement in a text: [Start, End) becomes Text.
struct Edit
{
    qsizetype Start = 0;
    qsizetype End = 0;
    QString Text;
};

// The text with the edits made; edits must not overlap and may come in any order.
QString applyEdits(const QString& text, QList<Edit> edits);

} // namespace HtmlScan
