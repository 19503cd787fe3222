#pragma once

#include "BlogError.h"

// The post changed on the blog since it was opened, so the update was refused instead of
// overwriting the other change. The window asks the user: reload the post, or send again over it.
class UpdateConflictError : public BlogError
{
public:
    explicit UpdateConflictError(const QString& message);
};
