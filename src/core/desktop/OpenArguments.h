#pragma once

#include "DropInputs.h"

#include <QList>
#include <QString>
#include <QStringList>

class ContentStore;

// Addresses and files given to Marlet on its command line (or handed over by a second start,
// as a browser's or file manager's "Open with" does) become WorkPad items, each as its drop
// would: an address a hyperlink item, an HTML file an HTML item, a picture an image link item,
// any other file an offer to upload it.
namespace OpenArguments {

// The drop one argument stands for. An argument is an http(s)/ftp address or an absolute file
// name (SecondStart::NormalizeArguments). Throws MarletError when the file cannot be read.
DropInputs InputsFor(const QString& argument);

struct OpenResult
{
    QList<int> Added;   // UniqueIDs of the WorkPad items made, in argument order
    QStringList Errors; // one message per argument that gave nothing
};

// Adds one WorkPad item per argument, at the end of the list.
OpenResult AddToWorkPad(ContentStore& store, const QStringList& arguments);

} // namespace OpenArguments
