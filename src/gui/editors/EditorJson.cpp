/*
 * Converts between the application's alignment, justify, colour and table types and the strings
 * and JSON objects the page script uses. The writers emit every field, with default alignments and
 * invalid colours as empty strings. The readers take a map from the page and fall back to the
 * default value for unknown names. A missing number reads as 0 and a missing flag as false, not as
 * the struct's own default.
 */
#include "EditorJson.h"

#include <QRegularExpression>

namespace {

QString hAlignName(HorizontalAlign a)
{
    switch (a) {
    case HorizontalAlign::haLeft:
        return QStringLiteral("left");
    case HorizontalAlign::haRight:
        return QStringLiteral("right");
    case HorizontalAlign::haCenter:
        return QStringLiteral("center");
    case HorizontalAlign::haDefault:
        break;
    }
    // haDefault gives an empty string, which hAlignFromName reads back as haDefault, so the
    // default round-trips.
    return {};
}

HorizontalAlign hAlignFromName(const QString& s)
{
    if (s == QLatin1String("left"))
        return HorizontalAlign::haLeft;
    if (s == QLatin1String("right"))
        return HorizontalAlign::haRight;
    // Both center and middle read as centred; vAlignFromName accepts the same pair, so either
    // spelling maps to the centre of its axis.
    if (s == QLatin1String("center") || s == QLatin1String("middle"))
        return HorizontalAlign::haCenter;
    return HorizontalAlign::haDefault;
}

QString vAlignName(VerticalAlign a)
{
    switch (a) {
    case VerticalAlign::haTop:
        return QStringLiteral("top");
    case VerticalAlign::haMiddle:
        return QStringLiteral("middle");
    case VerticalAlign::haBottom:
        return QStringLiteral("bottom");
    case VerticalAlign::haBaseline:
        return QStringLiteral("baseline");
    case VerticalAlign::haVDefault:
        break;
    }
    return {};
}

VerticalAlign vAlignFromName(const QString& s)
{
    if (s == QLatin1String("top"))
        return VerticalAlign::haTop;
    if (s == QLatin1String("middle") || s == QLatin1String("center"))
        return VerticalAlign::haMiddle;
    if (s == QLatin1String("bottom"))
        return VerticalAlign::haBottom;
    if (s == QLatin1String("baseline"))
        return VerticalAlign::haBaseline;
    return VerticalAlign::haVDefault;
}

} // namespace

namespace EditorJson {

QString justifyName(Justify value)
{
    switch (value) {
    case Justify::JustifyLeft:
        return QStringLiteral("left");
    case Justify::JustifyCenter:
        return QStringLiteral("center");
    case Justify::JustifyRight:
        return QStringLiteral("right");
    case Justify::JustifyFull:
        return QStringLiteral("full");
    case Justify::JustifyNone:
        break;
    }
    // JustifyNone is written as none rather than empty; justifyFromName maps none, like any
    // unknown name, back to JustifyNone.
    return QStringLiteral("none");
}

Justify justifyFromName(const QString& name)
{
    if (name == QLatin1String("left"))
        return Justify::JustifyLeft;
    if (name == QLatin1String("center"))
        return Justify::JustifyCenter;
    if (name == QLatin1String("right"))
        return Justify::JustifyRight;
    if (name == QLatin1String("full"))
        return Justify::JustifyFull;
    return Justify::JustifyNone;
}

QString colorText(const QColor& color)
{
    // HexRgb drops alpha, so a half-transparent red is written as #ff0000.
    return color.isValid() ? color.name(QColor::HexRgb) : QString();
}

QColor colorFrom(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The engine answers rgb(r, g, b).
    static const QRegularExpression rgb(QStringLiteral("^rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)"));
    // Only the first three numbers are read and alpha is ignored: rgba(255, 0, 0, 0.5) gives
    // opaque red. Percentages or decimals fail the match and fall through to fromString.
    const auto m = rgb.match(t);
    if (m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Names and hex forms such as #ff0000 are parsed here; text that cannot be parsed gives an
    // invalid colour, which means no colour.
    return QColor::fromString(t);
}

// The keys are the page's spelling and tableAttrsFrom reads the same keys back, so renaming one
// means changing both sides and the page script together.
QJsonObject tableAttrs(const TableAttrs& t)
{
    return QJsonObject{
        {QStringLiteral("width"), t.Width},
        {QStringLiteral("widthInPercent"), t.WidthInPercent},
        {QStringLiteral("align"), hAlignName(t.Align)},
        {QStringLiteral("borderSize"), t.BorderSize},
        {QStringLiteral("borderColor"), colorText(t.BorderColor)},
        {QStringLiteral("bgColor"), colorText(t.BgColor)},
        {QStringLiteral("background"), t.Background},
        {QStringLiteral("cellSpacing"), t.CellSpacing},
        {QStringLiteral("cellPadding"), t.CellPadding},
    };
}

QJsonObject cellAttrs(const TableCellAttrs& c)
{
    return QJsonObject{
        {QStringLiteral("align"), hAlignName(c.Align)},
        {QStringLiteral("vAlign"), vAlignName(c.VAlign)},
        {QStringLiteral("noWrap"), c.NoWrap},
        {QStringLiteral("borderColor"), colorText(c.BorderColor)},
        {QStringLiteral("bgColor"), colorText(c.BgColor)},
        {QStringLiteral("background"), c.Background},
    };
}

TableAttrs tableAttrsFrom(const QVariantMap& t)
{
    TableAttrs a;
    // Example: an answer with "width": "50" gives Width 50, since toInt converts numeric strings;
    // an answer without width gives 0, not 75.
    a.Width = t.value(QStringLiteral("width")).toInt();
    a.WidthInPercent = t.value(QStringLiteral("widthInPercent")).toBool();
    a.Align = hAlignFromName(t.value(QStringLiteral("align")).toString());
    a.BorderSize = t.value(QStringLiteral("borderSize")).toInt();
    a.BorderColor = colorFrom(t.value(QStringLiteral("borderColor")).toString());
    a.BgColor = colorFrom(t.value(QStringLiteral("bgColor")).toString());
    a.Background = t.value(QStringLiteral("background")).toString();
    a.CellSpacing = t.value(QStringLiteral("cellSpacing")).toInt();
    a.CellPadding = t.value(QStringLiteral("cellPadding")).toInt();
    return a;
}

TableCellAttrs cellAttrsFrom(const QVariantMap& c)
{
    TableCellAttrs a;
    // A cell with no align keys reads as haDefault and haVDefault, which cellAttrs writes back as
    // empty strings.
    a.Align = hAlignFromName(c.value(QStringLiteral("align")).toString());
    a.VAlign = vAlignFromName(c.value(QStringLiteral("vAlign")).toString());
    a.NoWrap = c.value(QStringLiteral("noWrap")).toBool();
    a.BorderColor = colorFrom(c.value(QStringLiteral("borderColor")).toString());
    a.BgColor = colorFrom(c.value(QStringLiteral("bgColor")).toString());
    a.Background = c.value(QStringLiteral("background")).toString();
    return a;
}

} // namespace EditorJson
