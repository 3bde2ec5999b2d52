// The compiler's symbol tables.
#include "vlx.h"

namespace vlx {

int vlx_numrules = 0;
int vlx_numvars = 0;

} // namespace vlx
