/*
 * Checks the XML-RPC layer: the exact bytes XmlRpcRequest writes, the address
 * XmlRpcClient::address builds, and how XmlRpcReader::read turns server answers into values or
 * MarletError messages. Expected requests are assembled line by line from head, param and tail and
 * joined by crlf, so each case spells out the writer's layout, blank lines included. Answers are
 * compared as the text describe gives for the value read, and failures as the message of the
 * MarletError thrown. structLookup checks the message each typed accessor raises on the wrong
 * kind, which the reader's own errors reuse.
 */
#include "tst_Publishing.h"

#include "MarletError.h"
#include "XmlRpcClient.h"
#include "XmlRpcReader.h"
#include "XmlRpcRequest.h"

#include <QTemporaryFile>
#include <QTest>

namespace {

// Lines joined with CR LF, each line ended by one.
QByteArray crlf(const QStringList& lines)
{
    // Every line, the last too, gets its own CR LF, so an empty QString becomes a bare blank line:
    // {"a", ""} gives "a\r\n\r\n". Text goes in as UTF-8, the same encoding the writer uses for
    // non-ASCII characters.
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// The fixed opening of every request; each element line is followed by an empty entry because the
// writer puts a blank line after it.
QStringList head(const QString& method)
{
    return {QStringLiteral("<?xml version=\"1.0\"?>"),
            QString(),
            QStringLiteral("<methodCall>"),
            QString(),
            QStringLiteral("   <methodName>") + method + QStringLiteral("</methodName>"),
            QString(),
            QStringLiteral("   <params>"),
            QString()};
}

// With no parameters, head followed by tail is the whole expected request, so the params element
// is written even when empty.
QStringList tail()
{
    return {QStringLiteral("   </params>"), QString(), QStringLiteral("</methodCall>"), QString()};
}

// A scalar parameter gets one blank line after its value, a multi-line block (block true) gets
// two. For a scalar the result is "<param>", "", value, "", "</param>", "".
QStringList param(const QStringList& valueLines, bool block)
{
    QStringList out{QStringLiteral("   <param>"), QString()};
    out += valueLines;
    out << QString();
    if (block)
        out << QString();
    out << QStringLiteral("   </param>") << QString();
    return out;
}

} // namespace

void TestPublishing::requestBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    {
        // A string then a struct: one empty line after the scalar, two after the struct block.
        XmlRpcRequest r(QStringLiteral("metaWeblog.newPost"));
        r.addString(QStringLiteral("1"));
        XmlRpcValue post = XmlRpcValue::makeStruct();
        // The title holds every XML special character plus an already escaped "&lt;", which comes
        // out as "&amp;lt;": the writer escapes the ampersand again instead of passing entities
        // through.
        post.addMember(QStringLiteral("title"),
                       XmlRpcValue::fromString(QStringLiteral("A & B <c> \"d\" 'e' &lt;")));
        XmlRpcValue cats = XmlRpcValue::makeArray();
        cats.append(XmlRpcValue::fromString(QStringLiteral("Main Page")));
        cats.append(XmlRpcValue::fromString(QStringLiteral("WebDesign")));
        post.addMember(QStringLiteral("categories"), cats);
        post.addMember(QStringLiteral("description"),
                       XmlRpcValue::fromString(QStringLiteral("caf\u00e9 \u20ac")));
        r.addParam(post);
        r.addBoolean(true);
        QStringList lines = head(QStringLiteral("metaWeblog.newPost"));
        lines += param({QStringLiteral("<value><string>1</string></value>")}, false);
        // These lines copy the writer's indentation exactly, including the nested array starting
        // at column zero, its differently indented closing tags and the blank line after its
        // value; any change to how nested values are indented must change these lines too.
        lines += param({QStringLiteral("<value>"),
                        QStringLiteral("  <struct>"),
                        QStringLiteral("    <member>"),
                        QStringLiteral("      <name>title</name>"),
                        QStringLiteral("      <value><string>A &amp; B &lt;c&gt; &quot;d&quot; "
                                       "&apos;e&apos; &amp;lt;</string></value>"),
                        QStringLiteral("    </member>"),
                        QStringLiteral("    <member>"),
                        QStringLiteral("      <name>categories</name>"),
                        QStringLiteral("<value>"),
                        QStringLiteral("  <array>"),
                        QStringLiteral("    <data>"),
                        QStringLiteral("      <value><string>Main Page</string></value>"),
                        QStringLiteral("      <value><string>WebDesign</string></value>"),
                        QStringLiteral("  </data>"),
                        QStringLiteral("</array>"),
                        QStringLiteral("</value>"),
                        QString(),
                        QStringLiteral("    </member>"),
                        QStringLiteral("    <member>"),
                        QStringLiteral("      <name>description</name>"),
                        QStringLiteral("      <value><string>caf\u00e9 \u20ac</string></value>"),
                        QStringLiteral("    </member>"),
                        QStringLiteral("  </struct>"),
                        QStringLiteral("</value>")},
                       true);
        lines += param({QStringLiteral("<value><boolean>1</boolean></value>")}, false);
        lines += tail();
        QTest::newRow("string, struct with array, boolean; escaping; UTF-8")
            << r.toBytes() << crlf(lines);
    }
    {
        XmlRpcRequest r(QStringLiteral("mt.getRecentPostTitles"));
        // The sign of a negative int is kept, and a false boolean is written as 0.
        r.addInt(-15);
        r.addBoolean(false);
        QStringList lines = head(QStringLiteral("mt.getRecentPostTitles"));
        lines += param({QStringLiteral("<value><int>-15</int></value>")}, false);
        lines += param({QStringLiteral("<value><boolean>0</boolean></value>")}, false);
        lines += tail();
        QTest::newRow("int and boolean") << r.toBytes() << crlf(lines);
    }
    {
        // Text that is nothing but special characters grows to six times its length.
        const QString dense = QStringLiteral("\"'<>&").repeated(40) + QStringLiteral("\u00e9");
        // 40 repeats of five characters become 40 × (6 + 6 + 4 + 4 + 5) = 1000 characters, while
        // the trailing é stays a single character.
        XmlRpcRequest r(QStringLiteral("m"));
        r.addString(dense);
        QStringList lines = head(QStringLiteral("m"));
        lines += param({QStringLiteral("<value><string>") +
                        QStringLiteral("&quot;&apos;&lt;&gt;&amp;").repeated(40) +
                        QStringLiteral("\u00e9</string></value>")},
                       false);
        lines += tail();
        QTest::newRow("only special characters") << r.toBytes() << crlf(lines);
    }
    {
        // 100 bytes encode to 136 characters: one line of 76, CR LF, the remaining 60.
        QByteArray data;
        for (int i = 0; i < 100; ++i)
            data += char(i);
        // Qt's own unbroken encoding is the reference; it is cut at 76 to build the two lines
        // expected from the writer.
        const QByteArray b64 = data.toBase64();
        XmlRpcRequest r(QStringLiteral("metaWeblog.newMediaObject"));
        XmlRpcValue file = XmlRpcValue::makeStruct();
        // fromBase64Data takes raw bytes; encoding and line wrapping are left to the writer.
        file.addMember(QStringLiteral("bits"), XmlRpcValue::fromBase64Data(data));
        r.addParam(file);
        QStringList lines = head(QStringLiteral("metaWeblog.newMediaObject"));
        lines += param({QStringLiteral("<value>"), QStringLiteral("  <struct>"),
                        QStringLiteral("    <member>"), QStringLiteral("      <name>bits</name>"),
                        QStringLiteral("      <value><base64>") + QString::fromLatin1(b64.left(76)),
                        QString::fromLatin1(b64.mid(76)) + QStringLiteral("</base64></value>"),
                        QStringLiteral("    </member>"), QStringLiteral("  </struct>"),
                        QStringLiteral("</value>")},
                       true);
        lines += tail();
        QTest::newRow("base64 in lines of 76") << r.toBytes() << crlf(lines);
    }
    {
        XmlRpcRequest r(QStringLiteral("blogger.getUsersBlogs"));
        QStringList lines = head(QStringLiteral("blogger.getUsersBlogs"));
        lines += tail();
        QTest::newRow("no parameters") << r.toBytes() << crlf(lines);
    }
}

