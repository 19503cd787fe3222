#include "ProcessMemory.h"

// Any C library header tells whether this is the GNU C library.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Buffers up to 8 MB come from the heap, and up to 32 MB of free heap is kept. Measured by
    // bench_publishing BM_Publish100KB_SideBySide (a 100 KB post, 80 interleaved rounds, medians
    // of three runs): with the library's settings the whole publish took 1.26-1.33 times curl's
    // own transfer time of the same bytes, with these 0.96 times.
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace ProcessMemory
