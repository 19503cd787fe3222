#pragma once

#include <QString>

#include <stdexcept>

// Base of the project's exceptions: failures are exceptions carrying the text the user sees.
// what() gives the same text in UTF-8.
class MarletError : public std::runtime_error
{
public:
    explicit MarletError(const QString& message);
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};
