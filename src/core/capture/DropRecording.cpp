/*
 * Saves a drop as a folder and loads it back. Save writes each QMimeData format's bytes to its own
 * file, named by FileName, and then writes index.txt: the caller's head lines, one FORMAT line per
 * format, then the tail lines. Load reads index.txt, skips every line that does not start with
 * "FORMAT\t", checks each named file against its stated size, and rebuilds a QMimeData in the
 * listed order. Both helpers turn a failed read or write into a MarletError that carries the path
 * and Qt's error text.
 */
#include "DropRecording.h"

#include "MarletError.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSaveFile>

namespace {

// Save and Load both use this name, so a folder written by one is found by the other.
const QString kIndex = QStringLiteral("index.txt");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MarletError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile f(path);
    // Comparing the written count with the size catches a short write before it is committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw MarletError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
}

} // namespace

namespace DropRecording {

// Example: FileName(3, "text/html") gives "03_text_html.bin". The width of two is a minimum, so
// index 120 gives "120_...". The index prefix keeps apart two formats that clean to the same name.
QString FileName(int index, const QString& format)
{
    QString name = format;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                          (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '_';
        if (!kept)
            c = QLatin1Char('_');
    }
    return QStringLiteral("%1_%2.bin").arg(index, 2, 10, QLatin1Char('0')).arg(name);
}

std::unique_ptr<QMimeData> Load(const QString& folder)
{
    const QDir dir(folder);
    auto mime = std::make_unique<QMimeData>();
    // Splitting at '\n' also handles CRLF files, because each line's '\r' is chopped below; the
    // empty piece after the final newline is skipped as a non-FORMAT line.
    const QList<QByteArray> lines = readFile(dir.filePath(kIndex)).split('\n');
    int formats = 0;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith("FORMAT\t"))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // A FORMAT line must split into exactly the marker, format name, size and file name.
        if (fields.size() != 4)
            throw MarletError(QStringLiteral("%1: not a format line: %2")
                                  .arg(dir.filePath(kIndex), QString::fromUtf8(line)));
        const QString file = QString::fromUtf8(fields[3]);
        // A file name with any separator is rejected, so every file is read from the recording
        // folder itself.
        if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
            throw MarletError(QStringLiteral("%1: a file name holds a folder: %2")
                                  .arg(dir.filePath(kIndex), file));
        // The file is read before its size is checked, so a missing file throws from readFile with
        // Qt's reason.
        const QByteArray bytes = readFile(dir.filePath(file));
        bool ok = false;
        // The size field must parse as a whole number and equal the file's byte count exactly.
        const qsizetype size = fields[2].toLongLong(&ok);
        if (!ok || size != bytes.size())
            throw MarletError(QStringLiteral("%1: %2 bytes where index.txt says %3")
                                  .arg(dir.filePath(file))
                                  .arg(bytes.size())
                                  .arg(QString::fromUtf8(fields[2])));
        // A format listed twice keeps the later bytes, because setData replaces the data for that
        // format.
        mime->setData(QString::fromUtf8(fields[1]), bytes);
        ++formats;
    }
    // An index without any FORMAT line is an error, so Load never returns an empty drop.
    if (formats == 0)
        throw MarletError(QStringLiteral("%1 lists no format").arg(dir.filePath(kIndex)));
    return mime;
}

void Save(const QMimeData& mime, const QString& folder, const QStringList& headLines,
          const QStringList& tailLines)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw MarletError(QStringLiteral("Cannot make the folder %1").arg(folder));
    const QDir dir(folder);
    // index.txt is built in memory and written last, so a failing format file throws before the
    // index is touched.
    QStringList index = headLines;
    const QStringList formats = mime.formats();
    for (int i = 0; i < formats.size(); ++i) {
        const QByteArray bytes = mime.data(formats[i]);
        const QString file = FileName(i, formats[i]);
        writeFile(dir.filePath(file), bytes);
        index << QStringLiteral("FORMAT\t%1\t%2\t%3").arg(formats[i]).arg(bytes.size()).arg(file);
    }
    index << tailLines;
    // The lines are joined with '\n', end with a final newline and are stored as UTF-8.
    writeFile(dir.filePath(kIndex), index.join(QLatin1Char('\n')).toUtf8() + '\n');
}

} // namespace DropRecording
