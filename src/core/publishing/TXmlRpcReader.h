#pragma once

#include "TXmlRpcValue.h"

#include <QByteArray>

// Reads an XML-RPC answer body into one result value.
// - A body without the letters "xml" is the fault 601 "Invalid payload received from xml-rpc
//   server".
// - Tags are matched ignoring case; text is decoded by the declared encoding (UTF-8 when none)
//   and keeps every character; the predefined entities and character references are resolved.
// - Whitespace-only text is ignored, so an empty string never produces a value; text directly
//   inside "value" is a string; empty-element tags, CDATA, comments and processing instructions
//   are skipped; junk around the document (a server warning before the declaration) is ignored.
// - A struct result with a "faultCode" member becomes a fault.
// Malformed values (an int that is no number, a fault code that is no int, ...) throw
// EMarletError. An answer without any value gives the kind None.
namespace TXmlRpcReader {

TXmlRpcValue read(const QByteArray& body);

// Date text with or without dashes: yyyymmddThh:mm:ss; anything after the seconds is ignored.
QDateTime parseDate(const QString& text);

} // namespace TXmlRpcReader
