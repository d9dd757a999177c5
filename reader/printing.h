// Printing the block in memory on the printer at the first parallel port,
// byte by byte through its registers, with the line mark-up removed.
#pragma once

#include <cstdint>

// How long one byte may wait for the printer to get ready. A printer that is
// switched off or stuck costs the reader this once: the rest of that print
// is then dropped.
constexpr uint64_t PRINTER_READY_TIMEOUT_MS = 3000;

void print_block();
void print_article_line(const char* slot);
void printer_put_byte(uint8_t byte);
