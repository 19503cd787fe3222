/*
 * Keeps the QString message and hands its UTF-8 form to runtime_error.
 */
#include "MarletError.h"

MarletError::MarletError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()), m_message(message)
{
}
