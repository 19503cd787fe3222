/*
 * Tests how dropped or pasted data becomes new items. The covered steps are cutting the fragment
 * out of clipboard HTML, sorting inputs into link, file, HTML or picture items, repairing UTF-8
 * carried in 8-bit text, stripping active content and decoding character references. Helpers in
 * the anonymous namespace build inputs in three ways: makeClipboard writes clipboard HTML with
 * exact byte offsets, clipboardHtml wraps it into DropInputs, and loadDrag parses a hand-written
 * drag file into QMimeData. Recorded drags come in through DropRecording::Load, and
 * DropMime::FromMimeData turns a QMimeData into the DropInputs that ConvertDrop and
 * ConvertDropItems take. Each data-driven test pairs a _data slot that declares columns and rows
 * with a slot that reads them by column name through QFETCH or QTEST.
 */
#include "Cp1252.h"
#include "DropConversion.h"
#include "DropMime.h"
#include "DropRecording.h"
#include "DropText.h"
#include "MarletError.h"
#include "SafeHtml.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace DropConversion;

namespace {

// The content as a package carries it: the HTML as UTF-8, or each file name followed by CR LF.
QByteArray contentBytes(const NewItemValues& item)
{
    // The HTML comes first, then every file name with its own CR LF. An item with neither gives an
    // empty array, which is what the QByteArray() rows of convertDrop expect.
    QByteArray bytes = item.HTMLContent.toUtf8();
    for (const QString& name : item.FileNames)
        bytes += name.toUtf8() + "\r\n";
    return bytes;
}

// MARLET_TEST_DATA_DIR must expand to a string literal, because it is joined to "/drop/" at
// compile time; name is appended with no separator check, so callers pass a path relative to the
// drop folder.
QString dataPath(const QString& name)
{
    return QStringLiteral(MARLET_TEST_DATA_DIR "/drop/") + name;
}

QByteArray readData(const QString& name)
{
    // qFatal stops the whole test run rather than failing one case, so a missing fixture file
    // never yields a partial pass.
    QFile f(dataPath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Only builds the path; DropRecording::Load is given a folder such as "today/<browser>/article",
// not a single file.
QString recording(const QString& name)
{
    return dataPath(name);
}

// A hand-written drag: "@format TYPE [utf16]" starts a format, the lines up to the next one are its
// data (without the last line break); "#" lines before the first format are notes.
std::unique_ptr<QMimeData> loadDrag(const QString& name)
{
    // format is the type being collected, utf16 says whether its body is stored as UTF-16, body
    // gathers its lines, and any records whether a format line has been seen yet.
    auto mime = std::make_unique<QMimeData>();
    const QList<QByteArray> lines = readData(name).split('\n');
    QString format;
    bool utf16 = false;
    QByteArray body;
    bool any = false;
    // Stores the collected body under the current format; before the first format line format is
    // empty, so nothing is stored.
    auto flush = [&] {
        if (format.isEmpty())
            return;
        // Each line was added with a '\n', so one is removed. For example, the lines "a" and "b"
        // followed by another format line give "a\nb\n", which is stored as "a\nb".
        if (body.endsWith('\n'))
            body.chop(1);
        // The body is written as UTF-8 in the file and stored as the UTF-16 code units of QString
        // in host byte order. The byte count is twice size(), because size() counts UTF-16 units.
        if (utf16) {
            const QString text = QString::fromUtf8(body);
            body = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        mime->setData(format, body);
    };
    for (const QByteArray& line : lines) {
        // mid(8) skips the eight characters of "@format ", and trimmed() also drops a trailing CR.
        // A line with no type leaves format empty, so flush() ignores its body.
        if (line.startsWith("@format ")) {
            flush();
            const QList<QByteArray> parts = line.mid(8).trimmed().split(' ');
            format = QString::fromLatin1(parts.value(0));
            // Only a second word exactly equal to "utf16" switches the encoding; any other word or
            // none means the bytes are stored as written.
            utf16 = parts.value(1) == "utf16";
            body.clear();
            any = true;
            continue;
        }
        // Every line before the first format line is skipped, whether or not it starts with "#".
        if (!any)
            continue;
        body += line + '\n';
    }
    // The last format has no following format line to trigger its flush.
    flush();
    return mime;
}

// Models the 8-bit clipboard text by decoding raw as Windows-1252 into AnsiText. The default rich
// text is non-empty so the conversion sees rich text present; passing QString() models a clipboard
// without it, and the conversion then falls back to UnicodeText.
DropInputs clipboardHtml(const QByteArray& raw, const QString& rtf = QStringLiteral("{\\rtf1 x}"))
{
    DropInputs in;
    in.Text.AnsiText = Cp1252::decode(raw);
    in.Text.UnicodeText = QStringLiteral("unicode text");
    in.Text.RichText = rtf;
    return in;
}

// Clipboard HTML with a correct header around `pre`, `fragment` and `post`.
QByteArray makeClipboard(const QByteArray& pre, const QByteArray& fragment, const QByteArray& post,
                         const QByteArray& source = QByteArray())
{
    // Every number is right-justified to ten digits, so the header's length does not depend on
    // off. All offsets count from the start of the whole buffer: StartHTML is the header length,
    // StartFragment adds pre.size(), EndFragment also adds fragment.size(), and EndHTML adds
    // post.size() as well.
    auto header = [&](int off) {
        QByteArray h =
            "Version:0.9\r\nStartHTML:" + QByteArray::number(off).rightJustified(10, '0') +
            "\r\nEndHTML:" +
            QByteArray::number(off + pre.size() + fragment.size() + post.size())
                .rightJustified(10, '0') +
            "\r\nStartFragment:" + QByteArray::number(off + pre.size()).rightJustified(10, '0') +
            "\r\nEndFragment:" +
            QByteArray::number(off + pre.size() + fragment.size()).rightJustified(10, '0') +
            "\r\nStartSelection:0000000000\r\nEndSelection:0000000000\r\n";
        // The optional SourceURL line is added in both passes, so the measured length still
        // matches the header that is emitted.
        if (!source.isEmpty())
            h += "SourceURL:" + source + "\r\n";
        return h;
    };
    // Two passes: header(0) only measures the length L, then header(L) writes the real offsets.
    // With pre of 3 bytes and a fragment of 1 byte, StartFragment is L+3 and EndFragment is L+4.
    const int off = int(header(0).size());
    return header(off) + pre + fragment + post;
}

} // namespace

// Each private slot is one test. A slot named X_data supplies rows to slot X, which runs once per
// row.
class TestDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clipboardFragment_data()
    {
        // data is the raw 8-bit clipboard bytes; fragment and source are the expected Fragment and
        // SourceURL.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("source");

        // The marker comments bound the fragment, and a relative href is resolved against
        // SourceURL, keeping that address's folder and replacing only the last segment.
        QTest::newRow("markers, relative links made absolute")
            << makeClipboard("<html><body><!--StartFragment-->", "<a href=\"b.html\">x</a>",
                             "<!--EndFragment--></body></html>", "http://h.org/d/a.html")
            << QStringLiteral("<a href=\"http://h.org/d/b.html\">x</a>")
            << QStringLiteral("http://h.org/d/a.html");
        // Without marker comments the fragment is cut by StartFragment and EndFragment alone; with
        // no SourceURL line the source is empty.
        QTest::newRow("no markers: cut by the offsets")
            << makeClipboard("<html><body>", "<b>bold</b>", "</body></html>")
            << QStringLiteral("<b>bold</b>") << QString();
        // UTF-8 pairs for characters that have named entities come back as those entities. The
        // last three bytes stay as three Windows-1252 characters, as the Cp1252::decode in the
        // expected value shows.
        QTest::newRow("UTF-8 of the sequence table becomes entities, others stay bytes")
            << makeClipboard("<!--StartFragment-->", "caf\xC3\xA9\xC2\xA0\xE4\xB8\xAD",
                             "<!--EndFragment-->")
            << QStringLiteral("caf&eacute;&nbsp;") + Cp1252::decode("\xE4\xB8\xAD") << QString();
        // Text with no clipboard header but with tags gives what lies inside BODY; the upper-case
        // BODY tags show the match ignores case.
        QTest::newRow("not clipboard HTML, with tags: the body")
            << QByteArray("<html><BODY><i>x</i></BODY></html>") << QStringLiteral("<i>x</i>")
            << QString();
        // Text with no tags is escaped, here & as &#38;, and each line becomes a DIV ending in CR
        // LF.
        QTest::newRow("plain text: DIV lines")
            << QByteArray("a & b") << QStringLiteral("<DIV>a &#38; b</DIV>\r\n") << QString();
        // The literal is split in two so that the hex escape stops after A0 and does not swallow
        // the following b.
        QTest::newRow("no-break space byte") << QByteArray("<p>a\xA0"
                                                           "b</p>")
                                             << QStringLiteral("<p>a&nbsp;b</p>") << QString();
    }
    void clipboardFragment()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fragment);
        QFETCH(QString, source);
        // The bytes are decoded as Windows-1252 first, which is how 8-bit clipboard text reaches
        // the conversion.
        const ClipboardFragment cf = ClipboardHTMLToFragment(Cp1252::decode(data));
        QCOMPARE(cf.Fragment, fragment);
        QCOMPARE(cf.SourceURL, source);
    }

