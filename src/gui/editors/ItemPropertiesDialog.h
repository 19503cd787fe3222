#pragma once

#include "BaseDialog.h"
#include "StoredItem.h"

#include <functional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class CheckComboBox;
class ContentStore;

// Edits the descriptive fields of one Library or WorkPad item. Changes are held on the dialog's
// copy of the row (the row is "in edit" once anything is typed or ticked) and written to the
// store only when the dialog ends with OK; Cancel and the close box drop them.
class ItemPropertiesDialog : public BaseDialog
{
    Q_OBJECT
public:
    ItemPropertiesDialog(ContentStore& store, ItemTable table, const StoredItem& item,
                         QWidget* parent = nullptr);

    // Opens the dialog on a row of a table (application modal) and returns it at once; it
    // deletes itself when closed, after done ran with true when it ended with OK (the row is
    // then saved). Null, and done never runs, when the row does not exist.
    static ItemPropertiesDialog* EditItemProperties(ContentStore& store, ItemTable table,
                                                    int uniqueID, QWidget* parent,
                                                    std::function<void(bool accepted)> done);

    // The row as edited so far, and whether anything was changed.
    const StoredItem& item() const { return m_item; }
    bool isEditing() const { return m_editing; }

    QTabWidget* cxPageControl1() const { return m_pages; }
    QLineEdit* cxte_Title() const { return m_title; }
    QLineEdit* cxte_ItemURL() const { return m_itemURL; }
    QCheckBox* cxcb_ShowIMGAsAnchor() const { return m_showAsAnchor; }
    QLineEdit* cxte_SourceURL() const { return m_sourceURL; }
    QPlainTextEdit* cxm_Comments() const { return m_comments; }
    CheckComboBox* cxccb_Categories() const { return m_categories; }
    QToolButton* cxbtn_EditCategories() const { return m_editCategories; }
    QLineEdit* cxte_KeyWords() const { return m_keyWords; }
    QCheckBox* cxcb_AutoGeneratePreview() const { return m_autoPreview; }
    QPlainTextEdit* cxm_PreviewText() const { return m_previewText; }

    // Whether the "Item URL" row and the image-link row are shown (for the item's type).
    bool isItemURLRowShown() const;
    bool isShowIMGAsAnchorRowShown() const;

public Q_SLOTS:
    // The "..." button: the categories dialog on the box's value.
    void editCategories();

protected:
    void done(int result) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildPreviewPage(QWidget* page);
    void loadControls();
    void fillCategories();
    void markEditing();

    ContentStore& m_store;
    ItemTable m_table;
    StoredItem m_item;
    bool m_editing = false;
    bool m_loading = false;

    QTabWidget* m_pages = nullptr;
    QFormLayout* m_generalForm = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_itemURL = nullptr;
    QCheckBox* m_showAsAnchor = nullptr;
    QLineEdit* m_sourceURL = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    CheckComboBox* m_categories = nullptr;
    QToolButton* m_editCategories = nullptr;
    QLineEdit* m_keyWords = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_modified = nullptr;
    QCheckBox* m_autoPreview = nullptr;
    QPlainTextEdit* m_previewText = nullptr;
};
