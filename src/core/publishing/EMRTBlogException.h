#pragma once

#include "MarletError.h"

// Errors of the blog client. EMRTCallerException: no call was made because host, end point or
// port is missing. EMRTReturnException: the server answered with a fault.
class EMRTBlogException : public MarletError
{
public:
    explicit EMRTBlogException(const QString& message);
};

class EMRTCallerException : public EMRTBlogException
{
public:
    explicit EMRTCallerException(const QString& message);
};

class EMRTReturnException : public EMRTBlogException
{
public:
    explicit EMRTReturnException(const QString& message);
};
