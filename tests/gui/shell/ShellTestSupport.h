/*
 * Builds the program's parts for GUI tests in the same order as the program's start, and opens the
 * main window over them on request. ShellParts owns every part; the constructor wires them
 * together and the destructor tears them down in reverse, after the window. A test constructs
 * ShellParts and then calls openWindow once it needs the window. The macro supplies a test main
 * for windows that hold web views. It does the application-wide setup before the QApplication
 * object is created.
 */
#pragma once

#include "AppFolders.h"
#include "AppWindows.h"
#include "BlogClient.h"
#include "ContentStore.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MarletError.h"
#include "PackageIntake.h"
#include "PreviewView.h"

#include <QApplication>
#include <QtTest>

#include <memory>

// The parts of the program in the order main() creates them, freed in reverse: a test opens
// the main window over them.
struct ShellParts
{
    // Each part takes a pointer or reference to one built before it, so this order must be kept.
    // If a step throws, the members already built are destroyed by their unique_ptrs and the
    // destructor below does not run.
    ShellParts(const AppFolders::DataPaths& appPaths, std::unique_ptr<AppWindows> programWindows)
        : paths(appPaths), windows(std::move(programWindows))
    {
        store = std::make_unique<ContentStore>(paths, windows.get());
        intake = std::make_unique<PackageIntake>(*store, paths.AppFolder);
        // The database is opened after the intake is built and before the blog client, which reads
        // settings through the store.
        store->OpenDatabase();
        blog = std::make_unique<BlogClient>(store.get(), windows.get());
        blog->LoadSettings(IniFile(paths.AppIniFile));
        windows->setBlog(blog.get());
        store->LoadSettings();
    }
    // The window goes first because it holds references to every other part. The rest are released
    // in the reverse of their creation.
    ~ShellParts()
    {
        window.reset();
        // The current style is written only while the database is open. A store whose open failed
        // is skipped.
        if (store->isOpen())
            store->SaveCurrentStyle();
        blog.reset();
        intake.reset();
        store.reset();
        windows.reset();
    }
    // Calling this again replaces the previous window, which is destroyed when the unique_ptr is
    // reassigned.
    MainWindow& openWindow()
    {
        window = std::make_unique<MainWindow>(paths, *store, *intake, *blog, *windows);
        // Tells the window collection which main window to use. The collection then reaches the
        // window through this non-owning pointer.
        windows->setMainWindow(window.get());
        return *window;
    }

    // A copy of the paths, used again by openWindow and by tests that open a second store on the
    // same files.
    AppFolders::DataPaths paths;
    std::unique_ptr<AppWindows> windows;
    std::unique_ptr<ContentStore> store;
    std::unique_ptr<PackageIntake> intake;
    std::unique_ptr<BlogClient> blog;
    // Empty until openWindow is called, so a test can build the parts without showing a window.
    std::unique_ptr<MainWindow> window;
};

// A test main for windows holding web views: the preview's URL scheme is registered before
// the application object exists.
#define MARLET_WEBENGINE_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        PreviewView::RegisterScheme();                                                             \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
