#pragma once

#include "BlogService.h"

// The service for a publisher's kind, set up from its settings. Throws BlogCallerError when the
// settings cannot reach a blog (an address that is no address, an unknown interface).
BlogServicePtr createBlogService(const ServiceSettings& settings);