// The whole byte array is compared, so a single extra space or a missing CR fails the row.
void TestPublishing::requestBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual, expected);
}

void TestPublishing::fileBase64MatchesMemoryBase64()
{
    // The streamed encoding of a file crosses several read chunks; it must equal the in-memory one.
    QByteArray data(600 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 31 + 7) & 0xFF);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(data);
    // The data must be flushed before toBytes reopens the file by name, or the streamed encoding
    // would see a short file.
    file.flush();

    // Both requests wrap the bits in the same struct, so the two byte arrays can differ only in
    // how the Base64 text was produced.
    auto build = [](const XmlRpcValue& bits) {
        XmlRpcRequest r(QStringLiteral("metaWeblog.newMediaObject"));
        XmlRpcValue s = XmlRpcValue::makeStruct();
        s.addMember(QStringLiteral("bits"), bits);
        r.addParam(s);
        return r;
    };
    const XmlRpcRequest fromFile = build(XmlRpcValue::fromBase64File(file.fileName()));
    // A file-backed value reports file content; the file is read when the request is serialized.
    QVERIFY(fromFile.hasFileContent());
    QCOMPARE(fromFile.toBytes(), build(XmlRpcValue::fromBase64Data(data)).toBytes());

    // Building a request from a file that does not exist succeeds; the failure shows only when
    // toBytes tries to read it.
    const XmlRpcRequest missing =
        build(XmlRpcValue::fromBase64File(file.fileName() + QStringLiteral(".gone")));
    QVERIFY_THROWS_EXCEPTION(MarletError, missing.toBytes());
}

