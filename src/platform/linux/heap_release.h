// Handing freed heap memory back to the system (glibc's malloc_trim), for threads that have
// just finished a large job.
#pragma once

namespace tavrinel::platform::linux_host {

// Returns the free pages of every malloc arena to the system; does nothing where the C library
// has no such call. Takes time in proportion to the heap: call it when a thread goes idle.
void release_free_heap_memory() noexcept;

}  // namespace tavrinel::platform::linux_host
