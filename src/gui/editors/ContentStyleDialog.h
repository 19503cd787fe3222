#pragma once

#include "NewDeleteDialog.h"
#include "StoredItem.h"

#include <QList>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QStandardItemModel;
class QTableView;
class MemoPopupEdit;
class ContentStore;

// The content style editor: the list of styles, the template fields of the focused style, and
// New/Delete. A changed style is written when another style is focused, on "New" and whenever
// the window closes (the close box too); the focused style becomes the current style.
class ContentStyleDialog : public NewDeleteDialog
{
    Q_OBJECT
public:
    explicit ContentStyleDialog(ContentStore& store, QWidget* parent = nullptr);

    // Opens the editor on the store's styles (application modal) and returns it at once; it
    // deletes itself when closed, after done ran with true when it was closed with "&OK".
    static ContentStyleDialog* EditStyles(ContentStore& store, QWidget* parent,
                                          std::function<void(bool accepted)> done);

    // The twelve fields of the property list, in row order, and their row captions.
    static QStringList PropertyFieldNames();
    static QString PropertyCaption(const QString& fieldName);
    // The help text beside the property list, one entry per line.
    static QStringList HelpLines();

    QTableView* cxGrid1() const { return m_list; }
    QWidget* cxDBVerticalGrid1() const { return m_properties; }
    QPlainTextEdit* cxMemo_Help() const { return m_help; }
    QLineEdit* displayNameEdit() const { return m_displayName; }
    // The pop-up memo editor of a template field (null for DisplayName or an unknown name).
    MemoPopupEdit* memoEdit(const QString& fieldName) const;

    // The focused style as edited so far (UniqueID 0 when the list is empty).
    const ContentStyle& focusedStyle() const { return m_style; }
    bool isEditing() const { return m_editing; }
    int focusedRow() const;
    void focusRow(int row);

public Q_SLOTS:
    void bbNewClick();
    void bbDeleteClick();
    // Writes a pending edit of the focused style; false (with an error box) when it failed.
    bool postIfEditing();

protected:
    void done(int result) override;

private:
    void buildPropertyList();
    void fillList(int focusID);
    void onCurrentRowChanged(int row);
    void loadStyle(int uniqueID);
    void showStyle();
    void setField(const QString& fieldName, const QString& value);

    ContentStore& m_store;
    ContentStyle m_style;
    bool m_editing = false;
    bool m_loading = false;
    bool m_moving = false;

    QSplitter* m_splitter = nullptr;
    QTableView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QWidget* m_properties = nullptr;
    QLineEdit* m_displayName = nullptr;
    QList<QPair<QString, MemoPopupEdit*>> m_memos;
    QPlainTextEdit* m_help = nullptr;
};
