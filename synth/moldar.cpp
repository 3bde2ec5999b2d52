// moldar: the design synthesiser.
#include "mld.h"

int main(int argc, char **argv) { return mld::mld_main(argc, argv); }