void TestPublishing::address_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    // Port 80 is left out of the address.
    QTest::newRow("80") << 80 << QStringLiteral("http://blog.example.com/xmlrpc.php");
    // Any other port is written after the host.
    QTest::newRow("8080") << 8080 << QStringLiteral("http://blog.example.com:8080/xmlrpc.php");
    // Port 443 switches the scheme to https and is itself left out.
    QTest::newRow("443 is https") << 443 << QStringLiteral("https://blog.example.com/xmlrpc.php");
}

void TestPublishing::address()
{
    QFETCH(int, port);
    QFETCH(QString, expected);
    QCOMPARE(XmlRpcClient::address(QStringLiteral("blog.example.com"), port,
                                   QStringLiteral("/xmlrpc.php")),
             expected);
}

void TestPublishing::readAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QByteArray decl = "<?xml version=\"1.0\"?>";
    // Puts one value inside a methodResponse params envelope with no whitespace between tags.
    auto wrap = [&](const QByteArray& value) -> QByteArray {
        return decl + "<methodResponse><params><param>" + value +
               "</param></params></methodResponse>";
    };
    // A body with no XML at all does not throw; read returns a fault value with code 601 instead.
    QTest::newRow("no xml at all: fault 601")
        << QByteArray("<html><body>Service unavailable</body></html>")
        << QStringLiteral("fault:601:Invalid payload received from xml-rpc server");
    // An empty params element reads as no value at all rather than as an error.
    QTest::newRow("no value at all: none")
        << QByteArray("<?xml version=\"1.0\"?><methodResponse><params/></methodResponse>")
        << QStringLiteral("none");
    // A value without a type tag reads as a string; i4 reads as int; boolean takes TRUE as well as
    // digits, and any number other than 0, like 5, counts as true.
    QTest::newRow("typeless value, i4, boolean words, double")
        << wrap("<value><array><data><value>plain text</value><value><i4>-7</i4></value>"
                "<value><boolean>TRUE</boolean></value><value><boolean>0</boolean></value>"
                "<value><boolean>5</boolean></value><value><double>2.5</double></value></data></"
                "array></value>")
        << QStringLiteral("[s:plain text,i:-7,b:1,b:0,b:1,d:2.5]");
    // A member whose string is empty or only spaces is left out of the struct entirely, while
    // spaces inside other text, leading and trailing, are kept as sent.
    QTest::newRow("empty string member is absent; blank kept inside text")
        << wrap("<value><struct><member><name>title</name><value><string></string></value></member>"
                "<member><name>blank</name><value><string>   </string></value></member>"
                "<member><name>body</name><value><string>  two  words "
                "</string></value></member></struct></value>")
        << QStringLiteral("{body=s:  two  words }");
    // A self-closing string counts as empty, so member a is dropped. CDATA is copied without
    // entity decoding, names may be CDATA too, and text and CDATA pieces are joined: "z &amp; " +
    // "&" + "!" gives "z & &!".
    QTest::newRow("self-closing string ignored; CDATA is text as written")
        << wrap("<value><struct><member><name>a</name><value><string/></value></member>"
                "<member><name>b</name><value><string><![CDATA[Web & <Design> &amp;]]>"
                "</string></value></member>"
                "<member><name><![CDATA[c&d]]></name><value>z &amp; <![CDATA[&]]>!</value>"
                "</member></struct></value>")
        << QStringLiteral("{b=s:Web & <Design> &amp;,c&d=s:z & &!}");
    // A fault response reads as a fault value carrying its code and string.
    QTest::newRow("fault struct") << QByteArray(
                                         decl +
                                         "<methodResponse><fault><value><struct><member><name>"
                                         "faultCode</name><value><int>4</int></value></member>"
                                         "<member><name>faultString</name><value><string>Too many "
                                         "parameters.</string></value></member>"
                                         "</struct></value></fault></methodResponse>")
                                  << QStringLiteral("fault:4:Too many parameters.");
    // Dates are accepted with or without dashes, and a trailing zone letter is dropped rather than
    // applied.
    QTest::newRow("dates with and without dashes, zone letter ignored")
        << wrap("<value><array><data><value><dateTime.iso8601>20040506T10:11:12</"
                "dateTime.iso8601></value>"
                "<value><dateTime.iso8601>2005-01-31T23:59:58Z</dateTime.iso8601></value></data></"
                "array></value>")
        << QStringLiteral("[t:2004-05-06T10:11:12,t:2005-01-31T23:59:58]");
    // Element names match whatever their case.
    QTest::newRow("tags in any case")
        << QByteArray("<?xml "
                      "version=\"1.0\"?><METHODRESPONSE><PARAMS><PARAM><VALUE><STRUCT><MEMBER><"
                      "NAME>postid</NAME>"
                      "<VALUE><STRING>12</STRING></VALUE></MEMBER></STRUCT></VALUE></PARAM></"
                      "PARAMS></METHODRESPONSE>")
        << QStringLiteral("{postid=s:12}");
    // Text before the XML declaration, such as a server warning page, is skipped.
    QTest::newRow("junk before the declaration")
        << QByteArray("<br />\n<b>Warning</b>:  Cannot modify header information in "
                      "<b>/var/www/xmlrpc.php</b> on line <b>3</b><br />\n") +
               wrap("<value><string>42</string></value>")
        << QStringLiteral("s:42");
    // The five XML entities and decimal and hex character references are decoded, including one
    // beyond the 16-bit range; &nbsp; is not an XML entity and is kept as literal text.
    QTest::newRow("entities and character references")
        << wrap("<value><string>a &amp; b &lt;p&gt; &quot;q&quot; &apos; &#233; &#x20AC; &#128512; "
                "&nbsp;</string></value>")
        << QStringLiteral("s:a & b <p> \"q\" ' \u00e9 \u20ac \U0001F600 &nbsp;");
    QTest::newRow("UTF-8 keeps every character")
        << wrap(QStringLiteral("<value><string>caf\u00e9 \u20ac \u4e2d \U0001F600</string></value>")
                    .toUtf8())
        << QStringLiteral("s:caf\u00e9 \u20ac \u4e2d \U0001F600");
    // A declared encoding decides how the bytes are decoded, so bytes above 0x7F map through that
    // code page, not UTF-8.
    QTest::newRow("declared windows-1252")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"windows-1252\"?><methodResponse><params><param>"
               "<value><string>\x80 caf\xe9 "
               "\x85</string></value></param></params></methodResponse>")
        << QStringLiteral("s:\u20ac caf\u00e9 \u2026");
    // The declaration may use single quotes.
    QTest::newRow("declared ISO-8859-1")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><methodResponse><params><param>"
                      "<value><string>na\xefve</string></value></param></params></methodResponse>")
        << QStringLiteral("s:na\u00efve");
    // An empty member inside a nested struct must not hand its pending name to the container.
    QTest::newRow("nested struct after an empty member")
        << wrap("<value><struct><member><name>post</name><value><struct>"
                "<member><name>title</name><value><string></string></value></member>"
                "<member><name>id</name><value><int>3</int></value></member>"
                "</struct></value></member><member><name>ok</name><value><boolean>1</boolean></"
                "value></member>"
                "</struct></value>")
        << QStringLiteral("{post={id=i:3},ok=b:1}");
    // Base64 content is not decoded; it is kept as text with its line breaks removed.
    QTest::newRow("base64 keeps its text")
        << wrap("<value><base64>aGVs\r\nbG8=</base64></value>") << QStringLiteral("64:aGVsbG8=");
}

