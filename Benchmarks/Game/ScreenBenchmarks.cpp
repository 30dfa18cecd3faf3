// The screens on the real engine: a screen opened over the start screen and
// closed again 1,000 times through ScreenManagerBase, beside activating and
// deactivating the same loaded instance directly (target: within 2x); and
// PanelClippedRenderer updating 500 renderers inside a clipping panel,
// beside writing the same material values directly (target: within 1.5x).
// The engine runs on the track_pieces fixture, started once in a child
// process (the track benchmarks start their own engine in this one, and
// one engine runs per process); the child times each pass and sends the
// nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ManagedScreen;
using Quenmoor::PanelClippedRenderer;
using Quenmoor::ScreenManagerBase;

constexpr int kScreenCycles = 1000;
constexpr int kRenderers = 500;

// A clock that stands still at zero, handed to the engine's boot in StartRig. The passes are timed
// by Timed with a real clock instead.
double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
ScreenManagerBase* g_Manager = nullptr;
// Home is opened once in StartRig and stays underneath; Menu is the screen that the passes open
// and close over it.
ManagedScreen* g_Home = nullptr;
ManagedScreen* g_Menu = nullptr;
api::GameObject* g_PanelRoot = nullptr;
api::GameObject* g_BareRoot = nullptr;
std::vector<PanelClippedRenderer*>* g_Clipped = nullptr;
std::vector<api::Material*>* g_BareMaterials = nullptr;

// Builds a screen in code and enters it in the manager's list of loaded screens, under the name
// OpenScreen is later given. g_Manager and its uiRoot must already be set. The screen is hidden
// before it is returned, so it starts closed.
ManagedScreen* LoadedScreen(const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(g_Manager->uiRoot.Get()->get_transform(), false);
    auto* screen = object->AddComponent<ManagedScreen>();
    screen->name = System::String::New(name);
    g_Manager->loadedScreens->Add(zelkor::EngineRef<ManagedScreen>(screen));
    screen->Hide();
    return screen;
}

// Places clone i on a grid 25 wide: 52 goes to (2, 2) and 499 to (24, 19). The clipped and bare
// sets use the same layout, and BareWrites works out the same coordinates from its own index.
api::GameObject* Rendered(api::GameObject* prefab, api::GameObject* parent, int i)
{
    api::GameObject* clone = api::Object::Instantiate(prefab);
    clone->get_transform()->SetParent(parent->get_transform(), false);
    clone->get_transform()->set_localPosition(api::Vector3(float(i % 25), float(i / 25), 0.0f));
    return clone;
}

