/*
 * Runs the --build and --push steps of a static site after a post has been written.
 * siteStepsOption consumes the two flags, and runSiteSteps turns each chosen step into a
 * SiteCommandJob. runJob waits on a local event loop until the job's finished signal, passes its
 * output to stderr, and turns a job's error text into EFailure. Build always runs before commit
 * and push, and each step reports success by adding a key to the caller's JSON object.
 */
#include "CliSites.h"

#include "SiteCommandJob.h"
#include "StaticSiteService.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <memory>

namespace cli {

namespace {

// The command line may wait for a job; the windows never do.
void runJob(SiteCommandJob* job)
{
    // Owns the job from here on, so it is deleted on return and when EFailure is thrown.
    std::unique_ptr<SiteCommandJob> owner(job);
    QEventLoop loop;
    QObject::connect(job, &SiteCommandJob::outputReceived, &loop,
                     [](const QString& text) { std::fputs(text.toUtf8().constData(), stderr); });
    QObject::connect(job, &SiteCommandJob::finished, &loop, &QEventLoop::quit);
    job->start();
    // A job that already ended inside start() has emitted finished before exec(), so waiting then
    // would never end.
    if (job->isRunning())
        loop.exec();
    // A non-empty error text is the only sign of failure checked.
    if (!job->errorText().isEmpty())
        throw EFailure(job->errorText());
}

} // namespace

SiteSteps siteStepsOption(Args& args)
{
    SiteSteps steps;
    steps.build = args.flag(QStringLiteral("build"));
    steps.push = args.flag(QStringLiteral("push"));
    return steps;
}

void runSiteSteps(const SiteSteps& steps, const BlogService& service, const BlogPost& sent,
                  QJsonObject& out)
{
    // With neither flag set, the service type is never checked, so non-static services work
    // unchanged.
    if (!steps.build && !steps.push)
        return;
    const auto* site = dynamic_cast<const StaticSiteService*>(&service);
    if (!site)
        throw EUsage(QCoreApplication::translate(
            "Cli", "--build and --push work on a static site (--service static)"));
    if (steps.build) {
        runJob(SiteCommandJob::build(site->layout()));
        out.insert(QStringLiteral("built"), true);
    }
    if (steps.push) {
        // A missing "files" entry gives an empty list.
        const QStringList files = sent.serviceData.value(QStringLiteral("files")).toStringList();
        runJob(SiteCommandJob::commit(site->layout(), files, sent.title, true));
        out.insert(QStringLiteral("pushed"), true);
    }
}

} // namespace cli
