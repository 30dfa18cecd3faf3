// The input field: typing 200 characters into a focused one-line field that
// scrolls (a label 20 glyphs wide, clamped), each through the letters-and-
// digits filter, inserted at the caret, the label laid out and cut to its
// window and the caret drawn; beside the same inserts into a string builder
// followed by the text layout's Wrap and CollectCaretStops of the result,
// called directly with the label's settings (target: within 1.5x). The
// label's own share is reported too: the texts the field showed, set on
// its label with the caret printed after each, which the field must do at
// every keystroke. The canvas UI's input field given the same keystrokes is
// reported beside them. One pass is 200 keystrokes, from an empty text. The
// engine runs on the track_pieces fixture in a child process.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Tests/ScriptingAPI/UI/Controls/InputFieldWorld.h"

#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Input/Event.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UIInput;
using Quenmoor::UiKitList;
using Quenmoor::UILabel;
using Quenmoor::UIText;

constexpr int kKeystrokes = 200;
constexpr int kGlyphWidth = 10;
constexpr int kVisibleGlyphs = 20;

double g_Now = 0.0;

double Now()
{
    return g_Now;
}

// Held from globals: the collector scans globals, not the C++ heap.
UIInput* g_Field = nullptr;
System::Array<System::String*>* g_Keys = nullptr;
UiKitList<api::Vector3>* g_Stops = nullptr;
UiKitList<int32_t>* g_StopIndices = nullptr;
// What the field's label showed after each keystroke.
System::Array<System::String*>* g_Shown = nullptr;
api::InputField* g_Canvas = nullptr;
api::Event* g_KeyEvent = nullptr;
System::String* g_LastWrap = nullptr;

char16_t Nth(int i)
{
    return char16_t(u'a' + i % 26);
}

void FillFont(Quenmoor::BitmapFontData* data)
{
    data->charSize = 16;
    data->textureWidth = 256;
    data->textureHeight = 256;
    for (int32_t code = 32, slot = 0; code < 127; ++code, ++slot)
    {
        Quenmoor::BitmapGlyph* glyph = data->GetGlyph(code, true);
        glyph->x = (slot % 25) * kGlyphWidth;
        glyph->y = (slot / 25) * 16;
        glyph->width = kGlyphWidth;
        glyph->height = 16;
        glyph->advance = kGlyphWidth;
    }
}

bool MakeKitField()
{
    auto* font = zelkor::New<api::GameObject>(ZSTR("Font"))->AddComponent<Quenmoor::UIFont>();
    FillFont(font->get_fontData());
    auto* root = zelkor::New<api::GameObject>(ZSTR("Panel"));
    root->AddComponent<Quenmoor::UIPanel>();
    auto* object = zelkor::New<api::GameObject>(ZSTR("Field"));
    object->get_transform()->SetParent(root->get_transform(), false);
    auto* labelObject = zelkor::New<api::GameObject>(ZSTR("Label"));
    labelObject->get_transform()->SetParent(object->get_transform(), false);
    UILabel* label = labelObject->AddComponent<UILabel>();
    label->set_bitmapFont(font);
    label->set_maxLines(1);
    label->set_overflowMethod(Quenmoor::LabelOverflow::Clamp);
    label->SetSize(kVisibleGlyphs * kGlyphWidth, 16);
    g_Field = object->AddComponent<UIInput>();
    g_Field->textLabel = label;
    g_Field->characterFilter = Quenmoor::CharacterFilter::LettersAndDigits;
    // Typed through the keys, as on a platform without an on-screen keyboard.
    UIInput::platformSource = UIInput::PlatformQuery::Create([] { return 0; });
    PlayerLoop(false, true, nullptr);
    UIInput::focusedInput = g_Field;
    g_Keys = System::Array<System::String*>::New(26);
    for (int i = 0; i < 26; ++i)
    {
        const char16_t c = Nth(i);
        (*g_Keys)[i] = System::String::FromUtf16(&c, 1);
    }
    g_Stops = UiKitList<api::Vector3>::New();
    g_StopIndices = UiKitList<int32_t>::New();
    return true;
}

void MakeCanvasField()
{
    inputfieldworld::World world;
    world.canvas = uiobjects::NewRect(nullptr, 800, 600);
    static_cast<Canvas*>(AddComponentToGameObject(*world.canvas, Canvas::kClassID))->SetRenderMode(kCanvasOverlayMode);
    world.font = inputfieldworld::NewMonoFont();
    api::InputField::SetPlatformForTests(1);
    inputfieldworld::Field made = inputfieldworld::NewField(world, float(kVisibleGlyphs * 12), 30);
    g_Canvas = made.field;
    g_Canvas->set_contentKind(api::InputContentKind::LettersDigitsText);
    g_Canvas->set_blinkRate(0);
    g_Canvas->ActivateField();
    g_Canvas->LateUpdate();
    g_KeyEvent = zelkor::New<api::Event>();
    g_KeyEvent->set_type(api::EventType::KeyDown);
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
    if (!MakeKitField())
        return false;
    MakeCanvasField();
    return true;
}