// Runs in the child process. The order matters: engine, statics and first scene, then the screens,
// then the renderers, and last the frames that let the components set themselves up. False means
// that no pass may run.
bool StartRig()
{
    namespace fs = std::filesystem;
    // An empty result means that the engine did not boot.
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    auto* managerObject = zelkor::New<api::GameObject>(ZSTR("Screens"));
    g_Manager = managerObject->AddComponent<ScreenManagerBase>();
    // The root is assigned before Initialize and before LoadedScreen, which parents its screens to
    // it.
    g_Manager->uiRoot = zelkor::New<api::GameObject>(ZSTR("UIRoot"));
    g_Manager->Initialize();
    g_Home = LoadedScreen("Home");
    g_Menu = LoadedScreen("Menu");
    // Home has to be open before the first pass, since each cycle opens Menu over it and closes
    // back to it.
    g_Manager->OpenScreen(ZSTR("Home"), nullptr);

    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
    if (!prefab)
    {
        std::fprintf(stderr, "bench_game: the track fixture has no shaded piece\n");
        return false;
    }
    g_PanelRoot = zelkor::New<api::GameObject>(ZSTR("Panel"));
    // The panel gets its clipping values before any renderer is put under it and before the frames
    // below run.
    auto* panel = g_PanelRoot->AddComponent<Quenmoor::UIPanel>();
    panel->clipping = Quenmoor::UIClipMode::SoftEdge;
    // The 400 by 300 size and the soft edge of 4 reappear as plain numbers in BareWrites, so a
    // change here has to be made there too.
    panel->clipRegion = api::Vector4(0.0f, 0.0f, 400.0f, 300.0f);
    panel->softEdge = api::Vector2(4.0f, 4.0f);
    g_Clipped = new std::vector<PanelClippedRenderer*>();
    g_BareMaterials = new std::vector<api::Material*>();
    g_BareRoot = zelkor::New<api::GameObject>(ZSTR("Bare"));
    for (int i = 0; i < kRenderers; ++i)
    {
        // The clone is parented under the panel before the component is added, so the component
        // has the panel above it from the start.
        g_Clipped->push_back(Rendered(prefab, g_PanelRoot, i)->AddComponent<PanelClippedRenderer>());
        g_BareMaterials->push_back(Rendered(prefab, g_BareRoot, i)->GetComponent<api::Renderer>()->get_material());
    }
    PlayerLoop(false, true, nullptr); // the components start
    PlayerLoop(false, true, nullptr); // and find their panel
    // From here the passes call the updates themselves.
    g_PanelRoot->SetActive(false);
    g_BareRoot->SetActive(false);
    // A renderer that has no material or still waits for its setup would make the timed updates do
    // different work, so the rig refuses to start.
    for (PanelClippedRenderer* clipped : *g_Clipped)
        if (!clipped->material || clipped->needsSetup)
        {
            std::fprintf(stderr, "bench_game: a panel-clipped renderer did not set up\n");
            return false;
        }
    return true;
}

// Each cycle ends with Home on top again, so the next cycle and the next pass begin from the same
// state.
void ScreensThroughTheManager()
{
    for (int i = 0; i < kScreenCycles; ++i)
    {
        g_Manager->OpenScreen(ZSTR("Menu"), nullptr);
        g_Manager->CloseTopScreen(nullptr);
    }
}

// The four switches are one open and one close: Home off and Menu on, then Menu off and Home on.
// The pass leaves both as it found them, so it can share the rig with the manager's pass.
void ScreensDirectly()
{
    for (int i = 0; i < kScreenCycles; ++i)
    {
        g_Home->get_gameObject()->SetActive(false);
        g_Menu->get_gameObject()->SetActive(true);
        g_Menu->get_gameObject()->SetActive(false);
        g_Home->get_gameObject()->SetActive(true);
    }
}

// Update is called directly on the components, so the inactive panel root does not stop it, and no
// engine frame is part of the time.
void ClippedUpdates()
{
    for (PanelClippedRenderer* clipped : *g_Clipped)
        clipped->Update();
}

// What one update writes, written straight to each material: the queue,
// the unclipped level and one clipping level, by the same property IDs.
void BareWrites()
{
    // The property IDs are looked up on the first pass and kept, so later passes pay for the
    // writes alone.
    static const int32_t range0 = api::Shader::PropertyToID(PanelClippedRenderer::ClipRangeName(0));
    static const int32_t args0 = api::Shader::PropertyToID(PanelClippedRenderer::ClipArgsName(0));
    int i = 0;
    for (api::Material* material : *g_BareMaterials)
    {
        const float x = float(i % 25);
        const float y = float(i / 25);
        ++i;
        material->set_renderQueue(3000);
        // The first pair of writes is the unclipped level. The second pair goes to the same two
        // properties, so its values are the ones that remain.
        material->SetColorOverload2(range0, api::Vector4(-x / 1000.0f, -y / 1000.0f, 0.001f, 0.001f));
        material->SetColorOverload2(args0, api::Vector4(1000.0f, 1000.0f, 0.0f, 1.0f));
        // The grid position is scaled by the panel's size: clone 52 at (2, 2) gives 0.005 and
        // about 0.0067.
        material->SetColorOverload2(range0, api::Vector4(x / 400.0f, y / 300.0f, 1.0f / 400.0f, 1.0f / 300.0f));
        // 100 and 75 are the panel's 400 and 300 divided by its soft edge of 4. The sine and
        // cosine of a zero angle give 0 and 1.
        material->SetColorOverload2(args0, api::Vector4(100.0f, 75.0f, std::sin(0.0f), std::cos(0.0f)));
    }
}

