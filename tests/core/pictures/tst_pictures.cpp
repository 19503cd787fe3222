/*
 * Tests picture preparation. PicturePreparer::prepare takes raw bytes and options, finds the type
 * from the bytes, turns the pixels upright from the EXIF orientation, scales to the allowed long
 * side, strips or keeps metadata, picks the output format and reports each change in the returned
 * PreparedPicture. PictureMetadata::read and stripped are checked against hand-built and cut-short
 * EXIF, and AppSettings against an ini file. The helpers make a four-colour quadrant picture and a
 * camera-style EXIF segment, so orientation is checked by which colour appears in each quadrant
 * after decoding without auto-transform.
 */
#include "AppSettings.h"
#include "MarletError.h"
#include "PictureFormat.h"
#include "PictureMetadata.h"
#include "PicturePreparer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Order matters: colourIndex returns an index into this list, and shownQuadrants maps that index
// to the letters R, G, B and W.
const QList<QColor> kQuadrantColours = {Qt::red, Qt::green, Qt::blue, Qt::white};

// Stored picture: red, green / blue, white quadrants.
QImage quadrants(int width, int height)
{
    // The right and bottom quadrants take width - width / 2 and height - height / 2, so odd sizes
    // are still fully painted.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::white);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // High quality keeps JPEG colour shifts small, so each sample stays closest to its own
    // quadrant colour.
    writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// Little-endian EXIF the way cameras write it: make, model, orientation and a GPS directory
// with a latitude.
QByteArray exifSegment(int orientation, bool withGps = true)
{
    QByteArray t;
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        t.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        t.append(b, 4);
    };
    // EXIF offsets count from the II mark. The first directory starts at 8 and holds a 2-byte
    // count, 12 bytes per entry and a 4-byte next-directory offset, so with four entries the make
    // string follows at 8 + 2 + 48 + 4 = 62. The GPS directory follows the 8 make bytes at 70, and
    // the latitude values follow its count, two entries and offset at 100.
    const quint16 entries = withGps ? 4 : 3;
    const quint32 makeAt = 8 + 2 + 12 * entries + 4;
    const quint32 gpsAt = makeAt + 8;
    const quint32 latitudeAt = gpsAt + 2 + 2 * 12 + 4;
    // II marks little-endian, 42 is the TIFF check number, and 8 is where the first directory
    // begins.
    t.append("II", 2);
    u16(42);
    u32(8);
    // Entry: tag, type, count, then the value or where it is.
    auto entry = [&](quint16 tag, quint16 type, quint32 count) {
        u16(tag);
        u16(type);
        u32(count);
    };
    u16(entries);
    entry(0x010F, 2, 8); // Make
    u32(makeAt);
    // A value of four bytes or fewer is stored in the entry itself, so the model fits inline,
    // padded to four bytes.
    entry(0x0110, 2, 3); // Model, inline
    t.append("X1\0\0", 4);
    entry(0x0112, 3, 1); // Orientation
    // A SHORT value takes two bytes and is padded with two zeros to fill the value slot.
    u16(quint16(orientation));
    u16(0);
    if (withGps) {
        entry(0x8825, 4, 1); // GPS directory
        u32(gpsAt);
    }
    // A next-directory offset of zero ends the chain after the main directory.
    u32(0);
    t.append("TestCam\0", 8);
    if (withGps) {
        u16(2);
        entry(0x0001, 2, 2); // latitude reference
        t.append("N\0\0\0", 4);
        // Three rationals, each a numerator then a denominator; their 24 bytes do not fit in the
        // entry, so they are stored at latitudeAt.
        entry(0x0002, 5, 3); // latitude
        u32(latitudeAt);
        u32(0);
        for (const quint32 v : {48u, 1u, 51u, 1u, 2400u, 100u})
            u32(v);
    }
    const QByteArray payload = QByteArray("Exif\0\0", 6) + t;
    QByteArray segment("\xFF\xE1", 2);
    char length[2];
    // The JPEG segment length is big-endian and counts its own two bytes but not the marker.
    qToBigEndian(quint16(payload.size() + 2), length);
    return segment + QByteArray(length, 2) + payload;
}

