// The dynamic glyph cache on the null device, each beside its reference:
// EnsureCharacters of a 64-character string already cached beside 64
// stamping lookups in a plain 256-entry record array; placing 1,000 new
// glyphs (100 characters at 10 sizes) beside FreeType loading and
// rendering the same glyphs alone. The installed fonts are Liberation Sans
// only, through a catalog of their folder.
#include "Benchmarks/Runtime/Text/BenchmarkFont.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
constexpr int kSizes = 10;
constexpr int kCharacters = 100;

using FontsUp = BenchmarkFont;

// Since 7 and 90 share no factor, the 64 codes are all different and lie in 33 to 122: i = 12
// gives 33 + 84 = 117, and i = 13 wraps to 33 + 1 = 34. The stride keeps neighbours in the text
// from being neighbours in the table.
std::vector<uint16_t> CachedText()
{
    std::vector<uint16_t> text;
    for (int i = 0; i < 64; ++i)
        text.push_back(uint16_t(33 + (i * 7) % 90));
    return text;
}

// Steps 0 to 9 give 10, 12 and so on up to 28. No size repeats, so each step asks for glyphs the
// earlier steps did not place.
int SizeOf(int step)
{
    return 10 + 2 * step;
}

void BM_EnsureCachedCharacters(benchmark::State& state)
{
    FontsUp up;
    const std::vector<uint16_t> text = CachedText();
    // This untimed call places the 64 glyphs, which leaves the loop below with repeat requests for
    // the same characters, size and style.
    up.font->EnsureCharacters(text.data(), int(text.size()), 0, 0, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(up.font->EnsureCharacters(text.data(), int(text.size()), 0, 0, nullptr));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_EnsureCachedCharacters);

void BM_PlainTableLookups(benchmark::State& state)
{
    std::vector<CharacterInfo> table(256);
    // Widths run from 1 to 7 and are never zero, so each look-up takes the branch that stamps the
    // frame.
    for (size_t i = 0; i < table.size(); ++i)
        table[i].width = float(i % 7 + 1);
    const std::vector<uint16_t> text = CachedText();
    int frame = 1;
    for (auto _ : state)
    {
        bool all = true;
        for (uint16_t c : text)
        {
            CharacterInfo& record = table[c & 255];
            if (record.width == 0.0f)
                all = false;
            else
                record.lastUsedFrame = frame;
        }
        benchmark::DoNotOptimize(all);
        // Makes the compiler treat the stamped records as read, so the writes to lastUsedFrame
        // cannot be dropped.
        benchmark::ClobberMemory();
        ++frame;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainTableLookups);

void BM_PlaceNewGlyphs(benchmark::State& state)
{
    FontsUp up;
    std::vector<uint16_t> text;
    // Codes run from 33 to 126 for the first 94 characters. From c = 94 on, 128 is added: c = 94
    // gives 161 and c = 99 gives 166, which skips 127 to 160 and keeps all 100 codes distinct.
    for (int c = 0; c < kCharacters; ++c)
        text.push_back(uint16_t(33 + c % 94 + (c >= 94 ? 161 - 33 : 0)));
    // Grows the texture once, so the measured passes never rebuild.
    for (int step = 0; step < kSizes; ++step)
        up.font->EnsureCharacters(text.data(), int(text.size()), SizeOf(step), 0, nullptr);
    const int rebuilds = up.font->GetRebuildCount();
    for (auto _ : state)
    {
        // Emptying the cache is left out of the timing, but it must happen in each iteration:
        // otherwise all passes after the first would measure hits.
        state.PauseTiming();
        up.font->ClearGlyphTexture();
        state.ResumeTiming();
        for (int step = 0; step < kSizes; ++step)
            up.font->EnsureCharacters(text.data(), int(text.size()), SizeOf(step), 0, nullptr);
    }
    // A changed count means that a rebuild was timed along with the placing, so the result is
    // reported as an error.
    if (up.font->GetRebuildCount() != rebuilds)
        state.SkipWithError("the measured passes rebuilt the texture");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSizes * kCharacters);
}
BENCHMARK(BM_PlaceNewGlyphs)->Unit(benchmark::kMillisecond);

void BM_FreeTypeLoadAndRender(benchmark::State& state)
{
    FontsUp up;
    std::vector<uint16_t> text;
    for (int c = 0; c < kCharacters; ++c)
        text.push_back(uint16_t(33 + c % 94 + (c >= 94 ? 161 - 33 : 0)));
    FT_Face face = FindFaceForCharacter(up.font->GetFaces(), up.font->GetFontNames(), {}, 0, 'a');
    if (face == nullptr)
    {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    for (auto _ : state)
    {
        for (int step = 0; step < kSizes; ++step)
        {
            // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: step 0
            // passes 640 for 10 pixels. The zero width means the same as the height.
            FT_Set_Char_Size(face, 0, SizeOf(step) * 64, 72, 72);
            for (uint16_t c : text)
            {
                // Each load reuses the face's single glyph slot, so the bitmap is valid only until
                // the next load and nothing is freed here.
                FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING);
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSizes * kCharacters);
}
BENCHMARK(BM_FreeTypeLoadAndRender)->Unit(benchmark::kMillisecond);
} // namespace
