// The text layout: 1,000 two-line label texts wrapped and printed to glyph
// quads with a bitmap font (every glyph 10 wide, the lines 200 wide), beside
// a plain greedy word wrap that prints the same quads from a glyph table of
// its own, beside a plain loop that is handed the breaks and advances (it
// wraps nothing), and beside the engine's text generator
// populating the same texts uncached with a dynamic font. The engine runs on
// the track_pieces fixture in a child process (the font is a component);
// the child times each pass and sends the nanoseconds and the collected
// bytes back (the wrapped result texts are the layout's only allocations).
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UIFont.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/TextGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UiKitList;
using Quenmoor::UIText;

constexpr int kTexts = 1000;
constexpr int32_t kLineWidth = 200;
constexpr float kLineStep = 16;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
System::Array<System::String*>* g_Texts = nullptr;
UiKitList<api::Vector3>* g_Verts = nullptr;
UiKitList<api::Vector2>* g_Uvs = nullptr;
UiKitList<api::Color32>* g_Colours = nullptr;
api::TextGenerator* g_Generator = nullptr;
api::Font* g_EngineFont = nullptr;
// The plain loop's inputs: per text its characters' advances and the
// indices the wrap broke at (a break replaces a space), from the layout.
std::vector<std::vector<float>> g_Advances;
std::vector<std::vector<int32_t>> g_Breaks;
std::vector<api::Vector3> g_PlainVerts;
std::vector<api::Vector2> g_PlainUvs;
std::vector<api::Color32> g_PlainColours;

