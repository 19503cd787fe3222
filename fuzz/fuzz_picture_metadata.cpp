// Metadata of pictures handed in for upload: read and removed without decoding the pixels. What
// is left after removing must hold no metadata, and removing again must change nothing.
#include "FuzzInput.h"
#include "PictureMetadata.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzInput::bytes(data, size);
    for (const PictureKind kind : {PictureKind::Jpeg, PictureKind::Png, PictureKind::WebP}) {
        // Each kind's signature in front, so that every input reaches every reader.
        const QByteArray signature = kind == PictureKind::Jpeg ? QByteArray("\xFF\xD8\xFF", 3)
                                     : kind == PictureKind::Png
                                         ? QByteArray("\x89PNG\r\n\x1A\n")
                                         : QByteArray("RIFF\0\0\0\0WEBP", 12);
        const QByteArray file = input.startsWith(signature) ? input : signature + input;
        PictureMetadata::read(file, kind);
        const QByteArray once = PictureMetadata::stripped(file, kind);
        if (PictureMetadata::read(once, kind).any())
            std::abort();
        if (PictureMetadata::stripped(once, kind) != once)
            std::abort();
        PictureMetadata::withJpegSegments(file, PictureMetadata::jpegSegmentsToCarry(file));
    }
    return 0;
}
