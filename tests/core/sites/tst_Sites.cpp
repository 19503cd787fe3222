/*
 * Runs the markdown and static-site suites in one process and ORs their QTest results into a
 * single exit status.
 */
#include "tst_Sites.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        MarkdownTest t;
        // The OR keeps the result nonzero if either suite fails, whatever the second suite
        // returns.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        StaticSiteTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