    void badOffsetFails()
    {
        QByteArray data = makeClipboard("<p>", "x", "</p>");
        // Inserting "1x" in front of the digits makes the StartFragment value unparsable while
        // keeping the rest of the header intact.
        data.replace("StartFragment:", "StartFragment:1x");
        // The error must reach the caller both from the fragment parser and through the whole
        // ConvertDrop, never a silent fallback to plain text.
        QVERIFY_THROWS_EXCEPTION(MarletError, ClipboardHTMLToFragment(Cp1252::decode(data)));
        QVERIFY_THROWS_EXCEPTION(MarletError, ConvertDrop(clipboardHtml(data)));
    }

    void convertDrop_data()
    {
        // which selects the input set up in convertDrop's switch. type is ItemTypeNumber of the
        // result; the rows show 1 for links, 2 for files, 3 for HTML, 4 for pictures and -1 for
        // nothing.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<QString>("sourceURL");
        QTest::addColumn<QByteArray>("content");
        // The relative IMG address is resolved against SourceURL, markers are dropped, and the
        // fragment is wrapped in the HTML, HEAD and BODY shell. Title and preview are the
        // fragment's text.
        QTest::newRow("clipboard HTML with rich text")
            << 0 << 3 << QStringLiteral("Hello world") << QStringLiteral("Hello world") << QString()
            << QStringLiteral("http://s.org/p/q.html")
            << QByteArray("<HTML><HEAD></HEAD><BODY><b>Hello</b> <img "
                          "src=\"http://s.org/i.png\">world</BODY></HTML>");
        // With no rich text the clipboard HTML is set aside; the Unicode text becomes a DIV line
        // and no source is kept.
        QTest::newRow("clipboard HTML without rich text: the Unicode text")
            << 1 << 3 << QStringLiteral("unicode text") << QStringLiteral("unicode text")
            << QString() << QString()
            << QByteArray("<HTML><HEAD></HEAD><BODY><DIV>unicode text</DIV>\r\n</BODY></HTML>");
        QTest::newRow("link with title")
            << 2 << 1 << QStringLiteral("Title") << QStringLiteral("http://a.org/x/y.html")
            << QStringLiteral("http://a.org/x/y.html") << QString() << QByteArray();
        // Without a title, the last path segment of the address is the title.
        QTest::newRow("link without title")
            << 3 << 1 << QStringLiteral("y.html") << QStringLiteral("http://a.org/x/y.html")
            << QStringLiteral("http://a.org/x/y.html") << QString() << QByteArray();
        // An address ending in a slash has an empty last segment, so the whole address becomes the
        // title.
        QTest::newRow("link ending in a slash")
            << 4 << 1 << QStringLiteral("http://a.org/x/") << QStringLiteral("http://a.org/x/")
            << QStringLiteral("http://a.org/x/") << QString() << QByteArray();
        // Rich text next to a link wins: the item is HTML made from the RTF paragraph, with no
        // item address.
        QTest::newRow("link with rich text is content")
            << 5 << 3 << QStringLiteral("Rich") << QStringLiteral("Rich") << QString() << QString()
            << QByteArray("<HTML><HEAD></HEAD><BODY><p>Rich</p>\r\n</BODY></HTML>");
        // The SRC is resolved one folder up from the source, and &amp; becomes & in the item
        // address. The decoded ALT is the preview, and the title is the file name without its
        // query. The cached file name set in the switch does not appear in the content.
        QTest::newRow("image with IMG element")
            << 6 << 4 << QStringLiteral("cat.jpg") << QStringLiteral("A \"cat\"")
            << QStringLiteral("http://s.org/img/cat.jpg?s=1&t=2")
            << QStringLiteral("http://s.org/p/") << QByteArray();
        // With no ALT the title falls back to a fixed text and the preview is the address itself.
        QTest::newRow("image without ALT, address ending in a slash")
            << 7 << 4 << QStringLiteral("Dropped Image") << QStringLiteral("http://s.org/img/")
            << QStringLiteral("http://s.org/img/") << QString() << QByteArray();
        // Files give a fixed title and their names as content; the Unicode text set alongside them
        // is ignored.
        QTest::newRow("files") << 8 << 2 << QStringLiteral("File") << QString() << QString()
                               << QString() << QByteArray("/a/one.txt\r\n/b/two.txt\r\n");
        // An RTF line break is <br> in the content and CR LF in the preview, but a space in the
        // title.
        QTest::newRow("title without line breaks")
            << 9 << 3 << QStringLiteral("one two") << QStringLiteral("one\r\ntwo") << QString()
            << QString()
            << QByteArray("<HTML><HEAD></HEAD><BODY><p>one<br>two</p>\r\n</BODY></HTML>");
        QTest::newRow("nothing") << 10 << -1 << QString() << QString() << QString() << QString()
                                 << QByteArray();
    }
    void convertDrop()
    {
        QFETCH(int, which);
        DropInputs in;
        // Built once and used only by rows 0 and 1; the other rows build their own inputs.
        const QByteArray clip =
            makeClipboard("<!--StartFragment-->", "<b>Hello</b> <img src=\"/i.png\">world",
                          "<!--EndFragment-->", "http://s.org/p/q.html");
        switch (which) {
        case 0:
            in = clipboardHtml(clip);
            break;
        case 1:
            in = clipboardHtml(clip, QString());
            break;
        case 2:
        case 3:
        case 4:
            // Rows 2 to 4 differ only in the address and in whether a title is given.
            in.Link.URL = which == 4 ? QStringLiteral("http://a.org/x/")
                                     : QStringLiteral("http://a.org/x/y.html");
            in.Link.Title = which == 2 ? QStringLiteral("Title") : QString();
            break;
        case 5:
            in.Link.URL = QStringLiteral("http://a.org/x/y.html");
            in.Text.RichText = QStringLiteral("{\\rtf1 Rich\\par}");
            break;
        case 6:
            in = clipboardHtml(
                makeClipboard("<!--StartFragment-->",
                              "<IMG SRC=\"../img/cat.jpg?s=1&amp;t=2\" ALT=\"A &quot;cat&quot;\">",
                              "<!--EndFragment-->", "http://s.org/p/"));
            // A picture flag together with clipboard HTML that holds an IMG element. The file
            // names show that a cached copy of the picture is not turned into content.
            in.Image.Present = true;
            in.Files.FileNames = {QStringLiteral("/tmp/cached.jpg")};
            break;
        case 7:
            in = clipboardHtml(makeClipboard(
                "<!--StartFragment-->", "<img src=\"http://s.org/img/\">", "<!--EndFragment-->"));
            in.Image.Present = true;
            break;
        case 8:
            in.Files.FileNames = {QStringLiteral("/a/one.txt"), QStringLiteral("/b/two.txt")};
            // Unicode text next to files, to show that files take precedence over text.
            in.Text.UnicodeText = QStringLiteral("ignored");
            break;
        case 9:
            in.Text.RichText = QStringLiteral("{\\rtf1 one\\line two\\par}");
            break;
        default:
            break;
        }
        const NewItemValues item = ConvertDrop(in);
        // QTEST reads the named column of the current row and compares it with the first argument.
        QTEST(ItemTypeNumber(item.ItemType), "type");
        QTEST(item.Title, "title");
        QTEST(item.PreviewText, "preview");
        QTEST(item.ItemURL, "itemURL");
        QTEST(item.SourceURL, "sourceURL");
        // contentBytes joins HTML and file names, so one column checks both kinds of content.
        QTEST(contentBytes(item), "content");
        QVERIFY(item.KeyWords.isEmpty());
        // Holds for every row: a title never keeps a line break, whatever the source.
        QVERIFY(!item.Title.contains(QLatin1Char('\n')) && !item.Title.contains(QLatin1Char('\r')));
    }

