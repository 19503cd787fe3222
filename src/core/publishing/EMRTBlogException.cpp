/*
 * Each error class only passes its message up: the caller and return errors to EMRTBlogException,
 * and that to MarletError.
 */
#include "EMRTBlogException.h"

EMRTBlogException::EMRTBlogException(const QString& message) : MarletError(message) {}
EMRTCallerException::EMRTCallerException(const QString& message) : EMRTBlogException(message) {}
EMRTReturnException::EMRTReturnException(const QString& message) : EMRTBlogException(message) {}
