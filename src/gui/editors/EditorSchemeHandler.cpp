/*
 * Hands out one handler per profile and answers the engine's requests for published documents from
 * memory. The first path segment of the URL picks the document and the rest is ignored here, so
 * every load of a key gets the bytes published for it last.
 */
#include "EditorSchemeHandler.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

EditorSchemeHandler::EditorSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

EditorSchemeHandler* EditorSchemeHandler::of(QWebEngineProfile* profile)
{
    if (!profile)
        return nullptr;
    // Only this class installs a handler for its scheme; the profile lends it out as const.
    if (const auto* installed = profile->urlSchemeHandler(scheme()))
        return static_cast<EditorSchemeHandler*>(
            const_cast<QWebEngineUrlSchemeHandler*>(installed));
    auto* handler = new EditorSchemeHandler(profile);
    profile->installUrlSchemeHandler(scheme(), handler);
    return handler;
}

void EditorSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // marlet-editor:<key>/<serial>
    const QString path = job->requestUrl().path();
    const QString key = path.section(QLatin1Char('/'), 0, 0);
    const auto it = m_docs.constFind(key);
    if (it == m_docs.constEnd() || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer is parented to the job, so it stays alive as long as the reply needs it and is
    // freed with the job.
    auto* buffer = new QBuffer(job);
    buffer->setData(it.value());
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html", buffer);
}
