#pragma once

#include "MarletError.h"

// Errors of the blog client. BlogCallerError: no call was made because host, end point or
// port is missing. BlogReturnError: the server answered with a fault.
class BlogError : public MarletError
{
public:
    explicit BlogError(const QString& message);
};

class BlogCallerError : public BlogError
{
public:
    explicit BlogCallerError(const QString& message);
};

class BlogReturnError : public BlogError
{
public:
    explicit BlogReturnError(const QString& message);
};
