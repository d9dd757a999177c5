// PCX pictures of the picture container and rectangular pixel blocks.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t NO_TRANSPARENCY = 1000;

void show_gfx(const char* file_name, uint8_t palette_option, int16_t x, int16_t y, uint32_t start_offset,
              uint32_t end_offset);
// A picture already in memory, its header and codes, drawn as show_gfx draws
// one from a file; past `size` every byte reads as FFh.
void show_pcx(const uint8_t* bytes, std::size_t size, int16_t x, int16_t y);
// buffer_size: the room of the caller's buffer; pixels beyond it are not stored.
void decode_gfx(const char* file_name, uint8_t* buffer, std::size_t buffer_size, uint32_t start_offset);
void save_block(uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count);
void put_block(const uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count, int16_t transparent);