// The clock is read on both sides of the pass inside the child, so the exchange with the parent is
// left out. A steady clock does not jump when the system time is changed.
int64_t Timed(void (*pass)())
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// The child: starts the rig, says whether it did ('1' or '0'), then runs a
// pass per command byte and writes its nanoseconds back.
void Serve(int commands, int answers)
{
    const char ready = StartRig() ? '1' : '0';
    // The parent gets its answer even when the rig failed; the child then leaves without waiting
    // for commands.
    if (::write(answers, &ready, 1) != 1 || ready != '1')
        return;
    char command = 0;
    // The loop ends when the parent closes its end, where read returns 0, or when the read fails.
    while (::read(commands, &command, 1) == 1)
    {
        // Any byte other than m, d or c selects the bare writes, so 'b' works by falling through.
        // A new pass needs its own test before that last branch.
        void (*pass)() = command == 'm'   ? &ScreensThroughTheManager
                         : command == 'd' ? &ScreensDirectly
                         : command == 'c' ? &ClippedUpdates
                                          : &BareWrites;
        const int64_t nanoseconds = Timed(pass);
        // The raw bytes of the integer are sent, which works because both ends are the same
        // program on the same machine. A failed or short write ends the child.
        if (::write(answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
            return;
    }
}

using Child = gamebench::EngineChild;

// The child is started by the first benchmark that needs it and shared by all four, so each pass
// must leave the rig fit for the others.
Child& EnsureChild()
{
    static Child s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

// Parent and child move in step: one command byte out, one 8-byte time back. Each answer has to be
// read before the next command is sent, or times would be credited to the wrong pass.
void Run(benchmark::State& state, char command, int64_t items)
{
    Child& child = EnsureChild();
    if (!child.ready)
    {
        state.SkipWithError("the screen rig did not start");
        return;
    }
    for (auto _ : state)
    {
        int64_t nanoseconds = 0;
        // If the command cannot be sent, the read is skipped, so the parent does not wait for an
        // answer that will not come.
        if (::write(child.commands, &command, 1) != 1 ||
            ::read(child.answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
        {
            state.SkipWithError("the screen process stopped");
            return;
        }
        // The library expects seconds: 2,500,000 nanoseconds become 0.0025. The value is used
        // because the registrations below ask for manual time.
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    // One iteration is a whole pass, so it counts as many items as the pass has cycles or
    // renderers.
    state.SetItemsProcessed(state.iterations() * items);
}

void ScreenManager_OpenAndClose1000(benchmark::State& state)
{
    Run(state, 'm', kScreenCycles);
}
// Without manual time the library would use its own clock and count the pipe traffic and the wait
// for the child.
BENCHMARK(ScreenManager_OpenAndClose1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ScreenManager_ActivateAndDeactivateSameInstances1000(benchmark::State& state)
{
    Run(state, 'd', kScreenCycles);
}
BENCHMARK(ScreenManager_ActivateAndDeactivateSameInstances1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PanelClippedRenderer_Update500(benchmark::State& state)
{
    Run(state, 'c', kRenderers);
}
BENCHMARK(PanelClippedRenderer_Update500)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PanelClippedRenderer_BareMaterialWrites500(benchmark::State& state)
{
    // Serve has no test for 'b'; it reaches BareWrites as the remaining case.
    Run(state, 'b', kRenderers);
}
BENCHMARK(PanelClippedRenderer_BareMaterialWrites500)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
