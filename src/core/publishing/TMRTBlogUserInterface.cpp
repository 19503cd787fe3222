/*
 * Answers each callback dialog at once with nothing chosen (false, empty address, empty list),
 * skipping an unset callback.
 */
#include "TMRTBlogUserInterface.h"

void TMRTBlogUserInterface::showPublisherList(TListClosed done)
{
    if (done)
        done(false);
}

void TMRTBlogUserInterface::uploadFileDialog(const QString&, TUploadClosed done)
{
    if (done)
        done(QString());
}

void TMRTBlogUserInterface::uploadFileList(const QStringList&, TUploadsClosed done)
{
    if (done)
        done(QStringList());
}
