// The editor's document as a file, without widgets: the file it was loaded from or last saved
// to, whether a file can be loaded, and the bytes the document is written as (HTML in its
// declared or the Windows-1252 code page, UTF-8 where that cannot hold it; or RTF).
#pragma once

#include <QByteArray>
#include <QString>

class HtmlDocumentFile
{
public:
    // The document's file (absolute), empty for a document that came from elsewhere.
    QString fileName() const { return m_fileName; }
    // Where the file dialogs start: the last file loaded or saved.
    QString dialogStart() const { return m_dialogStart; }
    // A document of no file follows.
    void forget() { m_fileName.clear(); }
    // The document is now path's: loaded from it or saved to it.
    void take(const QString& path);

    // Why path cannot be loaded, for the user; empty when it can.
    static QString loadRefusal(const QString& path);
    // Writes the document whole or not at all; returns the error for the user, empty on success.
    static QString write(const QString& path, const QString& html);
    static QString writeRtf(const QString& path, const QString& html);
    // 8-bit (the declared or Windows-1252 code page) when every character fits, UTF-8 with a
    // byte order mark otherwise.
    static QByteArray encode(const QString& html);

private:
    QString m_fileName;
    QString m_dialogStart;
};
