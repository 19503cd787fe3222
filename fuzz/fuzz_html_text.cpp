// The tag parser with handlers that rewrite every element, and the HTML text functions and URL
// functions over the same text.
#include "Cp1252.h"
#include "FuzzInput.h"
#include "Html.h"
#include "HtmlEntities.h"
#include "HtmlTagParser.h"
#include "Urls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Splits at the first 0xFF byte: HTML before it, a base address after; with no 0xFF the base
    // is empty.
    const QList<QByteArray> parts = FuzzInput::split(FuzzInput::bytes(data, size), 2);
    const QString html = QString::fromUtf8(parts[0]);
    const QString base = QString::fromUtf8(parts[1]);

    HtmlTagParser parser;
    // Marks the parameters as changed on every tag and adds one only where some exist, so the
    // parser rebuilds each element.
    parser.onTag = [](HtmlTagParser*, const QString&, QStringList& params, QString&, qsizetype,
                      qsizetype, TagChange& modified) {
        if (!params.isEmpty())
            params.append(QStringLiteral("x=\"1\""));
        modified = TagChange::mtParams;
    };
    // Every run of body text is replaced by its escaped form, so the parser writes changed text
    // back into the document.
    parser.onBodyText = [](HtmlTagParser*, QString& text, qsizetype, qsizetype, bool& modified) {
        text = Html::EscapeHighChars(text);
        modified = true;
    };
    // Comments are emptied, which exercises removal of text spans.
    parser.onComment = [](HtmlTagParser*, QString& text, qsizetype, qsizetype, bool& modified) {
        text.clear();
        modified = true;
    };
    parser.setText(html);
    parser.Execute();
    (void)parser.text();

    (void)Html::HTMLToText(html);
    (void)Html::MakePreview(html);
    (void)Html::TextToHTML(html);
    (void)Html::ReplaceUTF8Sequences(html);
    (void)Html::ExtractBody(html);
    (void)Html::AttributeValue(html, QStringLiteral("<A "), QStringLiteral(">"),
                               QStringLiteral("HREF="));
    QString element;
    qsizetype start = 0;
    qsizetype end = 0;
    (void)Html::FindEnclosing(html, QStringLiteral("<"), QStringLiteral(">"), html.size() / 2,
                              element, start, end);
    (void)HtmlEntities::DecodeCharacterReferences(html);
    (void)Cp1252::utf8BytesToUnicode(html);
    (void)Cp1252::encode(html);

    (void)Urls::ResolveURL(base, html.left(512));
    (void)Urls::FixRelativeURLs(base, html);
    (void)Urls::ExtractHost(html.left(512), Urls::DetectProtocol(html.left(512)));
    return 0;
}
