// Typing 1,000 characters into a focused one-line field, a frame per
// character (the key through the letters-and-digits rule, the label laid
// out and cut to its window, the caret mesh), beside the floor: appending
// each character to a string and laying the whole string out in a text
// generator once per character with the same settings.
#include "Tests/ScriptingAPI/UI/Controls/InputFieldWorld.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/TextGenerator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
namespace api = OrvexEngine;
using System::String;

constexpr int kCharacters = 1000;

char16_t Nth(int i) { return char16_t(u'a' + i % 26); }

inputfieldworld::Field& TheField()
{
    static inputfieldworld::Field s_Field = []
    {
        inputfieldworld::World& world = inputfieldworld::TheWorld("bench_scriptingapi_ui", true);
        inputfieldworld::Field made = inputfieldworld::NewField(world, 300, 30);
        made.field->set_contentKind(api::InputContentKind::LettersDigitsText);
        made.field->set_blinkRate(0);
        made.field->ActivateField();
        made.field->LateUpdate();
        return made;
    }();
    return s_Field;
}

void BM_TypeIntoOneLineField(benchmark::State& state)
{
    inputfieldworld::Field& made = TheField();
    api::InputField* field = made.field;
    auto* key = zelkor::New<api::Event>();
    key->set_type(api::EventType::KeyDown);
    api::Mesh* mesh = field->get_caretMesh();
    for (auto _ : state)
    {
        state.PauseTiming();
        field->set_text(String::Empty());
        state.ResumeTiming();
        for (int i = 0; i < kCharacters; ++i)
        {
            key->set_character(Nth(i));
            field->HandleKey(key);
            field->RefreshLabel();
            field->BuildCaretMesh(mesh);
        }
        benchmark::DoNotOptimize(field->get_drawStart());
    }
    if (field->get_text()->Length() != kCharacters)
        state.SkipWithError("the field did not take every character");
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_TypeIntoOneLineField)->Unit(benchmark::kMillisecond);

void BM_AppendAndPopulateFloor(benchmark::State& state)
{
    inputfieldworld::Field& made = TheField();
    auto* generator = zelkor::New<api::TextGenerator>(50);
    api::RectTransform* rect = made.text->get_attachedRectTransform();
    const api::Rect r = rect->get_rect();
    api::TextLayoutSettings settings = made.text->BuildGenerationSettings(api::Vector2(r.width, r.height));
    settings.extraGenerationFlag = true;
    for (auto _ : state)
    {
        std::u16string typed;
        for (int i = 0; i < kCharacters; ++i)
        {
            typed.push_back(Nth(i));
            generator->PopulateWithCache(String::FromUtf16(typed), settings);
        }
        benchmark::DoNotOptimize(generator->get_characterCount());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_AppendAndPopulateFloor)->Unit(benchmark::kMillisecond);

} // namespace
