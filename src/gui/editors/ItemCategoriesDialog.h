#pragma once

#include "BaseDialog.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ContentStore;

// The shared list of item categories as a tick list. Adding and deleting categories is written
// to the table at once; the ticks are what the dialog returns in CategoriesText after OK.
class ItemCategoriesDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit ItemCategoriesDialog(ContentStore& store, QWidget* parent = nullptr);

    // The categories text given before showing and, after OK, the ticked categories.
    QString CategoriesText() const { return m_categoriesText; }
    void setCategoriesText(const QString& text);

    // The list's current value: the given text until the user changes a tick, then the
    // ticked entries by the writing rule (null when none).
    QString listValue() const { return m_value; }

    QListWidget* cxclb_Categories() const { return m_list; }
    QLineEdit* cxte_NewCategory() const { return m_newName; }
    QPushButton* cxbtn_Add() const { return m_add; }
    QPushButton* cxbtn_DeleteCategory() const { return m_delete; }

public Q_SLOTS:
    void addCategory();
    void deleteCategory();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void refill();
    void tickFromValue();
    void onItemChanged(QListWidgetItem* item);

    ContentStore& m_store;
    QString m_categoriesText;
    QString m_value;
    bool m_filling = false;
    bool m_shown = false;
    QListWidget* m_list = nullptr;
    QLineEdit* m_newName = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
};
