#pragma once

// Runs tests/support/marlet_wordpress_peer.py: a real WordPress on 127.0.0.1 (the system's
// WordPress files, a MariaDB server and PHP's own web server, everything in a temporary folder),
// with an application password for its user. Start it once per test program: it takes seconds.
//
// Usage:
//   WordPressPeer wp;
//   QVERIFY2(wp.start(), qPrintable(wp.errorText()));
//   ... wp.home(), wp.user(), wp.appPassword() ...
//   wp.setXmlRpcBlocked(true); // xmlrpc.php answers 403 with a web page, as some hosts do
// The destructor ends the script, which ends everything it started and removes its folder.

#include <QProcess>
#include <QString>

class WordPressPeer
{
public:
    WordPressPeer() = default;
    ~WordPressPeer();

    bool start();
    void stop();
    QString errorText() const { return m_error; }

    QString home() const { return m_home; } // "http://127.0.0.1:PORT/"
    QString user() const { return m_user; }
    QString appPassword() const { return m_appPassword; }
    QString password() const { return m_password; } // the user's sign-in password
    QString xmlRpcAddress() const { return m_home + QStringLiteral("xmlrpc.php"); }
    void setXmlRpcBlocked(bool blocked) const;
    static QString scriptPath();

private:
    QProcess m_process;
    QString m_error;
    QString m_home;
    QString m_user;
    QString m_password;
    QString m_appPassword;
    QString m_folder;
};
