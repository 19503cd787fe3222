#pragma once

#include "BlogError.h"

// The service refused the sign-in (never signed in, revoked, or the refresh failed): the user
// must sign in again in the browser. Nothing was changed on the blog by the refused call.
class SignInNeededError : public BlogError
{
public:
    explicit SignInNeededError(const QString& message);
};
