/*
 * Checks SafeHtml::RemoveActiveContent against fragments that run script or load resources in a
 * browser, and against harmless markup that must come back unchanged. Each filtered hostile result
 * is reparsed two ways: by a Python script reading stdin, run once for all rows in initTestCase,
 * and by SafeHtml::tagsOf. activeContent then judges every start tag by its name and decoded
 * attribute values. A hostile row passes when its pinned text matches (if one is given), neither
 * parser finds active content, and filtering a second time changes nothing. m_pythonTags is
 * indexed by row, so hostileRows must keep one fixed order.
 */
#include "HtmlEntities.h"
#include "SafeHtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

using NamedValues = QList<std::pair<QString, QString>>;

// Why a start tag (name and attributes with decoded values) could run something or pull in
// something; empty when it cannot.
QString activeContent(const QString& tag, const NamedValues& attributes)
{
    // The match is case-sensitive. It relies on the parsers giving lower-case names, which
    // tagsAsBrowsersRead shows for tagsOf.
    static const QStringList kActiveTags = {
        QStringLiteral("script"),   QStringLiteral("iframe"), QStringLiteral("object"),
        QStringLiteral("embed"),    QStringLiteral("applet"), QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("base"),   QStringLiteral("link"),
        QStringLiteral("meta"),     QStringLiteral("style"),  QStringLiteral("animate"),
        QStringLiteral("set")};
    if (kActiveTags.contains(tag))
        return QStringLiteral("tag ") + tag;
    // Attributes are checked in order and the first finding is returned. Any name starting with on
    // counts, as does srcdoc, whatever its value.
    for (const auto& [name, value] : attributes) {
        if (name.startsWith(QLatin1StringView("on")) || name == QLatin1StringView("srcdoc"))
            return QStringLiteral("attribute ") + name;
        // Words in text attributes are shown, never followed.
        if (name == QLatin1StringView("title") || name == QLatin1StringView("alt"))
            continue;
        // Every character at or below U+0020 is dropped, not only spaces, and the rest is
        // lower-cased. So " JaVaScRiPt:" or a value with a tab inside squeezes to a plain
        // javascript: prefix.
        QString squeezed;
        for (QChar c : value) {
            if (c.unicode() > 32)
                squeezed += c.toLower();
        }
        if (squeezed.startsWith(QLatin1StringView("javascript:")) ||
            squeezed.startsWith(QLatin1StringView("vbscript:")))
            return QStringLiteral("script address in ") + name;
        // Style values are searched anywhere, not only at the start, so url(javascript:...) inside
        // a background is caught.
        if (name == QLatin1StringView("style") &&
            (squeezed.contains(QLatin1StringView("expression(")) ||
             squeezed.contains(QLatin1StringView("javascript:")) ||
             squeezed.contains(QLatin1StringView("@import"))))
            return QStringLiteral("active style");
    }
    return QString();
}

using Tags = QList<std::pair<QString, NamedValues>>;

// The start tags of each document as Python's HTML parser reads them (one run for all).
QList<Tags> pythonTags(const QStringList& documents)
{
    // Documents are joined with NUL characters into one stdin write. The script must answer with
    // one JSON line per document: an array of objects with tag and attrs, each attr a name and
    // value pair. Empty lines are skipped, so a document with no tags still needs a line such as
    // [] to keep the count right. A failed start, crash, non-zero exit or count mismatch stops the
    // whole run through qFatal.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(MARLET_HTML_TAGS_SCRIPT)});
    if (!python.waitForStarted())
        qFatal("python3 did not start");
    python.write(documents.join(QChar(0)).toUtf8());
    python.closeWriteChannel();
    python.waitForFinished(300000);
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        qFatal("html_tags.py failed: %s", python.readAllStandardError().constData());
    QList<Tags> result;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        Tags tags;
        for (const QJsonValue& tag : QJsonDocument::fromJson(line).array()) {
            NamedValues attributes;
            for (const QJsonValue& a : tag[QLatin1StringView("attrs")].toArray())
                attributes.append({a[0].toString(), a[1].toString()});
            tags.append({tag[QLatin1StringView("tag")].toString(), attributes});
        }
        result << tags;
    }
    if (result.size() != documents.size())
        qFatal("html_tags.py answered for %lld of %lld documents", qlonglong(result.size()),
               qlonglong(documents.size()));
    return result;
}

