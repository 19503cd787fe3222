/*
 * Paints pane rows in two parts. The first is a title line of fixed height holding the icon and
 * the elided title. The second, in the preview column only, is the word-wrapped text of the
 * preview role. sizeHint and paint both take the number of preview lines from previewLineCount,
 * which measures the wrapped text and caps it at the Preview Lines setting. PaneView changes the
 * settings and then makes the view ask for row sizes again.
 */
#include "PaneDelegate.h"

#include "Gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTreeView>

PaneDelegate::PaneDelegate(QAbstractItemView* view, int previewColumn, int previewRole)
    : QStyledItemDelegate(view), m_view(view), m_previewColumn(previewColumn),
      m_previewRole(previewRole)
{
}

void PaneDelegate::setShowPreview(bool show)
{
    m_showPreview = show;
}

void PaneDelegate::setPreviewLines(int lines)
{
    // The count is kept between 1 and 10, so 0 becomes 1 and 15 becomes 10.
    m_previewLines = qBound(1, lines, 10);
}

QIcon PaneDelegate::TypeIcon(ItemKind itemType)
{
    return Gui::ItemTypeIcon(itemType);
}

QColor PaneDelegate::BackgroundColor()
{
    return QColor(164, 196, 235);
}

QColor PaneDelegate::EvenRowColor()
{
    return QColor(237, 245, 252);
}

QColor PaneDelegate::SelectionColor()
{
    return QColor(0, 128, 192);
}

QColor PaneDelegate::PreviewColor()
{
    return QColor(Qt::blue);
}

int PaneDelegate::titleHeight(const QFontMetrics& metrics) const
{
    // The title line is the font height plus 4, but at least 20 so a 16-pixel icon fits: font
    // height 13 gives 20, font height 18 gives 22.
    return qMax(metrics.height() + 4, 20);
}

int PaneDelegate::previewLineCount(const QString& text, const QFontMetrics& metrics,
                                   int width) const
{
    // Previews turned off, no preview text or no room all give no preview lines.
    if (!m_showPreview || text.isEmpty() || width <= 0)
        return 0;
    // The bounding rectangle is 1 << 20 pixels tall, far more than any row, so the measured wrap
    // is not cut short by height.
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // This rounds up to whole lines, with at least one: a wrapped height of 50 with line spacing
    // 16 gives (50 + 15) / 16 = 4 lines.
    const int lines =
        qMax(1, (bounds.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing());
    // The count is capped by Preview Lines: 4 measured lines with Preview Lines at 3 give 3.
    return qMin(lines, m_previewLines);
}

int PaneDelegate::previewWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int width = option.rect.width();
    if (auto* tree = qobject_cast<QTreeView*>(m_view)) {
        // In a tree the column's own width is used instead of the option's rectangle.
        width = tree->columnWidth(m_previewColumn);
        if (m_previewColumn == 0) {
            int depth = 0;
            for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                ++depth;
            // The first column loses one indentation per ancestor, plus one more when root items
            // are decorated: indentation 20, depth 1, decorated gives 40 pixels less.
            width -= tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        }
    }
    // The preview text starts kPreviewIndent in and keeps 4 pixels free on the right, as in paint.
    return width - kPreviewIndent - 4;
}

QSize PaneDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base hint supplies the width; the height is replaced below.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    int height = titleHeight(metrics);
    if (index.column() == m_previewColumn) {
        const int lines = previewLineCount(index.data(m_previewRole).toString(), metrics,
                                           previewWidth(option, index));
        if (lines > 0)
            height += lines * metrics.lineSpacing() + 2;
    }
    size.setHeight(height);
    return size;
}

void PaneDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    // The pen and the clip rectangle set below are undone by the restore at the end, so the view's
    // other painting is unaffected.
    painter->save();
    // Selected rows get the fixed selection colour whatever the focus or the style.
    if (selected)
        painter->fillRect(opt.rect, SelectionColor());

    const QFontMetrics metrics(opt.font);
    const int lineHeight = titleHeight(metrics);
    QRect titleRect(opt.rect.left(), opt.rect.top(), opt.rect.width(), lineHeight);
    if (!opt.icon.isNull()) {
        // The 16-pixel icon is centred in the title line: with a line of 20, it sits 2 pixels
        // below the top.
        const QRect iconRect(titleRect.left() + 2, titleRect.top() + (lineHeight - 16) / 2, 16, 16);
        opt.icon.paint(painter, iconRect);
        // The title starts 4 pixels right of the icon, or 2 pixels in from the left when the row
        // has no icon.
        titleRect.setLeft(iconRect.right() + 4);
    } else {
        titleRect.setLeft(titleRect.left() + 2);
    }
    painter->setPen(selected ? QColor(Qt::white) : opt.palette.color(QPalette::Text));
    // A title longer than the line ends in an ellipsis instead of spilling into the preview.
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(opt.text, Qt::ElideRight, titleRect.width()));

    if (index.column() == m_previewColumn) {
        const QString preview = index.data(m_previewRole).toString();
        // Here the width comes from the painted rectangle, where sizeHint uses previewWidth.
        const int width = opt.rect.width() - kPreviewIndent - 4;
        const int lines = previewLineCount(preview, metrics, width);
        if (lines > 0) {
            const QRect previewRect(opt.rect.left() + kPreviewIndent, opt.rect.top() + lineHeight,
                                    width, lines * metrics.lineSpacing());
            // The clip stops wrapped text beyond the counted lines, so at most that many lines
            // show.
            painter->setClipRect(previewRect);
            painter->setPen(selected ? QColor(Qt::white) : PreviewColor());
            painter->drawText(previewRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                              preview);
        }
    }
    painter->restore();
}

QWidget* PaneDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setObjectName(QStringLiteral("cxte_InPlaceTitle"));
        line->setMaxLength(50); // the Title column's width
    }
    return editor;
}

void PaneDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    // Only the title line is edited; the preview lines stay visible below.
    const QFontMetrics metrics(option.font);
    QRect rect = option.rect;
    rect.setHeight(titleHeight(metrics));
    // The editor starts 22 pixels in, leaving room for the row's 16-pixel icon and its margins.
    if (!option.icon.isNull() || option.features & QStyleOptionViewItem::HasDecoration)
        rect.setLeft(rect.left() + 22);
    editor->setGeometry(rect);
}