void TestPublishing::readAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QCOMPARE(describe(XmlRpcReader::read(body)), expected);
}

void TestPublishing::readErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    const QByteArray decl = "<?xml version=\"1.0\"?><methodResponse>";
    const QByteArray end = "</methodResponse>";
    // The fault code must be a real int; a string holding a number gives the same message as asInt
    // on a non-integer value.
    QTest::newRow("fault code sent as a string")
        << QByteArray(
               decl +
               "<fault><value><struct><member><name>faultCode</name><value><string>4</string></"
               "value></member>"
               "<member><name>faultString</name><value>x</value></member></struct></value></"
               "fault>" +
               end)
        << QStringLiteral("Item is not a integer type");
    // A fault missing faultString fails with the key lookup message used by member.
    QTest::newRow("fault without faultString")
        << QByteArray(decl +
                      "<fault><value><struct><member><name>faultCode</name><value><int>4</"
                      "int></value></member>"
                      "</struct></value></fault>" +
                      end)
        << QStringLiteral("Key [faultString] not found");
    // Unparsable scalar values throw, with the offending text quoted in the message.
    QTest::newRow("int that is no number")
        << QByteArray(decl + "<params><param><value><int>abc</int></value></param></params>")
        << QStringLiteral("Invalid int value \"abc\"");
    QTest::newRow("date that is no date")
        << QByteArray(decl + "<params><param><value><dateTime.iso8601>yesterday</"
                             "dateTime.iso8601></value></param></params>")
        << QStringLiteral("Invalid date value \"yesterday\"");
    // Unlike a page with no XML at all, which reads as fault 601, this XHTML page makes read
    // throw.
    QTest::newRow("an HTML page naming xml is no answer")
        << QByteArray(
               "<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Hi</body></html>")
        << QStringLiteral("The blog server's answer is not an XML-RPC response.");
    // Both truncations, between tags and inside a tag, give the same message.
    QTest::newRow("unclosed elements")
        << QByteArray(decl + "<params><param><value><struct><member><name>a</name><value>1")
        << QStringLiteral("The blog server's answer ended before it was complete.");
    QTest::newRow("cut inside a tag")
        << QByteArray(decl + "<params><param><value><string>a</string></value></param></para")
        << QStringLiteral("The blog server's answer ended before it was complete.");
    // The unknown encoding is named in the message.
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-martian\"?><methodResponse><params>"
                      "<param><value>a</value></param></params></methodResponse>")
        << QStringLiteral("The blog server's answer uses an unknown encoding \"x-martian\".");
    {
        // Deep enough to overflow the stack of a recursive reader or destructor without the
        // limit; one level under it reads.
        const int deep = 300000;
        // The body is never closed, so the depth error has to win over the error for an answer
        // that ended early.
        QByteArray body = decl + "<params><param><value>";
        for (int i = 0; i < deep; ++i)
            body += "<array><data><value>";
        QTest::newRow("nested 300000 deep")
            << body << QStringLiteral("The blog server's answer is nested too deeply.");
    }
}

