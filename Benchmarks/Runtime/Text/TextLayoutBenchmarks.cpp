// The layout and the cached GUI text meshes, each beside its reference:
// laying out a 1,000-character paragraph with wrapping beside summing the
// same advances and emitting the same quads in a plain loop (both over the
// fixed layout test font); a cached-mesh hit among 16 labels beside an
// unordered_map lookup of the same key (text and settings).
#include "Benchmarks/Runtime/Text/BenchmarkFont.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Text/LayoutTestFont.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Exactly 1,000 characters: one round of the ten words with their spaces takes 57, so 17 rounds
// fill 969 and the last 31 end with "quen". Both length checks are needed, as the limit may fall
// inside a word or just before a space.
std::vector<uint16_t> Paragraph()
{
    std::vector<uint16_t> text;
    const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "quen", "moor", "adipiscing", "elit", "sed"};
    for (int i = 0; text.size() < 1000; ++i)
    {
        for (const char* c = words[i % 10]; *c != 0 && text.size() < 1000; ++c)
            text.push_back(uint16_t(*c));
        if (text.size() < 1000)
            text.push_back(' ');
    }
    return text;
}

void BM_LayoutParagraphWrapped(benchmark::State& state)
{
    layouttest::LayoutTestFont font;
    const std::vector<uint16_t> text = Paragraph();
    // Four vertices for each character and one spare quad: 4,004 for the 1,000 characters. It is
    // allocated once, outside the timing.
    std::vector<UIVertex> output(text.size() * 4 + 4);
    for (auto _ : state)
    {
        // Settings and generator are built anew in each iteration, so their set-up cost is part of
        // the measured time.
        TextMeshGeneratorSettings settings;
        settings.text = text.data();
        settings.length = int(text.size());
        settings.font = &font;
        settings.extentsWidth = 300.0f;
        // Leaves the height practically unbounded, so that only the width of 300 shapes the text.
        settings.extentsHeight = FLT_MAX;
        settings.output = output.data();
        settings.outputLength = int64_t(output.size());
        TextMeshGenerator generator(settings);
        generator.Prepare();
        benchmark::DoNotOptimize(generator.Layout());
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_LayoutParagraphWrapped);

// The same glyph queries and quad writes, with no wrapping, tags or lines.
void BM_LayoutParagraphPlainLoop(benchmark::State& state)
{
    layouttest::LayoutTestFont font;
    const std::vector<uint16_t> text = Paragraph();
    std::vector<UIVertex> output(text.size() * 4 + 4);
    std::vector<uint16_t> indices;
    for (auto _ : state)
    {
        // Keeps the capacity, so the vector stops allocating once the first iteration has grown it
        // to 6,000 indices.
        indices.clear();
        float x = 0.0f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            Rectf uv, vert;
            bool flipped;
            font.GetCharacterQuad(text[i], 0, 0, uv, vert, flipped);
            const float advance = font.GetCharacterAdvance(text[i], 0, 0);
            UIVertex* v = &output[i * 4];
            // The corners go around the quad starting at vert.y, with y negated. With x = 10 and a
            // vert of x 1, y 2, width 5, height 8, they are (11, -2), (16, -2), (16, -10) and (11,
            // -10). The uvs below follow the same order but start at the far v edge.
            const Vector3f corners[4] = {Vector3f(x + vert.x, -vert.y, 0),
                                         Vector3f(x + vert.x + vert.width, -vert.y, 0),
                                         Vector3f(x + vert.x + vert.width, -(vert.y + vert.height), 0),
                                         Vector3f(x + vert.x, -(vert.y + vert.height), 0)};
            const Vector2f uvs[4] = {Vector2f(uv.x, uv.y + uv.height), Vector2f(uv.x + uv.width, uv.y + uv.height),
                                     Vector2f(uv.x + uv.width, uv.y), Vector2f(uv.x, uv.y)};
            for (int k = 0; k < 4; ++k)
            {
                v[k] = DefaultUIVertex();
                v[k].position = corners[k];
                v[k].uv0 = uvs[k];
            }
            // Two triangles share corners 2 and 0: character 2 has b = 8 and gives 9, 10, 8 and
            // 10, 11, 8. The last character reaches index 3,999; beyond 16,384 characters the
            // 16-bit indices would wrap.
            const uint16_t b = uint16_t(i * 4);
            const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
            indices.insert(indices.end(), quad, quad + 6);
            x += advance;
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_LayoutParagraphPlainLoop);

using TextRenderingPrivate::Font;

// The layout benchmarks also keep cached text meshes, emptied before the
// object model goes.
struct FontsUp : BenchmarkFont
{
    FontsUp() { SetTextMeshCacheFrameForTests(1); }
    // A derived destructor's body runs before the base destructor, so the cache is emptied while
    // the object model, font and device still exist.
    ~FontsUp() { ClearTextMeshCache(); }
};

// "Menu label A" to "Menu label P": equal in length and different only in the last character, so a
// comparison from the front has to go through the whole text to tell two apart.
std::vector<std::u16string> Labels()
{
    std::vector<std::u16string> labels;
    for (int i = 0; i < 16; ++i)
        labels.push_back(u"Menu label " + std::u16string(1, char16_t(u'A' + i)));
    return labels;
}

// Holds the settings in one place, so the filling calls and the timed calls differ in nothing but
// the text. Changing an argument here changes it for both.
CachedTextMesh* Lookup(Font* font, const std::u16string& text)
{
    return GetCachedTextMesh(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), font, 4, 3, 0.0f, 4.0f,
                             1.0f, true, true, ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
}

void BM_CachedTextMeshHit(benchmark::State& state)
{
    FontsUp up;
    const std::vector<std::u16string> labels = Labels();
    // Fills the cache with all 16 labels before timing; the wanted one, "Menu label I", is then
    // neither the first nor the last added.
    for (const std::u16string& label : labels)
        Lookup(up.font, label);
    const std::u16string& wanted = labels[8];
    for (auto _ : state)
        benchmark::DoNotOptimize(Lookup(up.font, wanted));
}
BENCHMARK(BM_CachedTextMeshHit);

// An aggregate filled by position, so the order of the members must match the initialisers in the
// benchmark below. The font is represented by a plain int.
struct LabelKey
{
    int font, anchor, alignment;
    float wrapWidth, tabSize, lineSpacing;
    bool richText, roundToPixels;
    uint32_t color;
    float renderScale;
    int fontSize, fontStyle;
    std::u16string text;
    bool operator==(const LabelKey& o) const
    {
        return font == o.font && anchor == o.anchor && alignment == o.alignment && wrapWidth == o.wrapWidth &&
               tabSize == o.tabSize && lineSpacing == o.lineSpacing && richText == o.richText &&
               roundToPixels == o.roundToPixels && color == o.color && renderScale == o.renderScale &&
               fontSize == o.fontSize && fontStyle == o.fontStyle && text == o.text;
    }
};
// The floats and the bools are left out of the hash. That stays correct, since equal keys still
// hash alike; keys that differ only there share a hash and are told apart by operator==.
struct LabelKeyHash
{
    size_t operator()(const LabelKey& k) const
    {
        size_t h = std::hash<std::u16string>()(k.text);
        const int words[] = {k.font, k.anchor, k.alignment, k.fontSize, k.fontStyle, int(k.color)};
        // Going through unsigned keeps a negative int from being sign-extended: the colour
        // 0xFFFFFFFF becomes -1 as an int and is added as 4294967295.
        for (int w : words)
            h = h * 31 + size_t(unsigned(w));
        return h;
    }
};

void BM_CachedTextMeshHashMapReference(benchmark::State& state)
{
    std::unordered_map<LabelKey, int, LabelKeyHash> map;
    const std::vector<std::u16string> labels = Labels();
    // Only the text differs between the 16 keys, so no emplace is refused as a duplicate and each
    // label maps to its own index.
    for (size_t i = 0; i < labels.size(); ++i)
        map.emplace(LabelKey{1, 4, 1, 0, 4, 1, true, true, 0xFFFFFFFFu, 1, 0, 0, labels[i]}, int(i));
    for (auto _ : state)
    {
        // The key is made from the caller's text each time, as a lookup must.
        const LabelKey key{1, 4, 1, 0, 4, 1, true, true, 0xFFFFFFFFu, 1, 0, 0, labels[8]};
        // The key equals the one stored for labels[8], so this is a hit. Building it copies the
        // label's string, and that copy is timed too.
        benchmark::DoNotOptimize(map.find(key));
    }
}
BENCHMARK(BM_CachedTextMeshHashMapReference);
} // namespace
