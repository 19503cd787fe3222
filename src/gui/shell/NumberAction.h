#pragma once

#include <QWidgetAction>

// A "Preview Lines" number box (1 to 10) that can sit in several menus at once: every menu
// shows its own box, all kept on the same value.
class NumberAction : public QWidgetAction
{
    Q_OBJECT

public:
    NumberAction(const QString& caption, int minimum, int maximum, QObject* parent);

    int value() const { return m_value; }
    void setValue(int value);

Q_SIGNALS:
    // Emitted while the number is typed as well as when it is stepped.
    void valueChanged(int value);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_caption;
    int m_minimum;
    int m_maximum;
    int m_value;
};
