#include "gfx/glyph_rows.h"

#include <array>
#include <bit>
#include <cstring>

#include "gfx/font.h"

#include "gfx/wide_bytes.h"

namespace {

static_assert(sizeof font_data == 256 * 16, "256 characters of 16 rows fill the font exactly");

// For each bit pattern of a glyph row the 8 pixels it sets, FFh in each,
// the leftmost (bit 7) at the lowest address.
constexpr std::array<uint64_t, 256> make_glyph_masks()
{
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int k = 0; k < 8; ++k) {
            if ((bits & (0x80 >> k)) == 0) continue;
            const int byte = std::endian::native == std::endian::little ? k : 7 - k;
            masks[bits] |= 0xFFull << (8 * byte);
        }
    }
    return masks;
}

constexpr std::array<uint64_t, 256> GLYPH_MASKS = make_glyph_masks();

constexpr uint64_t EVERY_BYTE = 0x0101'0101'0101'0101ull;

void merge_words(uint8_t* band, uint32_t stride, const uint8_t* codes, const uint8_t* colours, int first, int count,
                 int background)
{
    for (int c = first; c < count; ++c) {
        const uint8_t* glyph = &font_data[codes[c] * 16];
        const uint64_t ink = colours[c] * EVERY_BYTE;
        uint64_t paper = static_cast<uint8_t>(background) * EVERY_BYTE;
        uint8_t* cell = &band[8 * c];
        for (int r = 0; r < 16; ++r, cell += stride) {
            const uint64_t mask = GLYPH_MASKS[glyph[r]];
            if (background == KEEP_BACKGROUND) std::memcpy(&paper, cell, sizeof paper);
            const uint64_t pixels = (paper & ~mask) | (ink & mask);
            std::memcpy(cell, &pixels, sizeof pixels);
        }
    }
}

#ifdef VEMI_WIDE_BYTES_BUILT

// The glyphs of four characters one after the other: 16 rows of the first, then of the next.
WIDE_BYTES __m128i glyph(uint8_t code)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&font_data[code * 16]));
}

WIDE_BYTES __m512i four_glyphs(const uint8_t* codes)
{
    __m512i four = _mm512_zextsi128_si512(glyph(codes[0]));
    four = _mm512_inserti32x4(four, glyph(codes[1]), 1);
    four = _mm512_inserti32x4(four, glyph(codes[2]), 2);
    return _mm512_inserti32x4(four, glyph(codes[3]), 3);
}

// Eight characters at a time, 64 pixels a row: their eight glyphs sit in two
// registers, one byte permutation picks row r of each eight times over, and
// a bit test per pixel chooses between ink and paper. Returns how many
// characters it merged (a multiple of 8); the rest is left to merge_words.
template <bool keep>
WIDE_BYTES int merge_eights(uint8_t* band, uint32_t stride, const uint8_t* codes, const uint8_t* colours, int count,
                            uint8_t background)
{
    alignas(64) uint8_t pick_row0[64];
    alignas(64) uint8_t pixel_bits[64];
    alignas(64) uint8_t spread[64];
    for (int j = 0; j < 64; ++j) {
        pick_row0[j] = static_cast<uint8_t>(16 * (j / 8));
        pixel_bits[j] = static_cast<uint8_t>(0x80 >> (j % 8));
        spread[j] = static_cast<uint8_t>(j / 8);
    }
    const __m512i row0 = _mm512_load_si512(pick_row0);
    const __m512i bits = _mm512_load_si512(pixel_bits);
    const __m512i by_cell = _mm512_load_si512(spread);
    const __m512i paper_all = _mm512_set1_epi8(static_cast<char>(background));
    int c = 0;
    for (; c + 8 <= count; c += 8) {
        const __m512i low = four_glyphs(codes + c);
        const __m512i high = four_glyphs(codes + c + 4);
        const __m512i ink = _mm512_maskz_permutexvar_epi8(
            ~__mmask64{0}, by_cell,
            _mm512_zextsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + c))));
        uint8_t* row = band + 8 * c;
#pragma GCC unroll 16
        for (int r = 0; r < 16; ++r) {
            const __m512i pick = _mm512_add_epi8(row0, _mm512_set1_epi8(static_cast<char>(r)));
            const __m512i glyph_rows = _mm512_permutex2var_epi8(low, pick, high);
            const __mmask64 set = _mm512_test_epi8_mask(glyph_rows, bits);
            const __m512i paper = keep ? _mm512_loadu_si512(row + r * stride) : paper_all;
            _mm512_storeu_si512(row + r * stride, _mm512_mask_blend_epi8(set, paper, ink));
        }
    }
    return c;
}

#endif

}  // namespace

void merge_glyph_rows(uint8_t* band, uint32_t stride, const uint8_t* codes, const uint8_t* colours, int count,
                      int background)
{
    int done = 0;
#ifdef VEMI_WIDE_BYTES_BUILT
    if (have_wide_bytes()) {
        done = background == KEEP_BACKGROUND
                   ? merge_eights<true>(band, stride, codes, colours, count, 0)
                   : merge_eights<false>(band, stride, codes, colours, count, static_cast<uint8_t>(background));
    }
#endif
    merge_words(band, stride, codes, colours, done, count, background);
}
