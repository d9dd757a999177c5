// Between the parts of the one-process PC.
#pragma once

// The run's end, once the first program has ended: the host is told and
// waited for. Returns the status the process ends with: the host's, when it
// failed (a script that timed out), else `program_status`. Safe to call twice.
int finish_run_in_process(int program_status);