// The first active start tag by either parser, described; empty when there is none.
QString activeContentIn(const QString& html, const Tags& byPython)
{
    // Python's reading is checked first, so when both parsers find something the message names
    // Python. Values from tagsOf are decoded here before judging, so a reference such as &#106; in
    // an address still counts toward a javascript: prefix.
    for (const auto& [tag, attributes] : byPython) {
        const QString why = activeContent(tag, attributes);
        if (!why.isEmpty())
            return QStringLiteral("Python's parser finds ") + why;
    }
    for (const SafeHtml::HtmlTag& tag : SafeHtml::tagsOf(html)) {
        // Only start tags are judged, so attributes left on an end tag are never reported.
        if (tag.closing)
            continue;
        NamedValues attributes;
        for (const SafeHtml::TagAttribute& a : tag.attributes)
            attributes.append({a.name, HtmlEntities::DecodeCharacterReferences(a.value)});
        const QString why = activeContent(tag.name, attributes);
        if (!why.isEmpty())
            return QStringLiteral("the filter's own reading finds ") + why;
    }
    return QString();
}

// safe holds the expected filtered text. A null QString means everything must go, and kAny means
// only the checks apply, not an exact text.
struct Hostile
{
    const char* name;
    QString html;
    QString safe; // the expected result where it is worth pinning
};

// A one-character marker that no row's expected output uses, so it can mark rows whose exact
// result is not pinned.
const QString kAny = QStringLiteral("\x01");

