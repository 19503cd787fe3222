/*
 * Defaults for interfaces without these windows: each runs a non-null continuation at once with
 * false or empty answers.
 */
#include "BlogUserInterface.h"

void BlogUserInterface::showPublisherList(ListClosed done)
{
    if (done)
        done(false);
}

void BlogUserInterface::uploadFileDialog(const QString&, UploadClosed done)
{
    if (done)
        done(QString());
}

void BlogUserInterface::uploadFileList(const QStringList&, UploadsClosed done)
{
    if (done)
        done(QStringList());
}
