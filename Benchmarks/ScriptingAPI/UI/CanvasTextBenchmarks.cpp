// A 500-character canvas text rebuilding its mesh (generation settings, the
// generator's populate, scaling and snapping its vertices into quads)
// beside the generator's populate of the same text and settings alone.
// Both drop the generator's cache first, so each pass lays the text out.
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "ScriptingAPI/Core/RectTransform.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace api = OrvexEngine;
using EngineFont = TextRenderingPrivate::Font;

constexpr int kCharacters = 500;
// Read straight from this path. If the file is absent, both benchmarks are skipped with the path
// as their message.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Returns null when the font file gives no data, and callers must check for that. The static
// remembers the null too, so the file is not tried again. The lambda spells out its return type
// because one branch returns nullptr and the other a pointer, which could not be deduced together.
api::CanvasText* TheText()
{
    static api::CanvasText* s_Text = []() -> api::CanvasText*
    {
        std::ifstream in(kFontFile, std::ios::binary);
        const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A stream that failed to open compares equal to the end iterator at once, so a missing
        // file and an empty one both end up here.
        if (data.empty())
            return nullptr;
        auto* font = static_cast<EngineFont*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
        font->Reset();
        // With the dynamic kind the glyphs come from the font data set below and are drawn into
        // the font's texture when text needs them.
        font->SetConvertCase(EngineFont::kDynamicFont);
        font->SetFontSize(16);
        font->SetFontNames({"Liberation Sans"});
        font->SetFontData(data);
        ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
        font->SetTexturePPtr(PPtr<Texture>(texture));
        // Woken last, when the size, names, data and texture are all in place.
        font->WakeAfterLoad(kAwakeFromLoader);

        GameObject* canvas = uiobjects::NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*canvas, Canvas::kClassID);
        // The 600 x 400 rect is also the area the reference lays its text out in, since it reads
        // the size back from this object.
        GameObject* rect = uiobjects::NewRect(canvas, 600, 400);
        AddComponentToGameObject(*rect, CanvasRenderer::kClassID);
        auto* text = uiobjects::AddScript<api::CanvasText>(*rect);
        text->set_font(reinterpret_cast<api::Font*>(ToZelkor(GetOrCreateScriptObjectOf(font))));
        text->set_fontSize(16);
        const std::string words = "Quenmoor harbour lights over the northern wall, ";
        std::string content;
        // The phrase has 48 characters, so the loop stops after 11 copies, at 528, and the resize
        // cuts that to 500: ten whole copies and 20 characters more. All are plain ASCII, so bytes
        // and characters agree.
        while (content.size() < size_t(kCharacters))
            content += words;
        content.resize(kCharacters);
        text->set_text(System::String::New(content.c_str()));
        // The glyphs are in the font's texture before either side runs.
        text->OnPopulateMesh(api::Graphic::get_sharedVertexHelper());
        return text;
    }();
    return s_Text;
}

void BM_RebuildCanvasText(benchmark::State& state)
{
    uibench::EnsureEngine();
    api::CanvasText* text = TheText();
    if (text == nullptr)
    {
        state.SkipWithError(kFontFile);
        return;
    }
    api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
    // This is the text's own generator, the one BM_PopulateGeneratorAlone drives too, so both
    // start from the same font and glyph state.
    api::TextGenerator* generator = text->get_cachedTextGenerator();
    for (auto _ : state)
    {
        // Text and settings are the same in each iteration, so a kept layout could be handed back
        // and the loop would time a cache hit.
        generator->InvalidateCache();
        text->OnPopulateMesh(helper);
        benchmark::DoNotOptimize(helper->get_currentVertCount());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_RebuildCanvasText)->Unit(benchmark::kMicrosecond);

// The reference: the generator's populate with the text's own settings.
void BM_PopulateGeneratorAlone(benchmark::State& state)
{
    uibench::EnsureEngine();
    api::CanvasText* text = TheText();
    if (text == nullptr)
    {
        state.SkipWithError(kFontFile);
        return;
    }
    const api::Rect rect = text->get_attachedRectTransform()->get_rect();
    // Worked out once, before the loop. The cost of building the settings therefore falls on
    // BM_RebuildCanvasText alone and is part of the difference between the two.
    const api::TextLayoutSettings settings = text->BuildGenerationSettings(api::Vector2(rect.width, rect.height));
    api::TextGenerator* generator = text->get_cachedTextGenerator();
    for (auto _ : state)
    {
        generator->InvalidateCache();
        // Fetching the text is inside the timed call; the settings are passed ready made.
        benchmark::DoNotOptimize(generator->PopulateWithCache(text->get_text(), settings));
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_PopulateGeneratorAlone)->Unit(benchmark::kMicrosecond);
} // namespace
