#pragma once

#include "XmlRpcValue.h"

#include <QByteArray>
#include <QDeadlineTimer>

// Reads an XML-RPC answer body into one result value.
// - A body without the letters "xml" is the fault 601 "Invalid payload received from xml-rpc
//   server".
// - A body with those letters but without a methodResponse element is not an XML-RPC answer
//   (an HTML page, say) and throws MarletError; so do an answer that ends before its elements
//   are closed, an encoding we cannot decode and containers nested deeper than kMaxDepth.
// - Tags are matched ignoring case; text is decoded by the declared encoding (UTF-8 when none)
//   and keeps every character; the predefined entities and character references are resolved;
//   CDATA sections are text, taken as written.
// - Whitespace-only text is ignored, so an empty string never produces a value; text directly
//   inside "value" is a string; empty-element tags, comments and processing instructions
//   are skipped; junk around the document (a server warning before the declaration) is ignored.
// - A struct result with a "faultCode" member becomes a fault.
// Malformed values (an int that is no number, a fault code that is no int, ...) throw
// MarletError. An answer without any value gives the kind None.
namespace XmlRpcReader {

// Deeper nesting than any blog answer needs; the limit keeps every walk over a value (its
// destruction included) far from the end of the stack.
constexpr int kMaxDepth = 256;

// Thrown when the deadline passes while the answer is read.
class DeadlineError : public std::exception
{
};

// The default has no deadline: a default QDeadlineTimer has expired already, which would make
// every large answer of a caller without a deadline fail.
XmlRpcValue read(const QByteArray& body,
                 const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// Date text with or without dashes: yyyymmddThh:mm:ss; anything after the seconds is ignored.
QDateTime parseDate(const QString& text);

} // namespace XmlRpcReader
