#pragma once

#include "BlogService.h"
#include "CliSupport.h"

#include <QJsonObject>

// The static-site steps of blog publish and edit: --build runs the site's build command,
// --push commits the post's files and pushes them to the site's remote.
namespace cli {

struct SiteSteps
{
    bool build = false;
    bool push = false;
};

// Reads --build and --push; call before Args::finish().
SiteSteps siteStepsOption(Args& args);

// Runs the steps after `sent` was written (build first, then commit and push), each in one
// blocking wait, their output on stderr. Adds "built" and "pushed" to `out`. Throws EUsage when
// the service is no static site and EFailure with the step's reason; the files stay.
void runSiteSteps(const SiteSteps& steps, const BlogService& service, const BlogPost& sent,
                  QJsonObject& out);

} // namespace cli