// Each fragment is active in a browser.
const QList<Hostile>& hostileRows()
{
    // Pinned rows show exactly what survives. For example, in "removal joins a lt with a tag
    // name", removing the empty script pair would bring the stray lt next to img. The expected
    // output therefore has &lt;img and the rest as inert text. In "second of two same attributes"
    // the first href is kept and the second dropped.
    static const QList<Hostile> rows = {
        {"empty attribute before a joined name",
         QStringLiteral("<img src=x onclick=\"\"i= onerror=alert(1)>"),
         QStringLiteral("<img src=x i= onerror=alert(1)>")},
        {"tag cut off by the end", QStringLiteral("<e srcdoc=\"\"i= srcdoc"), QString()},
        {"unclosed at the end", QStringLiteral("<p>x<img src=x onerror=alert(1)"),
         QStringLiteral("<p>x")},
        {"unclosed script", QStringLiteral("a<script>alert(1)"), QStringLiteral("a")},
        {"mixed case", QStringLiteral("<ScRiPt>alert(1)</sCrIpT><IMG SRC=x OnErRoR=alert(1)>"),
         QStringLiteral("<IMG SRC=x>")},
        {"nested script names", QStringLiteral("<scr<script>ipt>alert(1)</scr</script>ipt>"), kAny},
        {"removal joins a lt with a tag name",
         QStringLiteral("<<script></script>img src=x onerror=alert(1)>"),
         QStringLiteral("&lt;img src=x onerror=alert(1)>")},
        {"references in addresses",
         QStringLiteral("<a href=\"&#106;avascript:alert(1)\">1</a>"
                        "<a href=\"&#x6A&#x61&#x76&#x61script:alert(1)\">2</a>"
                        "<a href=\"jav&#x09;ascript:alert(1)\">3</a>"
                        "<a href=\"javascript&colon;alert(1)\">4</a>"
                        "<a href=\"&Tab;javascript:alert(1)\">5</a>"
                        "<a href=\" JaVaScRiPt:alert(1)\">6</a>"),
         QStringLiteral("<a>1</a><a>2</a><a>3</a><a>4</a><a>5</a><a>6</a>")},
        {"references in attribute names stay inert",
         QStringLiteral("<img src=x &#111;nerror=alert(1)>"),
         QStringLiteral("<img src=x &#111;nerror=alert(1)>")},
        {"slashes instead of blanks",
         QStringLiteral("<svg/onload=alert(1)><img src=\"x\"/onerror=alert(1)>"),
         QStringLiteral("<svg><img src=\"x\">")},
        {"quote right after a value",
         QStringLiteral("<img src=\"x\"onerror=\"alert(1)\"><b title='a'onclick=go()>"),
         QStringLiteral("<img src=\"x\"><b title='a'>")},
        {"frames, objects, embeds",
         QStringLiteral("<iframe src=\"javascript:alert(1)\"></iframe><iframe "
                        "srcdoc=\"<script>alert(1)</script>\">x</iframe><object data=\"x.swf\">"
                        "<param name=a></object><embed src=\"x.swf\"><frameset><frame src=x>"),
         QString()},
        {"refresh, base, link, style",
         QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">"
                        "<base href=\"http://evil.example/\"><link rel=stylesheet "
                        "href=\"http://evil.example/x.css\"><style>@import 'x.css';</style>ok"),
         QStringLiteral("ok")},
        {"active style attributes",
         QStringLiteral("<p style=\"background:url(javascript:alert(1))\">a</p>"
                        "<p style=\"width:expr/**/ession(alert(1))\">b</p>"
                        "<p style=\"color:red\">c</p>"),
         QStringLiteral("<p>a</p><p>b</p><p style=\"color:red\">c</p>")},
        {"forms and buttons",
         QStringLiteral("<form action=\"javascript:alert(1)\"><button formaction=vbscript:x>"
                        "b</button></form>"),
         QStringLiteral("<form><button>b</button></form>")},
        {"svg script, link and animation",
         QStringLiteral("<svg><script>alert(1)</script><a xlink:href=\"javascript:alert(1)\">"
                        "<animate attributeName=href values=\"javascript:alert(1)\"/>"
                        "<set attributeName=href to=\"javascript:alert(1)\"/></a></svg>"),
         QStringLiteral("<svg><a></a></svg>")},
        {"noscript closing inside a value",
         QStringLiteral("<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">"),
         QStringLiteral("<img src=x>\">")},
        {"title content read as markup inside svg",
         QStringLiteral("<svg><title><img src=x onerror=alert(1)></title></svg>"),
         QStringLiteral("<svg><title>&lt;img src=x onerror=alert(1)></title></svg>")},
        {"comment tricks",
         QStringLiteral("<!--><img src=x onerror=alert(1)>--><!-- --!><img src=y onerror=1>"
                        "<![CDATA[><img src=z onerror=2>]]><?x><img src=w onerror=3>"),
         QStringLiteral("<!--><img src=x>--><!-- --!><img src=y><img src=z>]]><img src=w>")},
        {"plaintext", QStringLiteral("<plaintext><img src=x onerror=alert(1)>"),
         QStringLiteral("&lt;img src=x onerror=alert(1)>")},
        {"second of two same attributes",
         QStringLiteral("<a href=\"http://ok.example/\" href=\"javascript:alert(1)\">x</a>"),
         QStringLiteral("<a href=\"http://ok.example/\">x</a>")},
        {"end tag attributes", QStringLiteral("<b>x</b onclick=alert(1)>"),
         QStringLiteral("<b>x</b>")},
    };
    // The static list gives the same order on every call, which the row indices in the data
    // function and m_pythonTags depend on.
    return rows;
}

} // namespace

class TestSafeHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hostileFragments_data();
    void hostileFragments();
    void harmlessKeptAsWritten_data();
    void harmlessKeptAsWritten();
    void tagsAsBrowsersRead();

private:
    // Entry i holds Python's start tags for the filtered output of hostileRows()[i].
    QList<Tags> m_pythonTags; // of each hostile fragment's result
};

void TestSafeHtml::initTestCase()
{
    // Filtering every row up front lets the Python process start once instead of once per row.
    QStringList filtered;
    for (const Hostile& row : hostileRows())
        filtered << SafeHtml::RemoveActiveContent(row.html);
    m_pythonTags = pythonTags(filtered);
}

