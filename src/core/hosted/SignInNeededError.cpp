/*
 * Hands the message unchanged to BlogError; this subclass adds nothing else.
 */
#include "SignInNeededError.h"

SignInNeededError::SignInNeededError(const QString& message) : BlogError(message) {}
