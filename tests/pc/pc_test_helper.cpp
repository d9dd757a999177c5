// A program of the tests that runs on the PC of the test that starts it:
//   draw X Y COLOUR  puts a pixel into the 320 x 200 mode's window; exits 0
//                    when the PC it attached to was already in mode 13h
//   exit N           ends with status N
//   kill SIGNAL      dies of the signal
//   getch            prints each pc_getch() result and stops after two -1
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/pc.h"

int main(int argc, char** argv)
{
    pc_boot();
    if (argc == 5 && std::strcmp(argv[1], "draw") == 0) {
        Regs r;
        r.ax = 0x0F00;
        pc_int10(r);
        if ((r.ax & 0xFF) != 0x13) return 3;
        auto x = static_cast<uint16_t>(std::atoi(argv[2]));
        auto y = static_cast<uint16_t>(std::atoi(argv[3]));
        pc_pokeb(0xA000, static_cast<uint16_t>(y * 320 + x), static_cast<uint8_t>(std::atoi(argv[4])));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "kill") == 0) {
        std::raise(std::atoi(argv[2]));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "getch") == 0) {
        int ends = 0;
        while (ends < 2) {
            int c = pc_getch();
            if (c < 0) ++ends;
            std::printf("%d ", c);
        }
        return 0;
    }
    return 2;
}
