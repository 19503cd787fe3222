#pragma once

namespace ProcessMemory {

// Lets the C library keep freed memory for the next large buffer instead of handing it back to
// the system each time. A publish builds and sends a request of the post's size several times
// over (the text, the request, the pieces on the socket); with the library's own settings those
// buffers are mapped fresh and faulted in page by page on every publish. Called once, first
// thing in main(), by the programs that publish. Does nothing where the C library has no such
// setting.
void KeepFreedMemoryForReuse();

} // namespace ProcessMemory
