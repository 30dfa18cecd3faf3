// The global fog's render-image step on a 1280 x 720 target of the OpenGL
// ES 3 device, headless, beside a bare blit of the same source through the
// same material (the fog fixture's shader, one full-target quad with the
// source as its main texture): what the step adds is its checks and the
// values it computes and sets. Both end in glFinish; fog_vs_blit is the
// ratio. The device is made over the engine the program's other game
// benchmarks start (one engine a program, whose fixture has no built-in
// shaders, so Graphics.Blit's own copy material is missing there and the
// fog shader is built here from the fixture's text).
//
// Measured (Release, median of 3 repetitions of at least 2 s, the machine
// shared, load about 8): fog 5.97 ms, blit 6.25 ms a step: 0.995x; the
// software rasteriser's fill of the target is nearly all of both.
#include "Classes/EngineRegistration.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Game/Settings/Quality/GlobalFog.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/MainScreenWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace gamebench
{
bool TrackRig(Quenmoor::TrackManager*& manager, Quenmoor::PieceDefinition*& straight);
}

namespace
{

namespace api = OrvexEngine;
using Clock = std::chrono::steady_clock;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kSteps = 50;

struct FogRig
{
    GfxDeviceGLES* device = nullptr;
    Quenmoor::GlobalFog* fog = nullptr;
    api::RenderTexture* source = nullptr;
    api::RenderTexture* destination = nullptr;
};

// The fixture's fog shader text (the "m_Script" string of its JSON) built
// into a shader asset here.
api::Shader* FixtureShader()
{
    std::ifstream in(std::string(ORVEX_CONTENT_FIXTURES) + "/fog/resources/Shaders/GlobalFog.json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"m_Script\": \"";
    size_t at = json.find(key);
    if (at == std::string::npos)
        return nullptr;
    std::string text;
    for (at += key.size(); at < json.size() && json[at] != '"'; ++at)
    {
        if (json[at] != '\\' || at + 1 >= json.size())
        {
            text += json[at];
            continue;
        }
        const char escaped = json[++at];
        text += escaped == 'n' ? '\n' : (escaped == 't' ? '\t' : escaped);
    }
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemShader, kCreateObjectInsertLocked));
    if (shader == nullptr || !shader->SetScriptText(text.data(), text.size()))
        return nullptr;
    return zelkor::As<api::Shader>(reinterpret_cast<System::Object*>(GetOrCreateScriptObject(shader)));
}

FogRig* StartFogRig()
{
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::PieceDefinition* straight = nullptr;
    if (!gamebench::TrackRig(manager, straight))
        return nullptr;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetSelectedRenderingAPIOverride(3);
    Screen::MainScreen()->SetBounds(float(kWidth), float(kHeight));
    PlayerDisplayOptions display;
    display.width = kWidth;
    display.height = kHeight;
    AttachMainScreenWindow();
    if (!CreatePlayerGraphicsDevice(display))
        return nullptr;
    RecreateMainDisplaySurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    CreateTempRenderTexturePool();
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->GetCurrentLevel().antiAliasing = 0;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        return nullptr;
    auto* rig = new FogRig();
    rig->device = static_cast<GfxDeviceGLES*>(device);
    auto* viewer = zelkor::New<api::GameObject>(ZSTR("Fog camera"));
    viewer->get_transform()->set_position(api::Vector3(0.0f, 1.5f, -2.0f));
    auto* camera = viewer->AddComponent<api::Camera>();
    camera->set_enabled(false);
    rig->fog = viewer->AddComponent<Quenmoor::GlobalFog>();
    rig->fog->fogShader = FixtureShader();
    api::RenderSettings::set_fogMode(api::FogMode::Linear);
    api::RenderSettings::set_fogStartDistance(2.0f);
    api::RenderSettings::set_fogEndDistance(40.0f);
    const auto format = static_cast<api::RenderTextureFormat>(0);
    rig->source = zelkor::New<api::RenderTexture>(kWidth, kHeight, 24, format, api::RenderTextureReadWrite::Default);
    rig->destination =
        zelkor::New<api::RenderTexture>(kWidth, kHeight, 24, format, api::RenderTextureReadWrite::Default);
    if (!rig->fog->fogShader || !rig->fog->CheckResources())
        return nullptr;
    return rig;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void GlobalFog_RenderImageBesideABareBlit1280x720(benchmark::State& state)
{
    static FogRig* s_Rig = StartFogRig();
    if (!s_Rig)
    {
        state.SkipWithError("no OpenGL ES 3 device, or the fog's shader did not build");
        return;
    }
    const GLEntryPoints& gl = s_Rig->device->GetApi().gl;
    double fogSeconds = 0.0, blitSeconds = 0.0;
    // Once each before timing: the targets and programs are made then.
    api::Material* material = s_Rig->fog->fogMaterial.Get();
    s_Rig->fog->OnRenderImage(s_Rig->source, s_Rig->destination);
    Quenmoor::GlobalFog::DrawFrustumQuad(s_Rig->source, s_Rig->destination, material, 0);
    gl.glFinish();
    for (auto _ : state)
    {
        Clock::time_point a = Clock::now();
        for (int32_t i = 0; i < kSteps; ++i)
            s_Rig->fog->OnRenderImage(s_Rig->source, s_Rig->destination);
        gl.glFinish();
        fogSeconds += Seconds(a, Clock::now());
        a = Clock::now();
        for (int32_t i = 0; i < kSteps; ++i)
            Quenmoor::GlobalFog::DrawFrustumQuad(s_Rig->source, s_Rig->destination, material, 0);
        gl.glFinish();
        blitSeconds += Seconds(a, Clock::now());
    }
    const double steps = double(state.iterations()) * kSteps;
    state.counters["fog_ms"] = fogSeconds / steps * 1e3;
    state.counters["blit_ms"] = blitSeconds / steps * 1e3;
    state.counters["fog_vs_blit"] = blitSeconds > 0.0 ? fogSeconds / blitSeconds : 0.0;
}
BENCHMARK(GlobalFog_RenderImageBesideABareBlit1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
