#include "memory_reuse.h"

#include <malloc.h>

namespace textio {

void keepFreedMemoryForReuse() {
    // A large block is otherwise a mapping of its own, returned to the system when freed.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, -1);
}

}  // namespace textio