void FieldPass()
{
    g_Field->set_value(System::String::Empty());
    for (int i = 0; i < kKeystrokes; ++i)
        g_Field->InsertText((*g_Keys)[i % 26]);
    benchmark::DoNotOptimize(UIInput::visibleStart);
}

// The label's own settings, then per keystroke the insert, the wrap and
// the caret stops of the whole text.
void DirectPass()
{
    UILabel* label = g_Field->textLabel.Get();
    label->UpdateTextSettings();
    UIText::parseMarkup = false;
    UIText::emoticonStyle = Quenmoor::EmoticonStyle::None;
    auto* builder = zelkor::New<System::Text::StringBuilder>();
    for (int i = 0; i < kKeystrokes; ++i)
    {
        builder->Insert(i, Nth(i));
        System::String* wrapped = nullptr;
        UIText::Wrap(builder->ToString(), wrapped);
        g_Stops->Clear();
        g_StopIndices->Clear();
        UIText::CollectCaretStops(wrapped, g_Stops, g_StopIndices);
        g_LastWrap = wrapped;
    }
    UIText::currentBitmapFont = nullptr;
    benchmark::DoNotOptimize(g_Stops->count);
}

void LabelPass()
{
    UILabel* label = g_Field->textLabel.Get();
    Quenmoor::WidgetGeometry* caret = g_Field->get_caretTexture()->geometry;
    for (int i = 0; i < kKeystrokes; ++i)
    {
        System::String* shown = (*g_Shown)[i];
        label->set_text(shown);
        label->PrintCaretOverlay(shown->get_Length(), shown->get_Length(), caret, nullptr, g_Field->caretTint,
                                 g_Field->selectionTint);
    }
    benchmark::DoNotOptimize(caret->positions->count);
}

void CanvasPass()
{
    g_Canvas->set_text(System::String::Empty());
    api::Mesh* mesh = g_Canvas->get_caretMesh();
    for (int i = 0; i < kKeystrokes; ++i)
    {
        g_KeyEvent->set_character(Nth(i));
        g_Canvas->HandleKey(g_KeyEvent);
        g_Canvas->RefreshLabel();
        g_Canvas->BuildCaretMesh(mesh);
    }
    benchmark::DoNotOptimize(g_Canvas->get_drawStart());
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    g_Field->set_value(System::String::Empty());
    g_Shown = System::Array<System::String*>::New(kKeystrokes);
    for (int i = 0; i < kKeystrokes; ++i)
    {
        g_Field->InsertText((*g_Keys)[i % 26]);
        (*g_Shown)[i] = g_Field->textLabel->get_text();
    }
    FieldPass();
    LabelPass();
    DirectPass();
    CanvasPass();
    if (g_Field->get_value()->get_Length() != kKeystrokes || UIInput::visibleStart == 0)
    {
        std::fprintf(stderr, "bench_game: the input field did not take and scroll every keystroke\n");
        return false;
    }
    if (g_Canvas->get_text()->get_Length() != kKeystrokes)
    {
        std::fprintf(stderr, "bench_game: the canvas field did not take every keystroke\n");
        return false;
    }
    return true;
}

void (*PassFor(char command))()
{
    switch (command)
    {
    case 'f':
        return &FieldPass;
    case 'd':
        return &DirectPass;
    case 'l':
        return &LabelPass;
    default:
        return &CanvasPass;
    }
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle, &PassFor);
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void InputField_Typing200CharactersIntoAScrollingOneLineField(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'f', "input field");
}
BENCHMARK(InputField_Typing200CharactersIntoAScrollingOneLineField)->UseManualTime()->Unit(benchmark::kMillisecond);

void InputField_BuilderInsertsWithDirectWrapAndCaretStops(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'd', "input field");
}
BENCHMARK(InputField_BuilderInsertsWithDirectWrapAndCaretStops)->UseManualTime()->Unit(benchmark::kMillisecond);

void InputField_LabelTextAndCaretOfTheSameKeystrokes(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'l', "input field");
}
BENCHMARK(InputField_LabelTextAndCaretOfTheSameKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

void InputField_CanvasFieldGivenTheSameKeystrokes(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'c', "input field");
}
BENCHMARK(InputField_CanvasFieldGivenTheSameKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
