// HTML to Markdown and back, and front matter: the converters take whatever a post or a site
// file holds.
#include "FrontMatter.h"
#include "FuzzInput.h"
#include "Markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzInput::bytes(data, size));
    const QString markdown = Markdown::fromHtml(text);
    (void)Markdown::toHtml(markdown);
    (void)Markdown::toHtml(text);
    qsizetype start = 0;
    FrontMatter front = FrontMatter::split(text, FrontMatterFormat::Yaml, &start);
    front.set(QStringLiteral("title"), text.left(64));
    (void)front.toText();
    return 0;
}
