#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

// One interface a blog names in its service description.
struct RsdApi
{
    QString Name;
    QString ApiLink; // as written; check it with RsdReader::isWebAddress before following it
    QString BlogID;
    bool Preferred = false;
};

// The parts of a service description (RSD) that discovery uses: the first service's engine
// name, home page and interfaces in document order.
struct RsdDocument
{
    QString EngineName;
    QString HomePageLink;
    QList<RsdApi> Apis;
};

// Reads a service description with a streaming reader. The page limit allows millions of nested
// elements; a real description needs five levels, so anything deeper than kMaxDepth ends the read
// at once with MarletError, as do a document that is no well-formed XML and a deadline that
// passes. An empty document gives an empty result.
namespace RsdReader {

constexpr int kMaxDepth = 32;

RsdDocument read(const QByteArray& document,
                 const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// True for an absolute http or https address with a host: the only kind discovery follows
// (a description may name file:, javascript: or anything else).
bool isWebAddress(const QString& link);

} // namespace RsdReader
