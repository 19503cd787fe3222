#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours of the HTML source view: tags, attribute names and values, entities and comments
// (which may run over several lines).
class HtmlSourceHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit HtmlSourceHighlighter(QTextDocument* document);

    // The format a kind of text gets, for tests.
    QTextCharFormat tagFormat() const { return m_tag; }
    QTextCharFormat attributeFormat() const { return m_attribute; }
    QTextCharFormat valueFormat() const { return m_value; }
    QTextCharFormat commentFormat() const { return m_comment; }
    QTextCharFormat entityFormat() const { return m_entity; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_tag;
    QTextCharFormat m_attribute;
    QTextCharFormat m_value;
    QTextCharFormat m_comment;
    QTextCharFormat m_entity;
};
