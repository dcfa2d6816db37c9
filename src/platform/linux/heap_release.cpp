// malloc_trim(0) also releases free pages in the middle of each arena, not only at its top, so
// a job's many small blocks freed on a worker thread's own arena go back too.
#include "platform/linux/heap_release.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrinel::platform::linux_host {

void release_free_heap_memory() noexcept {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace tavrinel::platform::linux_host