void TestSafeHtml::hostileFragments_data()
{
    QTest::addColumn<int>("row");
    // Each row carries only its index. That index selects both the fragment and its matching
    // Python parse.
    for (int i = 0; i < hostileRows().size(); ++i)
        QTest::newRow(hostileRows()[i].name) << i;
}

void TestSafeHtml::hostileFragments()
{
    QFETCH(int, row);
    const Hostile& h = hostileRows()[row];
    const QString once = SafeHtml::RemoveActiveContent(h.html);
    // Rows marked kAny skip the exact comparison but still go through both parser checks below.
    if (h.safe != kAny)
        QCOMPARE(once, h.safe);
    const QString why = activeContentIn(once, m_pythonTags[row]);
    QVERIFY2(why.isEmpty(), qPrintable(why + QStringLiteral(" in ") + once));
    // Filtering the result again must change nothing, so a second pass cannot find markup that the
    // first pass's removals put together.
    QCOMPARE(SafeHtml::RemoveActiveContent(once), once);
}

// Harmless input must come back character for character. This covers case, a CRLF inside a tag,
// fragment comments, stray lt and amp signs, and addresses that contain javascript: only later in
// the path or in a title.
void TestSafeHtml::harmlessKeptAsWritten_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("fragment markers, odd spelling")
        << QStringLiteral("<!DOCTYPE html><!--StartFragment--><P\r\nclass=x>a < b &amp; c</P>"
                          "<TABLE border=1><tr><td>1</td></tr></TABLE><br/><!--EndFragment-->");
    QTest::newRow("addresses that only look like scripts")
        << QStringLiteral("<a href=\"http://h.example/javascript:x\" title='javascript: a "
                          "guide'>x</a><img src=\"data:image/png;base64,AA==\" alt=\"it's\">");
    QTest::newRow("title with references")
        << QStringLiteral("<title>a &amp; b</title><textarea>x &lt; y</textarea>");
    QTest::newRow("stray lt and amp") << QStringLiteral("1 <2 & 3 <= 4 &c");
}

void TestSafeHtml::harmlessKeptAsWritten()
{
    QFETCH(QString, html);
    QCOMPARE(SafeHtml::RemoveActiveContent(html), html);
}

void TestSafeHtml::tagsAsBrowsersRead()
{
    // The first tag shows blanks allowed around =, lower-cased names, c with no value after a
    // quoted value, and /> marking it self-closing. Inside title, <b> is text, so the next tag is
    // </title>. Then </a x> is a closing tag that still carries one attribute, and the final <img
    // src=x with no > yields no tag, for four in all.
    const QList<SafeHtml::HtmlTag> tags = SafeHtml::tagsOf(
        QStringLiteral("<A HREF = 'x' b=\"1\"c/><title><b></title></a x><img src=x"));
    QCOMPARE(tags.size(), 4);
    QCOMPARE(tags[0].name, QStringLiteral("a"));
    QVERIFY(tags[0].selfClosing);
    QCOMPARE(tags[0].attributes.size(), 3);
    QCOMPARE(tags[0].attributes[0].name, QStringLiteral("href"));
    QCOMPARE(tags[0].attributes[0].value, QStringLiteral("x"));
    QCOMPARE(tags[0].attributes[2].name, QStringLiteral("c"));
    QVERIFY(!tags[0].attributes[2].hasValue);
    // The title's content is text; the unclosed tag at the end is no tag.
    QCOMPARE(tags[1].name, QStringLiteral("title"));
    // Index 2 is </title> rather than <b>, because the title's content was read as text.
    QVERIFY(tags[2].closing);
    QCOMPARE(tags[2].name, QStringLiteral("title"));
    QVERIFY(tags[3].closing);
    QCOMPARE(tags[3].attributes.size(), 1);
}

QTEST_GUILESS_MAIN(TestSafeHtml)
#include "tst_safehtml.moc"
