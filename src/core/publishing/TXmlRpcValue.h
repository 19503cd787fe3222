#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

// One XML-RPC value. Scalars, structs (ordered members, duplicate names allowed, looked up
// ignoring case) and arrays; fault and none exist only in results. Copies share their data.
// Reading a value as a kind it does not hold throws MarletError with the protocol's messages.
enum class TXmlRpcKind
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

class TXmlRpcValue
{
public:
    TXmlRpcValue(); // kind None
    TXmlRpcValue(const TXmlRpcValue& other);
    TXmlRpcValue(TXmlRpcValue&& other) noexcept;
    TXmlRpcValue& operator=(const TXmlRpcValue& other);
    TXmlRpcValue& operator=(TXmlRpcValue&& other) noexcept;
    ~TXmlRpcValue();

    static TXmlRpcValue fromInt(int value);
    static TXmlRpcValue fromBoolean(bool value);
    static TXmlRpcValue fromString(const QString& value);
    static TXmlRpcValue fromDouble(double value);
    static TXmlRpcValue fromDate(const QDateTime& value);
    // Base64 from text that is already encoded (as read from an answer).
    static TXmlRpcValue fromBase64Text(const QByteArray& encoded);
    // Base64 holding these raw bytes.
    static TXmlRpcValue fromBase64Data(const QByteArray& data);
    // Base64 holding the contents of a local file; the writer streams it, so a large file is
    // never held in memory as a whole.
    static TXmlRpcValue fromBase64File(const QString& path);
    static TXmlRpcValue makeStruct();
    static TXmlRpcValue makeArray();
    static TXmlRpcValue makeFault(int code, const QString& message);

    TXmlRpcKind kind() const;
    bool isNone() const { return kind() == TXmlRpcKind::None; }
    bool isString() const { return kind() == TXmlRpcKind::String; }
    bool isInt() const { return kind() == TXmlRpcKind::Int; }
    bool isBoolean() const { return kind() == TXmlRpcKind::Boolean; }
    bool isStruct() const { return kind() == TXmlRpcKind::Struct; }
    bool isArray() const { return kind() == TXmlRpcKind::Array; }
    bool isFault() const { return kind() == TXmlRpcKind::Fault; }
    static QString kindName(TXmlRpcKind kind);

    QString asString() const;
    int asInt() const;
    double asDouble() const;
    bool asBoolean() const;
    QDateTime asDate() const;
    QByteArray asBase64Text() const; // the encoded text (read from the file when file-backed)
    QByteArray asBase64Data() const; // the decoded bytes
    QString base64FilePath() const;  // empty unless file-backed

    // Struct members.
    void addMember(const QString& name, const TXmlRpcValue& value);
    qsizetype memberCount() const;
    QString memberName(qsizetype index) const;
    const TXmlRpcValue& memberValue(qsizetype index) const;
    // First member of that name, ignoring case; nullptr when absent.
    const TXmlRpcValue* findMember(const QString& name) const;
    // As findMember, but an absent member throws "Key [name] not found".
    const TXmlRpcValue& member(const QString& name) const;
    bool hasMember(const QString& name) const { return findMember(name) != nullptr; }

    // Array items.
    void append(const TXmlRpcValue& value);
    qsizetype count() const;
    const TXmlRpcValue& at(qsizetype index) const;

    // Fault.
    int faultCode() const;
    QString faultString() const;

private:
    struct Data;
    explicit TXmlRpcValue(TXmlRpcKind kind);
    QSharedDataPointer<Data> d;
};
