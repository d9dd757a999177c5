#include "desktop/shelf_screen.h"

#include <time.h>

#include <string>

#include "desktop/screen_text.h"
#include "pc/pc.h"

namespace {

constexpr int ESCAPE = 0x1B;
// Text mode 3: the mouse driver's 640 x 200 screen, 8 x 8 pixels a cell.
constexpr int MOUSE_CELL = 8;
constexpr int FIRST_ROW = 2;  // under the question and an empty line
constexpr std::size_t NAME_CELLS = 50;

// A name in UTF-8 for the code page 437 screen, cut to its cells.
std::string shown_name(const std::string& name)
{
    const std::string out = for_the_screen(name);
    return out.size() > NAME_CELLS ? out.substr(0, NAME_CELLS - 3) + "..." : out;
}

std::string date_of(int64_t when)
{
    const time_t t = static_cast<time_t>(when);
    tm local{};
    char text[16] = "";
    if (localtime_r(&t, &local) != nullptr) strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

// Text mode 3 set anew: a cleared screen, the cursor at the top left, and
// no text left that waits for a key.
void clear_screen()
{
    Regs r;
    r.ax = 0x0003;
    pc_int10(r);
}

void show(const std::vector<ShelfEntry>& entries, int shown)
{
    clear_screen();
    pc_print("Welche Ausgabe willst du lesen?\n\n");
    for (int i = 0; i < shown; ++i) {
        const ShelfEntry& e = entries[static_cast<std::size_t>(i)];
        const std::string line =
            std::to_string(i + 1) + " " + shown_name(e.name) + "  (zuletzt gelesen " + date_of(e.last_read) + ")\n";
        pc_print(line.c_str());
    }
    pc_print("\nZiffer oder Klick: lesen, Esc: Ende");
}

// A left click on a line of the list, once the button is let go: that
// line's index, or -1.
int clicked_line(int shown)
{
    Regs m;
    m.ax = 3;
    pc_int33(m);
    if ((m.bx & 1) == 0) return -1;
    const int row = m.dx / MOUSE_CELL - FIRST_ROW;
    do {
        m = Regs{};
        m.ax = 3;
        pc_int33(m);
    } while ((m.bx & 1) != 0);
    return row >= 0 && row < shown ? row : -1;
}

int choose_line(const std::vector<ShelfEntry>& entries, bool with_mouse)
{
    const int shown = static_cast<int>(entries.size() < SHELF_SHOWN ? entries.size() : SHELF_SHOWN);
    if (with_mouse) {
        Regs reset;
        pc_int33(reset);  // function 0: the driver's defaults
    }
    show(entries, shown);
    for (;;) {
        if (with_mouse) {
            const int line = clicked_line(shown);
            if (line >= 0) return line;
            Regs k;
            k.ax = 0x0100;  // a keystroke waiting?
            pc_int16(k);
            if (k.zf) continue;
        }
        const int key = pc_getch();
        if (key < 0 || key == ESCAPE) return -1;
        // A key that types no character comes as 0 and its scan code, which
        // must not read as a digit.
        if (key == 0) {
            if (pc_getch() < 0) return -1;
            continue;
        }
        if (key >= '1' && key < '1' + shown) return key - '1';
    }
}

}  // namespace

int choose_from_shelf(const std::vector<ShelfEntry>& entries, bool with_mouse)
{
    const int chosen = choose_line(entries, with_mouse);
    clear_screen();  // the shelf answered: the issue starts on a clean screen
    return chosen;
}