// The plain wrap's font: per code its advance and texel cell.
struct PlainGlyph
{
    int32_t advance = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
PlainGlyph g_PlainFont[128];
constexpr float kTexture = 256;

void Fill(Quenmoor::BitmapFontData* data)
{
    data->textureWidth = 256;
    data->textureHeight = 256;
    for (int32_t code = 32, slot = 0; code < 127; ++code, ++slot)
    {
        Quenmoor::BitmapGlyph* glyph = data->GetGlyph(code, true);
        glyph->x = (slot % 25) * 10;
        glyph->y = (slot / 25) * 16;
        glyph->width = 10;
        glyph->height = 16;
        glyph->advance = 10;
        g_PlainFont[code] = PlainGlyph{10, glyph->x, glyph->y, 10, 16};
    }
}

bool StartRig()
{
    namespace fs = std::filesystem;
    const std::string data = gamebench::BootEngineOnContent(
        (fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), "the track fixture", &Now);
    if (data.empty())
        return false;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    auto* font = zelkor::New<api::GameObject>(ZSTR("Font"))->AddComponent<Quenmoor::UIFont>();
    Fill(font->get_fontData());
    UIText::currentBitmapFont = font;
    UIText::wrapWidth = kLineWidth;
    UIText::boxWidth = kLineWidth;
    UIText::ComputeFinalMetrics();

    g_Texts = System::Array<System::String*>::New(kTexts);
    for (int i = 0; i < kTexts; ++i)
    {
        const std::string text =
            "Player " + std::to_string(i) + " collected " + std::to_string(i * 37 % 9973) + " coins and ran far today";
        (*g_Texts)[i] = System::String::New(text);
    }
    g_Verts = UiKitList<api::Vector3>::New();
    g_Uvs = UiKitList<api::Vector2>::New();
    g_Colours = UiKitList<api::Color32>::New();

    g_Advances.assign(kTexts, {});
    g_Breaks.assign(kTexts, {});
    for (int i = 0; i < kTexts; ++i)
    {
        System::String* wrapped = nullptr;
        UIText::Wrap((*g_Texts)[i], wrapped);
        for (int32_t k = 0; k < wrapped->Length(); ++k)
        {
            const char16_t ch = (*wrapped)[k];
            if (ch == u'\n')
                g_Breaks[i].push_back(k);
            g_Advances[i].push_back(ch == u'\n' ? 0.0f : UIText::MeasureGlyph(ch, 0));
        }
    }
    g_PlainVerts.resize(64 * 4);
    g_PlainUvs.resize(64 * 4);
    g_PlainColours.resize(64 * 4);

    g_EngineFont = api::Font::CreateFromSystemFont(ZSTR("Arial"), 16);
    g_Generator = zelkor::New<api::TextGenerator>();
    return true;
}

// Wrap, then print the wrapped text into the reused lists.
void Layout()
{
    for (int i = 0; i < kTexts; ++i)
    {
        System::String* wrapped = nullptr;
        UIText::Wrap((*g_Texts)[i], wrapped);
        g_Verts->Clear();
        g_Uvs->Clear();
        g_Colours->Clear();
        UIText::FillGeometry(wrapped, g_Verts, g_Uvs, g_Colours);
    }
    benchmark::DoNotOptimize(g_Verts->count);
}

// One quad per glyph from the same advances, breaking at the same indices.
void Plain()
{
    const api::Color32 white(255, 255, 255, 255);
    for (int i = 0; i < kTexts; ++i)
    {
        const std::vector<float>& advances = g_Advances[i];
        const std::vector<int32_t>& breaks = g_Breaks[i];
        size_t nextBreak = 0;
        float x = 0;
        float y = 0;
        size_t v = 0;
        for (int32_t k = 0; k < int32_t(advances.size()); ++k)
        {
            if (nextBreak < breaks.size() && breaks[nextBreak] == k)
            {
                ++nextBreak;
                x = 0;
                y -= kLineStep;
                continue;
            }
            if (v + 4 > g_PlainVerts.size())
                break;
            const float right = x + 10;
            g_PlainVerts[v + 0] = api::Vector3(x, y - 16, 0);
            g_PlainVerts[v + 1] = api::Vector3(x, y, 0);
            g_PlainVerts[v + 2] = api::Vector3(right, y, 0);
            g_PlainVerts[v + 3] = api::Vector3(right, y - 16, 0);
            for (int c = 0; c < 4; ++c)
            {
                g_PlainUvs[v + c] = api::Vector2(float(c & 1), float(c >> 1));
                g_PlainColours[v + c] = white;
            }
            v += 4;
            x += advances[size_t(k)];
        }
        benchmark::DoNotOptimize(v);
    }
}

// A greedy word wrap written plainly, printing as it goes: a word that
// would pass the line's width starts the next line (the space before it is
// not printed); each glyph's quad, texture cell and colour from the table.
// Its breaks and quads are the layout's (checked once at the start).
size_t PlainWrapText(const char16_t* chars, int32_t length, std::vector<int32_t>* breaks)
{
    const api::Color32 white(255, 255, 255, 255);
    const float lineWidth = float(kLineWidth);
    float x = 0;
    float y = 0;
    size_t v = 0;
    int32_t k = 0;
    while (k < length)
    {
        int32_t end = k;
        float wordWidth = 0;
        while (end < length && chars[end] != u' ')
            wordWidth += float(g_PlainFont[chars[end] & 127].advance), ++end;
        if (x > 0 && x + wordWidth > lineWidth)
        {
            // The space before the word becomes the break.
            if (breaks)
                breaks->push_back(k - 1);
            x = 0;
            y -= kLineStep;
        }
        for (; k < end; ++k)
        {
            if (v + 4 > g_PlainVerts.size())
                return v;
            const PlainGlyph& g = g_PlainFont[chars[k] & 127];
            const float right = x + float(g.width);
            const float bottom = y - float(g.height);
            g_PlainVerts[v + 0] = api::Vector3(x, bottom, 0);
            g_PlainVerts[v + 1] = api::Vector3(x, y, 0);
            g_PlainVerts[v + 2] = api::Vector3(right, y, 0);
            g_PlainVerts[v + 3] = api::Vector3(right, bottom, 0);
            const float u0 = float(g.x) / kTexture;
            const float u1 = float(g.x + g.width) / kTexture;
            const float v0 = 1 - float(g.y + g.height) / kTexture;
            const float v1 = 1 - float(g.y) / kTexture;
            g_PlainUvs[v + 0] = api::Vector2(u0, v0);
            g_PlainUvs[v + 1] = api::Vector2(u0, v1);
            g_PlainUvs[v + 2] = api::Vector2(u1, v1);
            g_PlainUvs[v + 3] = api::Vector2(u1, v0);
            for (int c = 0; c < 4; ++c)
                g_PlainColours[v + c] = white;
            v += 4;
            x += float(g.advance);
        }
        // The space after the word, advanced over and not printed.
        if (k < length)
        {
            x += float(g_PlainFont[32].advance);
            ++k;
        }
    }
    return v;
}

void PlainWrap()
{
    for (int i = 0; i < kTexts; ++i)
    {
        System::String* text = (*g_Texts)[i];
        const size_t v = PlainWrapText(text->Chars(), text->Length(), nullptr);
        benchmark::DoNotOptimize(v);
    }
}

// The plain wrap breaks where the layout does and prints its quads.
bool PlainWrapMatchesTheLayout()
{
    for (int i = 0; i < kTexts; ++i)
    {
        System::String* text = (*g_Texts)[i];
        std::vector<int32_t> breaks;
        const size_t v = PlainWrapText(text->Chars(), text->Length(), &breaks);
        g_Verts->Clear();
        g_Uvs->Clear();
        g_Colours->Clear();
        System::String* wrapped = nullptr;
        UIText::Wrap(text, wrapped);
        UIText::FillGeometry(wrapped, g_Verts, g_Uvs, g_Colours);
        bool same = breaks == g_Breaks[size_t(i)] && v == size_t(g_Verts->count);
        for (size_t k = 0; same && k < v; ++k)
        {
            const api::Vector3 a = g_PlainVerts[k];
            const api::Vector3 b = (*g_Verts)[int32_t(k)];
            const api::Vector2 ua = g_PlainUvs[k];
            const api::Vector2 ub = (*g_Uvs)[int32_t(k)];
            same = a.x == b.x && a.y == b.y && a.z == b.z && ua.x == ub.x && ua.y == ub.y;
        }
        if (!same)
        {
            std::fprintf(stderr, "bench_game: the plain wrap differs from the layout at text %d\n", i);
            return false;
        }
    }
    return true;
}

// The engine's generator over the same texts, uncached, wrapping at the
// same width.
void Generator()
{
    if (!g_EngineFont)
        return;
    api::TextLayoutSettings settings;
    settings.font = g_EngineFont;
    settings.color = api::Color(1, 1, 1, 1);
    settings.fontSize = 16;
    settings.lineSpacing = 1;
    settings.scaleFactor = 1;
    settings.extents = api::Vector2(float(kLineWidth), 1000);
    settings.pivot = api::Vector2(0, 1);
    for (int i = 0; i < kTexts; ++i)
        g_Generator->PopulateUncached((*g_Texts)[i], settings);
}

bool StartAndSettle()
{
    if (!StartRig() || !PlainWrapMatchesTheLayout())
        return false;
    Layout();
    Plain();
    PlainWrap();
    Generator();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() {
                               return command == 'l'   ? &Layout
                                      : command == 'p' ? &Plain
                                      : command == 'w' ? &PlainWrap
                                                       : &Generator;
                           });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::RunPassesInChild(state, EnsureChild(), command, "text layout");
}

void TextLayout_WrapAndPrint1000LabelTexts(benchmark::State& state)
{
    Run(state, 'l');
}
BENCHMARK(TextLayout_WrapAndPrint1000LabelTexts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void TextLayout_PlainWrapAndQuads1000LabelTexts(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(TextLayout_PlainWrapAndQuads1000LabelTexts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void TextLayout_PlainQuads1000LabelTexts(benchmark::State& state)
{
    Run(state, 'p');
}
BENCHMARK(TextLayout_PlainQuads1000LabelTexts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void TextLayout_GeneratorPopulateUncached1000Texts(benchmark::State& state)
{
    Run(state, 'g');
}
BENCHMARK(TextLayout_GeneratorPopulateUncached1000Texts)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