// A JPEG of the quadrants with EXIF right after its start marker.
QByteArray cameraJpeg(int width, int height, int orientation, bool withGps = true)
{
    const QByteArray plain = encoded(quadrants(width, height), "jpeg");
    // The segment is inserted right after the two start-of-image bytes, before the encoder's own
    // JFIF header.
    return plain.left(2) + exifSegment(orientation, withGps) + plain.mid(2);
}

QImage decoded(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Auto-transform is off, so the test sees the pixels as stored in the output, not as a viewer
    // would turn them.
    reader.setAutoTransform(false);
    return reader.read();
}

// Which of the quadrant colours the pixel is nearest to (JPEG shifts colours a little).
int colourIndex(QRgb pixel)
{
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < kQuadrantColours.size(); ++i) {
        const QColor c = kQuadrantColours[i];
        // The sum of absolute channel differences; the nearest colour wins, and on a tie the first
        // one.
        const int d = std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green()) +
                      std::abs(qBlue(pixel) - c.blue());
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The colours in the middle of the four quadrants as shown: "RGBW" for the stored layout.
QString shownQuadrants(const QImage& image)
{
    const QString letters = QStringLiteral("RGBW");
    QString shown;
    const int w = image.width();
    const int h = image.height();
    // Samples the centre of each quadrant in the order top-left, top-right, bottom-left,
    // bottom-right.
    for (const QPoint& p : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
                            QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)})
        shown += letters[colourIndex(image.pixel(p))];
    return shown;
}

