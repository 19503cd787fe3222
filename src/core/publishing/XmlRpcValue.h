#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

// One XML-RPC value. Scalars, structs (ordered members, duplicate names allowed, looked up
// ignoring case) and arrays; fault and none exist only in results. Copies share their data.
// Reading a value as a kind it does not hold throws MarletError with the protocol's messages.
enum class XmlRpcKind
{
    None,
    Int,
    Boolean,
    String,
    Double,
    Date,
    Base64,
    Struct,
    Array,
    Fault
};

class XmlRpcValue
{
public:
    XmlRpcValue(); // kind None
    XmlRpcValue(const XmlRpcValue& other);
    XmlRpcValue(XmlRpcValue&& other) noexcept;
    XmlRpcValue& operator=(const XmlRpcValue& other);
    XmlRpcValue& operator=(XmlRpcValue&& other) noexcept;
    ~XmlRpcValue();

    static XmlRpcValue fromInt(int value);
    static XmlRpcValue fromBoolean(bool value);
    static XmlRpcValue fromString(const QString& value);
    static XmlRpcValue fromDouble(double value);
    static XmlRpcValue fromDate(const QDateTime& value);
    // Base64 from text that is already encoded (as read from an answer).
    static XmlRpcValue fromBase64Text(const QByteArray& encoded);
    // Base64 holding these raw bytes.
    static XmlRpcValue fromBase64Data(const QByteArray& data);
    // Base64 holding the contents of a local file; the writer streams it, so a large file is
    // never held in memory as a whole.
    static XmlRpcValue fromBase64File(const QString& path);
    static XmlRpcValue makeStruct();
    static XmlRpcValue makeArray();
    static XmlRpcValue makeFault(int code, const QString& message);

    XmlRpcKind kind() const;
    bool isNone() const { return kind() == XmlRpcKind::None; }
    bool isString() const { return kind() == XmlRpcKind::String; }
    bool isInt() const { return kind() == XmlRpcKind::Int; }
    bool isBoolean() const { return kind() == XmlRpcKind::Boolean; }
    bool isStruct() const { return kind() == XmlRpcKind::Struct; }
    bool isArray() const { return kind() == XmlRpcKind::Array; }
    bool isFault() const { return kind() == XmlRpcKind::Fault; }
    static QString kindName(XmlRpcKind kind);

    QString asString() const;
    int asInt() const;
    double asDouble() const;
    bool asBoolean() const;
    QDateTime asDate() const;
    QByteArray asBase64Text() const; // the encoded text (read from the file when file-backed)
    QByteArray asBase64Data() const; // the decoded bytes
    QString base64FilePath() const;  // empty unless file-backed

    // Struct members.
    void addMember(const QString& name, const XmlRpcValue& value);
    qsizetype memberCount() const;
    QString memberName(qsizetype index) const;
    const XmlRpcValue& memberValue(qsizetype index) const;
    // First member of that name, ignoring case; nullptr when absent.
    const XmlRpcValue* findMember(const QString& name) const;
    // As findMember, but an absent member throws "Key [name] not found".
    const XmlRpcValue& member(const QString& name) const;
    bool hasMember(const QString& name) const { return findMember(name) != nullptr; }

    // Array items.
    void append(const XmlRpcValue& value);
    qsizetype count() const;
    const XmlRpcValue& at(qsizetype index) const;

    // Fault.
    int faultCode() const;
    QString faultString() const;

private:
    struct Data;
    explicit XmlRpcValue(XmlRpcKind kind);
    QSharedDataPointer<Data> d;
};
