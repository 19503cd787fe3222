#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves the editor's documents from memory, so that a document of any size can be shown (the
// engine's setHtml is limited to 2 MB).
class EditorSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    static const char* scheme() { return "marlet-editor"; }
    // The handler of a profile: the profile owns it, and it is installed on first use.
    static EditorSchemeHandler* of(QWebEngineProfile* profile);

    void publish(const QString& key, const QByteArray& html) { m_docs.insert(key, html); }
    void withdraw(const QString& key) { m_docs.remove(key); }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    explicit EditorSchemeHandler(QObject* parent);
    QHash<QString, QByteArray> m_docs;
};