    // A picture flag with no IMG element in any text leaves no address to use, so the conversion
    // must throw with this exact message.
    void imageWithoutAddressFails()
    {
        DropInputs in;
        in.Image.Present = true;
        in.Text.UnicodeText = QStringLiteral("no element here");
        try {
            ConvertDrop(in);
            // Reached only if ConvertDrop returns normally, which counts as a failure.
            QFAIL("no error");
        } catch (const MarletError& e) {
            QCOMPARE(e.message(), QStringLiteral("Embedded bitmaps not currently supported."));
        }
    }

    // 8-bit clipboard text carrying UTF-8: complete sequences become their character, anything
    // else stays the character its byte stands for, whatever surrounds it.
    void eightBitUtf8ToUnicode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("<p>a</p>") << QStringLiteral("<p>a</p>");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")
                               << QStringLiteral("caf\u00e9 \u20ac \U0001F600");
        QTest::newRow("byte order mark kept")
            << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
        // Bytes that form no valid sequence each keep their Windows-1252 character, while the
        // valid pair at the end is still joined.
        QTest::newRow("lone Windows-1252 bytes")
            << QByteArray("caf\xE9 \x80 \xC3\xA9") << QStringLiteral("caf\u00e9 \u20ac \u00e9");
        // A sequence cut short by the end of the text is kept byte by byte.
        QTest::newRow("cut sequence at the end")
            << QByteArray("a\xE2\x82") << QStringLiteral("a\u00e2\u201a");
        // Overlong encodings and encoded surrogates are not accepted as UTF-8 and stay byte by
        // byte.
        QTest::newRow("overlong and surrogate forms")
            << QByteArray("\xC0\xAF\xED\xA0\x80")
            << QStringLiteral("\u00c0\u00af\u00ed\u00a0\u20ac");
    }
    void eightBitUtf8ToUnicode()
    {
        QFETCH(QByteArray, bytes);
        // The bytes are decoded as Windows-1252 before the repair, matching how 8-bit clipboard
        // text arrives.
        QTEST(Cp1252::utf8BytesToUnicode(Cp1252::decode(bytes)), "text");
        // A character outside the code page between the bytes stays itself and splits them.
        const QString mixed =
            Cp1252::decode(QByteArray("\xC3")) + QChar(0x4E2D) + Cp1252::decode(QByteArray("\xA9"));
        QCOMPARE(Cp1252::utf8BytesToUnicode(mixed), QStringLiteral("\u00c3\u4e2d\u00a9"));
    }

    void builtClipboardHtmlKeepsCharacters()
    {
        // The clipboard HTML made from text/html holds UTF-8 bytes with offsets of those bytes.
        const QString html = QStringLiteral("<p>na\u00efve \u4e2d <a href=\"x.html\">l</a></p>");
        // Builds clipboard HTML from text/html and parses it back, so the offsets written by
        // BuildClipboardHTML must count UTF-8 bytes and not QString units.
        const QString clip = DropMime::BuildClipboardHTML(html, QStringLiteral("http://h.org/"));
        const ClipboardFragment cf = ClipboardHTMLToFragment(clip);
        QCOMPARE(cf.SourceURL, QStringLiteral("http://h.org/"));
        // The fragment comes back as UTF-8 bytes in 8-bit characters. The repair turns the
        // character with a named entity into its entity and the other back into itself, and the
        // relative link is resolved against the given source.
        QCOMPARE(Cp1252::utf8BytesToUnicode(cf.Fragment),
                 QStringLiteral("<p>na&iuml;ve \u4e2d <a href=\"http://h.org/x.html\">l</a></p>"));
    }

    // Drags and clipboards recorded from a page built like today's sites (tests/data/drop/today,
    // see the README there), replayed through the adapter and conversion the windows use.
    void todaysPages_data()
    {
        // contentHas parts must appear in the HTML; contentLacks parts must not, in any case.
        // notice is searched for in the joined notices, and an empty notice always matches.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<QString>("sourceURL");
        QTest::addColumn<QStringList>("contentHas");
        QTest::addColumn<QStringList>("contentLacks");
        QTest::addColumn<QString>("notice");

        // The local address the recorded page was served from, shared by the expected picture
        // addresses.
        const QString img = QStringLiteral("http://127.0.0.1:8762/blog/img/");
        const QString page = QStringLiteral("http://127.0.0.1:8762/blog/2024/tarts.html");
        const QString poireLink = QStringLiteral("https://example.org/recettes/poire.html");
        const QString video = QStringLiteral("video player from www.youtube-nocookie.com");
        // What a clip of the whole page keeps, and what no clip may carry.
        const QStringList article = {
            QStringLiteral("<h1>Tartes d&rsquo;hiver</h1>"),
            QStringLiteral("href=\"mailto:ana@example.org\""),
            QStringLiteral("href=\"tel:+34600000000\""),
            QStringLiteral("<img src=\"") + img + QStringLiteral("tarte-480.jpg\""),
            QStringLiteral("<img src=\"") + img + QStringLiteral("figues-400.jpg\""),
            QStringLiteral("<img src=\"") + img + QStringLiteral("pain-600.jpg\""),
            QStringLiteral("<img src=\"") + img +
                QStringLiteral("cr%C3%A8me%20br%C3%BBl%C3%A9e.png\""),
            // The sized icons as pictures of themselves; the unsized ones are gone.
            QStringLiteral("<img src=\"data:image/svg+xml;base64,"),
            QStringLiteral("width=\"32\" height=\"32\""),
            QStringLiteral("width=\"24\" height=\"24\""),
            QStringLiteral("<p>https://www.youtube.com/watch?v=Xq3Tarte9Zk&amp;t=42s</p>"),
            QStringLiteral("<h2>La suite</h2>")};
        // Attributes, frames, inline SVG, relative srcset values, a mail link resolved as a path,
        // scripts and one encoded data prefix must never survive a clip.
        const QStringList never = {QStringLiteral("style="),   QStringLiteral("class="),
                                   QStringLiteral("<iframe"),  QStringLiteral("<svg"),
                                   QStringLiteral("R0lGOD"),   QStringLiteral("srcset=\"img/"),
                                   QStringLiteral("/mailto:"), QStringLiteral("<script")};
        // Every case is added once per browser, named "<browser> <case>" and read from the folder
        // "<browser>/<case>".
        for (const char* browser : {"chromium", "firefox"}) {
            const QString b = QString::fromLatin1(browser);
            // Returns the QTestData& so that each call can go on with the remaining columns after
            // the folder.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", browser, name)
                       << b + QLatin1Char('/') + QString::fromLatin1(name);
            };
            // The largest candidate of srcset, resolved against the folder the browser used.
            row("responsive") << 4 << QStringLiteral("tarte-960.jpg")
                              << img + QStringLiteral("tarte-960.jpg") << QString() << QStringList()
                              << QStringList() << QString();
            // The picture element case, where the expected file is the candidate the conversion
            // picks from the element.
            row("picture") << 4 << QStringLiteral("figues-400.jpg")
                           << img + QStringLiteral("figues-400.jpg") << QString() << QStringList()
                           << QStringList() << QString();
            // The real picture behind the placeholder.
            row("lazy") << 4 << QStringLiteral("pain-1200.jpg")
                        << img + QStringLiteral("pain-1200.jpg") << QString() << QStringList()
                        << QStringList() << QString();
            // A picture item, its link kept as the source.
            row("linked") << 4 << QStringLiteral("poire-600.jpg")
                          << img + QStringLiteral("poire-600.jpg") << poireLink << QStringList()
                          << QStringList() << QString();
            // The title shows the decoded file name, while the item address keeps the name
            // percent-encoded.
            row("accented") << 4 << QStringLiteral("crème brûlée.png")
                            << img + QStringLiteral("cr%C3%A8me%20br%C3%BBl%C3%A9e.png")
                            << QString() << QStringList() << QStringList() << QString();
            // An empty title column means the title is not compared; the notice must mention the
            // video frame that was dropped.
            row("article") << 3 << QString() << QString() << QString() << article << never << video;
            // Chromium's clipboard names the page; Firefox's only the site's origin, which is no
            // page and is not taken for one.
            row("clipboard") << 3 << QString() << QString()
                             << (b == QLatin1String("chromium") ? page : QString()) << article
                             << never << video;
        }
    }
    void todaysPages()
    {
        QFETCH(QString, folder);
        // Replays the recording through the same adapter and conversion as a real drop.
        const auto mime = DropRecording::Load(recording(QStringLiteral("today/") + folder));
        const DropResult result = ConvertDropItems(DropMime::FromMimeData(*mime));
        // Each recorded drag must yield exactly one item.
        QCOMPARE(result.Items.size(), 1);
        const NewItemValues& item = result.Items.first();
        QTEST(ItemTypeNumber(item.ItemType), "type");
        QFETCH(QString, title);
        // Only rows with a title check it, because clip titles depend on the page text.
        if (!title.isEmpty())
            QCOMPARE(item.Title, title);
        QTEST(item.ItemURL, "itemURL");
        QTEST(item.SourceURL, "sourceURL");
        QFETCH(QStringList, contentHas);
        QFETCH(QStringList, contentLacks);
        // Present parts are matched with case, absent parts without case, so a tag in any spelling
        // counts as present.
        for (const QString& part : contentHas)
            QVERIFY2(item.HTMLContent.contains(part),
                     qPrintable(part + QStringLiteral("\n in \n") + item.HTMLContent));
        for (const QString& part : contentLacks)
            QVERIFY2(!item.HTMLContent.contains(part, Qt::CaseInsensitive),
                     qPrintable(part + QStringLiteral("\n in \n") + item.HTMLContent));
        // Titles read as text: no references, no CSS.
        QVERIFY2(!item.Title.contains(QLatin1Char('&')) && !item.Title.contains(QLatin1Char('{')),
                 qPrintable(item.Title));
        QFETCH(QString, notice);
        // Notices are joined with line breaks so one substring test covers them all.
        QCOMPARE(result.Notices.join(QLatin1Char('\n')).contains(notice), true);
    }
    void todaysPagesLazyRelative_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("chromium") << QStringLiteral("today/chromium/lazy-relative");
        QTest::newRow("firefox") << QStringLiteral("today/firefox/lazy-relative");
    }
    // A lazy picture whose real address is relative to a page neither browser names: a clear
    // error, never the 1x1 placeholder.
    void todaysPagesLazyRelative()
    {
        QFETCH(QString, folder);
        const auto mime = DropRecording::Load(recording(folder));
        try {
            ConvertDrop(DropMime::FromMimeData(*mime));
            QFAIL("no error");
        } catch (const MarletError& e) {
            // The message must name the relative address it could not resolve, which shows the
            // placeholder was not used instead.
            QVERIFY2(e.message().contains(QLatin1String("img/pain-1200.jpg")),
                     qPrintable(e.message()));
        }
    }
    // With the setting, the site's presentation stays; unsized icons and frames still go.
    void keepSourceFormatting()
    {
        const auto mime = DropRecording::Load(recording(QStringLiteral("today/chromium/article")));
        DropOptions options;
        // Keeping the source formatting keeps styles and inline SVG, but frames and relative
        // srcset values are still removed.
        options.KeepSourceFormatting = true;
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(*mime), options);
        QVERIFY(item.HTMLContent.contains(QLatin1String("style=\"")));
        QVERIFY(item.HTMLContent.contains(QLatin1String("<svg")));
        QVERIFY(item.HTMLContent.contains(QLatin1String("width=\"32\" height=\"32\"")));
        QVERIFY(!item.HTMLContent.contains(QLatin1String("<iframe")));
        QVERIFY(!item.HTMLContent.contains(QLatin1String("srcset=\"img/")));
    }

    // Files from a file manager: pictures and pages become items, other files the upload offer.
    void droppedFiles()
    {
        // The temporary folder and its files are removed when dir goes out of scope at the end of
        // the test.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Writes the bytes and returns the full path; a failed open or a short write stops the
        // run.
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(f.fileName()));
            return f.fileName();
        };
        const QString picture = write(QStringLiteral("crème brûlée.png"),
                                      QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        // The page carries a head title, a style element, an inline style, a fragment link, a mail
        // link and a relative picture.
        const QString page = write(
            QStringLiteral("page.html"),
            "<html><head><title>T</title><style>body{color:red}</style></head><body>"
            "<p style=\"font:12px serif\">Caf\xc3\xa9 &amp; cr\xc3\xa8me <a href=\"#s2\">s2</a> "
            "<a href=\"mailto:ana@example.org\">m</a> <img src=\"img/a.png\"></p></body></html>");
        const QString note = write(QStringLiteral("note.txt"), "Caf\xc3\xa9 line\nsecond");
        const QString archive = write(QStringLiteral("data.zip"), QByteArray::fromHex("504b0304"));
        DropInputs in;
        // The archive is third here yet comes out last: files that become items keep their order,
        // and the rest are gathered into one upload item at the end.
        in.Files.FileNames = {picture, page, archive, note};
        const DropResult result = ConvertDropItems(in);
        QCOMPARE(result.Items.size(), 4);

        const NewItemValues& p = result.Items[0];
        QCOMPARE(p.ItemType, ItemKind::ImageLink);
        // The item address is the local file URL, fully encoded, so the accented name appears
        // percent-encoded.
        QCOMPARE(p.ItemURL, QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded));
        QVERIFY(p.ItemURL.contains(QLatin1String("cr%C3%A8me%20br%C3%BBl%C3%A9e.png")));
        QCOMPARE(p.Title, QStringLiteral("crème brûlée.png"));

        const NewItemValues& h = result.Items[1];
        const QString pageUrl = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
        QCOMPARE(h.ItemType, ItemKind::HTML);
        // The title comes from the body text with entities decoded and link texts included, not
        // from the head title.
        QCOMPARE(h.Title, QStringLiteral("Café & crème s2 m"));
        QCOMPARE(h.SourceURL, pageUrl);
        // The fragment link is resolved against the page's own file URL, the mail link stays as
        // written, and no style attribute or element remains.
        QVERIFY2(
            h.HTMLContent.contains(QStringLiteral("href=\"") + pageUrl + QStringLiteral("#s2\"")),
            qPrintable(h.HTMLContent));
        QVERIFY(h.HTMLContent.contains(QLatin1String("href=\"mailto:ana@example.org\"")));
        QVERIFY(!h.HTMLContent.contains(QLatin1String("style")));

        const NewItemValues& t = result.Items[2];
        QCOMPARE(t.ItemType, ItemKind::HTML);
        // A text file becomes an HTML item whose line break reads as a space in the title.
        QCOMPARE(t.Title, QStringLiteral("Café line second"));

        QCOMPARE(result.Items[3].ItemType, ItemKind::EmbeddedFile);
        QCOMPARE(result.Items[3].FileNames, QStringList{archive});
        // ConvertDrop gives the first item, as the pad's single package did.
        QCOMPARE(ConvertDrop(in).ItemType, ItemKind::ImageLink);
    }

    // Drags recorded from the browsers (tests/data/drop/BROWSER/CASE, see the README there),
    // replayed through the adapter and conversion the windows use.
    void browserDrags_data()
    {
        // An empty preview column means the preview is not compared.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<QStringList>("contentHas");

        // The title is the selection's text cut short with "...", while the preview holds the
        // whole text.
        const QString selectionTitle =
            QStringLiteral("Caf\u00e9 cr\u00e8me: bold d\u00e9j\u00e0 vu costs 5 \u20ac \u2014 "
                           "\u201cquotes\u201d...");
        const QString selectionText =
            QStringLiteral("Caf\u00e9 cr\u00e8me: bold d\u00e9j\u00e0 vu costs 5 \u20ac \u2014 "
                           "\u201cquotes\u201d and a relative link \u00f1 \u00fc \u00df.");
        const QString bold = QStringLiteral("<b>bold d&eacute;j&agrave; vu</b>");
        const QString relativeLink =
            QStringLiteral("<a href=\"http://127.0.0.1:8761/sub/other.html?a=1&amp;b=2\" "
                           "title=\"Other page title\">a relative link</a>");
        const QString storyLink =
            QStringLiteral("href=\"https://example.org/articles/story.html\" title=\"Story link "
                           "title\"");
        const QString picture =
            QStringLiteral("<img src=\"http://127.0.0.1:8761/img/test-picture.png\" alt=\"Test "
                           "picture ALT \u00ab&eacute;\u00bb\" width=\"200\" height=\"120\">");
        const QStringList table = {QStringLiteral("<table>"), QStringLiteral(">Cr&ecirc;pe</td>"),
                                   QStringLiteral(">G&acirc;teau</td>")};
        const QString pictureAddress = QStringLiteral("http://127.0.0.1:8761/img/test-picture.png");
        const QString storyAddress = QStringLiteral("https://example.org/articles/story.html");
        const QString storyText = QStringLiteral("Read the story \u2019here\u2019");
        const QString alt = QStringLiteral("Test picture ALT \u00ab\u00e9\u00bb");

        for (const char* browser : {"chromium", "firefox"}) {
            const QString b = QLatin1String(browser);
            // A short selection checks its bold text and its resolved relative link with title.
            QTest::addRow("%s selection", browser)
                << b + QStringLiteral("/selection") << 3 << selectionTitle << selectionText
                << QString() << QStringList{bold, relativeLink};
            // A wider selection must also keep the story link, the sized picture with its decoded
            // ALT, and the table cells.
            QTest::addRow("%s wide selection", browser)
                << b + QStringLiteral("/selection-wide") << 3 << selectionTitle << QString()
                << QString() << (QStringList{bold, relativeLink, storyLink, picture} + table);
            // A dragged link gives its text as the title and its address as both preview and item
            // address.
            QTest::addRow("%s link", browser) << b + QStringLiteral("/link") << 1 << storyText
                                              << storyAddress << storyAddress << QStringList{};
            // A dragged picture gives its file name as the title and its ALT as the preview.
            QTest::addRow("%s picture", browser)
                << b + QStringLiteral("/picture") << 4 << QStringLiteral("test-picture.png") << alt
                << pictureAddress << QStringList{};
        }
    }
    void browserDrags()
    {
        QFETCH(QString, folder);
        const auto mime = DropRecording::Load(recording(folder));
        // Only the first item of the drop is checked, through ConvertDrop.
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(*mime));
        QTEST(ItemTypeNumber(item.ItemType), "type");
        QTEST(item.Title, "title");
        QFETCH(QString, preview);
        if (!preview.isEmpty())
            QCOMPARE(item.PreviewText, preview);
        QTEST(item.ItemURL, "itemURL");
        // Neither browser offers the page's address; Chromium's origin is not taken for it.
        QCOMPARE(item.SourceURL, QString());
        QFETCH(QStringList, contentHas);
        const QString content = item.HTMLContent;
        // HTML items start with the conversion's own shell and must not carry meta elements or the
        // browser's interchange marker.
        if (item.ItemType == ItemKind::HTML) {
            QVERIFY2(content.startsWith(QLatin1String("<HTML><HEAD></HEAD><BODY>")),
                     qPrintable(content));
            // Browser wrapping is not content.
            QVERIFY(!content.contains(QLatin1String("<meta"), Qt::CaseInsensitive));
            QVERIFY(!content.contains(QLatin1String("Apple-interchange-newline")));
        } else {
            // Link and picture items carry no content and no file names.
            QVERIFY(item.HTMLContent.isEmpty() && item.FileNames.isEmpty());
        }
        for (const QString& part : contentHas)
            QVERIFY2(content.contains(part),
                     qPrintable(part + QStringLiteral("\n in \n") + content));
    }

    // Drags written by hand for sources that are not browsers.
    void otherDrags_data()
    {
        // file names a hand-written drag in the drop data folder, read by loadDrag.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("contentHas");
        QTest::newRow("LibreOffice text")
            << QStringLiteral("libreoffice-writer.drag") << 3
            << QStringLiteral("Heading Plain text")
            << QStringLiteral("<BODY><p><b>Heading</b></p><p>Plain <i>text</i></p></BODY>");
        QTest::newRow("file manager")
            << QStringLiteral("nautilus-files.drag") << 2 << QStringLiteral("File")
            << QStringLiteral(
                   "/home/user/Documents/report 2024.pdf\r\n/home/user/Pictures/holiday.jpg\r\n");
    }
    void otherDrags()
    {
        QFETCH(QString, file);
        const auto mime = loadDrag(file);
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(*mime));
        QTEST(ItemTypeNumber(item.ItemType), "type");
        QTEST(item.Title, "title");
        QCOMPARE(item.SourceURL, QString());
        QFETCH(QString, contentHas);
        // Decoded as UTF-8 so the expected part can be found in HTML and file-name content alike.
        const QString content = QString::fromUtf8(contentBytes(item));
        QVERIFY2(content.contains(contentHas), qPrintable(content));
    }

    // The page address comes from every format that carries it; the renderer's origin is not
    // the page.
    void pageAddress_data()
    {
        // Each row adds one extra format to a drag holding the same HTML and text. href is what
        // the relative link must become.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("href");
        const QString page = QStringLiteral("http://h.org/blog/post.html");
        const QString text = page + QStringLiteral("\nPost title");
        // The UTF-16 format holds the page address on its first line and a title after it; only
        // the address is taken.
        QTest::newRow("Firefox page address (UTF-16)")
            << QStringLiteral("text/x-moz-url-priv")
            << QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) << page
            << QStringLiteral("http://h.org/blog/next.html");
        QTest::newRow("Chromium page address")
            << QStringLiteral("chromium/x-source-url") << page.toUtf8() << page
            << QStringLiteral("http://h.org/blog/next.html");
        // The origin format names a site and not a page, so it is not used as the source and the
        // link stays relative.
        QTest::newRow("Chromium renderer origin is not the page")
            << QStringLiteral("chromium/x-renderer-taint") << QByteArray("http://h.org")
            << QString() << QStringLiteral("next.html");
    }
    void pageAddress()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QMimeData mime;
        mime.setHtml(QStringLiteral("<p>See <a href=\"next.html\">the next post</a></p>"));
        mime.setText(QStringLiteral("See the next post"));
        // The extra format is added after the HTML and text, which are the same in every row.
        mime.setData(format, bytes);
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(mime));
        QCOMPARE(item.ItemType, ItemKind::HTML);
        QTEST(item.SourceURL, "source");
        QFETCH(QString, href);
        QVERIFY2(item.HTMLContent.contains(QStringLiteral("href=\"") + href + QLatin1Char('"')),
                 qPrintable(item.HTMLContent));
    }

    void activeContentRemoved_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("safe");
        // Everything up to </script> goes, including text that looks like a closing tag.
        QTest::newRow("script element with markup inside")
            << QStringLiteral("<p>a<script>if (x<y) alert('</p>')</script>b</p>")
            << QStringLiteral("<p>ab</p>");
        // An unclosed script removes the rest of the text, and tag names match in any case.
        QTest::newRow("upper case, attributes, unclosed")
            << QStringLiteral("x<SCRIPT type=\"text/javascript\">steal()") << QStringLiteral("x");
        // Event attributes go whether their values are quoted or not and whatever their case;
        // other attributes stay as written.
        QTest::newRow("event attributes, quoted and not")
            << QStringLiteral("<img src=\"a.png\" onerror=\"go()\" alt=x ONLOAD=go()>")
            << QStringLiteral("<img src=\"a.png\" alt=x>");
        // A script address loses its whole href, even with a leading space or an encoded letter;
        // an ordinary address that merely contains the word keeps its href.
        QTest::newRow("script addresses, disguised")
            << QStringLiteral("<a href=\" jav&#x61;script:go()\">x</a><a href='vbscript:x'>y</a>"
                              "<a href=\"http://h.org/javascript:\">z</a>")
            << QStringLiteral("<a>x</a><a>y</a><a href=\"http://h.org/javascript:\">z</a>");
        // Frames, objects with their fallback content, embeds, base and meta are all removed.
        QTest::newRow("frames, objects, embeds, base and meta")
            << QStringLiteral("<iframe src=\"e.html\">no</iframe><object data=\"f\"><p>fb</p>"
                              "</object><embed src=\"g\"><base href=\"http://evil/\">"
                              "<meta http-equiv=\"refresh\" content=\"0\">ok")
            << QStringLiteral("ok");
        // Anything that is not active stays byte for byte: comments, a line break inside a tag, a
        // bare '<' and entities.
        QTest::newRow("everything else as written")
            << QStringLiteral("<!--StartFragment--><P\r\nclass=x>a < b &amp; c</P>"
                              "<table border=1><tr><td>1</td></tr></table><!--EndFragment-->")
            << QStringLiteral("<!--StartFragment--><P\r\nclass=x>a < b &amp; c</P>"
                              "<table border=1><tr><td>1</td></tr></table><!--EndFragment-->");
    }
    void activeContentRemoved()
    {
        QFETCH(QString, html);
        QTEST(SafeHtml::RemoveActiveContent(html), "safe");
    }

    void dropRemovesActiveContent()
    {
        QMimeData mime;
        // Both the event attribute and the script must go on the way through the full drop, not
        // only in RemoveActiveContent.
        mime.setHtml(QStringLiteral("<p onclick=\"x()\">Hi<script>x()</script> <b>there</b></p>"));
        mime.setText(QStringLiteral("Hi there"));
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(mime));
        QCOMPARE(item.ItemType, ItemKind::HTML);
        QCOMPARE(item.HTMLContent,
                 QStringLiteral("<HTML><HEAD></HEAD><BODY><p>Hi <b>there</b></p></BODY></HTML>"));
    }

    // Titles and previews show characters, never references.
    void titlesReadAsText_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        // Plain text turns < and & into references in its DIV lines, yet title and preview show
        // them as characters.
        QTest::newRow("plain text made into DIV lines")
            << 0 << QStringLiteral("Caf\u00e9 cr\u00e8me \u2026 \u20ac x < y & z")
            << QStringLiteral("Caf\u00e9 cr\u00e8me \u2026 \u20ac x < y & z");
        // Named, decimal and hexadecimal references decode, and decimal numbers in the
        // Windows-1252 range map to that code page's characters. An unknown name stays as written,
        // and &amp;amp; decodes one level only.
        QTest::newRow("clipboard HTML: named, numeric, hexadecimal, Windows-1252 numbers")
            << 1 << QStringLiteral("Caf\u00e9 cr\u00e8me \u03b1 \u2192 \u2026 \u20ac &bogus; &amp;")
            << QStringLiteral("Caf\u00e9 cr\u00e8me \u03b1 \u2192 \u2026 \u20ac &bogus; &amp;");
        // Sixty accented characters travel as entities in the fragment; the title keeps 46 of them
        // and adds "...", while the preview keeps all 60.
        QTest::newRow("counted in characters, not in references or bytes")
            << 2 << QString(45, QChar(0xE9)) + QStringLiteral("\u00e9...")
            << QString(60, QChar(0xE9));
    }
    void titlesReadAsText()
    {
        QFETCH(int, which);
        DropInputs in;
        switch (which) {
        case 0:
            in.Text.UnicodeText = QStringLiteral("Caf\u00e9 cr\u00e8me \u2026 \u20ac x < y & z");
            break;
        case 1:
            in = clipboardHtml(makeClipboard(
                "<!--StartFragment-->",
                "Caf&#233; cr&egrave;me &alpha; &#x2192; &#133; &#128; &bogus; &amp;amp;",
                "<!--EndFragment-->"));
            break;
        default:
            in = clipboardHtml(makeClipboard("<!--StartFragment-->",
                                             "<p>" + QString(60, QChar(0xE9)).toUtf8() + "</p>",
                                             "<!--EndFragment-->"));
            break;
        }
        const NewItemValues item = ConvertDrop(in);
        QCOMPARE(item.ItemType, ItemKind::HTML);
        QTEST(item.Title, "title");
        QTEST(item.PreviewText, "preview");
    }

    void referencesDecoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // One name from each group decodes to its character.
        QTest::newRow("named of every group")
            << QStringLiteral("&eacute;&Omega;&hearts;&rArr;&hellip;&nbsp;&lt;&amp;")
            << QStringLiteral("\u00e9\u03a9\u2665\u21d2\u2026\u00a0<&");
        // Decimal and hexadecimal forms decode alike, numbers in the Windows-1252 range map to
        // that code page, and a number above the 16-bit range becomes a surrogate pair.
        QTest::newRow("numeric, Windows-1252 range, astral")
            << QStringLiteral("&#233;&#xE9;&#150;&#x80;&#128512;")
            << QStringLiteral("\u00e9\u00e9\u2013\u20ac") + QString::fromUcs4(U"\U0001F600");
        // An unknown name, a missing semicolon, a name in the wrong case and a bare ampersand all
        // stay as written.
        QTest::newRow("unknown, unterminated, case matters")
            << QStringLiteral("&nosuch; &eacute &EACUTE; & x")
            << QStringLiteral("&nosuch; &eacute &EACUTE; & x");
        // A single pass: the decoded text is not decoded again.
        QTest::newRow("one pass only")
            << QStringLiteral("&amp;eacute;") << QStringLiteral("&eacute;");
    }
    void referencesDecoded()
    {
        QFETCH(QString, text);
        QTEST(DropText::DecodeReferences(text), "decoded");
    }

    void htmlOnlyDragKeepsItsText()
    {
        // A source that offers text/html and nothing else: the HTML, and a text form made of it.
        QMimeData mime;
        // With no text format offered, the title has to be made from the HTML, with tags dropped
        // and entities decoded.
        mime.setHtml(QStringLiteral("<p>First <b>line</b> &amp; caf&eacute;</p>"));
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(mime));
        QCOMPARE(item.ItemType, ItemKind::HTML);
        QCOMPARE(item.HTMLContent,
                 QStringLiteral("<HTML><HEAD></HEAD><BODY><p>First <b>line</b> &amp; "
                                "caf&eacute;</p></BODY></HTML>"));
        QCOMPARE(item.Title, QStringLiteral("First line & caf\u00e9"));
    }

    void windowsClipboardFormats()
    {
        // Raw "HTML Format" is used as the clipboard holds it, next to "Rich Text Format".
        QMimeData mime;
        // The Windows clipboard formats reach Qt under these application/x-qt-windows-mime names;
        // the fixtures hold their raw bytes.
        mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
                     readData(QStringLiteral("windows-html-format.bin")));
        mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""),
                     readData(QStringLiteral("windows-rich-text-format.rtf")));
        mime.setText(QStringLiteral("Caf\u00e9 na\u00efve \u2014 the guide and"));
        const NewItemValues item = ConvertDrop(DropMime::FromMimeData(mime));
        QCOMPARE(item.ItemType, ItemKind::HTML);
        // The source comes from the header of the raw HTML Format. The expected content shows
        // relative links and pictures resolved against it and UTF-8 turned into named entities.
        QCOMPARE(item.SourceURL, QStringLiteral("https://www.example.org/blog/2024/post.html"));
        QCOMPARE(item.HTMLContent,
                 QStringLiteral(
                     "<HTML><HEAD></HEAD><BODY><p>Caf&eacute; na&iuml;ve &mdash; "
                     "<a href=\"https://www.example.org/blog/docs/guide.html\">the guide</a>"
                     "&nbsp;and <img src=\"https://www.example.org/img/logo.png\" alt=\"Logo\"></p>"
                     "</BODY></HTML>"));
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDrop)
#include "tst_drop.moc"
