// HTML written as RTF (copying a post as rich text), and the conversions around it.
#include "FuzzInput.h"
#include "HtmlRtfWriter.h"
#include "RtfToHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(FuzzInput::bytes(data, size));
    const QString rtf = HtmlRtfWriter::toRTF(html);
    // What the writer makes must read back without fault.
    const QString back = RtfToHtml::ConvertToHTML(rtf);
    const QString plain = HtmlRtfWriter::plainTextToRTF(html);
    (void)back;
    (void)plain;
    return 0;
}
