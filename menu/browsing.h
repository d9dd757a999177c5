// The browsing loop of the contents menu: keys, mouse zones and their order.
#pragma once

// One pass of the loop; 1 when the menu is to end (Escape or the right button).
int run_browsing_pass();
void run_browsing_loop();
