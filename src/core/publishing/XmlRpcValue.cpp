/*
 * Implements XmlRpcValue as a handle to reference-counted Data that copies share. Each factory
 * sets the kind and fills only the Data fields that kind uses; every typed accessor checks the
 * kind first and throws MarletError on a mismatch. Through QSharedDataPointer, the non-const
 * addMember and append detach the data, so copies taken earlier keep their old content. The const
 * accessors read the shared data, and the references they return stay valid while the value they
 * come from lives unchanged.
 */
#include "XmlRpcValue.h"

#include "MarletError.h"

#include <QFile>

// One record serves all kinds; which fields mean anything depends on kind.
struct XmlRpcValue::Data : public QSharedData
{
    XmlRpcKind kind = XmlRpcKind::None;
    int intValue = 0; // int, boolean, fault code
    double doubleValue = 0;
    QString text; // string, fault message, file path of file-backed base64
    QDateTime date;
    // Filled only for in-memory base64. For a file-backed value, text holds the path and this
    // stays empty.
    QByteArray base64; // encoded text
    // Struct member names, parallel to items, so names[i] belongs to items[i]; arrays leave this
    // empty.
    QList<QString> names;
    QList<XmlRpcValue> items; // struct member values or array items
};

namespace {

// A function-local static None returned by at() for indices out of range, so the reference it
// gives out stays valid.
const XmlRpcValue& noneValue()
{
    static const XmlRpcValue none;
    return none;
}

// [[noreturn]] lets the accessors below go on without a return after the kind check.
[[noreturn]] void wrongKind(const char* kindText)
{
    throw MarletError(QStringLiteral("Item is not a %1 type").arg(QLatin1String(kindText)));
}

} // namespace

// Every value, None included, allocates its own Data.
XmlRpcValue::XmlRpcValue() : d(new Data) {}
XmlRpcValue::XmlRpcValue(XmlRpcKind kind) : d(new Data)
{
    d->kind = kind;
}
// Defaulted here, where Data is complete, because QSharedDataPointer<Data> needs the full type to
// copy and delete it.
XmlRpcValue::XmlRpcValue(const XmlRpcValue& other) = default;
XmlRpcValue::XmlRpcValue(XmlRpcValue&& other) noexcept = default;
XmlRpcValue& XmlRpcValue::operator=(const XmlRpcValue& other) = default;
XmlRpcValue& XmlRpcValue::operator=(XmlRpcValue&& other) noexcept = default;
XmlRpcValue::~XmlRpcValue() = default;

