// The values the editor's page script and the application exchange, in the page's spelling:
// alignment names, colours as the engine writes them, and the attributes of tables and cells.
#pragma once

#include "EditorTypes.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace EditorJson {

QString justifyName(Justify value);
Justify justifyFromName(const QString& name);
// An invalid colour is "" (no colour); the engine's rgb(r, g, b) and colour names are read.
QString colorText(const QColor& color);
QColor colorFrom(const QString& text);

QJsonObject tableAttrs(const TableAttrs& attrs);
QJsonObject cellAttrs(const TableCellAttrs& attrs);
// Read from the page's tableInfo answer ("table" and "cell").
TableAttrs tableAttrsFrom(const QVariantMap& table);
TableCellAttrs cellAttrsFrom(const QVariantMap& cell);

} // namespace EditorJson
