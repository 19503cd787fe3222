#include "TMRTUploadBodyDevice.h"

#include <QCoreApplication>

TMRTUploadBodyDevice::TMRTUploadBodyDevice(QIODevice& source,
                                           std::function<bool(qint64, qint64)> progress,
                                           QObject* parent)
    : QIODevice(parent), m_source(source), m_progress(std::move(progress))
{
    open(QIODevice::ReadOnly);
}

qint64 TMRTUploadBodyDevice::size() const
{
    return m_source.size();
}

qint64 TMRTUploadBodyDevice::readData(char* data, qint64 maxSize)
{
    if (!m_cancelled && m_progress) {
        // The transport waits with user input held back; the Cancel click is taken here.
        // Socket notifiers stay excluded so that the transport is not re-entered mid-read.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (!m_progress(m_done, m_source.size()))
            m_cancelled = true;
    }
    if (m_cancelled) {
        setErrorString(tr("The upload was cancelled."));
        return -1;
    }
    const qint64 read = m_source.read(data, maxSize);
    if (read < 0)
        setErrorString(m_source.errorString());
    else
        m_done += read;
    return read;
}

qint64 TMRTUploadBodyDevice::writeData(const char*, qint64)
{
    return -1;
}
