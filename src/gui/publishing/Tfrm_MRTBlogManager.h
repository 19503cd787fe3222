#pragma once

#include "Tfrm_MRT_X_BaseEmbedForm.h"

class QAction;
class QComboBox;
class QMenuBar;
class QSortFilterProxyModel;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QToolBar;
class TMRTBlogManager;

// The "Blog Manager" page: the most recent posts of one configured blog, newest first, with
// deleting a post on the server, uploading a file and maintaining the publisher list. While a
// server operation runs, AllowClose() is false so the main window does not leave the page.
class Tfrm_MRTBlogManager : public Tfrm_MRT_X_BaseEmbedForm
{
    Q_OBJECT

public:
    // Columns of cds_CurrentBlogList.
    enum Column
    {
        ColPostID = 0,
        ColDate = 1,
        ColTitle = 2
    };

    // Free-standing page.
    explicit Tfrm_MRTBlogManager(TMRTBlogManager& blog, QWidget* owner = nullptr);
    // Page embedded in a tab of the main window.
    Tfrm_MRTBlogManager(TMRTBlogManager& blog, QWidget* mainWindow, QWidget* tabPage);
    ~Tfrm_MRTBlogManager() override;

    void Activate() override;

    // Empties the list and returns the PostID of the focused row (empty when there is none).
    QString ClearPostList();
    void PublishersChange();
    void RefreshPosts();
    void BlogRefreshList();
    void BlogDelete();
    void BlogUploadFile();
    void BlogConfigure();

    // PostID of the focused row, empty when the list is empty.
    QString focusedPostID() const;
    void focusPost(const QString& postID);

private:
    void build();
    // Sets the list row by row; the grid shows it newest first.
    void appendPost(const QString& postID, const QDateTime& date, const QString& title);

    TMRTBlogManager& m_blog;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* act_BlogRefreshList = nullptr;
    QAction* act_BlogDelete = nullptr;
    QAction* act_BlogUploadFile = nullptr;
    QAction* act_BlogConfigure = nullptr;
    QSpinBox* dxBarSpinEdit_BLogItemCount = nullptr;
    QComboBox* dxBarCombo_Publishers = nullptr;
    QStandardItemModel* cds_CurrentBlogList = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* cxGrid1 = nullptr;
};
