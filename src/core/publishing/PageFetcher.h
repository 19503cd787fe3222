#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// The page fetches of blog discovery: only http and https addresses (a redirect elsewhere
// fails), GET with our own User-Agent and Accept header, redirects
// followed (never from https down to http), cookies kept for the life of the object (one per
// wizard window). The wait runs a local event loop that leaves user input queued, in the
// calling thread: the wizard calls it only inside a job (BlogJob, a worker thread),
// marlet-cli and tests directly. No window thread ever waits here.
class PageFetcher
{
public:
    PageFetcher();
    ~PageFetcher();

    static QString UserAgent();    // "Mozilla/3.0 (compatible; Marlet)"
    static QString AcceptHeader(); // "text/html, */*"

    // The answer body of a success status; throws MarletError otherwise (network error text,
    // HTTP status, or "The server did not answer within N seconds.").
    QByteArray Get(const QString& url);

    int TimeoutSeconds = 60;
    // Pages longer than this end the fetch with an error.
    qint64 MaxBytes = 8 * 1024 * 1024;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
