#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

// A drop-down list whose entries carry tick boxes. The closed box shows the captions of the
// ticked entries joined by ", ", or emptyText() when nothing is ticked. Clicking an entry in the
// open list toggles its tick and keeps the list open, so several entries can be ticked in one go.
// Used for item categories and for choosing the fields of a search.
class CheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget* parent = nullptr);

    // Replaces every entry; the new entries start unticked.
    void setCaptions(const QStringList& captions);
    QStringList captions() const;
    int entryCount() const;
    QString caption(int index) const;

    bool isTicked(int index) const;
    // Programmatic ticking; emits nothing (tickToggled is only for the user's own changes).
    void setTicked(int index, bool ticked);
    void untickAll();
    // Ticked captions in list order.
    QStringList tickedCaptions() const;

    // The text shown in the closed box.
    QString displayText() const;
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text);

public Q_SLOTS:
    // Toggles an entry as the user does with a click or the space bar; emits tickToggled.
    void toggleTick(int index);

Q_SIGNALS:
    // The user ticked or unticked the entry at index.
    void tickToggled(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTip();

    QStandardItemModel* m_model;
    QString m_emptyText;
};
