#pragma once

#include "XmlRpcValue.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

// One XML-RPC call: the remote method and its ordered parameters, written as the request body
// with the exact line layout blog servers have always received from us (CR LF line ends, the
// blank lines between parts, fixed indentation) and encoded as UTF-8.
class XmlRpcRequest
{
public:
    explicit XmlRpcRequest(const QString& methodName);

    const QString& methodName() const { return m_method; }
    const QList<XmlRpcValue>& params() const { return m_params; }
    void addParam(const XmlRpcValue& value);
    void addString(const QString& value) { addParam(XmlRpcValue::fromString(value)); }
    void addInt(int value) { addParam(XmlRpcValue::fromInt(value)); }
    void addBoolean(bool value) { addParam(XmlRpcValue::fromBoolean(value)); }

    // True when a parameter carries a file-backed base64 value (the body is then best streamed).
    bool hasFileContent() const;
    // The whole body in memory.
    QByteArray toBytes() const;
    // Writes the body to `out`; file-backed base64 is encoded chunk by chunk. Throws
    // MarletError when a file cannot be read or the device refuses the data.
    void write(QIODevice& out) const;

    // "&", "<", ">", '"' and "'" as entities, the ampersand first.
    static QString escape(const QString& text);

private:
    QString m_method;
    QList<XmlRpcValue> m_params;
};
