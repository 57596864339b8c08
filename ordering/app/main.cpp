// Vuvorov, the ordering tool: one instance per user; a second start hands its command line
// to the running one and ends.
#include "ordering/Main/Program.h"

int main(int argc, char** argv) { return RunVuvorov(argc, argv); }
