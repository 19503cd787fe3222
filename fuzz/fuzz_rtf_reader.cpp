// Rich text from the clipboard or a drop, read into HTML, and the brace balancing of RTF.
#include "FuzzInput.h"
#include "HtmlRtfWriter.h"
#include "RtfHtmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString rtf = FuzzInput::latin1(FuzzInput::bytes(data, size));
    const QString html = RtfHtmlReader::toHTML(rtf);
    const QString balanced = HtmlRtfWriter::balanceRTF(rtf);
    (void)html;
    (void)balanced;
    return 0;
}
