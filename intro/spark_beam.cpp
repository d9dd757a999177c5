#include "intro/spark_beam.h"

#include "intro/numeric.h"
#include "intro/pace.h"
#include "intro/periodic_event.h"
#include "intro/random.h"
#include "intro/screen.h"

namespace {

constexpr int SPARKS = 20;

// One step of the beam with its tip at (tx, ty). The square round the tip
// is saved first and put back last, which takes away the sparks and the
// beam's end; the erase line removes the rest of the beam. The step's pause
// falls while the beam and its sparks are on the screen.
void beam_step(double sx, double sy, double tx, double ty, double trace_colour, double erase_colour)
{
    int c = floor_int(rnd_next() * 63) + 1;
    event_point();
    SavedBlock block = scr_save_block(tx - 5, ty - 5, tx + 5, ty + 5);
    event_point();
    scr_line(sx, sy, tx, ty, nearest(c + 100));
    event_point();
    for (int k = 1; k <= SPARKS; k++) {
        int ex = floor_int(rnd_next() * 10) - 5;
        int ey = floor_int(rnd_next() * 10) - 5;
        if (ey == 0) ey = 1;
        int ec = floor_int(rnd_next() * 63) + 1;
        scr_plot(ex + tx, ey + ty, nearest(ec + 100));
    }
    event_point();
    pace_pause(PACE_BEAM_STEP_MS);
    scr_line(sx, sy, tx, ty, nearest(erase_colour));
    event_point();
    scr_restore_block(tx - 5, ty - 5, block);
    event_point();
    scr_plot(tx, ty, nearest(trace_colour));
    event_point();
}

}  // namespace

// A length of 0 (which no caller passes) draws nothing; a length beyond the
// 16-bit coordinates is held there, so no call runs on without end.
void spark_beam(double sx, double sy, double bx, double by, double length, double trace_colour, double erase_colour)
{
    constexpr double LONGEST = 65536;
    if (!(length > 0) && !(length < 0)) return;
    if (length > LONGEST) length = LONGEST;
    if (length < -LONGEST) length = -LONGEST;
    double d = length > 0 ? 1.0 : -1.0;
    for (double t = 1; d > 0 ? t <= length : t >= length; t += d)
        beam_step(sx, sy, bx + t, by, trace_colour, erase_colour);
}
