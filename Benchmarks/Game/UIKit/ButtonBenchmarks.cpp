// The kit's press buttons over the real engine: 200 buttons with a tint
// and a scale effect under a pointer that sweeps across them, three frames
// a button, for 600 frames of 1/60 s (each frame the left button hears
// OnHovered false and the entered one true, as the event system sends
// them; the colour and scale tweens then step), beside the same colour
// fades and scale writes driven in a plain loop (target: within 1.5x).
// Reported beside them: 200 canvas buttons (OrvexEngine.UI.Button on a
// canvas image) under the same sweep, their colour transitions run as the
// engine runs coroutines. The engine runs on the track_pieces fixture in a
// child process, as the tween benchmarks' does.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Interaction/ButtonEffects.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"
#include "Tests/Common/UIObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ButtonScale;
using Quenmoor::TweenColor;
using Quenmoor::TweenScale;
using Quenmoor::UIPressButton;

constexpr int kButtons = 200;
constexpr int kFrames = 600;
constexpr int kFramesPerButton = kFrames / kButtons;
constexpr float kFade = 0.2f;

double g_Now = 0.0;

double Now()
{
    return g_Now;
}

struct Rig
{
    std::vector<UIPressButton*> buttons;
    std::vector<ButtonScale*> scales;
    std::vector<TweenColor*> colours;
    std::vector<TweenScale*> sizes;
    std::vector<Quenmoor::UIAtlasSprite*> widgets;
    std::vector<api::Transform*> transforms;
    std::vector<api::Button*> canvasButtons;
    api::PointerEventRecord* pointer = nullptr;
};

// Held from a global: the collector scans globals, not the C++ heap.
Rig* g_Rig = nullptr;

void NextFrame()
{
    g_Now += 1.0 / 60.0;
    GetTimeManager()->Update();
}

// The buttons whose tweens may run: the engine updates enabled behaviours
// only, so the pass steps just these, as the plain loop steps its fades.
std::vector<int>* g_Running = nullptr;
std::vector<int>* g_Fading = nullptr;

void Hover(int index, bool over)
{
    g_Rig->buttons[size_t(index)]->OnHovered(over);
    g_Rig->scales[size_t(index)]->OnHovered(over);
    if (std::find(g_Running->begin(), g_Running->end(), index) == g_Running->end())
        g_Running->push_back(index);
}

void StepTweens()
{
    for (size_t k = 0; k < g_Running->size();)
    {
        const size_t i = size_t((*g_Running)[k]);
        TweenColor* c = g_Rig->colours[i];
        TweenScale* s = g_Rig->sizes[i];
        const bool colourRuns = c->get_enabled();
        const bool scaleRuns = s->get_enabled();
        if (colourRuns)
            c->Update();
        if (scaleRuns)
            s->Update();
        if (!colourRuns && !scaleRuns)
        {
            (*g_Running)[k] = g_Running->back();
            g_Running->pop_back();
        }
        else
            ++k;
    }
}

void ButtonFrames()
{
    int over = -1;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        const int now = frame / kFramesPerButton;
        if (now != over)
        {
            if (over >= 0)
                Hover(over, false);
            Hover(now, true);
            over = now;
        }
        StepTweens();
    }
    // Out of the last one, so the next pass starts from rest.
    Hover(over, false);
    for (int settle = 0; settle < 30; ++settle)
    {
        NextFrame();
        StepTweens();
    }
}

// The same fades in a plain loop: per button a colour and a scale from
// where they stand to the goal over the fade time, eased in and out.
struct Fade
{
    api::Color colourFrom, colourTo;
    api::Vector3 scaleFrom, scaleTo;
    float factor = 1.0f;
};

void Aim(std::vector<Fade>& fades, int index, bool over)
{
    Fade& f = fades[size_t(index)];
    f.colourFrom = g_Rig->widgets[size_t(index)]->get_color();
    f.colourTo = over ? g_Rig->buttons[size_t(index)]->hoverTint : api::Color(1, 1, 1, 1);
    f.scaleFrom = g_Rig->transforms[size_t(index)]->get_localScale();
    f.scaleTo = over ? api::Vector3(1.1f, 1.1f, 1.1f) : api::Vector3(1, 1, 1);
    f.factor = 0.0f;
    if (std::find(g_Fading->begin(), g_Fading->end(), index) == g_Fading->end())
        g_Fading->push_back(index);
}

void StepPlain(std::vector<Fade>& fades, float delta)
{
    for (size_t k = 0; k < g_Fading->size();)
    {
        const int i = (*g_Fading)[k];
        Fade& f = fades[size_t(i)];
        if (f.factor >= 1.0f)
        {
            (*g_Fading)[k] = g_Fading->back();
            g_Fading->pop_back();
            continue;
        }
        ++k;
        f.factor = api::Mathf::Clamp01(f.factor + delta / kFade);
        const float e = Quenmoor::UITweenBase::Ease(Quenmoor::TweenEasing::EaseInOut, false, f.factor);
        g_Rig->widgets[size_t(i)]->set_color(api::Color::Lerp(f.colourFrom, f.colourTo, f.factor));
        g_Rig->transforms[size_t(i)]->set_localScale(f.scaleFrom * (1.0f - e) + f.scaleTo * e);
    }
}

