/*
 * Holds one XML-RPC value as a kind tag plus a shared Data record, with only the fields that kind
 * uses filled in. The factory functions set the kind and one field. The typed readers check the
 * kind first and throw MarletError through wrongKind when it differs. A struct keeps names and
 * values in two parallel lists indexed alike, an array uses the items list alone, and a fault
 * reuses intValue and text. Data sits behind QSharedDataPointer, so copies share one record until
 * a non-const member writes through d, which first detaches the writer's copy.
 */
#include "TXmlRpcValue.h"

#include "MarletError.h"

#include <QFile>

// The record shared by a value and its copies; fields the kind does not use keep their defaults.
struct TXmlRpcValue::Data : public QSharedData
{
    TXmlRpcKind kind = TXmlRpcKind::None;
    int intValue = 0; // int, boolean, fault code
    double doubleValue = 0;
    QString text; // string, fault message, file path of file-backed base64
    QDateTime date;
    QByteArray base64; // encoded text
    // Struct member names, parallel to items: names[i] is the name of items[i]. Stays empty for
    // arrays.
    QList<QString> names;
    QList<TXmlRpcValue> items; // struct member values or array items
};

namespace {

// The None value that at() hands out for an index outside the array. It is a function-local
// static, built once on first use and returned by reference.
const TXmlRpcValue& noneValue()
{
    static const TXmlRpcValue none;
    return none;
}

// The common failure of the typed readers; kindText is the word in the message, so asString on an
// int gives "Item is not a string type".
[[noreturn]] void wrongKind(const char* kindText)
{
    throw MarletError(QStringLiteral("Item is not a %1 type").arg(QLatin1String(kindText)));
}

} // namespace

TXmlRpcValue::TXmlRpcValue() : d(new Data) {}
// Private; the factories call it and then fill the one field their kind needs.
TXmlRpcValue::TXmlRpcValue(TXmlRpcKind kind) : d(new Data)
{
    d->kind = kind;
}
TXmlRpcValue::TXmlRpcValue(const TXmlRpcValue& other) = default;
TXmlRpcValue::TXmlRpcValue(TXmlRpcValue&& other) noexcept = default;
TXmlRpcValue& TXmlRpcValue::operator=(const TXmlRpcValue& other) = default;
TXmlRpcValue& TXmlRpcValue::operator=(TXmlRpcValue&& other) noexcept = default;
TXmlRpcValue::~TXmlRpcValue() = default;

TXmlRpcValue TXmlRpcValue::fromInt(int value)
{
    TXmlRpcValue v(TXmlRpcKind::Int);
    v.d->intValue = value;
    return v;
}

TXmlRpcValue TXmlRpcValue::fromBoolean(bool value)
{
    TXmlRpcValue v(TXmlRpcKind::Boolean);
    v.d->intValue = value ? 1 : 0;
    return v;
}

TXmlRpcValue TXmlRpcValue::fromString(const QString& value)
{
    TXmlRpcValue v(TXmlRpcKind::String);
    v.d->text = value;
    return v;
}

TXmlRpcValue TXmlRpcValue::fromDouble(double value)
{
    TXmlRpcValue v(TXmlRpcKind::Double);
    v.d->doubleValue = value;
    return v;
}

TXmlRpcValue TXmlRpcValue::fromDate(const QDateTime& value)
{
    TXmlRpcValue v(TXmlRpcKind::Date);
    v.d->date = value;
    return v;
}

TXmlRpcValue TXmlRpcValue::fromBase64Text(const QByteArray& encoded)
{
    TXmlRpcValue v(TXmlRpcKind::Base64);
    v.d->base64 = encoded;
    return v;
}

// Encodes at once, so the value holds only Base64 text, and asBase64Data decodes it again on each
// call.
TXmlRpcValue TXmlRpcValue::fromBase64Data(const QByteArray& data)
{
    return fromBase64Text(data.toBase64());
}

// Stores only the path; the file is not opened here. A non-empty text is what asBase64Text takes
// as the mark of a file-backed value.
TXmlRpcValue TXmlRpcValue::fromBase64File(const QString& path)
{
    TXmlRpcValue v(TXmlRpcKind::Base64);
    v.d->text = path;
    return v;
}

TXmlRpcValue TXmlRpcValue::makeStruct()
{
    return TXmlRpcValue(TXmlRpcKind::Struct);
}

TXmlRpcValue TXmlRpcValue::makeArray()
{
    return TXmlRpcValue(TXmlRpcKind::Array);
}

// A fault reuses intValue for the code and text for the message, which faultCode and faultString
// read back.
TXmlRpcValue TXmlRpcValue::makeFault(int code, const QString& message)
{
    TXmlRpcValue v(TXmlRpcKind::Fault);
    v.d->intValue = code;
    v.d->text = message;
    return v;
}

TXmlRpcKind TXmlRpcValue::kind() const
{
    return d->kind;
}

