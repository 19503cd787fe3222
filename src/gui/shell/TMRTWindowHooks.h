#pragma once

#include "TMarletItem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TMarletStore;
class TMRTBlogManager;
class Tfrm_MRT_X_BaseEmbedForm;

// The windows of the editor and publishing libraries, as the shell reaches them. Those
// libraries build on this one, so the program (and tests) install the real windows here at
// start-up instead of the shell linking them. A hook left empty means the program was built
// without that window: the command then reports so to the user.
struct TMRTWindowHooks
{
    // HTML item editor in edit mode; true on OK with the edited values.
    std::function<bool(QWidget* parent, QString& title, QString& html)> editHTMLItem;
    // HTML item editor in publish review mode; true when left with "Save as Draft".
    std::function<bool(QWidget* parent, QString& title, QString& html)> editPublishContent;
    // Releases the one editor window (the data module's destruction).
    std::function<void()> releaseEditor;
    std::function<bool(QWidget* parent, TMarletStore& store, TItemTable table, int uniqueID)>
        editItemProperties;
    std::function<bool(QWidget* parent, TMarletStore& store)> editStyles;
    std::function<bool(QWidget* parent, TMarletOptions& options)> configureOptions;
    std::function<bool(QWidget* parent, TMRTBlogManager& blog)> showPublisherList;
    std::function<void(QWidget* parent, TMRTBlogManager& blog, const QString& localFile,
                       QString& url)>
        uploadFileDialog;
    // The embedded pages of the main window.
    std::function<Tfrm_MRT_X_BaseEmbedForm*(QWidget* mainWindow, QWidget* tabPage,
                                            TMarletStore& store, TMRTBlogManager& blog)>
        createSearchPage;
    std::function<Tfrm_MRT_X_BaseEmbedForm*(QWidget* mainWindow, QWidget* tabPage,
                                            TMarletStore& store, TMRTBlogManager& blog)>
        createBlogManagerPage;

    static TMRTWindowHooks& instance();
};
