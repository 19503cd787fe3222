// HTML written as RTF (copying a post as rich text), and the conversions around it.
#include "FuzzInput.h"
#include "THtmlRtfWriter.h"
#include "uFunc_RTFtoHTML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(FuzzInput::bytes(data, size));
    const QString rtf = THtmlRtfWriter::toRTF(html);
    // What the writer makes must read back without fault.
    const QString back = uFunc_RTFtoHTML::ConvertToHTML(rtf);
    const QString plain = THtmlRtfWriter::plainTextToRTF(html);
    (void)back;
    (void)plain;
    return 0;
}
