// orvante: the knowledge-based engineering design environment.
#include "environment.h"

int main(int argc, char **argv) { return orv::orvante_main(argc, argv); }