// A value outside the enumeration falls through to an empty string.
QString TXmlRpcValue::kindName(TXmlRpcKind kind)
{
    switch (kind) {
    case TXmlRpcKind::None:
        return QStringLiteral("none");
    case TXmlRpcKind::Int:
        return QStringLiteral("int");
    case TXmlRpcKind::Boolean:
        return QStringLiteral("boolean");
    case TXmlRpcKind::String:
        return QStringLiteral("string");
    case TXmlRpcKind::Double:
        return QStringLiteral("double");
    case TXmlRpcKind::Date:
        return QStringLiteral("date");
    case TXmlRpcKind::Base64:
        return QStringLiteral("base64");
    case TXmlRpcKind::Struct:
        return QStringLiteral("struct");
    case TXmlRpcKind::Array:
        return QStringLiteral("array");
    case TXmlRpcKind::Fault:
        return QStringLiteral("fault");
    }
    return QString();
}

QString TXmlRpcValue::asString() const
{
    if (d->kind != TXmlRpcKind::String)
        wrongKind("string");
    return d->text;
}

int TXmlRpcValue::asInt() const
{
    if (d->kind != TXmlRpcKind::Int)
        wrongKind("integer");
    return d->intValue;
}

double TXmlRpcValue::asDouble() const
{
    if (d->kind != TXmlRpcKind::Double)
        wrongKind("double");
    return d->doubleValue;
}

bool TXmlRpcValue::asBoolean() const
{
    if (d->kind != TXmlRpcKind::Boolean)
        wrongKind("boolean");
    return d->intValue != 0;
}

QDateTime TXmlRpcValue::asDate() const
{
    if (d->kind != TXmlRpcKind::Date)
        wrongKind("date");
    return d->date;
}

// A file-backed value is read in full and encoded on every call, and a file that cannot be opened
// throws with the path and the error text. Otherwise the stored encoded text is returned
// unchanged.
QByteArray TXmlRpcValue::asBase64Text() const
{
    if (d->kind != TXmlRpcKind::Base64)
        wrongKind("base64");
    if (d->text.isEmpty())
        return d->base64;
    QFile file(d->text);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(
            QStringLiteral("Cannot open file %1: %2").arg(d->text, file.errorString()));
    return file.readAll().toBase64();
}

// Decodes whatever asBase64Text gives, so the kind check happens there and a file-backed value
// yields the file's bytes.
QByteArray TXmlRpcValue::asBase64Data() const
{
    return QByteArray::fromBase64(asBase64Text());
}

// Non-empty only for a value made by fromBase64File; other kinds give an empty string instead of
// throwing.
QString TXmlRpcValue::base64FilePath() const
{
    return d->kind == TXmlRpcKind::Base64 ? d->text : QString();
}

// Writing through d detaches first, so adding to a copy leaves the value it was copied from
// unchanged. Names are not checked: a second "title" is appended, not merged.
void TXmlRpcValue::addMember(const QString& name, const TXmlRpcValue& value)
{
    if (d->kind != TXmlRpcKind::Struct)
        wrongKind("struct");
    d->names.append(name);
    d->items.append(value);
}

qsizetype TXmlRpcValue::memberCount() const
{
    if (d->kind != TXmlRpcKind::Struct)
        wrongKind("struct");
    return d->names.size();
}

// index must lie in 0 .. memberCount()-1; unlike at(), there is no None fallback here.
QString TXmlRpcValue::memberName(qsizetype index) const
{
    if (d->kind != TXmlRpcKind::Struct)
        wrongKind("struct");
    return d->names.at(index);
}

// The reference points into this value's own list and stays valid while the value lives and
// nothing is added to it.
const TXmlRpcValue& TXmlRpcValue::memberValue(qsizetype index) const
{
    if (d->kind != TXmlRpcKind::Struct)
        wrongKind("struct");
    return d->items.at(index);
}

// A linear scan where the first case-insensitive match wins. With members "Title" and "title",
// findMember("TITLE") returns the first, and the second is reachable only by index.
const TXmlRpcValue* TXmlRpcValue::findMember(const QString& name) const
{
    if (d->kind != TXmlRpcKind::Struct)
        wrongKind("struct");
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return &d->items.at(i);
    }
    return nullptr;
}

const TXmlRpcValue& TXmlRpcValue::member(const QString& name) const
{
    if (const TXmlRpcValue* v = findMember(name))
        return *v;
    throw MarletError(QStringLiteral("Key [%1] not found").arg(name));
}

void TXmlRpcValue::append(const TXmlRpcValue& value)
{
    if (d->kind != TXmlRpcKind::Array)
        wrongKind("array");
    d->items.append(value);
}

qsizetype TXmlRpcValue::count() const
{
    if (d->kind != TXmlRpcKind::Array)
        wrongKind("array");
    return d->items.size();
}

// Any out-of-range index, negative included, gives the shared None value instead of throwing, so
// callers can test isNone() on a missing item.
const TXmlRpcValue& TXmlRpcValue::at(qsizetype index) const
{
    if (d->kind != TXmlRpcKind::Array)
        wrongKind("array");
    if (index < 0 || index >= d->items.size())
        return noneValue();
    return d->items.at(index);
}

// Uses its own message, not wrongKind's, for every kind other than Fault.
int TXmlRpcValue::faultCode() const
{
    if (d->kind != TXmlRpcKind::Fault)
        throw MarletError(QStringLiteral("Item is not an error type"));
    return d->intValue;
}

QString TXmlRpcValue::faultString() const
{
    if (d->kind != TXmlRpcKind::Fault)
        throw MarletError(QStringLiteral("Item is not an error type"));
    return d->text;
}
