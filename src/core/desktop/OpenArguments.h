#pragma once

#include "DropInputs.h"

#include <QList>
#include <QString>
#include <QStringList>

class ContentPackage;
class ContentStore;

// Addresses and files given to Marlet on its command line (or handed over by a second start,
// as a browser's or file manager's "Open with" does) become WorkPad items, each as its drop
// would: an address a hyperlink item, an HTML file an HTML item titled after the page's <title>,
// a picture an image link item, a content package the item it holds, any other file an offer
// to upload it.
namespace OpenArguments {

// The drop one argument stands for. An argument is an http(s)/ftp address or an absolute file
// name (SecondStart::NormalizeArguments). Throws MarletError when the file cannot be read.
DropInputs InputsFor(const QString& argument);

struct OpenResult
{
    QList<int> Added;   // UniqueIDs of the WorkPad items made, in argument order
    QStringList Errors; // one message per argument that gave nothing
};

// Whether an argument is the answer of a browser sign-in on Marlet's own scheme
// ("marlet://wp-auth/callback?..."): it goes to the publisher wizard waiting for it, never into
// the WorkPad, and it carries a password, so it is never written to a log or a message.
bool isSignInAnswer(const QString& argument);

// The arguments without the sign-in answers, and the answers.
struct SplitArguments
{
    QStringList items;
    QStringList signInAnswers;
};
SplitArguments splitSignInAnswers(const QStringList& arguments);

// Adds one WorkPad item per argument, at the end of the list. A sign-in answer adds nothing and
// gives an error that does not repeat it.
OpenResult AddToWorkPad(ContentStore& store, const QStringList& arguments);

// Whether the file is a content package: its name ends in ".mcp" or its bytes begin as a
// package's do.
bool IsContentPackageFile(const QString& fileName);

// The text of an HTML document's <title>, entities decoded and white space folded; empty when
// it has none.
QString PageTitle(const QString& html);

// Copies each content package file into the packager's folder under a fresh name, as a drop
// onto the drop pad would save it; a file that is no readable package is left out. Returns one
// message per file left out.
QStringList CopyPackages(const ContentPackage& packager, const QStringList& files);

} // namespace OpenArguments
