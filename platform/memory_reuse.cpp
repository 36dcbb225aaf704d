#include "platform/memory_reuse.h"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    // Blocks up to 32 MiB (the most glibc allows) come from the heap instead of mappings
    // of their own, and up to 64 MiB free at the heap's top stay there.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace platform
