#pragma once

// Runs tests/support/marlet_test_blog_server.py (Python standard library only) on 127.0.0.1:
// an XML-RPC blog server with the Blogger, metaWeblog and MovableType methods, plus a blog home
// page ("/" with a generator element and an EditURI link, "/plain" with neither) and its RSD
// document ("/rsd.xml"). The user is "alice" with password "secret"; the blog is "1".
//
// Usage:
//   TestBlogServer blog;            // optional arguments, e.g. {"--categories=array"}
//   QVERIFY2(blog.start(), qPrintable(blog.errorText()));
//   manager.SetHost("127.0.0.1:" + QString::number(blog.port())); manager.SetEndPoint("/xmlrpc");
//   ... blog.state() returns the server's posts and uploads as JSON (GET /state) ...
// Script options: --categories=struct|array, --int-ids (post/user/blog ids as ints),
// --generator=TEXT (the home page's generator), --media-dir=DIR (uploaded files are written
// there).

#include "PythonServer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class TestBlogServer
{
public:
    explicit TestBlogServer(const QStringList& arguments = {});
    ~TestBlogServer();

    bool start();
    void stop() { m_server.stop(); }
    quint16 port() const { return m_server.port(); }
    QString baseAddress() const;  // "http://127.0.0.1:PORT"
    QString hostWithPort() const; // "127.0.0.1:PORT"
    QString errorText() const { return m_error.isEmpty() ? m_server.errorText() : m_error; }
    static QString scriptPath();
    // The server's recorded state (posts, deleted ids, uploads) as JSON, read over HTTP.
    QJsonObject state() const;
    // Starts the server once, then gives later users a fresh blog with their script options:
    // the rows of a test share one server instead of starting one each.
    bool startOrReset(const QStringList& arguments);

private:
    PythonServer m_server;
    QString m_error;
};
