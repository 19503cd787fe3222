// The active-content filter: its result filtered again is the same, and reading the result again
// as a browser would finds no tag that can run script or pull in more content.
#include "FuzzInput.h"
#include "SafeHtml.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

[[noreturn]] void fail(const char* what, const QString& input, const QString& output)
{
    std::fprintf(stderr, "%s\ninput:  %s\noutput: %s\n", what, input.toUtf8().constData(),
                 output.toUtf8().constData());
    std::abort();
}

bool isDigit(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
}

// The value as a browser hands it to its URL parser, lower case, every blank and control left
// out. Numeric references are read with or without ";", and the named ones that spell a scheme.
QString squeezed(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size() && out.size() < 64;) {
        char32_t c = value[i].unicode();
        qsizetype next = i + 1;
        if (value[i] == QLatin1Char('&') && value.mid(i + 1, 1) == QLatin1StringView("#")) {
            qsizetype k = i + 2;
            const bool hex =
                value.mid(k, 1).compare(QLatin1StringView("x"), Qt::CaseInsensitive) == 0;
            k += hex ? 1 : 0;
            const qsizetype first = k;
            unsigned long code = 0;
            while (k < value.size() && isDigit(value[k], hex)) {
                code = std::min(code * (hex ? 16 : 10) + QString(value[k]).toULong(nullptr, 16),
                                0x110000UL);
                ++k;
            }
            if (k > first) {
                // No character, or one out of range, reads as U+FFFD.
                c = code == 0 || code >= 0x110000 || (code >= 0xD800 && code <= 0xDFFF)
                        ? U'\uFFFD'
                        : char32_t(code);
                next = k < value.size() && value[k] == QLatin1Char(';') ? k + 1 : k;
            }
        } else if (value[i] == QLatin1Char('&')) {
            for (const auto& [name, code] : {std::pair{"Tab;", U'\t'}, std::pair{"NewLine;", U'\n'},
                                             std::pair{"colon;", U':'}}) {
                if (value.mid(i + 1).startsWith(QLatin1StringView(name))) {
                    c = code;
                    next = i + 1 + qsizetype(std::strlen(name));
                }
            }
        }
        i = next;
        if (c > 0x20)
            out += QString::fromUcs4(&c, 1).toLower();
    }
    return out;
}

const char* activeIn(const SafeHtml::HtmlTag& tag)
{
    for (const char* name : {"script", "iframe", "object", "embed", "applet", "frame", "frameset",
                             "meta", "base", "link", "style", "noscript", "animate", "set"}) {
        if (!tag.closing && tag.name == QLatin1StringView(name))
            return "an active element";
    }
    for (const SafeHtml::TagAttribute& a : tag.attributes) {
        if (a.name.startsWith(QLatin1StringView("on")) || a.name == QLatin1StringView("srcdoc"))
            return "an event attribute or srcdoc";
        if (a.name == QLatin1StringView("title") || a.name == QLatin1StringView("alt"))
            continue;
        const QString value = squeezed(a.value);
        if (value.startsWith(QLatin1StringView("javascript:")) ||
            value.startsWith(QLatin1StringView("vbscript:")))
            return "a script address";
        if (a.name == QLatin1StringView("style") &&
            (value.contains(QLatin1StringView("@import")) ||
             value.contains(QLatin1StringView("expression("))))
            return "an active style";
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(FuzzInput::bytes(data, size));
    const QString once = SafeHtml::RemoveActiveContent(html);
    if (SafeHtml::RemoveActiveContent(once) != once)
        fail("filtering the result again changed it", html, once);
    for (const SafeHtml::HtmlTag& tag : SafeHtml::tagsOf(once)) {
        if (const char* what = activeIn(tag))
            fail(what, html, once);
    }
    return 0;
}