// Only MarletError is caught, so any other exception type fails the test, as does a read that
// returns normally.
void TestPublishing::readErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    try {
        XmlRpcReader::read(body);
        QFAIL("no error");
    } catch (const MarletError& e) {
        QCOMPARE(e.message(), message);
    }
}

// Members with the same name are all kept, and lookup ignores case and returns the first one
// added.
void TestPublishing::structLookup()
{
    XmlRpcValue s = XmlRpcValue::makeStruct();
    s.addMember(QStringLiteral("Title"), XmlRpcValue::fromString(QStringLiteral("first")));
    s.addMember(QStringLiteral("title"), XmlRpcValue::fromString(QStringLiteral("second")));
    s.addMember(QStringLiteral("n"), XmlRpcValue::fromInt(1));
    QCOMPARE(s.memberCount(), qsizetype(3));
    QCOMPARE(s.member(QStringLiteral("TITLE")).asString(), QStringLiteral("first"));

    // Returns the message of the MarletError that f throws, or an empty string when it throws
    // none.
    auto message = [](auto f) {
        try {
            f();
        } catch (const MarletError& e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(message([&] { s.member(QStringLiteral("missing")); }),
             QStringLiteral("Key [missing] not found"));
    const XmlRpcValue& n = s.member(QStringLiteral("n"));
    QCOMPARE(message([&] { n.asString(); }), QStringLiteral("Item is not a string type"));
    QCOMPARE(message([&] { n.asDate(); }), QStringLiteral("Item is not a date type"));
    QCOMPARE(message([&] { n.asBoolean(); }), QStringLiteral("Item is not a boolean type"));
    QCOMPARE(message([&] { n.asDouble(); }), QStringLiteral("Item is not a double type"));
    QCOMPARE(message([&] { n.asBase64Text(); }), QStringLiteral("Item is not a base64 type"));
    QCOMPARE(message([&] { n.count(); }), QStringLiteral("Item is not a array type"));
    QCOMPARE(message([&] { n.memberCount(); }), QStringLiteral("Item is not a struct type"));
    // Asking a non-fault value for a fault code is rejected like any other wrong-kind access.
    QCOMPARE(message([&] { n.faultCode(); }), QStringLiteral("Item is not an error type"));
    QCOMPARE(message([&] { s.asInt(); }), QStringLiteral("Item is not a integer type"));
}

// A read without a deadline argument must not stop partway through a long answer.
void TestPublishing::largeAnswerWithoutDeadline()
{
    // Far more than the reader's steps between deadline checks.
    QByteArray body = "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data>";
    for (int i = 0; i < 20000; ++i)
        body += "<value><int>" + QByteArray::number(i) + "</int></value>";
    body += "</data></array></value></param></params></methodResponse>";
    QCOMPARE(XmlRpcReader::read(body).count(), 20000);
}
