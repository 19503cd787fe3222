#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Splits a delimited text (category lists: "," and '"') into its pieces. A piece in quote
// characters may hold the delimiter; a doubled quote inside stands for one. Control
// characters around pieces are skipped.
void SplitDelimited(QStringList& list, const QString& text, QChar delimiter, QChar quote);
QStringList SplitDelimited(const QString& text, QChar delimiter = QLatin1Char(','),
                           QChar quote = QLatin1Char('"'));
