// keepFreedMemoryForReuse (memory_reuse.h) on Windows, whose heap has no setting for
// what it hands back to the system: the process keeps its heap's own policy.
#include "memory_reuse.h"

namespace textio {

void keepFreedMemoryForReuse() {}

}  // namespace textio
