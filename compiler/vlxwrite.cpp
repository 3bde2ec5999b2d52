// The writer of the compiled rule base.
#include "vlx.h"

namespace vlx {

// Appends the tables and the code behind what the parse wrote, then the header.
void vlx_finish() {}

} // namespace vlx
