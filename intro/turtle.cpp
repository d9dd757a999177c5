/*
 * Interprets a command string letter by letter and draws through scr_line. Position, angle, colour
 * and a pending blank live in intro_screen.turtle; turtle_run resets none of them, so they carry
 * into the next call. The current screen mode picks the aspect value for each move.
 */
#include "intro/turtle.h"

#include <cmath>
#include <numbers>

#include "intro/intro_screen.h"
#include "intro/numeric.h"
#include "intro/screen.h"

namespace {

struct Reader {
    const char* p;
};

void skip_blanks(Reader& in)
{
    while (*in.p == ' ') in.p++;
}

// Skips blanks but leaves the letter unread, so a second letter that completes neither "ta" nor
// "bm" is still read as a command of its own.
char next_letter(Reader& in)
{
    skip_blanks(in);
    char c = *in.p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return c;
}

// A run of digits with an optional minus sign, blanks skipped around it.
// Held to +-999999 so that no number overflows.
long read_number(Reader& in)
{
    skip_blanks(in);
    int negative = 0;
    if (*in.p == '-') {
        negative = 1;
        in.p++;
        skip_blanks(in);
    }
    long value = 0;
    while (true) {
        if (*in.p >= '0' && *in.p <= '9') {
            // A value below the limit may still take one digit, reaching 9999989 at most; later
            // digits are consumed but dropped, and the cut follows after the loop.
            if (value < 999999) value = value * 10 + (*in.p - '0');
            in.p++;
        } else if (*in.p == ' ' && in.p[1] >= '0' && in.p[1] <= '9') {
            in.p++;  // a blank inside a number
        } else {
            break;
        }
    }
    if (value > 999999) value = 999999;
    return negative ? -value : value;
}

double aspect()
{
    return intro_screen.mode == mode_640x350 ? ASPECT_640x350 : ASPECT_320x200;
}

// Positions in 1/256 pixel down to whole pixels, also for negative positions.
int pixel_of(int32_t position)
{
    // Plain division rounds towards zero and would put -1 in pixel 0; this gives -1.
    return position >= 0 ? position / 256 : -((-position + 255) / 256);
}

void set_angle(long degrees)
{
    TurtleState& t = intro_screen.turtle;
    long a = degrees % 360;
    if (a < 0) a += 360;
    t.angle = static_cast<int>(a);
    double radians = t.angle * std::numbers::pi / 180.0;
    t.cos_angle = std::cos(radians);
    t.sin_angle = std::sin(radians);
}

// Positions are held well inside 32 bits; the screen clips what lies beyond it.
int32_t held_position(long value)
{
    // 1048576 pixels. One move adds at most about 350 million units, so the sum in move stays
    // below 2^31 before it is cut.
    constexpr long limit = 1L << 28;
    if (value > limit) return static_cast<int32_t>(limit);
    if (value < -limit) return static_cast<int32_t>(-limit);
    return static_cast<int32_t>(value);
}

void move(double mx, double my)
{
    TurtleState& t = intro_screen.turtle;
    double k = aspect();
    // At angle 90 in 320x200, "u10" gives rx = -10 / k, about 12 pixels to the left, and ry = 0.
    double rx = mx * t.cos_angle + my * t.sin_angle / k;
    double ry = my * t.cos_angle - mx * t.sin_angle * k;
    int from_x = pixel_of(t.x), from_y = pixel_of(t.y);
    t.x = held_position(static_cast<long>(t.x) + nearest(rx * 256.0));
    t.y = held_position(static_cast<long>(t.y) + nearest(ry * 256.0));
    if (!t.blank) scr_line(from_x, from_y, pixel_of(t.x), pixel_of(t.y), t.colour);
    // The prefix covers one move; "bm" neither draws nor clears it.
    t.blank = 0;
}

}  // namespace

void turtle_run(const char* commands)
{
    TurtleState& t = intro_screen.turtle;
    Reader in{commands};
    while (*in.p != '\0') {
        char c = next_letter(in);
        if (c == '\0') break;
        in.p++;
        if (c == 't' && next_letter(in) == 'a') {
            in.p++;
            set_angle(read_number(in));
        } else if (c == 'b' && next_letter(in) == 'm') {
            in.p++;
            long x = read_number(in);
            skip_blanks(in);
            if (*in.p == ',') in.p++;
            long y = read_number(in);
            // Adding 128 aims at the pixel's centre: x = 10 becomes 2688, which pixel_of turns
            // back into 10.
            t.x = held_position(x * 256 + 128);
            t.y = held_position(y * 256 + 128);
        } else if (c == 'b') {
            t.blank = 1;
        } else if (c == 'c') {
            t.colour = static_cast<int>(read_number(in));
        } else if (c == 'u') {
            move(0.0, -static_cast<double>(read_number(in)));
        } else if (c == 'd') {
            move(0.0, static_cast<double>(read_number(in)));
        }
    }
}

int turtle_pixel_x()
{
    return pixel_of(intro_screen.turtle.x);
}
int turtle_pixel_y()
{
    return pixel_of(intro_screen.turtle.y);
}
