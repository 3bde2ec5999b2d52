// vlxlink: the rule base linker.
#include "vlxlink.h"

int main(int argc, char **argv) { return lnk::vlxlink_main(argc, argv); }
