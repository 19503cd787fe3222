#pragma once

#include <QString>

// What every XML-RPC blog call carries to sign in: the Blogger interface's application key, the
// user name and the password.
struct XmlRpcSignIn
{
    QString appKey;
    QString user;
    QString password;
};
