// The tag parser with handlers that rewrite every element, and the HTML text functions and URL
// functions over the same text.
#include "FuzzInput.h"
#include "TNVSHTMLTagParser.h"
#include "UnitFunc_nvURLFuncs.h"
#include "uFunc_Cp1252.h"
#include "uFunc_HtmlEntities.h"
#include "ufunc_HTML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzInput::split(FuzzInput::bytes(data, size), 2);
    const QString html = QString::fromUtf8(parts[0]);
    const QString base = QString::fromUtf8(parts[1]);

    TNVSHTMLTagParser parser;
    parser.onTag = [](TNVSHTMLTagParser*, const QString&, QStringList& params, QString&, qsizetype,
                      qsizetype, TModifyType& modified) {
        if (!params.isEmpty())
            params.append(QStringLiteral("x=\"1\""));
        modified = TModifyType::mtParams;
    };
    parser.onBodyText = [](TNVSHTMLTagParser*, QString& text, qsizetype, qsizetype,
                           bool& modified) {
        text = ufunc_HTML::EscapeHighChars(text);
        modified = true;
    };
    parser.onComment = [](TNVSHTMLTagParser*, QString& text, qsizetype, qsizetype, bool& modified) {
        text.clear();
        modified = true;
    };
    parser.setText(html);
    parser.Execute();
    (void)parser.text();

    (void)ufunc_HTML::HTMLToText(html);
    (void)ufunc_HTML::MakePreview(html);
    (void)ufunc_HTML::TextToHTML(html);
    (void)ufunc_HTML::ReplaceUTF8Sequences(html);
    (void)ufunc_HTML::ExtractBody(html);
    (void)ufunc_HTML::AttributeValue(html, QStringLiteral("<A "), QStringLiteral(">"),
                                     QStringLiteral("HREF="));
    QString element;
    qsizetype start = 0;
    qsizetype end = 0;
    (void)ufunc_HTML::FindEnclosing(html, QStringLiteral("<"), QStringLiteral(">"), html.size() / 2,
                                    element, start, end);
    (void)uFunc_HtmlEntities::DecodeCharacterReferences(html);
    (void)uFunc_Cp1252::utf8BytesToUnicode(html);
    (void)uFunc_Cp1252::encode(html);

    (void)UnitFunc_nvURLFuncs::ResolveURL(base, html.left(512));
    (void)UnitFunc_nvURLFuncs::FixRelativeURLs(base, html);
    (void)UnitFunc_nvURLFuncs::ExtractHost(html.left(512),
                                           UnitFunc_nvURLFuncs::DetectProtocol(html.left(512)));
    return 0;
}
