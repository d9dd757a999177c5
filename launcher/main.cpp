// start.exe: the program the reader runs to open the magazine.
#include "launcher/start.h"
#include "pc/pc.h"

int main(int argc, char** argv)
{
    // First of all: this program creates the run's PC, which every program
    // it starts shares.
    pc_boot();
    return run_start(argc, argv);
}
