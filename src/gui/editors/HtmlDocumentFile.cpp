/*
 * Checks, encodes and writes HTML documents and their RTF conversions, and records the path of a
 * document it takes. Each write goes through a save file that commits only on success. Each
 * failure comes back as a translated message, and an empty string means success. The bytes follow
 * the charset that the document's own meta element declares.
 */
#include "HtmlDocumentFile.h"

#include "Cp1252.h"
#include "RtfToHtml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The code page an HTML text declares in its meta element, if any.
QString declaredCharset(const QString& html)
{
    // The first meta element with a charset, quoted or not, decides; for example <meta
    // charset="UTF-8"> gives UTF-8, and no match gives an empty string.
    static const QRegularExpression re(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(html).captured(1);
}

bool fitsCp1252(const QString& s)
{
    // A negative result means the code page has no byte for that character.
    for (QChar c : s)
        if (Cp1252::fromUnicode(c.unicode()) < 0)
            return false;
    return true;
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        return QCoreApplication::translate("HtmlDocumentFile", "Cannot write %1: %2")
            .arg(QDir::toNativeSeparators(path), f.errorString());
    return {};
}

} // namespace

void HtmlDocumentFile::take(const QString& path)
{
    m_fileName = QFileInfo(path).absoluteFilePath();
    m_dialogStart = m_fileName;
}

QString HtmlDocumentFile::loadRefusal(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QCoreApplication::translate("HtmlDocumentFile", "File Not found.");
    const QString ext = fi.suffix().toLower();
    if (ext != QLatin1String("htm") && ext != QLatin1String("html"))
        return QCoreApplication::translate("HtmlDocumentFile",
                                           "Only supporting HTML documents currently.");
    return {};
}

QString HtmlDocumentFile::write(const QString& path, const QString& html)
{
    return writeBytes(path, encode(html));
}

QString HtmlDocumentFile::writeRtf(const QString& path, const QString& html)
{
    // RTF is 7-bit text: every other character is written as an escape by the converter.
    return writeBytes(path, RtfToHtml::ConvertToRTF(html).toLatin1());
}

QByteArray HtmlDocumentFile::encode(const QString& html)
{
    const QString cs = declaredCharset(html).toLower();
    if (cs == QLatin1String("utf-8") || cs == QLatin1String("utf8"))
        return html.toUtf8();
    const bool is1252 = cs.isEmpty() || cs == QLatin1String("windows-1252") ||
                        cs == QLatin1String("iso-8859-1") || cs == QLatin1String("latin1") ||
                        cs == QLatin1String("us-ascii");
    if (is1252 && fitsCp1252(html))
        return Cp1252::encode(html);
    // A charset outside the 1252 group is used only if the encoder knows it and decoding the bytes
    // gives back the exact text. Otherwise the UTF-8 branch below is taken, as it is for 1252 text
    // with characters outside that code page.
    if (!is1252) {
        QStringEncoder enc(cs.toLatin1().constData());
        if (enc.isValid()) {
            const QByteArray bytes = enc.encode(html);
            QStringDecoder dec(cs.toLatin1().constData());
            if (!enc.hasError() && dec.isValid() && QString(dec.decode(bytes)) == html)
                return bytes;
        }
    }
    // Characters the 8-bit code page cannot hold: UTF-8, marked so that any reader takes it as
    // such.
    return QByteArray("\xEF\xBB\xBF") + html.toUtf8();
}
