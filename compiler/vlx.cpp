// vlx: the rule base compiler.
#include "vlx.h"

int main(int argc, char **argv) { return vlx::vlx_main(argc, argv); }
