/*
 * Holds one undo callback with its description. record replaces both, forget drops them, and undo
 * clears them and emits changed before running the callback; changed fires on every change of
 * state.
 */
#include "LastChange.h"

#include <utility>

LastChange::LastChange(QObject* parent) : QObject(parent) {}

void LastChange::record(const QString& description, std::function<void()> undo)
{
    m_description = description;
    m_undo = std::move(undo);
    Q_EMIT changed();
}

void LastChange::forget()
{
    if (!m_undo)
        return;
    m_undo = nullptr;
    m_description.clear();
    Q_EMIT changed();
}

void LastChange::undo()
{
    std::function<void()> undo = std::exchange(m_undo, nullptr);
    m_description.clear();
    Q_EMIT changed();
    if (undo)
        undo();
}
