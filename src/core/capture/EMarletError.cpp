/*
 * Builds the exception from a message, keeping the QString and passing its UTF-8 form to
 * std::runtime_error.
 */
#include "EMarletError.h"

EMarletError::EMarletError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()), m_message(message)
{
}
