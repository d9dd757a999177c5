// The spark beam: a flashing line from a source point to a tip that moves
// one pixel a step along a row, sparks round the tip, and a trace pixel left
// behind at each step.
#pragma once

void spark_beam(double sx, double sy, double bx, double by, double length, double trace_colour, double erase_colour);
