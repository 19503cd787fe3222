// Service description documents fetched during blog discovery.
#include "BlogDiscovery.h"
#include "FuzzInput.h"
#include "MarletError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // ReadRsd refuses bad documents with MarletError; any other exception escapes the harness.
    try {
        const BlogDiscovery::RsdEntry entry = BlogDiscovery::ReadRsd(FuzzInput::bytes(data, size));
        (void)entry;
    } catch (const MarletError&) {
    }
    return 0;
}