void PlainFrames()
{
    static std::vector<Fade> s_Fades(static_cast<size_t>(kButtons));
    int over = -1;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        const int now = frame / kFramesPerButton;
        if (now != over)
        {
            if (over >= 0)
                Aim(s_Fades, over, false);
            Aim(s_Fades, now, true);
            over = now;
        }
        StepPlain(s_Fades, api::Time::get_unscaledDeltaTime());
    }
    Aim(s_Fades, over, false);
    for (int settle = 0; settle < 30; ++settle)
    {
        NextFrame();
        StepPlain(s_Fades, api::Time::get_unscaledDeltaTime());
    }
}

// The canvas buttons under the same sweep: the left one hears the pointer
// exit and the entered one the enter; the engine's coroutine step runs
// their colour fades.
void CanvasHover(int index, bool over)
{
    api::Button* button = g_Rig->canvasButtons[size_t(index)];
    if (over)
        button->HandlePointerEnter(g_Rig->pointer);
    else
        button->HandlePointerExit(g_Rig->pointer);
}

void StepCoroutines()
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kModeDynamicFrame);
}

void CanvasFrames()
{
    int over = -1;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        const int now = frame / kFramesPerButton;
        if (now != over)
        {
            if (over >= 0)
                CanvasHover(over, false);
            CanvasHover(now, true);
            over = now;
        }
        StepCoroutines();
    }
    CanvasHover(over, false);
    for (int settle = 0; settle < 30; ++settle)
    {
        NextFrame();
        StepCoroutines();
    }
}

void MakeCanvasButtons()
{
    ::GameObject* canvas = uiobjects::NewRect(nullptr, 800, 600);
    AddComponentToGameObject(*canvas, Canvas::kClassID);
    for (int i = 0; i < kButtons; ++i)
    {
        ::GameObject* cell = uiobjects::NewRect(canvas, 20, 20);
        AddComponentToGameObject(*cell, CanvasRenderer::kClassID);
        auto* image = uiobjects::AddScript<api::CanvasImage>(*cell);
        auto* button = uiobjects::AddScript<api::Button>(*cell);
        button->set_targetGraphic(image);
        g_Rig->canvasButtons.push_back(button);
    }
    g_Rig->pointer = zelkor::New<api::PointerEventRecord>(nullptr);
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
    g_Rig = new Rig();
    g_Running = new std::vector<int>();
    g_Fading = new std::vector<int>();
    auto* root = zelkor::New<api::GameObject>(ZSTR("Buttons"));
    root->AddComponent<Quenmoor::UIPanel>();
    for (int i = 0; i < kButtons; ++i)
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Button"));
        object->get_transform()->SetParent(root->get_transform(), false);
        auto* widget = object->AddComponent<Quenmoor::UIAtlasSprite>();
        object->AddComponent<api::BoxCollider>();
        g_Rig->buttons.push_back(object->AddComponent<UIPressButton>());
        g_Rig->scales.push_back(object->AddComponent<ButtonScale>());
        g_Rig->widgets.push_back(widget);
        g_Rig->transforms.push_back(object->get_transform());
    }
    MakeCanvasButtons();
    PlayerLoop(false, true, nullptr);
    // One hover each makes the two tweens of every button.
    for (int i = 0; i < kButtons; ++i)
    {
        Hover(i, true);
        Hover(i, false);
        auto* colour = g_Rig->buttons[size_t(i)]->GetComponent<TweenColor>();
        auto* size = g_Rig->buttons[size_t(i)]->GetComponent<TweenScale>();
        if (!api::Object::op_Implicit(colour) || !api::Object::op_Implicit(size))
        {
            std::fprintf(stderr, "bench_game: a button made no tween\n");
            return false;
        }
        g_Rig->colours.push_back(colour);
        g_Rig->sizes.push_back(size);
    }
    // A canvas button fades when the pointer enters.
    api::CanvasRenderer* renderer = g_Rig->canvasButtons[0]->get_targetGraphic()->get_attachedCanvasRenderer();
    const api::Color rest = renderer->GetColor();
    CanvasHover(0, true);
    for (int settle = 0; settle < 30; ++settle)
    {
        NextFrame();
        StepCoroutines();
    }
    const api::Color lit = renderer->GetColor();
    CanvasHover(0, false);
    if (lit.r == rest.r && lit.g == rest.g && lit.b == rest.b)
    {
        std::fprintf(stderr, "bench_game: a canvas button kept its colour under the pointer\n");
        return false;
    }
    return true;
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    ButtonFrames();
    PlainFrames();
    CanvasFrames();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() {
                               return command == 'b' ? &ButtonFrames : command == 'c' ? &CanvasFrames : &PlainFrames;
                           });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Buttons_200TintedAndScaledUnderASweepingPointerFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'b', "button");
}
BENCHMARK(Buttons_200TintedAndScaledUnderASweepingPointerFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Buttons_PlainFadesAndScaleWritesFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'p', "button");
}
BENCHMARK(Buttons_PlainFadesAndScaleWritesFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Buttons_Canvas200ColourTransitionsUnderTheSameSweepFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'c', "button");
}
BENCHMARK(Buttons_Canvas200ColourTransitionsUnderTheSameSweepFor600Frames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
