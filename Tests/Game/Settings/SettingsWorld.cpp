#include "Tests/Game/Settings/SettingsWorld.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace settingsworld
{
namespace
{

using OrvexEngine::AudioClip;
using OrvexEngine::AudioSource;

// Built on first use, so it is ready whichever caller comes first. Reset assigns over this same
// object, so a State reference stays valid across resets, while references to its map entries do
// not.
State& S()
{
    static State s_State;
    return s_State;
}

int32_t TouchCount()
{
    return static_cast<int32_t>(S().touches.size());
}
OrvexEngine::Touch GetTouch(int32_t index)
{
    // Counted before the bounds check, so a failed read counts too. With two touches, index 2
    // throws out_of_range, and so does -1, which becomes a huge size_t.
    ++S().touchReads;
    return S().touches.at(static_cast<size_t>(index));
}
void MousePosition(OrvexEngine::Vector3& result)
{
    result = S().mousePosition;
}
bool MouseDown(int32_t button)
{
    // State exists for button 0 alone; other buttons read as not pressed.
    return button == 0 && S().mouseDown;
}
bool MouseHeld(int32_t button)
{
    return button == 0 && S().mouseHeld;
}
bool MouseUp(int32_t button)
{
    return button == 0 && S().mouseUp;
}
bool KeyDown(int32_t key)
{
    return std::find(S().keysDown.begin(), S().keysDown.end(), key) != S().keysDown.end();
}
int32_t ButtonState(System::String* name)
{
    // A null name is looked up as an empty string. Using find keeps a query from adding an entry,
    // and an unlisted name gives 0, which none of the three button queries match.
    auto found = S().buttonsDown.find(name ? name->ToUtf8() : std::string());
    return found == S().buttonsDown.end() ? 0 : found->second;
}
bool ButtonDown(System::String* name)
{
    return ButtonState(name) == 1;
}
bool ButtonHeld(System::String* name)
{
    // The codes exclude one another: a button at 1 answers true to ButtonDown but false here, so a
    // test moves it to 2 to simulate holding.
    return ButtonState(name) == 2;
}
bool ButtonUp(System::String* name)
{
    return ButtonState(name) == 3;
}
float Axis(System::String*)
{
    return 0.0f;
}
float Dpi()
{
    return S().dpi;
}

float GetVolume(AudioSource* self)
{
    // Indexing creates a missing entry with the SourceState defaults, so a source no test has set
    // up reads volume 1. The other source calls rely on the same behaviour.
    return S().sources[self].volume;
}
void SetVolume(AudioSource* self, float value)
{
    S().sources[self].volume = value;
}
void SetPitch(AudioSource* self, float value)
{
    S().sources[self].pitch = value;
}
AudioClip* GetClip(AudioSource* self)
{
    return S().sources[self].clip;
}
void Play(AudioSource* self, uint64_t)
{
    // Counts every call, even when the source is already playing. Nothing here ends playback with
    // time; playing stays true until Stop or the test clears it.
    SourceState& source = S().sources[self];
    source.playing = true;
    ++source.plays;
}
void Stop(AudioSource* self)
{
    SourceState& source = S().sources[self];
    source.playing = false;
    ++source.stops;
}
bool IsPlaying(AudioSource* self)
{
    return S().sources[self].playing;
}
bool GetLoop(AudioSource* self)
{
    return S().sources[self].loop;
}
float ClipLength(AudioClip* self)
{
    // A clip that did not come from MakeClip gets a default entry: length 0 and load state 2.
    return S().clips[self].length;
}
int32_t ClipLoadState(AudioClip* self)
{
    return S().clips[self].loadState;
}
int32_t GetSortingOrder(OrvexEngine::Renderer* self)
{
    return S().sortingOrders[self];
}
void SetSortingOrder(OrvexEngine::Renderer* self, int32_t value)
{
    S().sortingOrders[self] = value;
}
void SetSprite(OrvexEngine::SpriteRenderer* self, OrvexEngine::Sprite* sprite)
{
    // Keyed by the Renderer base pointer and stored as an untyped address, so a test can check
    // which sprite was set but reads nothing from it.
    S().sprites[self] = sprite;
}

// The stand-in hierarchy keeps local scales; it answers only their writes.
void GetLocalScale(OrvexEngine::Transform* self, OrvexEngine::Vector3& result)
{
    result = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localScale;
}

// Accepts a function of any signature and erases its type. The compiler therefore cannot check it
// against the engine call; parameters and return type must be matched by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

void Install()
{
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.Input::get_touchCount", &TouchCount);
    Add("OrvexEngine.Input::GetTouch", &GetTouch);
    Add("OrvexEngine.Input::INTERNAL_get_mousePosition", &MousePosition);
    Add("OrvexEngine.Input::GetMouseButtonDown", &MouseDown);
    Add("OrvexEngine.Input::GetMouseButton", &MouseHeld);
    Add("OrvexEngine.Input::GetMouseButtonUp", &MouseUp);
    Add("OrvexEngine.Input::GetKeyDownInt", &KeyDown);
    Add("OrvexEngine.Input::GetButtonDown", &ButtonDown);
    Add("OrvexEngine.Input::GetButton", &ButtonHeld);
    Add("OrvexEngine.Input::GetButtonUp", &ButtonUp);
    Add("OrvexEngine.Input::GetAxis", &Axis);
    Add("OrvexEngine.Screen::get_dpi", &Dpi);
    Add("OrvexEngine.AudioSource::get_volume", &GetVolume);
    Add("OrvexEngine.AudioSource::set_volume", &SetVolume);
    Add("OrvexEngine.AudioSource::set_pitch", &SetPitch);
    Add("OrvexEngine.AudioSource::get_clip", &GetClip);
    Add("OrvexEngine.AudioSource::Play", &Play);
    Add("OrvexEngine.AudioSource::Stop", &Stop);
    Add("OrvexEngine.AudioSource::get_isPlaying", &IsPlaying);
    Add("OrvexEngine.AudioSource::get_loop", &GetLoop);
    Add("OrvexEngine.AudioClip::get_length", &ClipLength);
    Add("OrvexEngine.AudioClip::get_loadState", &ClipLoadState);
    Add("OrvexEngine.Renderer::get_sortingOrder", &GetSortingOrder);
    Add("OrvexEngine.Renderer::set_sortingOrder", &SetSortingOrder);
    Add("OrvexEngine.SpriteRenderer::SetSprite_INTERNAL", &SetSprite);
    Add("OrvexEngine.Transform::INTERNAL_get_localScale", &GetLocalScale);
}

// Before any test: a call resolves once per process, on its first use.
class InstallCalls final : public ::testing::Environment
{
public:
    void SetUp() override { Install(); }
};

[[maybe_unused]] ::testing::Environment* const g_Calls = ::testing::AddGlobalTestEnvironment(new InstallCalls);

} // namespace

void Reset()
{
    // Registration comes first so that a test using Reset alone still has its calls in place. The
    // assignment then drops all entries, including those of clips, so MakeClip belongs after
    // Reset.
    Install();
    S() = State();
}

State& Get()
{
    return S();
}

OrvexEngine::Touch MakeTouch(int32_t finger, float x, float y, int32_t phase)
{
    OrvexEngine::Touch touch{};
    touch.m_FingerId = finger;
    touch.m_Position = OrvexEngine::Vector2(x, y);
    touch.m_Phase = phase;
    return touch;
}

AudioClip* MakeClip(float length, int32_t loadState)
{
    // Allocates through the script runtime, so the object carries the AudioClip class; the fields
    // needed here are filled in by hand below.
    auto* clip = reinterpret_cast<AudioClip*>(zelkor_object_new(zelkor::ClassOf<AudioClip>()));
    // Counts down from -7000, so the first two clips get -7000 and -7001. Reset leaves the counter
    // alone, which keeps ids distinct across the tests of one process.
    static int32_t s_NextID = -7000;
    clip->m_InstanceID = s_NextID--;
    // Any non-null value would do as the native pointer; the object's own address is at hand and
    // is not followed here.
    clip->m_CachedPtr = clip;
    S().clips[clip] = ClipState{length, loadState};
    return clip;
}

} // namespace settingsworld
