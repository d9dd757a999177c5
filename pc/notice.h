// Notices for the reader: what the port did that the reader should know
// (where a print went, why it was lost, a screenshot's path, the scaling
// mode chosen, a settings line not understood). Each is said on standard
// error ("vemi: " and the words) and kept in the PC's record, where the
// window draws it over the picture for a few seconds, outside video memory:
// the programs and the snapshots see nothing of it. The words are the
// caller's, in the reader's language (port_language.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/state.h"

// Says `text` on standard error and shows it in the window. Before the
// process has a PC the notice waits and goes into the record once it has
// one (pc_boot, a host's attach).
void show_notice(const std::string& text);

// Into the record of `pc`, without standard error (the host's own notices,
// which it has said already, and those that waited for a PC).
void put_notice_in_record(PcState& pc, const std::string& text);

// Notices that waited for a PC, into the record of this process's PC.
void flush_waiting_notices();

// For the hosts: the notices recorded after `*seen` (a count), oldest
// first, at most the last PC_NOTICES; `*seen` moves past them. A notice
// still being written is left for the next look.
std::vector<std::string> new_notices(const PcState& pc, uint32_t* seen);
