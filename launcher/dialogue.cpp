// The set-up dialogue. Texts are code page 437: \x84 is ä, \x81 is ü.
#include "launcher/dialogue.h"

#include <cstring>

#include "pc/pc.h"

namespace {

const char QUESTION_DEVICE[] =
    "Bitte w\x84hle dein Sounddevice:\n"
    "1 Soundblaster\n"
    "2 PC-Speaker\n"
    "3 D/A-Wandler auf LPT1\n"
    "4 Disney Sound Device\n"
    "5 kein Sound\n";
const char QUESTION_PIECE[] =
    "\nW\x84hle Musikst\x81"
    "ck:\n1 Quelmira\n2 .vorp\n";
const char QUESTION_INTRO[] = "\nSoll das Intro abgespielt werden? (j/n)";
const char CLOSING_NOTE[] =
    "\n\nUm die Einstellungen sp\x84ter zu \x84ndern, rufe start.exe mit dem Parameter /s auf.\n"
    "Taste dr\x81"
    "cken...";
const char AFTER_KEY[] = "\n\n";

// Byte 2 is written even without sound; '1' keeps the file within the table.
constexpr char PIECE_WITHOUT_SOUND = '1';

}  // namespace

int read_accepted_key(const char* accepted)
{
    for (;;) {
        const int key = pc_getch();
        if (key < 0) return -1;
        // key 0 would match the terminating zero of `accepted`.
        if (key != 0 && std::strchr(accepted, key) != nullptr) return key;
    }
}

int ask_settings(SettingsFile& settings)
{
    SettingsFile answers{};

    pc_print(QUESTION_DEVICE);
    const int device = read_accepted_key("12345");
    if (device < 0) return 0;
    answers.sound_device = static_cast<char>(device);

    answers.music_piece = PIECE_WITHOUT_SOUND;
    if (answers.sound_device != '5') {
        pc_print(QUESTION_PIECE);
        const int piece = read_accepted_key("12");
        if (piece < 0) return 0;
        answers.music_piece = static_cast<char>(piece);
    }

    pc_print(QUESTION_INTRO);
    const int intro = read_accepted_key("jJnN");
    if (intro < 0) return 0;
    answers.intro_flag = (intro == 'j' || intro == 'J') ? '0' : '1';

    // All three answers are given; an input that ends here counts as the key.
    pc_print(CLOSING_NOTE);
    pc_getch();
    pc_print(AFTER_KEY);

    settings = answers;
    return 1;
}
