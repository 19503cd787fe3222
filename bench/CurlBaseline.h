#pragma once

// curl sending the same request as Marlet to the same server, in the same run: the baseline the
// publishing benches compare against. Header only.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace CurlBaseline {

// curl's program, or empty where it is not installed.
inline QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("curl"));
}

// curl's arguments to POST the bytes of `bodyFile` to `address` with `headers` ("Name: value")
// and basic sign-in `user` ("name:password", none when empty); it prints its own transfer time.
inline QStringList arguments(const QString& address, const QString& bodyFile,
                             const QStringList& headers, const QString& user = QString())
{
    QStringList args{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("-w"), QStringLiteral("%{time_total}")};
    if (!user.isEmpty())
        args << QStringLiteral("-u") << user;
    for (const QString& header : headers)
        args << QStringLiteral("-H") << header;
    // No "Expect: 100-continue" round trip: Marlet sends the body at once too.
    args << QStringLiteral("-H") << QStringLiteral("Expect:") << QStringLiteral("--data-binary")
         << QLatin1Char('@') + bodyFile << address;
    return args;
}

// One curl run: its whole process (what a script waits for) and its own transfer time
// (time_total, without the process start), in ms.
struct Timing
{
    double processMs = 0;
    double transferMs = 0;
};

inline Timing run(const QString& curl, const QStringList& args)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(curl, args);
    p.waitForFinished(60000);
    Timing out;
    out.processMs = double(t.nsecsElapsed()) / 1e6;
    out.transferMs = p.readAllStandardOutput().trimmed().toDouble() * 1000.0;
    return out;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The fastest round: what one costs when nothing else runs at that moment.
inline double fastest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Runs the senders in turn, round after round, each round starting with the next one, so that
// load from elsewhere falls on all alike and none always follows the same neighbour.
inline void interleave(int rounds, const std::vector<std::function<void()>>& sends)
{
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < sends.size(); ++k)
            sends[(std::size_t(round) + k) % sends.size()]();
}

} // namespace CurlBaseline
