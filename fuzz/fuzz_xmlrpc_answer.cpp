// XML-RPC answer bodies as a blog server sends them.
#include "FuzzInput.h"
#include "MarletError.h"
#include "XmlRpcReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const XmlRpcValue value = XmlRpcReader::read(FuzzInput::bytes(data, size));
        (void)value;
    } catch (const MarletError&) {
        // A clear error is the expected end of a bad answer.
    }
    return 0;
}
