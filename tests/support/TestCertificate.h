#pragma once

// A self-signed TLS certificate for 127.0.0.1, made at test time with the openssl command in a
// temporary folder. trust() adds it to the process's default TLS configuration so that our
// clients (which verify peers) accept a test server using it.
//
// Usage:
//   TestCertificate cert;
//   if (!cert.isValid()) QSKIP("openssl is not available");
//   cert.trust();
//   TestHttpServer server; QVERIFY(server.listenTls(cert.certificateFile(), cert.keyFile()));

#include <QString>
#include <QTemporaryDir>

class TestCertificate
{
public:
    TestCertificate();
    bool isValid() const { return m_valid; }
    QString certificateFile() const;
    QString keyFile() const;
    QString errorText() const { return m_error; }
    void trust() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};
