// A drop as the drop target hands it over: clipboard HTML, plain text, rich text, a link and
// file names, each a piece of the input.
#include "EMarletError.h"
#include "FuzzInput.h"
#include "ufunc_ConvertDrop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 flags = data[0];
    const QList<QByteArray> p = FuzzInput::split(FuzzInput::bytes(data + 1, size - 1), 6);
    TDropInputs in;
    in.Text.AnsiText = FuzzInput::latin1(p[0]);
    in.Text.UnicodeText = QString::fromUtf8(p[1]);
    in.Text.RichText = FuzzInput::latin1(p[2]);
    in.Link.URL = QString::fromUtf8(p[3]);
    in.Link.Title = QString::fromUtf8(p[4]);
    if (flags & 1)
        in.Files.FileNames = QString::fromUtf8(p[5]).split(QLatin1Char('\n'));
    in.Image.Present = (flags & 2) != 0;
    try {
        const TNewItemValues item = ufunc_ConvertDrop::ConvertDrop(in);
        (void)item;
        (void)ufunc_ConvertDrop::ClipboardHTMLToFragment(in.Text.AnsiText);
    } catch (const EMarletError&) {
        // Clipboard HTML whose offsets are no numbers: refused with a clear error.
    }
    try {
        (void)ufunc_ConvertDrop::TextToFragment(in.Text.UnicodeText);
    } catch (const EMarletError&) {
    }
    return 0;
}
