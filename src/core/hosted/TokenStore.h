#pragma once

#include "OAuthTokens.h"

// Where a service keeps its sign-in between calls: the keyring (KeyringTokenStore), or memory
// for a token handed over for one run (a password file, the environment, a test).
class TokenStore
{
public:
    virtual ~TokenStore();
    virtual OAuthTokens load() = 0;
    virtual void save(const OAuthTokens& tokens) = 0;
};

class MemoryTokenStore : public TokenStore
{
public:
    explicit MemoryTokenStore(OAuthTokens tokens = {}) : m_tokens(std::move(tokens)) {}
    OAuthTokens load() override { return m_tokens; }
    void save(const OAuthTokens& tokens) override { m_tokens = tokens; }

private:
    OAuthTokens m_tokens;
};
