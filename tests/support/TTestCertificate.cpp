#include "TTestCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

TTestCertificate::TTestCertificate()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   keyFile(), QStringLiteral("-out"), certificateFile(), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished also returns false when openssl could not be started at all, and
    // errorString() then says why.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(openssl.readAllStandardError()) + openssl.errorString();
        return;
    }
    // A zero exit alone is not taken as success: both PEM files must be there.
    m_valid = QFile::exists(certificateFile()) && QFile::exists(keyFile());
}

QString TTestCertificate::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QString TTestCertificate::keyFile() const
{
    return m_dir.filePath(QStringLiteral("key.pem"));
}

void TTestCertificate::trust() const
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(certificateFile()));
    QSslConfiguration::setDefaultConfiguration(config);
}
