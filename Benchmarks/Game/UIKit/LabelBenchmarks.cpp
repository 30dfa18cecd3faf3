// Labels: 200 labels under one panel whose texts change every frame, each
// frame re-laid out and refilled through the panel's widget pass (the
// label's settings, wrap, glyph geometry, pivot shift and the draw call's
// refill), beside the text layout's Wrap and FillGeometry of the same texts
// called directly into reused lists (target: within 1.5x, the label's own
// cost). One pass is 60 frames. The engine runs on the track_pieces fixture
// in a child process (fonts and labels are components).
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UiKitList;
using Quenmoor::UILabel;
using Quenmoor::UIText;

constexpr int kLabels = 200;
constexpr int kFrames = 60;
constexpr int kLineWidth = 200;

double g_Now = 0.0;

double Now()
{
    return g_Now;
}

// Held from globals: the collector scans globals, not the C++ heap.
Quenmoor::UIFont* g_Font = nullptr;
Quenmoor::UIPanel* g_Panel = nullptr;
System::Array<UILabel*>* g_Labels = nullptr;
// Two texts per label, shown on alternate frames.
System::Array<System::String*>* g_Texts = nullptr;
UiKitList<api::Vector3>* g_Verts = nullptr;
UiKitList<api::Vector2>* g_Uvs = nullptr;
UiKitList<api::Color32>* g_Colours = nullptr;
int g_Frame = 0;

void NextFrame()
{
    g_Now += 1.0 / 60.0;
    GetTimeManager()->Update();
    ++g_Frame;
}

void FillFont(Quenmoor::BitmapFontData* data)
{
    data->charSize = 16;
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
    }
}

System::String* TextFor(int label, int frame)
{
    return (*g_Texts)[label * 2 + (frame & 1)];
}

bool StartRig()
{
    namespace fs = std::filesystem;
    const std::string data = gamebench::BootEngineOnContent(
        (fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), "the track fixture", &Now);
    if (data.empty())
        return false;
    // The built-in resources (a material and its shader) beside the
    // compiled files.
    const fs::path builtIns = fs::path(data) / "orvex default resources";
    if (fs::exists(builtIns))
    {
        std::string from = BuiltInResourceTable::kDefaultResourcesPath;
        for (char& c : from)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetPersistentManager()->SetPathRedirect(from, builtIns.string());
    }
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    g_Font = zelkor::New<api::GameObject>(ZSTR("Font"))->AddComponent<Quenmoor::UIFont>();
    FillFont(g_Font->get_fontData());
    // A font without a material draws nothing: the panel would skip it.
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
    api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
    if (!renderer)
    {
        std::fprintf(stderr, "bench_game: the track fixture has no shaded piece\n");
        return false;
    }
    g_Font->set_fontMaterial(zelkor::New<api::Material>(renderer->get_sharedMaterial()));
    g_Texts = System::Array<System::String*>::New(kLabels * 2);
    for (int i = 0; i < kLabels * 2; ++i)
    {
        const std::string text =
            "Player " + std::to_string(i) + " collected " + std::to_string(i * 37 % 9973) + " coins and ran far today";
        (*g_Texts)[i] = System::String::New(text);
    }
    auto* root = zelkor::New<api::GameObject>(ZSTR("Panel"));
    g_Panel = root->AddComponent<Quenmoor::UIPanel>();
    g_Labels = System::Array<UILabel*>::New(kLabels);
    for (int i = 0; i < kLabels; ++i)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Label"));
        object->get_transform()->SetParent(root->get_transform(), false);
        UILabel* label = object->AddComponent<UILabel>();
        label->set_bitmapFont(g_Font);
        label->set_overflowMethod(Quenmoor::LabelOverflow::Clamp);
        label->SetSize(kLineWidth, 40);
        label->set_text(TextFor(i, 0));
        (*g_Labels)[i] = label;
    }
    g_Verts = UiKitList<api::Vector3>::New();
    g_Uvs = UiKitList<api::Vector2>::New();
    g_Colours = UiKitList<api::Color32>::New();
    // The labels start and join the panel; from here the passes run the
    // panel's pass themselves: the player loop does not run again.
    PlayerLoop(false, true, nullptr);
    PlayerLoop(false, true, nullptr);
    for (int i = 0; i < kLabels; ++i)
        if ((*g_Labels)[i]->panel.Get() != g_Panel)
        {
            std::fprintf(stderr, "bench_game: a label found no panel\n");
            return false;
        }
    return true;
}

void LabelFrames()
{
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        for (int i = 0; i < kLabels; ++i)
            (*g_Labels)[i]->set_text(TextFor(i, g_Frame));
        g_Panel->UpdatePanel();
    }
    benchmark::DoNotOptimize(g_Panel);
}

// The same texts wrapped and printed by the layout, settings made once.
void DirectFrames()
{
    UIText::currentBitmapFont = g_Font;
    UIText::currentDynamicFont = nullptr;
    UIText::requestedSize = 16;
    UIText::scale = 1.0f;
    UIText::boxWidth = UIText::wrapWidth = kLineWidth;
    UIText::boxHeight = UIText::wrapHeight = 40;
    // The labels' own settings: markup codes read, centred lines.
    UIText::parseMarkup = true;
    UIText::lineAlignment = Quenmoor::LineAlignment::Center;
    UIText::emoticonStyle = Quenmoor::EmoticonStyle::Plain;
    UIText::ComputeFinalMetrics();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        for (int i = 0; i < kLabels; ++i)
        {
            System::String* wrapped = nullptr;
            UIText::Wrap(TextFor(i, g_Frame), wrapped, true);
            g_Verts->Clear();
            g_Uvs->Clear();
            g_Colours->Clear();
            UIText::FillGeometry(wrapped, g_Verts, g_Uvs, g_Colours);
        }
    }
    UIText::currentBitmapFont = nullptr;
    benchmark::DoNotOptimize(g_Verts->count);
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    LabelFrames();
    DirectFrames();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() { return command == 'l' ? &LabelFrames : &DirectFrames; });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Labels_200ChangingTextsRefilledThroughTheirPanelFor60Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'l', "label");
}
BENCHMARK(Labels_200ChangingTextsRefilledThroughTheirPanelFor60Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Labels_DirectWrapAndFillOfTheSameTextsFor60Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'd', "label");
}
BENCHMARK(Labels_DirectWrapAndFillOfTheSameTextsFor60Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
