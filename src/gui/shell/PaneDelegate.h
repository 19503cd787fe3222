#pragma once

#include "ItemKind.h"

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints a pane row: the type icon, the title and, below it, up to "Preview Lines" lines of the
// item's preview text, indented 20 pixels and blue. Selected rows are painted with the pane's
// selection colours whether or not the pane has the focus.
class PaneDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kPreviewIndent = 20;

    // previewColumn: the column under which the preview lines are painted.
    PaneDelegate(QAbstractItemView* view, int previewColumn, int previewRole);

    void setShowPreview(bool show);
    bool showPreview() const { return m_showPreview; }
    void setPreviewLines(int lines);
    int previewLines() const { return m_previewLines; }

    // Icon of an item type (0 folder to 4 image link).
    static QIcon TypeIcon(ItemKind itemType);
    // The pane colours.
    static QColor BackgroundColor();
    static QColor EvenRowColor();
    static QColor SelectionColor();
    static QColor PreviewColor();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Number of preview lines a row shows at a given text width.
    int previewLineCount(const QString& text, const QFontMetrics& metrics, int width) const;
    int titleHeight(const QFontMetrics& metrics) const;

private:
    int previewWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QAbstractItemView* m_view;
    int m_previewColumn;
    int m_previewRole;
    bool m_showPreview = true;
    int m_previewLines = 5;
};
