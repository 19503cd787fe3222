#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>

// A drop saved as a folder, so that drags made once from a real source can be replayed without
// a display: index.txt lists the formats in the order the drop offered them, one line each
// ("FORMAT", name, size in bytes and file name, separated by tabs), and each format's bytes are
// in their own file (NN_name.bin). Other lines of index.txt describe the drop for a reader and
// are not replayed.
namespace DropRecording {

// The drop recorded in `folder`, holding every format with its bytes. Throws MarletError when
// index.txt or a file it names cannot be read, or a file's size differs from its line.
std::unique_ptr<QMimeData> Load(const QString& folder);

// Writes the drop into `folder` (made when missing): `headLines` first, then one FORMAT line
// and file per format, then `tailLines`. Throws MarletError when a file cannot be written.
void Save(const QMimeData& mime, const QString& folder, const QStringList& headLines,
          const QStringList& tailLines = {});

// The file name of the index-th format: a two-digit number, "_" and the name with every
// character other than an ASCII letter, digit, ".", "-" or "_" written as "_".
QString FileName(int index, const QString& format);

} // namespace DropRecording
