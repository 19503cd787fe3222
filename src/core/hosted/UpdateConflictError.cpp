/*
 * Hands the message unchanged to BlogError; this subclass adds nothing else.
 */
#include "UpdateConflictError.h"

UpdateConflictError::UpdateConflictError(const QString& message) : BlogError(message) {}