XmlRpcValue XmlRpcValue::fromInt(int value)
{
    XmlRpcValue v(XmlRpcKind::Int);
    v.d->intValue = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromBoolean(bool value)
{
    XmlRpcValue v(XmlRpcKind::Boolean);
    // Stored as 1 or 0 in the int field; asBoolean reads any non-zero value as true.
    v.d->intValue = value ? 1 : 0;
    return v;
}

XmlRpcValue XmlRpcValue::fromString(const QString& value)
{
    XmlRpcValue v(XmlRpcKind::String);
    v.d->text = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromDouble(double value)
{
    XmlRpcValue v(XmlRpcKind::Double);
    v.d->doubleValue = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromDate(const QDateTime& value)
{
    XmlRpcValue v(XmlRpcKind::Date);
    v.d->date = value;
    return v;
}

XmlRpcValue XmlRpcValue::fromBase64Text(const QByteArray& encoded)
{
    XmlRpcValue v(XmlRpcKind::Base64);
    v.d->base64 = encoded;
    return v;
}

XmlRpcValue XmlRpcValue::fromBase64Data(const QByteArray& data)
{
    // Encoded once here; asBase64Data decodes it again on each call.
    return fromBase64Text(data.toBase64());
}

XmlRpcValue XmlRpcValue::fromBase64File(const QString& path)
{
    XmlRpcValue v(XmlRpcKind::Base64);
    // The path in text is what marks the value as file-backed. With an empty path, the value acts
    // as empty in-memory base64.
    v.d->text = path;
    return v;
}

XmlRpcValue XmlRpcValue::makeStruct()
{
    return XmlRpcValue(XmlRpcKind::Struct);
}

XmlRpcValue XmlRpcValue::makeArray()
{
    return XmlRpcValue(XmlRpcKind::Array);
}

XmlRpcValue XmlRpcValue::makeFault(int code, const QString& message)
{
    XmlRpcValue v(XmlRpcKind::Fault);
    v.d->intValue = code;
    v.d->text = message;
    return v;
}

XmlRpcKind XmlRpcValue::kind() const
{
    return d->kind;
}

QString XmlRpcValue::kindName(XmlRpcKind kind)
{
    switch (kind) {
    case XmlRpcKind::None:
        return QStringLiteral("none");
    case XmlRpcKind::Int:
        return QStringLiteral("int");
    case XmlRpcKind::Boolean:
        return QStringLiteral("boolean");
    case XmlRpcKind::String:
        return QStringLiteral("string");
    case XmlRpcKind::Double:
        return QStringLiteral("double");
    case XmlRpcKind::Date:
        return QStringLiteral("date");
    case XmlRpcKind::Base64:
        return QStringLiteral("base64");
    case XmlRpcKind::Struct:
        return QStringLiteral("struct");
    case XmlRpcKind::Array:
        return QStringLiteral("array");
    case XmlRpcKind::Fault:
        return QStringLiteral("fault");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString XmlRpcValue::asString() const
{
    if (d->kind != XmlRpcKind::String)
        wrongKind("string");
    return d->text;
}

int XmlRpcValue::asInt() const
{
    if (d->kind != XmlRpcKind::Int)
        wrongKind("integer");
    return d->intValue;
}

double XmlRpcValue::asDouble() const
{
    if (d->kind != XmlRpcKind::Double)
        wrongKind("double");
    return d->doubleValue;
}

bool XmlRpcValue::asBoolean() const
{
    if (d->kind != XmlRpcKind::Boolean)
        wrongKind("boolean");
    return d->intValue != 0;
}

QDateTime XmlRpcValue::asDate() const
{
    if (d->kind != XmlRpcKind::Date)
        wrongKind("date");
    return d->date;
}

QByteArray XmlRpcValue::asBase64Text() const
{
    if (d->kind != XmlRpcKind::Base64)
        wrongKind("base64");
    // File-backed content is read whole and encoded on every call, unlike the request writer,
    // which streams it.
    if (d->text.isEmpty())
        return d->base64;
    QFile file(d->text);
    if (!file.open(QIODevice::ReadOnly))
        throw MarletError(
            QStringLiteral("Cannot open file %1: %2").arg(d->text, file.errorString()));
    return file.readAll().toBase64();
}

QByteArray XmlRpcValue::asBase64Data() const
{
    return QByteArray::fromBase64(asBase64Text());
}

QString XmlRpcValue::base64FilePath() const
{
    return d->kind == XmlRpcKind::Base64 ? d->text : QString();
}

void XmlRpcValue::addMember(const QString& name, const XmlRpcValue& value)
{
    if (d->kind != XmlRpcKind::Struct)
        wrongKind("struct");
    d->names.append(name);
    d->items.append(value);
}

qsizetype XmlRpcValue::memberCount() const
{
    if (d->kind != XmlRpcKind::Struct)
        wrongKind("struct");
    return d->names.size();
}

QString XmlRpcValue::memberName(qsizetype index) const
{
    if (d->kind != XmlRpcKind::Struct)
        wrongKind("struct");
    // Unlike at(), there is no range check here: the index must be below memberCount().
    return d->names.at(index);
}

const XmlRpcValue& XmlRpcValue::memberValue(qsizetype index) const
{
    if (d->kind != XmlRpcKind::Struct)
        wrongKind("struct");
    return d->items.at(index);
}

const XmlRpcValue* XmlRpcValue::findMember(const QString& name) const
{
    if (d->kind != XmlRpcKind::Struct)
        wrongKind("struct");
    // Linear search in which the first match wins among duplicates. For example, with members
    // "Title" then "title", a lookup of "TITLE" returns the first.
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return &d->items.at(i);
    }
    return nullptr;
}

const XmlRpcValue& XmlRpcValue::member(const QString& name) const
{
    if (const XmlRpcValue* v = findMember(name))
        return *v;
    throw MarletError(QStringLiteral("Key [%1] not found").arg(name));
}

void XmlRpcValue::append(const XmlRpcValue& value)
{
    if (d->kind != XmlRpcKind::Array)
        wrongKind("array");
    d->items.append(value);
}

qsizetype XmlRpcValue::count() const
{
    if (d->kind != XmlRpcKind::Array)
        wrongKind("array");
    return d->items.size();
}

const XmlRpcValue& XmlRpcValue::at(qsizetype index) const
{
    if (d->kind != XmlRpcKind::Array)
        wrongKind("array");
    // Out-of-range indices, negative ones included, give the shared None rather than throwing.
    if (index < 0 || index >= d->items.size())
        return noneValue();
    return d->items.at(index);
}

int XmlRpcValue::faultCode() const
{
    // Faults use their own message, not the wrongKind one.
    if (d->kind != XmlRpcKind::Fault)
        throw MarletError(QStringLiteral("Item is not an error type"));
    return d->intValue;
}

QString XmlRpcValue::faultString() const
{
    if (d->kind != XmlRpcKind::Fault)
        throw MarletError(QStringLiteral("Item is not an error type"));
    return d->text;
}
