#pragma once

#include "TMRTPreviewView.h"

#include <QApplication>
#include <QtTest>

// A test main for windows holding web views: the preview's URL scheme is registered before
// the application object exists.
#define MARLET_WEBENGINE_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        TMRTPreviewView::RegisterScheme();                                                         \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
