#include "BlogUserInterface.h"

void BlogUserInterface::showPublisherList(TListClosed done)
{
    if (done)
        done(false);
}

void BlogUserInterface::uploadFileDialog(const QString&, TUploadClosed done)
{
    if (done)
        done(QString());
}

void BlogUserInterface::uploadFileList(const QStringList&, TUploadsClosed done)
{
    if (done)
        done(QStringList());
}
