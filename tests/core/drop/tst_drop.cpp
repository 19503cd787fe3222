#include "EMarletError.h"
#include "TDropMimeAdapter.h"
#include "uFunc_Cp1252.h"
#include "ufunc_ConvertDrop.h"

#include <QFile>
#include <QMimeData>
#include <QtTest>

#include <memory>

using namespace ufunc_ConvertDrop;

namespace {

QString dataPath(const QString& name)
{
    return QStringLiteral(MARLET_TEST_DATA_DIR "/drop/") + name;
}

QByteArray readData(const QString& name)
{
    QFile f(dataPath(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// A recorded drag: "@format TYPE [utf16]" starts a format, the lines up to the next one are its
// data (without the last line break); "#" lines before the first format are notes.
std::unique_ptr<QMimeData> loadDrag(const QString& name)
{
    auto mime = std::make_unique<QMimeData>();
    const QList<QByteArray> lines = readData(name).split('\n');
    QString format;
    bool utf16 = false;
    QByteArray body;
    bool any = false;
    auto flush = [&] {
        if (format.isEmpty())
            return;
        if (body.endsWith('\n'))
            body.chop(1);
        if (utf16) {
            const QString text = QString::fromUtf8(body);
            body = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        mime->setData(format, body);
    };
    for (const QByteArray& line : lines) {
        if (line.startsWith("@format ")) {
            flush();
            const QList<QByteArray> parts = line.mid(8).trimmed().split(' ');
            format = QString::fromLatin1(parts.value(0));
            utf16 = parts.value(1) == "utf16";
            body.clear();
            any = true;
            continue;
        }
        if (!any)
            continue;
        body += line + '\n';
    }
    flush();
    return mime;
}

TDropInputs clipboardHtml(const QByteArray& raw, const QString& rtf = QStringLiteral("{\\rtf1 x}"))
{
    TDropInputs in;
    in.Text.AnsiText = uFunc_Cp1252::decode(raw);
    in.Text.UnicodeText = QStringLiteral("unicode text");
    in.Text.RichText = rtf;
    return in;
}

// Clipboard HTML with a correct header around `pre`, `fragment` and `post`.
QByteArray makeClipboard(const QByteArray& pre, const QByteArray& fragment, const QByteArray& post,
                         const QByteArray& source = QByteArray())
{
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
        if (!source.isEmpty())
            h += "SourceURL:" + source + "\r\n";
        return h;
    };
    const int off = int(header(0).size());
    return header(off) + pre + fragment + post;
}

} // namespace

class TestDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clipboardFragment_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("source");

        QTest::newRow("markers, relative links made absolute")
            << makeClipboard("<html><body><!--StartFragment-->", "<a href=\"b.html\">x</a>",
                             "<!--EndFragment--></body></html>", "http://h.org/d/a.html")
            << QStringLiteral("<a href=\"http://h.org/d/b.html\">x</a>\r\n")
            << QStringLiteral("http://h.org/d/a.html");
        QTest::newRow("no markers: cut by the offsets")
            << makeClipboard("<html><body>", "<b>bold</b>", "</body></html>")
            << QStringLiteral("<b>bold</b>") << QString();
        QTest::newRow("UTF-8 of the sequence table becomes entities, others stay bytes")
            << makeClipboard("<!--StartFragment-->", "caf\xC3\xA9\xC2\xA0\xE4\xB8\xAD",
                             "<!--EndFragment-->")
            << QStringLiteral("caf&eacute;&nbsp;") + uFunc_Cp1252::decode("\xE4\xB8\xAD")
            << QString();
        QTest::newRow("not clipboard HTML, with tags: the body")
            << QByteArray("<html><BODY><i>x</i></BODY></html>") << QStringLiteral("<i>x</i>")
            << QString();
        QTest::newRow("plain text: DIV lines")
            << QByteArray("a & b") << QStringLiteral("<DIV>a &#38; b</DIV>\r\n") << QString();
        QTest::newRow("no-break space byte") << QByteArray("<p>a\xA0"
                                                           "b</p>")
                                             << QStringLiteral("<p>a&nbsp;b</p>") << QString();
    }
    void clipboardFragment()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fragment);
        QFETCH(QString, source);
        const TClipboardFragment cf = ClipboardHTMLToFragment(uFunc_Cp1252::decode(data));
        QCOMPARE(cf.Fragment, fragment);
        QCOMPARE(cf.SourceURL, source);
    }

    void badOffsetFails()
    {
        QByteArray data = makeClipboard("<p>", "x", "</p>");
        data.replace("StartFragment:", "StartFragment:1x");
        QVERIFY_THROWS_EXCEPTION(EMarletError, ClipboardHTMLToFragment(uFunc_Cp1252::decode(data)));
        QVERIFY_THROWS_EXCEPTION(EMarletError, ConvertDrop(clipboardHtml(data)));
    }

    void convertDrop_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<QString>("sourceURL");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("clipboard HTML with rich text")
            << 0 << 3 << QStringLiteral("Hello world") << QStringLiteral("Hello world") << QString()
            << QStringLiteral("http://s.org/p/q.html")
            << QByteArray("<HTML><HEAD></HEAD><BODY><b>Hello</b> <img "
                          "src=\"http://s.org/i.png\">world\r\n</BODY></HTML>");
        QTest::newRow("clipboard HTML without rich text: the Unicode text")
            << 1 << 3 << QStringLiteral("unicode text") << QStringLiteral("unicode text")
            << QString() << QString()
            << QByteArray("<HTML><HEAD></HEAD><BODY><DIV>unicode text</DIV>\r\n</BODY></HTML>");
        QTest::newRow("link with title")
            << 2 << 1 << QStringLiteral("Title") << QStringLiteral("http://a.org/x/y.html")
            << QStringLiteral("http://a.org/x/y.html") << QString() << QByteArray();
        QTest::newRow("link without title")
            << 3 << 1 << QStringLiteral("y.html") << QStringLiteral("http://a.org/x/y.html")
            << QStringLiteral("http://a.org/x/y.html") << QString() << QByteArray();
        QTest::newRow("link ending in a slash")
            << 4 << 1 << QStringLiteral("http://a.org/x/") << QStringLiteral("http://a.org/x/")
            << QStringLiteral("http://a.org/x/") << QString() << QByteArray();
        QTest::newRow("link with rich text is content")
            << 5 << 3 << QStringLiteral("Rich") << QStringLiteral("Rich") << QString() << QString()
            << QByteArray("<HTML><HEAD></HEAD><BODY><p>Rich</p>\r\n</BODY></HTML>");
        QTest::newRow("image with IMG element")
            << 6 << 4 << QStringLiteral("cat.jpg?s=1&t=2") << QStringLiteral("A \"cat\"")
            << QStringLiteral("http://s.org/img/cat.jpg?s=1&t=2")
            << QStringLiteral("http://s.org/p/") << QByteArray();
        QTest::newRow("image without ALT, address ending in a slash")
            << 7 << 4 << QStringLiteral("Dropped Image") << QStringLiteral("http://s.org/img/")
            << QStringLiteral("http://s.org/img/") << QString() << QByteArray();
        QTest::newRow("files") << 8 << 2 << QStringLiteral("File") << QString() << QString()
                               << QString() << QByteArray("/a/one.txt\r\n/b/two.txt\r\n");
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
        TDropInputs in;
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
            in.Text.UnicodeText = QStringLiteral("ignored");
            break;
        case 9:
            in.Text.RichText = QStringLiteral("{\\rtf1 one\\line two\\par}");
            break;
        default:
            break;
        }
        const DroppedItem item = ConvertDrop(in);
        QTEST(item.ItemType, "type");
        QTEST(item.Title, "title");
        QTEST(item.PreviewText, "preview");
        QTEST(item.ItemURL, "itemURL");
        QTEST(item.SourceURL, "sourceURL");
        QTEST(item.Content, "content");
        QVERIFY(item.KeyWords.isEmpty());
        QVERIFY(!item.Title.contains(QLatin1Char('\n')) && !item.Title.contains(QLatin1Char('\r')));
    }

    void imageWithoutAddressFails()
    {
        TDropInputs in;
        in.Image.Present = true;
        in.Text.UnicodeText = QStringLiteral("no element here");
        try {
            ConvertDrop(in);
            QFAIL("no error");
        } catch (const EMarletError& e) {
            QCOMPARE(e.message(), QStringLiteral("Embedded bitmaps not currently supported."));
        }
    }

    void builtClipboardHtmlKeepsCharacters()
    {
        // The clipboard HTML made from text/html holds UTF-8 bytes with offsets of those bytes.
        const QString html = QStringLiteral("<p>na\u00efve \u4e2d <a href=\"x.html\">l</a></p>");
        const QString clip =
            TDropMimeAdapter::BuildClipboardHTML(html, QStringLiteral("http://h.org/"));
        const TClipboardFragment cf = ClipboardHTMLToFragment(clip);
        QCOMPARE(cf.SourceURL, QStringLiteral("http://h.org/"));
        QCOMPARE(
            uFunc_Cp1252::utf8BytesToUnicode(cf.Fragment),
            QStringLiteral("<p>na&iuml;ve \u4e2d <a href=\"http://h.org/x.html\">l</a></p>\r\n"));
    }

    void recordedDrags_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemURL");
        QTest::addColumn<QString>("sourceURL");
        QTest::addColumn<QString>("contentHas");
        QTest::newRow("Firefox selection")
            << QStringLiteral("firefox-selection.drag") << 3
            << QStringLiteral("Release notes   Version 2 adds downloads and...") << QString()
            << QString()
            << QStringLiteral("<DIV>Version 2 adds downloads and caf&#233; support.</DIV>");
        QTest::newRow("Firefox link")
            << QStringLiteral("firefox-link.drag") << 1 << QStringLiteral("Notes on rich text")
            << QStringLiteral("https://www.example.org/articles/rtf-notes.html") << QString()
            << QString();
        QTest::newRow("Firefox image")
            << QStringLiteral("firefox-image.drag") << 4 << QStringLiteral("cat%20photo.jpg")
            << QStringLiteral("https://www.example.org/images/cat%20photo.jpg")
            << QStringLiteral("https://www.example.org/pets/cats.html") << QString();
        QTest::newRow("Firefox image, UTF-16 HTML")
            << QStringLiteral("firefox-image-utf16.drag") << 4 << QStringLiteral("caf\u00e9.png")
            << QStringLiteral("https://www.example.org/town/pics/caf\u00e9.png")
            << QStringLiteral("https://www.example.org/town/") << QString();
        QTest::newRow("Chromium selection")
            << QStringLiteral("chromium-selection.drag") << 3
            << QStringLiteral("Bold words and more") << QString() << QString()
            << QStringLiteral("<DIV>Bold words and more</DIV>");
        QTest::newRow("LibreOffice text")
            << QStringLiteral("libreoffice-writer.drag") << 3
            << QStringLiteral("Heading   Plain text") << QString() << QString()
            << QStringLiteral("<BODY><p><b>Heading</b></p><p>Plain <i>text</i></p></BODY>");
        QTest::newRow("file manager")
            << QStringLiteral("nautilus-files.drag") << 2 << QStringLiteral("File") << QString()
            << QString()
            << QStringLiteral(
                   "/home/user/Documents/report 2024.pdf\r\n/home/user/Pictures/holiday.jpg\r\n");
    }
    void recordedDrags()
    {
        QFETCH(QString, file);
        const auto mime = loadDrag(file);
        const DroppedItem item = ConvertDrop(TDropMimeAdapter::FromMimeData(*mime));
        QTEST(item.ItemType, "type");
        QTEST(item.Title, "title");
        QTEST(item.ItemURL, "itemURL");
        QTEST(item.SourceURL, "sourceURL");
        QFETCH(QString, contentHas);
        QVERIFY2(QString::fromUtf8(item.Content).contains(contentHas), item.Content.constData());
    }

    void htmlOnlyDragKeepsItsText()
    {
        // A source that offers text/html and nothing else must not drop as an empty item.
        QMimeData mime;
        mime.setHtml(QStringLiteral("<p>First <b>line</b></p><p>Second line</p>"));
        const DroppedItem item = ConvertDrop(TDropMimeAdapter::FromMimeData(mime));
        QCOMPARE(item.ItemType, 3);
        const QString content = QString::fromUtf8(item.Content);
        QVERIFY2(content.contains(QStringLiteral("First line")), item.Content.constData());
        QVERIFY2(content.contains(QStringLiteral("Second line")), item.Content.constData());
    }

    void windowsClipboardFormats()
    {
        // Raw "HTML Format" is used as the clipboard holds it, next to "Rich Text Format".
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
                     readData(QStringLiteral("windows-html-format.bin")));
        mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""),
                     readData(QStringLiteral("windows-rich-text-format.rtf")));
        mime.setText(QStringLiteral("Caf\u00e9 na\u00efve \u2014 the guide and"));
        const DroppedItem item = ConvertDrop(TDropMimeAdapter::FromMimeData(mime));
        QCOMPARE(item.ItemType, 3);
        QCOMPARE(item.SourceURL, QStringLiteral("https://www.example.org/blog/2024/post.html"));
        QCOMPARE(
            QString::fromUtf8(item.Content),
            QStringLiteral(
                "<HTML><HEAD></HEAD><BODY><p>Caf&eacute; na&iuml;ve &mdash; "
                "<a href=\"https://www.example.org/blog/docs/guide.html\">the guide</a>"
                "&nbsp;and <img src=\"https://www.example.org/img/logo.png\" alt=\"Logo\"></p>\r\n"
                "</BODY></HTML>"));
    }
};

QTEST_GUILESS_MAIN(TestDrop)
#include "tst_drop.moc"
