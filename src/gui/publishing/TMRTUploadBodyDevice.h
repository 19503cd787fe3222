#pragma once

#include <QIODevice>

#include <functional>

// Read-only view of a request body file for a long upload: every read reports how far the
// body has gone and fails once the upload was cancelled, which ends the call with an error.
class TMRTUploadBodyDevice : public QIODevice
{
    Q_OBJECT

public:
    // `progress` receives the bytes read so far and the total; it returns false to cancel.
    TMRTUploadBodyDevice(QIODevice& source, std::function<bool(qint64, qint64)> progress,
                         QObject* parent = nullptr);

    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool cancelled() const { return m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QIODevice& m_source;
    std::function<bool(qint64, qint64)> m_progress;
    qint64 m_done = 0;
    bool m_cancelled = false;
};
