/*
 * Passes every drawing to the base style except a header's sort arrow, which it draws as a plain
 * down or up arrow chosen from the sort order.
 */
#include "SortArrowStyle.h"

#include <QStyleOptionHeader>

SortArrowStyle::SortArrowStyle(QStyle* base) : QProxyStyle(base) {}

void SortArrowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element != PE_IndicatorHeaderArrow || !header ||
        header->sortIndicator == QStyleOptionHeader::None) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // QHeaderView passes Qt::DescendingOrder as SortUp and Qt::AscendingOrder as SortDown.
    const bool descending = header->sortIndicator == QStyleOptionHeader::SortUp;
    QStyleOption arrow(*option);
    // The sunken state is removed, so the arrow is drawn unpressed even when the header section is
    // pressed.
    arrow.state &= ~State_Sunken;
    QProxyStyle::drawPrimitive(descending ? PE_IndicatorArrowDown : PE_IndicatorArrowUp, &arrow,
                               painter, widget);
}
