#pragma once

#include "BlogService.h"
#include "BrowserSignIn.h"
#include "TokenStore.h"

#include <memory>

// Making the hosted services from a publisher's settings, and what their sign-in needs.
namespace HostedServices {

// Where a service's sign-in lives: the secret the settings give (an access token or Admin API
// key obtained elsewhere, or the tokens of a sign-in), else the keyring entry of the blog.
std::shared_ptr<TokenStore> tokenStoreFor(const ServiceSettings& settings);

// Blogger, Ghost or Micropub; nullptr for the other kinds. A Ghost blog's Admin API key is the
// access token of its store.
BlogServicePtr create(const ServiceSettings& settings);
BlogServicePtr create(const ServiceSettings& settings, std::shared_ptr<TokenStore> tokens);

// The browser sign-in's addresses. Blogger: Google's, with the client of the settings (throws
// BlogError with how to get one when there is none). Micropub: discovered from the site (a
// blocking call: run it in a job or the command line). Ghost signs in with a key instead:
// throws BlogError saying so.
SignInEndpoints signInEndpoints(const ServiceSettings& settings,
                                const XmlRpcCancelToken& cancel = {});

} // namespace HostedServices
