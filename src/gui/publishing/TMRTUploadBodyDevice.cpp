#include "TMRTUploadBodyDevice.h"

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

bool TMRTUploadBodyDevice::seek(qint64 pos)
{
    if (!m_source.seek(pos))
        return false;
    m_done = pos;
    return QIODevice::seek(pos);
}

qint64 TMRTUploadBodyDevice::readData(char* data, qint64 maxSize)
{
    // No events are handled here: the transport is in the middle of sending, and a nested
    // send would put the body's pieces out of order.
    if (!m_cancelled && m_progress && !m_progress(m_done, m_source.size()))
        m_cancelled = true;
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
