/*
 * Keeps the entries and their tick states in a private QStandardItemModel that the combo uses as
 * its model. Every method that changes ticks or text ends by refreshing the tooltip and
 * repainting, and paintEvent draws displayText() instead of the current item's text. eventFilter
 * intercepts mouse releases on the open list and space presses on the list and turns them into
 * toggleTick calls. toggleTick is the only place that emits tickToggled. setCaptions has to run
 * before any ticks are set, because it replaces every entry.
 */
#include "CheckComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

CheckComboBox::CheckComboBox(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_emptyText(tr("None Selected"))
{
    // The model is parented to this box; setModel shares it with the combo's own list view.
    setModel(m_model);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The size hint is based on 12 characters instead of the longest entry, so a long joined
    // caption list does not widen the box.
    setMinimumContentsLength(12);
    // The open list must survive clicks on its entries; the filter swallows them.
    view()->viewport()->installEventFilter(this);
    // The view itself is filtered as well, because key presses reach the view and not its
    // viewport.
    view()->installEventFilter(this);
    updateTip();
}

void CheckComboBox::setCaptions(const QStringList& captions)
{
    m_model->clear();
    for (const QString& text : captions) {
        auto* item = new QStandardItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        m_model->appendRow(item);
    }
    // No current item is selected, because the closed box takes its text from displayText and not
    // from a chosen entry.
    setCurrentIndex(-1);
    updateTip();
    update();
}

QStringList CheckComboBox::captions() const
{
    QStringList out;
    out.reserve(m_model->rowCount());
    for (int i = 0; i < m_model->rowCount(); ++i)
        out << m_model->item(i)->text();
    return out;
}

int CheckComboBox::entryCount() const
{
    return m_model->rowCount();
}

QString CheckComboBox::caption(int index) const
{
    const QStandardItem* item = m_model->item(index);
    return item ? item->text() : QString();
}

bool CheckComboBox::isTicked(int index) const
{
    const QStandardItem* item = m_model->item(index);
    // An index out of range gives a null item and reads as unticked.
    return item && item->checkState() == Qt::Checked;
}

void CheckComboBox::setTicked(int index, bool ticked)
{
    QStandardItem* item = m_model->item(index);
    if (!item)
        return;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    updateTip();
    update();
}

void CheckComboBox::untickAll()
{
    for (int i = 0; i < m_model->rowCount(); ++i)
        m_model->item(i)->setCheckState(Qt::Unchecked);
    updateTip();
    update();
}

QStringList CheckComboBox::tickedCaptions() const
{
    QStringList out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->checkState() == Qt::Checked)
            out << m_model->item(i)->text();
    return out;
}

QString CheckComboBox::displayText() const
{
    const QStringList ticked = tickedCaptions();
    // For example, with "News" and "Tech" ticked, the result is "News, Tech".
    return ticked.isEmpty() ? m_emptyText : ticked.join(QStringLiteral(", "));
}

void CheckComboBox::setEmptyText(const QString& text)
{
    m_emptyText = text;
    updateTip();
    update();
}

void CheckComboBox::toggleTick(int index)
{
    QStandardItem* item = m_model->item(index);
    if (!item)
        return;
    // setTicked does the refresh first, so listeners of tickToggled already see the new state.
    setTicked(index, item->checkState() != Qt::Checked);
    Q_EMIT tickToggled(index);
}

void CheckComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The selected entry's text is replaced by the ticked captions and its icon is dropped, so the
    // closed box shows the whole selection.
    opt.currentText = displayText();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

bool CheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex idx = view()->indexAt(me->position().toPoint());
            if (idx.isValid())
                toggleTick(idx.row());
            // Every release is consumed, even one outside any entry, so the combo neither closes
            // the list nor changes the current item.
            return true;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space) {
            const QModelIndex idx = view()->currentIndex();
            if (idx.isValid())
                toggleTick(idx.row());
            // Only the space bar is consumed; other keys go on to QComboBox::eventFilter.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckComboBox::updateTip()
{
    // The tooltip repeats the full text, which may not fit in the narrow box.
    setToolTip(displayText());
}
