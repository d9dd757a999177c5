/*
 * Boots the PC layer and resets the reader's state before running it.
 */
#include "gfx/wide_bytes.h"
#include "pc/pc.h"
#include "reader/reader.h"
#include "reader/reader_state.h"

int main(int argc, char** argv)
{
    pc_boot();
    reset_reader_state();
    take_wide_bytes_choice();
    run_reader(argc, argv);
    return 0;
}
