// A drop as the drop target hands it over: clipboard HTML, plain text, rich text, a link and
// file names, each a piece of the input.
#include "DropConversion.h"
#include "FuzzInput.h"
#include "MarletError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 flags = data[0];
    const QList<QByteArray> p = FuzzInput::split(FuzzInput::bytes(data + 1, size - 1), 6);
    DropInputs in;
    in.Text.AnsiText = FuzzInput::latin1(p[0]);
    in.Text.UnicodeText = QString::fromUtf8(p[1]);
    in.Text.RichText = FuzzInput::latin1(p[2]);
    in.Link.URL = QString::fromUtf8(p[3]);
    in.Link.Title = QString::fromUtf8(p[4]);
    if (flags & 1)
        in.Files.FileNames = QString::fromUtf8(p[5]).split(QLatin1Char('\n'));
    in.Image.Present = (flags & 2) != 0;
    try {
        const NewItemValues item = DropConversion::ConvertDrop(in);
        (void)item;
        (void)DropConversion::ClipboardHTMLToFragment(in.Text.AnsiText);
    } catch (const MarletError&) {
        // Clipboard HTML whose offsets are no numbers: refused with a clear error.
    }
    try {
        (void)DropConversion::TextToFragment(in.Text.UnicodeText);
    } catch (const MarletError&) {
    }
    return 0;
}
