#pragma once

// Python reading the same bytes as Marlet, in the same run: the baseline the reader benches
// compare against. The script times itself, so the interpreter's start is not counted.
// Header only.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace PythonBaseline {

// Times `call` (a Python expression on `data`, the bytes) after `imports`, averaged over
// `rounds` calls, as the iteration time of each benchmark iteration.
inline void timeCall(benchmark::State& state, const QByteArray& bytes, const QString& imports,
                     const QString& call, int rounds)
{
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    file.write(bytes);
    file.flush();
    const QString script = QStringLiteral("import sys, time, %1\n"
                                          "data = open(sys.argv[1], 'rb').read()\n"
                                          "%2\n"
                                          "n = %3\n"
                                          "t = time.perf_counter()\n"
                                          "for _ in range(n): %2\n"
                                          "print((time.perf_counter() - t) / n)\n")
                               .arg(imports, call)
                               .arg(rounds);
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file.fileName()});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

} // namespace PythonBaseline
