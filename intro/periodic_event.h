// The periodic event: a handler that runs every so many seconds, but only
// where the scene code passes an event_point, never inside a drawing step.
#pragma once

#include "intro/intro_screen.h"

void periodic_event_set(double interval_seconds, EventHandler handler);
void periodic_event_enable();
void periodic_event_disable();
void event_point();
