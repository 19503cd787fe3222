/*
 * The blog error constructors pass the message unchanged to MarletError.
 */
#include "BlogError.h"

BlogError::BlogError(const QString& message) : MarletError(message) {}
BlogCallerError::BlogCallerError(const QString& message) : BlogError(message) {}
BlogReturnError::BlogReturnError(const QString& message) : BlogError(message) {}
