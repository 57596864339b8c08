// Quellix, the design program: one instance per user; a second start hands its command line
// to the running one and ends.
#include "designer/Main/Program.h"

int main(int argc, char** argv) { return RunQuellix(argc, argv); }
