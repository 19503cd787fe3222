// Scaling a 24-megapixel JPEG (6000 × 4000) to 2048 pixels on its long side, file to file:
// Marlet's picture preparation beside ImageMagick's `convert -resize` of the same file, round
// after round in the same run so that load from elsewhere falls on both alike. A plain Qt
// decode-then-scale shows what the decoder's own scaling saves. The photo is made here: smooth
// light, edges and grain, so that it compresses like a camera's picture.
#include "PicturePreparer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Times three ways of turning one generated 6000 × 4000 JPEG into a JPEG of at most 2048 pixels on
// its long side, and reports them side by side. photo() builds the fixture once, drawing and
// saving the source photo. The benchmark then runs three timed closures in rotating order for the
// given number of rounds, each appending its milliseconds to its own list. Afterwards it checks
// that the PicturePreparer result and convert's result have equal dimensions, and publishes
// medians, minima, their ratio and the output sizes as counters.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kLongSide = 2048;

// Owns a temporary folder holding the generated source photo and every output file, all removed
// together with the fixture.
struct PhotoFixture
{
    QTemporaryDir dir;
    QString source;
    qint64 sourceBytes = 0;

    PhotoFixture()
    {
        // A smooth gradient plus grain. Red runs 40 to 199 across x, green 90 to 209 down y, and
        // blue falls from 200 to 81 toward the far corner; grain adds -12 to 11, and clamp keeps
        // each channel within 0 to 255.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // A fixed seed, so every run draws the same photo and writes the same file size.
        QRandomGenerator random(24);
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int grain = int(random.bounded(24)) - 12;
                line[x] =
                    qRgb(std::clamp(40 + x * 160 / kWidth + grain, 0, 255),
                         std::clamp(90 + y * 120 / kHeight + grain, 0, 255),
                         std::clamp(200 - (x + y) * 120 / (kWidth + kHeight) + grain, 0, 255));
            }
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Sixty ellipses, each with a random hue, a 6-pixel black outline and radii of 60 to 599,
        // add hard edges.
        for (int k = 0; k < 60; ++k) {
            p.setBrush(QColor::fromHsv(int(random.bounded(360)), 160, 220));
            p.setPen(QPen(Qt::black, 6));
            p.drawEllipse(QPoint(int(random.bounded(kWidth)), int(random.bounded(kHeight))),
                          int(random.bounded(60, 600)), int(random.bounded(60, 600)));
        }
        // Painting is ended before the image is encoded, so the writer sees the finished picture.
        p.end();
        source = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(source, "jpeg");
        writer.setQuality(92);
        writer.write(image);
        sourceBytes = QFileInfo(source).size();
    }
};

PhotoFixture& photo()
{
    // Built on the first call and shared for the rest of the process.
    static PhotoFixture f;
    return f;
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile out(name);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

// Takes a copy to sort. For an even count it picks the upper middle value; for example, 4 values
// give index 2. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double fastest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void BM_Scale24MegapixelJpeg_SideBySide(benchmark::State& state)
{
    PhotoFixture& f = photo();
    // Searches PATH; when convert is not found, the benchmark is skipped with an error.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/install-deps.sh)");
        return;
    }
    const QString ours = f.dir.filePath(QStringLiteral("marlet.jpg"));
    const QString theirs = f.dir.filePath(QStringLiteral("convert.jpg"));
    const QString plainQt = f.dir.filePath(QStringLiteral("qt.jpg"));
    PictureOptions options;
    options.MaxLongSide = kLongSide;
    QSize oursSize;
    std::vector<double> marlet, magick, qt;
    const std::vector<std::function<void()>> runs = {
        [&] {
            QElapsedTimer t;
            t.start();
            const PreparedPicture p = PicturePreparer::prepareFile(f.source, options);
            writeFile(ours, p.Data);
            // The measured time covers both preparing the picture and writing it to a file.
            marlet.push_back(double(t.nsecsElapsed()) / 1e6);
            oursSize = p.Size;
        },
        [&] {
            QProcess process;
            QElapsedTimer t;
            t.start();
            // A geometry of "2048x2048" makes convert fit the image inside that box while keeping
            // its aspect ratio. The measured time includes starting the process.
            process.start(convert, {f.source, QStringLiteral("-resize"),
                                    QStringLiteral("%1x%1").arg(kLongSide), theirs});
            process.waitForFinished(600000);
            magick.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            // No scaled size is set on the reader, so all 24 million pixels are decoded before
            // scaling. For 6000 × 4000, KeepAspectRatio gives 2048 × 1365.
            QImageReader reader(f.source);
            const QImage full = reader.read();
            const QImage scaled =
                full.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QImageWriter writer(plainQt, "jpeg");
            writer.setQuality(90);
            writer.write(scaled);
            qt.push_back(double(t.nsecsElapsed()) / 1e6);
        }};
    const int rounds = int(state.range(0));
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Rotates the order: round 0 runs 0,1,2; round 1 runs 1,2,0; round 2 runs 2,0,1. Each
            // method thus takes each position, and load spreads evenly.
            for (std::size_t k = 0; k < runs.size(); ++k)
                runs[(std::size_t(round) + k) % runs.size()]();
        }
    }
    // Reads only the image header of convert's output and compares it with the size from the last
    // PicturePreparer run.
    const QSize theirSize = QImageReader(theirs).size();
    if (oursSize != theirSize)
        state.SkipWithError("the two results differ in size");
    state.counters["source_MB"] = double(f.sourceBytes) / (1024.0 * 1024.0);
    state.counters["marlet_ms"] = median(marlet);
    state.counters["convert_ms"] = median(magick);
    state.counters["qt_full_decode_ms"] = median(qt);
    // A value below 1 means PicturePreparer was faster than convert.
    state.counters["marlet_per_convert"] = median(marlet) / median(magick);
    state.counters["min_marlet_ms"] = fastest(marlet);
    state.counters["min_convert_ms"] = fastest(magick);
    state.counters["marlet_KB"] = double(QFileInfo(ours).size()) / 1024.0;
    state.counters["convert_KB"] = double(QFileInfo(theirs).size()) / 1024.0;
}
// One iteration holding five rounds, so each list has five times and the median is the third
// fastest.
BENCHMARK(BM_Scale24MegapixelJpeg_SideBySide)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