PictureOptions options(int maxLongSide = 2048, bool keep = false)
{
    PictureOptions o;
    o.MaxLongSide = maxLongSide;
    o.KeepMetadata = keep;
    return o;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every EXIF orientation ends upright, and the camera details and location are gone.
    void orientationIsApplied_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 as stored") << 1 << "RGBW";
        QTest::newRow("2 mirrored") << 2 << "GRWB";
        QTest::newRow("3 turned half") << 3 << "WBGR";
        QTest::newRow("4 flipped") << 4 << "BWRG";
        QTest::newRow("5 transposed") << 5 << "RBGW";
        // Turning 90 degrees clockwise puts the old left column, read upwards, on top: B R over W
        // G.
        QTest::newRow("6 turned right") << 6 << "BRWG";
        QTest::newRow("7 transversed") << 7 << "WGBR";
        QTest::newRow("8 turned left") << 8 << "GWRB";
    }

    void orientationIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(QString, shown);
        const QByteArray source = cameraJpeg(60, 40, orientation);
        QCOMPARE(PictureMetadata::read(source, PictureKind::Jpeg).Orientation, orientation);

        const PreparedPicture p = PicturePreparer::prepare(source, options());
        const QImage image = decoded(p.Data);
        // Orientations 5 to 8 swap width and height, and the sizes reported in p are already the
        // upright ones.
        const QSize upright = orientation >= 5 ? QSize(40, 60) : QSize(60, 40);
        QCOMPARE(image.size(), upright);
        QCOMPARE(p.Size, upright);
        QCOMPARE(p.OriginalSize, upright);
        QCOMPARE(shownQuadrants(image), shown);
        QCOMPARE(p.TurnedFromOrientation, orientation);
        QVERIFY(!p.Scaled);

        // Both the EXIF marker and the camera's make string must be gone from the output.
        QVERIFY(!p.Data.contains("Exif"));
        QVERIFY(!p.Data.contains("TestCam"));
        const MetadataFound left = PictureMetadata::read(p.Data, PictureKind::Jpeg);
        QVERIFY(!left.any());
        QVERIFY(p.RemovedLocation && p.RemovedCamera);
        QVERIFY(p.report().contains(QStringLiteral("Location and camera details removed.")));
        QCOMPARE(p.MimeType, QStringLiteral("image/jpeg"));
    }

    // Kept metadata travels into the new file, with the orientation now in the pixels.
    void keptMetadataStaysWithTheTurnedPicture()
    {
        // 60x40 is turned to 40x60, and a long side of 30 then gives 20x30.
        const PreparedPicture p =
            PicturePreparer::prepare(cameraJpeg(60, 40, 6), options(30, true));
        const QImage image = decoded(p.Data);
        QCOMPARE(image.size(), QSize(20, 30));
        QCOMPARE(shownQuadrants(image), QStringLiteral("BRWG"));
        const MetadataFound kept = PictureMetadata::read(p.Data, PictureKind::Jpeg);
        // The kept metadata has its orientation reset to 1, so a viewer does not turn the already
        // upright pixels again.
        QCOMPARE(kept.Orientation, 1);
        QVERIFY(kept.HasLocation);
        QVERIFY(kept.HasCamera);
        QVERIFY(p.Data.contains("TestCam"));
        QVERIFY(!p.RemovedLocation && !p.RemovedCamera);
        // A reader that applies the orientation itself shows it upright too.
        QBuffer buffer;
        buffer.setData(p.Data);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        QCOMPARE(reader.read().size(), QSize(20, 30));
    }

    // Large pictures come down to the chosen size (the JPEG decoder's own scaling and a smooth
    // step to the exact size); smaller ones keep theirs.
    void scaledToTheLongSide_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QSize>("expected");
        // A factor of exactly one quarter: 4000 becomes 1000 and 3000 becomes 750.
        QTest::newRow("wide, a quarter and more")
            << QSize(4000, 3000) << 1 << 1000 << QSize(1000, 750);
        QTest::newRow("tall") << QSize(300, 1200) << 1 << 1000 << QSize(250, 1000);
        // Upright the picture is 2000x3000; scaling 3000 to 2048 turns 2000 into 1365.3, which
        // comes out as 1365.
        QTest::newRow("turned while scaled") << QSize(3000, 2000) << 6 << 2048 << QSize(1365, 2048);
        QTest::newRow("at the limit") << QSize(1000, 500) << 1 << 1000 << QSize(1000, 500);
        QTest::newRow("no limit") << QSize(3000, 2000) << 1 << 0 << QSize(3000, 2000);
    }

    void scaledToTheLongSide()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(int, limit);
        QFETCH(QSize, expected);
        const PreparedPicture p = PicturePreparer::prepare(
            cameraJpeg(stored.width(), stored.height(), orientation), options(limit));
        const QImage image = decoded(p.Data);
        QCOMPARE(image.size(), expected);
        QCOMPARE(p.Size, expected);
        // Scaled must be true exactly when the output differs from the upright stored size.
        QCOMPARE(p.Scaled, expected != (orientation >= 5 ? stored.transposed() : stored));
        QCOMPARE(shownQuadrants(image),
                 orientation == 6 ? QStringLiteral("BRWG") : QStringLiteral("RGBW"));
        if (p.Scaled)
            QVERIFY(p.report().first().startsWith(QStringLiteral("Scaled down from")));
    }

    // A picture that only sheds metadata keeps its compressed pixels byte for byte, and the
    // extra pictures some cameras append after the end marker go too.
    void metadataAloneIsRemovedWithoutRecompressing()
    {
        // The expected output is the encoder's own file, so stripping must take out exactly the
        // inserted segment and the trailing bytes.
        const QByteArray plain = encoded(quadrants(60, 40), "jpeg");
        const QByteArray source =
            plain.left(2) + exifSegment(1) + plain.mid(2) + QByteArray("\xFF\xD8TestCam", 9);
        const PreparedPicture p = PicturePreparer::prepare(source, options());
        QCOMPARE(p.Data, plain);
        QVERIFY(p.RemovedLocation);
        QVERIFY(!p.Scaled);

        // Stray bytes before the segment hide it from no viewer, and not from us either.
        QVERIFY(plain.mid(2, 4) == QByteArray("\xFF\xE0\x00\x10", 4)); // JFIF header
        // The JFIF segment is 2 marker bytes plus its length of 16, so it ends at byte 20, and the
        // junk and EXIF land between two segments.
        const QByteArray stray =
            plain.left(20) + QByteArray("\0junk", 5) + exifSegment(1) + plain.mid(20);
        QCOMPARE(PicturePreparer::prepare(stray, options()).Data, plain);

        // Kept, the file goes as it came.
        const PreparedPicture kept = PicturePreparer::prepare(source, options(2048, true));
        // With KeepMetadata and nothing to turn or scale, the bytes come back unchanged, trailing
        // data included.
        QCOMPARE(kept.Data, source);
        QVERIFY(kept.unchanged());
        QCOMPARE(kept.report(), QStringList{QStringLiteral("Sent as it is.")});
    }

    void pngTextIsRemoved()
    {
        QImage image = quadrants(80, 40);
        // setText puts the text into a PNG text chunk, so its bytes can be searched for below.
        image.setText(QStringLiteral("Location"), QStringLiteral("48.8584 N 2.2945 E"));
        const QByteArray withText = encoded(image, "png");
        QVERIFY(withText.contains("48.8584"));
        const QByteArray plain = encoded(quadrants(80, 40), "png");

        PreparedPicture p = PicturePreparer::prepare(withText, options());
        // The result must equal an encode made without the text, so removing it changes nothing
        // else in the file.
        QCOMPARE(p.Data, plain);
        QVERIFY(p.RemovedOther);

        // Scaled, the new file carries no text either.
        p = PicturePreparer::prepare(withText, options(40));
        QVERIFY(!p.Data.contains("48.8584"));
        QCOMPARE(decoded(p.Data).size(), QSize(40, 20));
        QCOMPARE(shownQuadrants(decoded(p.Data)), QStringLiteral("RGBW"));
        QCOMPARE(p.MimeType, QStringLiteral("image/png"));
    }

    // The type comes from the bytes, never from the name, and formats blogs rarely take go as
    // PNG; what is no picture is refused with a clear error.
    void typeFromContents_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("JPEG") << encoded(quadrants(8, 8), "jpeg") << "image/jpeg"
                              << "jpg";
        QTest::newRow("PNG") << encoded(quadrants(8, 8), "png") << "image/png"
                             << "png";
        QTest::newRow("GIF")
            << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00"
                          "\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35)
            << "image/gif"
            << "gif";
        // BMP is recognised from its bytes and re-encoded as PNG.
        QTest::newRow("BMP goes as PNG") << encoded(quadrants(8, 8), "bmp") << "image/png"
                                         << "png";
        QTest::newRow("WebP") << encoded(quadrants(8, 8), "webp") << "image/webp"
                              << "webp";
        // Text, SVG, a JPEG cut off after its header and empty input must each raise the error
        // type rather than return a picture.
        QTest::newRow("text") << QByteArray("just some words") << QString() << QString();
        QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
                             << QString() << QString();
        QTest::newRow("cut-off JPEG")
            << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << QString() << QString();
        QTest::newRow("empty") << QByteArray() << QString() << QString();
    }

    void typeFromContents()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, mimeType);
        QFETCH(QString, suffix);
        // An empty expected type marks a row that must throw.
        if (mimeType.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(MarletError, PicturePreparer::prepare(data, options()));
            return;
        }
        const PreparedPicture p = PicturePreparer::prepare(data, options());
        QCOMPARE(p.MimeType, mimeType);
        QCOMPARE(p.Suffix, suffix);
        QVERIFY(!decoded(p.Data).isNull());
    }

    // WebP only where the user chose it and the blog accepts it.
    void webPWhereChosenAndAccepted_data()
    {
        QTest::addColumn<bool>("prefer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("chosen and accepted") << true << true << "image/webp";
        QTest::newRow("chosen, not accepted") << true << false << "image/jpeg";
        QTest::newRow("accepted, not chosen") << false << true << "image/jpeg";
    }

    void webPWhereChosenAndAccepted()
    {
        QFETCH(bool, prefer);
        QFETCH(bool, accepted);
        QFETCH(QString, mimeType);
        // The test needs a WebP writer; without one every row would come out as JPEG.
        QVERIFY(PicturePreparer::canWriteWebP());
        PictureOptions o = options(30);
        o.PreferWebP = prefer;
        o.BlogAcceptsWebP = accepted;
        // Orientation 6 and limit 30 give 20x30 in every row, so the format choice is checked
        // together with turning and scaling.
        const PreparedPicture p = PicturePreparer::prepare(cameraJpeg(60, 40, 6), o);
        QCOMPARE(p.MimeType, mimeType);
        QCOMPARE(PictureFormat::mimeType(PictureFormat::kindOf(p.Data)), mimeType);
        // Converted is set only when the output format differs from the JPEG input.
        QCOMPARE(p.Converted, mimeType == QLatin1String("image/webp"));
        const QImage image = decoded(p.Data);
        QCOMPARE(image.size(), QSize(20, 30));
        QCOMPARE(shownQuadrants(image), QStringLiteral("BRWG"));
        QVERIFY(!p.Data.contains("TestCam"));
    }

    // Damaged metadata is read as far as it goes, never past the data.
    void damagedMetadataIsReadSafely()
    {
        const QByteArray whole = cameraJpeg(16, 16, 6);
        const QByteArray segment = exifSegment(6);
        // Every cut from 4 bytes up: enough for the marker and the length, but short of the whole
        // segment.
        for (qsizetype cut = 4; cut < segment.size(); ++cut) {
            QByteArray damaged = segment.left(cut);
            // Cut inside the segment with its length telling the cut, and the file cut there.
            qToBigEndian(quint16(cut - 2), damaged.data() + 2);
            const QByteArray file = whole.left(2) + damaged + whole.mid(2 + segment.size());
            const MetadataFound found = PictureMetadata::read(file, PictureKind::Jpeg);
            // Whatever is lost, the orientation read stays a valid value from 1 to 8.
            QVERIFY(found.Orientation >= 1 && found.Orientation <= 8);
            PictureMetadata::stripped(file, PictureKind::Jpeg);
            // The whole file is cut as well; these calls have no checks and pass as long as they
            // return.
            PictureMetadata::read(whole.left(cut), PictureKind::Jpeg);
            PictureMetadata::stripped(whole.left(cut), PictureKind::Jpeg);
        }
    }

    void fileErrorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
        try {
            // prepareFile must raise the error type with the file name in its message.
            PicturePreparer::prepareFile(missing, options());
            QFAIL("no error");
        } catch (const MarletError& e) {
            QVERIFY2(e.message().contains(QLatin1String("gone.jpg")), qPrintable(e.message()));
        }
    }

    void settingsKeepTheChoices()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Marlet.ini"));
        {
            // The defaults come from a settings file that does not exist yet.
            const AppSettings::Pictures defaults = AppSettings(ini).pictures();
            QCOMPARE(defaults.MaxLongSide, 2048);
            QVERIFY(!defaults.KeepMetadata);
            QVERIFY(!defaults.PreferWebP);
            AppSettings settings(ini);
            // The fields are in the order MaxLongSide, KeepMetadata, PreferWebP, as the read-back
            // checks show.
            settings.setPictures({1600, true, true});
            settings.save();
        }
        // A fresh AppSettings reads the saved file back.
        const AppSettings::Pictures read = AppSettings(ini).pictures();
        QCOMPARE(read.MaxLongSide, 1600);
        QVERIFY(read.KeepMetadata);
        QVERIFY(read.PreferWebP);
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
