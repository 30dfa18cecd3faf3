// The running game's frame beside the engine sample's, and the game's
// start-up. Content/game/ and Content/engine/ are compiled at start by the
// content compiler program into a temporary folder; every engine then runs
// in a child process of its own, forked from this one before it has started
// anything, with a fresh save folder, on a virtual clock of 1/60 s a frame.
//
// The game plays the coins-and-resurrection flow's run from the flow's start
// save (sealed as the game seals it): the flow's replay, its touches through
// the touch pool and its tilts as the shell delivers them before the frame
// of their number (the tilt before frame 1 seeds the track's draws; the
// taps and swipes play the run, the offer and the results; other input is
// counted, not delivered).
//   GameFrame_Census        plays the run once (12 s, or to two seconds past
//                           the replay's last input) and counts, each frame,
//                           the renderers (enabled, on active objects) and
//                           the behaviours (in their manager's lists) alive;
//                           the busiest second is the first whose most
//                           crowded frame holds the most of both (counters:
//                           its number, the counts, whether the per-second
//                           game lines are the flow's golden trace's).
//   GameFrame_Null          the 60 frames of the busiest second, each timed
//                           alone, through PlayerLoop on the null device.
//   SampleFrame_Null        the sample scene's frames once it has run a
//                           second, with Plane copies (mesh renderers) and
//                           objects carrying one script behaviour with an
//                           empty Update added until both counts equal the
//                           game's at its busiest second (none removed when
//                           the sample has more).
//   GameFrame_Gles3_1280x720, SampleFrame_Gles3_1280x720
//                           the same on the OpenGL ES 3 device, headless,
//                           at 1280 x 720, each frame finished on the device
//                           (glFinish); counter fps.
//   ScreenFrame_Null_<Screen>, ScreenFrame_Gles3_1280x720_<Screen>
//                           a screen of the flows (the store, the character
//                           store, the day's challenges, the settings, and
//                           every screen and popup of the every-screen
//                           flow): the flow played from its start save
//                           to the frame its golden capture shows the screen
//                           open, then 60 frames of the screen left alone
//                           (no more input), each timed alone; the null
//                           device's beside the run's frame (GameFrame_Null),
//                           the ES 3 device's in frames per second.
//   GameStartup_ToTitle     from the fork of a fresh process to the end of
//                           the first frame that finds the game in its Title
//                           state, null device (counter frame).
//   SampleStartup_ToFirstFrame the sample's start-up to its first frame's end.
#include "Classes/EngineRegistration.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Flow/RunTrace.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/Keyboard.h"
#include "Platform/OS/PlayerClock.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/ReplayFile.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Screen.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Object.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/MainScreenWindow.h"
#include "Tests/Common/TouchFeed.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace FrameBench
{
// The reference's behaviours: a script behaviour the player updates every
// frame, doing nothing there.
class IdleBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IdleBehaviour, OrvexEngine::ZelkorBehaviour)
    void Update() {}
};
} // namespace FrameBench

ZELKOR_REGISTER_CLASS(FrameBench::IdleBehaviour, "FrameBench", "IdleBehaviour", "FrameBench")
{
    ZELKOR_METHOD(Update);
}

namespace
{
namespace api = OrvexEngine;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 60;
// Headless, the screen is the view the flow's replay was recorded on.
constexpr float kReplayViewWidth = 320.0f;
constexpr float kReplayViewHeight = 180.0f;
// The run the census plays: the golden run's 12 seconds, or to two seconds
// past the replay's last input when that comes later, at most a minute.
constexpr int kGoldenRunSeconds = 12;
constexpr int kMaxRunSeconds = 60;
// The sample's frames before its extra objects come.
constexpr int kSampleSettleFrames = 60;
// The flows' pinned start (Tests/Golden/Player/check_frames.py).
constexpr const char* kFlowsStartTime = "2026-12-21T09:00:00Z";
// Frames run before the title's start-up gives up.
constexpr int kStartupFrameLimit = 600;

int64_t Nanoseconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
}

// The compiled Data folders, written by the parent before any child starts.
// The children's save folders go under the same temporary folder, which the
// parent removes at its exit (a child leaves by _exit).
struct Folders
{
    std::string base;
    std::string game;
    std::string sample;
    bool ready = false;
};

std::string g_Removed;

void RemoveTemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_Removed, ignored);
}

bool CompileTree(const std::string& source, const std::string& data)
{
    std::string out = data + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {ORVEX_CONTENT_PROGRAM, source.c_str(), data.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, ORVEX_CONTENT_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "bench_game_frame: %s did not compile (see %s)\n", source.c_str(), out.c_str());
        return false;
    }
    return true;
}

const Folders& CompiledFolders()
{
    static const Folders s_Folders = []
    {
        Folders folders;
        char pattern[] = "/tmp/bench_game_frame-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            return folders;
        folders.base = made;
        g_Removed = made;
        std::atexit(&RemoveTemporaryFolder);
        folders.game = std::string(made) + "/GameData";
        folders.sample = std::string(made) + "/SampleData";
        folders.ready =
            CompileTree(ORVEX_GAME_CONTENT, folders.game) && CompileTree(ORVEX_ENGINE_CONTENT, folders.sample);
        return folders;
    }();
    return s_Folders;
}

// The flow a game child plays: its folder (replay), its start save and a
// player setting it asks for (none when null). The run rows play flow (2).
struct FlowPlay
{
    std::string folder = ORVEX_GAME_FLOW;
    std::string startSave = std::string(ORVEX_GAME_FLOW) + "/start_save.json";
    const char* setting = nullptr;
    const char* settingValue = nullptr;
};

// A screen of the flows: the flow and the frame its golden capture shows
// the screen open (Tests/Golden/Game/Flows/<flow>/flow.json).
struct ScreenRow
{
    const char* flow;
    const char* startSave; // from the flow's folder
    const char* setting;
    const char* settingValue;
    // The flow's golden capture (a key of its flow.json's "capture") that
    // shows the screen open: the row plays to its frame, so it follows the
    // flow as its replay moves.
    const char* capture;
    // The ending of the menus' last "Opened" or "Show...Popup" log line by
    // then: the screen the row times.
    const char* shows;
};

const ScreenRow kStoreScreen{"store", "start_save.json", "StoreStandInPurchase", "approve,30", "store", "Opened Store"};
const ScreenRow kCharacterStoreScreen{
    "store", "start_save.json", "StoreStandInPurchase", "approve,30", "characters", "Opened CharacterStore"};
const ScreenRow kChallengesScreen{
    "challenges", "../../Saves/tutorial_done.json", nullptr, nullptr, "objectives", "Opened DailyObjectives"};
const ScreenRow kSettingsScreen{"settings_screens", "../../Saves/tutorial_done.json", nullptr, nullptr, "settings",
                                "Opened Settings"};
// The every-screen flow's screens and popups.
#define EVERY_SCREEN(capture, shows) ScreenRow{"every_screen", "start_save.json", nullptr, nullptr, capture, shows}
const ScreenRow kMenuScreen = EVERY_SCREEN("menu", "Opened MainMenu");
const ScreenRow kProfileScreen = EVERY_SCREEN("profile", "Opened Profile");
const ScreenRow kEveryChallengesScreen = EVERY_SCREEN("challenges", "Opened Challenges");
const ScreenRow kCollectionsScreen = EVERY_SCREEN("collections", "Opened CollectionList");
const ScreenRow kUserIdPopup = EVERY_SCREEN("user_id", "ShowMessagePopup Your user id: Q2-PLAYER-0042");
const ScreenRow kSupportCodePopup = EVERY_SCREEN("support_code", "ShowTextInputPopup Support: Enter your support code");
const ScreenRow kWheelScreen = EVERY_SCREEN("wheel", "Opened PrizeWheel");
// The wheel's info popup, opened and closed before the fling, is the last
// screen line of its spin and reveal; the wheel is the screen under it.
#define WHEEL_INFO "ShowMessagePopup Prize wheel: Swipe the reel to win a prize. Gems to spin again: 1"
const ScreenRow kWheelSpinScreen = EVERY_SCREEN("wheel_spin", WHEEL_INFO);
const ScreenRow kWheelRevealScreen = EVERY_SCREEN("wheel_reveal", WHEEL_INFO);
#undef WHEEL_INFO
const ScreenRow kRegionsScreen = EVERY_SCREEN("regions", "Opened Regions");
const ScreenRow kNewsScreen = EVERY_SCREEN("news", "Opened Content");
#undef EVERY_SCREEN

// The frame of a capture in the flow's flow.json ("capture": {"name": frame,
// ...}), 0 when it names none.
int CaptureFrame(const std::string& folder, const char* capture)
{
    std::ifstream in(folder + "/flow.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t begin = text.find("\"capture\"");
    const size_t end = begin == std::string::npos ? std::string::npos : text.find('}', begin);
    const std::string key = std::string("\"") + capture + "\"";
    const size_t at = end == std::string::npos ? std::string::npos : text.find(key, begin + 9);
    if (at == std::string::npos || at > end)
        return 0;
    const size_t colon = text.find(':', at + key.size());
    return colon == std::string::npos || colon > end ? 0 : std::atoi(text.c_str() + colon + 1);
}

FlowPlay PlayOf(const ScreenRow& row)
{
    FlowPlay play;
    play.folder = (std::filesystem::path(ORVEX_GAME_FLOW).parent_path() / row.flow).string();
    play.startSave = play.folder + "/" + row.startSave;
    play.setting = row.setting;
    play.settingValue = row.settingValue;
    return play;
}

// ---- In a child ----------------------------------------------------------

// Set by the parent before the fork.
FlowPlay g_Play;

double g_Clock = 0.0;
int g_Frame = 0;
bool g_Gles = false;
TouchFeed* g_Touches = nullptr;
// The flow's replay: its touches and tilts, in file order.
std::vector<ReplayInputEvent> g_Replay;
ReplayViewSize g_ReplayView;
size_t g_NextReplay = 0;
int32_t g_Undelivered = 0;
std::vector<std::string> g_GameSeconds;

double Now()
{
    return g_Clock;
}

// The console kept quiet; the game's per-second lines kept.
int Capture(int, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    if (std::strncmp(line, "Game second ", 12) == 0)
        g_GameSeconds.emplace_back(line, strcspn(line, "\n"));
    return 0;
}

// The flow's start save written into the data root as the game's save: its
// data in the game's compact writing, sealed with the game's digest.
bool WriteStartSave(const std::string& documents)
{
    std::ifstream in(g_Play.startSave);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    System::Object* data = Dravik::Json::Deserialize(System::String::New(text));
    if (data == nullptr)
        return false;
    System::String* sealed = Quenmoor::DocumentDigest::WrapText(Dravik::Json::Serialize(data, false));
    std::error_code failed;
    std::filesystem::create_directories(documents, failed);
    std::ofstream out(documents + "/save.json", std::ios::binary);
    out << sealed->ToUtf8();
    return !failed && bool(out);
}

// The game plays on the flows' shared device profile and start time, as
// their goldens were made.
int64_t PinnedUtcTicks()
{
    return System::DateTime::kUnixEpochTicks + OSClockUnixTicks();
}

int64_t PinnedLocalOffsetTicks(int64_t utcTicks)
{
    const int64_t seconds = (utcTicks - System::DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
    return OSClockLocalOffsetSeconds(seconds) * System::TimeSpan::kTicksPerSecond;
}

bool PinDeviceAndClock()
{
    std::ifstream in(ORVEX_GAME_DEVICE_PROFILE);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OSDeviceProfile profile;
    std::string error;
    int64_t start = 0;
    if (!OSDeviceParseProfile(text, profile, error) || !OSClockParseInstant(kFlowsStartTime, start))
        return false;
    OSDeviceApplyProfile(profile);
    OSClockSetStart(start);
    System::DateTime::SetClock(&PinnedUtcTicks, &PinnedLocalOffsetTicks);
    return true;
}

// The engine as the shell starts it, headless, on a compiled Data folder,
// its first scene loaded; false when a step failed.
bool Boot(const std::string& data, bool game, bool gles, int width, int height)
{
    GC_INIT();
    GC_allow_register_threads();
    std::string pattern = CompiledFolders().base + "/root-XXXXXX";
    const char* root = ::mkdtemp(pattern.data());
    if (root == nullptr)
        return false;
    PlatformSetDataRoot(std::string(root) + "/root");
    if (game && g_Play.setting != nullptr)
    {
        GetStandardUserDefaults().SetString(g_Play.setting, g_Play.settingValue);
        if (!GetStandardUserDefaults().Synchronize())
            return false;
    }
    SetConsoleHandler(&Capture);
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
    if (game && !PinDeviceAndClock())
        return false;
    static const char* argv[] = {"bench_game_frame"};
    RuntimeInitialize();
    RegisterEngineSubsystems(root, 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    SetTimeSinceStartupSource(&Now);
    g_Gles = gles;
    SetSelectedRenderingAPIOverride(gles ? 3 : 0);
    PlayerDisplayOptions display;
    if (gles)
    {
        display.width = width;
        display.height = height;
        Screen::MainScreen()->SetBounds(float(width), float(height));
    }
    else if (game)
    {
        // Headless, the game's screen is the replay's view from the start
        // (the null device has no framebuffer to report it), so its taps
        // land on the buttons they were recorded on.
        display.width = int(kReplayViewWidth);
        display.height = int(kReplayViewHeight);
        Screen::MainScreen()->SetBounds(kReplayViewWidth, kReplayViewHeight);
    }
    // As the headless player: a load or download a frame waits for
    // completes within it.
    PreloadManager::SetCompleteWithinFrame(true);
    SetWebRequestsCompleteWithinFrame(true);
    AttachMainScreenWindow();
    if (!PlayerInitEngineNoGraphics(data, data) || !CreatePlayerGraphicsDevice(display) || !PlayerInitEngineGraphics())
        return false;
    if (game)
    {
        // The game reads its shipped files under the Data folder's Raw/.
        SetLocalDataPathOverride(data);
        Quenmoor::ResetGameStatics();
        if (!WriteStartSave(std::string(root) + "/root/Documents"))
            return false;
        ReplayFile file;
        std::string error;
        if (!LoadReplayFile(g_Play.folder + "/replay.txt", file, error))
            return false;
        g_Replay = std::move(file.input);
        g_ReplayView = file.view;
    }
    LoadFirstScene();
    if (gles)
        RecreateMainDisplaySurface(RenderingSurfaceParams{0, width, height, 0, 0, 0});
    else if (game)
        SetScreenSizeAndOrientation(int(kReplayViewWidth), int(kReplayViewHeight), 1);
    return true;
}

void FinishOnDevice()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (g_Gles && device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES3x)
        static_cast<GfxDeviceGLES*>(device)->GetApi().gl.glFinish();
}

// Escape as the shell's window hands it on: the keyboard's Cancel while a
// text field has it, else the back key (27) pressed and let go before the
// frame.
void PressBackKey()
{
    if (OSKeyboardFirstResponder() != nullptr)
    {
        OSKeyboardCancel();
        return;
    }
    constexpr int kBackKeyCode = 27;
    if (InputManager* input = GetInputManager())
    {
        input->SetKeyState(kBackKeyCode, true);
        input->SetKeyState(kBackKeyCode, false);
    }
}

// One frame as the shell's run loop turns it: the replay's input of the
// frame, the touch pool's frame, the player loop, the turn's queues.
void Frame(bool replay)
{
    ++g_Frame;
    // The run loop's refresh that ticks the frame: its virtual clock moves
    // 1/60 s (the player's date follows it).
    RunLoop::AdvanceVirtualRefreshes(1);
    if (replay && g_Touches != nullptr)
    {
        // The replay's points are its view line's, origin at the top; the
        // feed's are the screen's, origin at the bottom.
        const float width = float(GetScreenManager().GetWidth());
        const float height = float(GetScreenManager().GetHeight());
        for (; g_NextReplay < g_Replay.size() && g_Replay[g_NextReplay].frame <= uint64_t(g_Frame); ++g_NextReplay)
        {
            const ReplayInputEvent& event = g_Replay[g_NextReplay];
            // The replay numbers touch phases as the touch pool does.
            if (event.kind == ReplayInputKind::kTouch)
            {
                const ReplayPoint at =
                    MapReplayPoint(g_ReplayView, width, height, ReplayPoint{event.values[0], event.values[1]});
                g_Touches->Set(event.index, at.x, height - at.y, event.phase);
            }
            else if (event.kind == ReplayInputKind::kAcceleration)
                AddAccelerationEvent(event.values[1], event.values[2], event.values[3], double(event.values[0]));
            else if (event.kind == ReplayInputKind::kWindowKey && event.index == int(ReplayWindowKey::kEscape))
                PressBackKey();
            else
                ++g_Undelivered;
        }
        g_Touches->Frame();
    }
    g_Clock += 1.0 / kFramesPerSecond;
    PlayerLoop(false, true, nullptr);
    FinishOnDevice();
    // The rest of the shell's turn: the main queue and the timed blocks now
    // due (the platform services' stand-ins answer through them).
    RunLoop::RunOneTurn();
}

struct Counts
{
    int32_t renderers = 0;
    int32_t behaviours = 0;
    int32_t scripts = 0;
};

Counts Count()
{
    Counts counts;
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(kClassIDRenderer, found, false);
    for (Object* object : found)
    {
        const Renderer& renderer = *static_cast<Renderer*>(object);
        const GameObject* owner = renderer.GetGameObjectPtr();
        counts.renderers += renderer.GetEnabled() && owner != nullptr && owner->IsActive();
    }
    found.clear();
    Object::FindObjectsOfType(kClassIDBehaviour, found, false);
    for (Object* object : found)
    {
        const Behaviour& behaviour = *static_cast<Behaviour*>(object);
        if (!behaviour.IsAddedToManager())
            continue;
        ++counts.behaviours;
        counts.scripts += object->IsDerivedFromClass(kClassIDZelkorBehaviour);
    }
    return counts;
}

const char* GameState()
{
    return Quenmoor::RunTrace::StateName(Quenmoor::QMGameRunner::Current().Get());
}

bool WriteAll(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size) == ssize_t(size);
}

bool ReadAll(int fd, void* data, size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t got = ::read(fd, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

// What a timed child says once it stands.
struct Ready
{
    int32_t ok = 0;
    Counts counts;
    int32_t frame = 0;
};

// Answers each command byte with one frame's nanoseconds.
void ServeFrames(int commands, int answers, bool replay)
{
    char command = 0;
    while (::read(commands, &command, 1) == 1)
    {
        const Clock::time_point a = Clock::now();
        Frame(replay);
        const int64_t nanoseconds = Nanoseconds(a, Clock::now());
        if (!WriteAll(answers, &nanoseconds, sizeof nanoseconds))
            return;
    }
}

struct Census
{
    int32_t ok = 0;
    int32_t busiest = 0;
    int32_t shippedTrace = 0;
    int32_t undelivered = 0;
    int32_t seconds = 0;
    Counts counts[kMaxRunSeconds];
    char states[kMaxRunSeconds][16] = {};
};

// Whether the run's per-second lines are the flow's golden trace's up to
// the given second: the measured second is the flow's. The golden trace
// begins at the first second the game has a state, so it is matched from
// its own first second on.
bool IsShippedTrace(const std::vector<std::string>& lines, int upTo)
{
    std::ifstream in(ORVEX_GAME_GOLDEN_TRACE);
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Game second ", 0) == 0 && std::atoi(line.c_str() + 12) <= upTo)
            golden.push_back(line);
    if (golden.empty())
        return false;
    const std::string first = golden.front().substr(0, golden.front().find(':') + 1);
    auto from =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(first, 0) == 0; });
    return size_t(lines.end() - from) >= golden.size() && std::equal(golden.begin(), golden.end(), from);
}

void ServeCensus(int, int answers)
{
    Census census;
    if (Boot(CompiledFolders().game, true, false, 0, 0))
    {
        TouchFeed feed(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
        g_Touches = &feed;
        const uint64_t lastInput = g_Replay.empty() ? 0 : g_Replay.back().frame;
        census.seconds = std::min(kMaxRunSeconds, std::max(kGoldenRunSeconds, int(lastInput / kFramesPerSecond) + 3));
        int best = -1;
        for (int second = 0; second < census.seconds; ++second)
        {
            for (int i = 0; i < kFramesPerSecond; ++i)
            {
                Frame(true);
                const Counts now = Count();
                Counts& kept = census.counts[second];
                if (now.renderers + now.behaviours > kept.renderers + kept.behaviours)
                    kept = now;
            }
            std::snprintf(census.states[second], sizeof census.states[second], "%s", GameState());
            const Counts& kept = census.counts[second];
            if (best < 0 ||
                kept.renderers + kept.behaviours > census.counts[best].renderers + census.counts[best].behaviours)
                best = second;
        }
        census.busiest = best + 1;
        census.ok = 1;
        g_Touches = nullptr;
        census.shippedTrace = IsShippedTrace(g_GameSeconds, census.busiest);
        census.undelivered = g_Undelivered;
        if (!census.shippedTrace)
            for (const std::string& line : g_GameSeconds)
                std::fprintf(stderr, "bench_game_frame: %s\n", line.c_str());
    }
    WriteAll(answers, &census, sizeof census);
}

// The child's own settings, set by the parent before the fork.
int g_BusiestSecond = 0;
Counts g_Wanted;
int g_Width = 0, g_Height = 0;

void ServeGameFrames(int commands, int answers)
{
    Ready ready;
    if (Boot(CompiledFolders().game, true, g_Width > 0, g_Width, g_Height))
    {
        TouchFeed feed(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
        g_Touches = &feed;
        while (g_Frame < (g_BusiestSecond - 1) * kFramesPerSecond)
            Frame(true);
        ready.ok = 1;
        ready.counts = Count();
        ready.frame = g_Frame;
        if (WriteAll(answers, &ready, sizeof ready))
            ServeFrames(commands, answers, true);
        g_Touches = nullptr;
        return;
    }
    WriteAll(answers, &ready, sizeof ready);
}

// The screen's frame: the flow to it, then no more input.
int g_ScreenFrame = 0;
const char* g_ScreenShows = "";

// The menus' last "Opened" or "Show...Popup" line of the log entries.
void KeepLastScreenLine(std::string& last)
{
    for (const std::string& entry : DravikPlugins::TakeSystemLogEntries())
    {
        const size_t at = entry.find("GameUIManager.");
        if (at == std::string::npos)
            continue;
        const std::string line = entry.substr(at + 14, entry.find_last_not_of("\r\n") + 1 - (at + 14));
        if (line.rfind("Opened ", 0) == 0 || (line.rfind("Show", 0) == 0 && line.find("Popup ") != std::string::npos))
            last = line;
    }
}

void ServeScreenFrames(int commands, int answers)
{
    Ready ready;
    if (Boot(CompiledFolders().game, true, g_Width > 0, g_Width, g_Height))
    {
        TouchFeed feed(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
        g_Touches = &feed;
        DravikPlugins::SetSystemLogCapture(true);
        std::string shows;
        while (g_Frame < g_ScreenFrame)
        {
            Frame(true);
            KeepLastScreenLine(shows);
        }
        DravikPlugins::SetSystemLogCapture(false);
        g_Touches = nullptr;
        // The menus' screens open over the title.
        ready.ok = std::strcmp(GameState(), "Title") == 0 && shows == g_ScreenShows;
        if (!ready.ok)
            std::fprintf(stderr, "bench_game_frame: at frame %d the game is in %s, its last screen line \"%s\"\n",
                         g_Frame, GameState(), shows.c_str());
        ready.counts = Count();
        ready.frame = g_Frame;
        if (WriteAll(answers, &ready, sizeof ready) && ready.ok)
            ServeFrames(commands, answers, false);
        return;
    }
    WriteAll(answers, &ready, sizeof ready);
}

// Plane copies and idle behaviours until the sample holds the wanted counts.
void AddLoad(const Counts& wanted)
{
    api::GameObject* plane = api::GameObject::Find(ZSTR("Plane"));
    Counts now = Count();
    for (int i = 0; plane != nullptr && now.renderers + i < wanted.renderers; ++i)
    {
        api::GameObject* copy = api::Object::Instantiate(plane);
        copy->get_transform()->set_position(api::Vector3(float(i % 20) - 10.0f, -0.5f, float(i / 20)));
    }
    now = Count();
    for (int i = now.behaviours; i < wanted.behaviours; ++i)
        zelkor::New<api::GameObject>(ZSTR("Idle"))->AddComponent<FrameBench::IdleBehaviour>();
}

void ServeSampleFrames(int commands, int answers)
{
    Ready ready;
    if (Boot(CompiledFolders().sample, false, g_Width > 0, g_Width, g_Height))
    {
        while (g_Frame < kSampleSettleFrames)
            Frame(false);
        AddLoad(g_Wanted);
        // The new behaviours' start.
        Frame(false);
        ready.ok = 1;
        ready.counts = Count();
        ready.frame = g_Frame;
        if (WriteAll(answers, &ready, sizeof ready))
            ServeFrames(commands, answers, false);
        return;
    }
    WriteAll(answers, &ready, sizeof ready);
}

struct StartupAnswer
{
    int64_t nanoseconds = -1;
    int32_t frame = 0;
};
Clock::time_point g_ForkedAt;

void ServeStartup(int, int answers, bool game)
{
    StartupAnswer answer;
    if (Boot(game ? CompiledFolders().game : CompiledFolders().sample, game, false, 0, 0))
    {
        TouchFeed feed(float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight()));
        g_Touches = &feed;
        for (;;)
        {
            Frame(game);
            if (!game || std::strcmp(GameState(), "Title") == 0)
            {
                answer.nanoseconds = Nanoseconds(g_ForkedAt, Clock::now());
                answer.frame = g_Frame;
                break;
            }
            if (g_Frame >= kStartupFrameLimit)
                break;
        }
        g_Touches = nullptr;
    }
    WriteAll(answers, &answer, sizeof answer);
}

void ServeGameStartup(int commands, int answers)
{
    ServeStartup(commands, answers, true);
}

void ServeSampleStartup(int commands, int answers)
{
    ServeStartup(commands, answers, false);
}

// ---- In the parent ---------------------------------------------------------

struct Child
{
    pid_t pid = -1;
    int commands = -1;
    int answers = -1;

    ~Child()
    {
        if (commands >= 0)
            ::close(commands);
        if (answers >= 0)
            ::close(answers);
        if (pid > 0)
        {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
};

bool Fork(Child& child, void (*serve)(int commands, int answers))
{
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0)
        return false;
    std::fflush(nullptr);
    g_ForkedAt = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        ::close(down[1]);
        ::close(up[0]);
        serve(down[0], up[1]);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    child.pid = pid;
    child.commands = down[1];
    child.answers = up[0];
    return true;
}

const Census& TheCensus()
{
    static const Census s_Census = []
    {
        Census census;
        Child child;
        if (CompiledFolders().ready && Fork(child, &ServeCensus))
            ReadAll(child.answers, &census, sizeof census);
        return census;
    }();
    return s_Census;
}

void GameFrame_Census(benchmark::State& state)
{
    const Census& census = TheCensus();
    if (!census.ok)
    {
        state.SkipWithError("the game's run did not start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(census.busiest);
    const Counts& busiest = census.counts[census.busiest - 1];
    state.counters["busiest_second"] = census.busiest;
    state.counters["shipped_trace"] = census.shippedTrace;
    state.counters["undelivered_input"] = census.undelivered;
    state.counters["renderers"] = busiest.renderers;
    state.counters["behaviours"] = busiest.behaviours;
    state.counters["script_behaviours"] = busiest.scripts;
    std::string label;
    for (int second = 0; second < census.seconds; ++second)
    {
        const Counts& c = census.counts[second];
        label += std::to_string(second + 1) + ":" + census.states[second] + " " + std::to_string(c.renderers) + "r " +
                 std::to_string(c.behaviours) + "b; ";
    }
    state.SetLabel(label);
}
BENCHMARK(GameFrame_Census)->Iterations(1);

// The frames of one child, each an iteration; counters of what it held.
void TimeFrames(benchmark::State& state, void (*serve)(int, int), int width, int height)
{
    const Census& census = TheCensus();
    if (!census.ok)
    {
        state.SkipWithError("the game's run did not start");
        return;
    }
    g_BusiestSecond = census.busiest;
    g_Wanted = census.counts[census.busiest - 1];
    g_Width = width;
    g_Height = height;
    Child child;
    Ready ready;
    if (!Fork(child, serve) || !ReadAll(child.answers, &ready, sizeof ready) || !ready.ok)
    {
        state.SkipWithError("the engine did not start (a screen row: or its flow did not show the screen)");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        const char command = 'f';
        int64_t nanoseconds = 0;
        if (!WriteAll(child.commands, &command, 1) || !ReadAll(child.answers, &nanoseconds, sizeof nanoseconds))
        {
            state.SkipWithError("the engine process stopped");
            return;
        }
        seconds += double(nanoseconds) * 1e-9;
        state.SetIterationTime(double(nanoseconds) * 1e-9);
    }
    state.counters["renderers"] = ready.counts.renderers;
    state.counters["behaviours"] = ready.counts.behaviours;
    state.counters["script_behaviours"] = ready.counts.scripts;
    state.counters["first_frame"] = ready.frame + 1;
    state.counters["fps"] = seconds > 0.0 ? double(state.iterations()) / seconds : 0.0;
}

void GameFrame_Null(benchmark::State& state)
{
    TimeFrames(state, &ServeGameFrames, 0, 0);
}
BENCHMARK(GameFrame_Null)->Iterations(kFramesPerSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

void SampleFrame_Null(benchmark::State& state)
{
    TimeFrames(state, &ServeSampleFrames, 0, 0);
}
BENCHMARK(SampleFrame_Null)->Iterations(kFramesPerSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

void GameFrame_Gles3_1280x720(benchmark::State& state)
{
    TimeFrames(state, &ServeGameFrames, 1280, 720);
}
BENCHMARK(GameFrame_Gles3_1280x720)->Iterations(kFramesPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond);

void SampleFrame_Gles3_1280x720(benchmark::State& state)
{
    TimeFrames(state, &ServeSampleFrames, 1280, 720);
}
BENCHMARK(SampleFrame_Gles3_1280x720)->Iterations(kFramesPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond);

void TimeScreenFrames(benchmark::State& state, const ScreenRow& row, int width, int height)
{
    g_Play = PlayOf(row);
    g_ScreenFrame = CaptureFrame(g_Play.folder, row.capture);
    if (g_ScreenFrame <= 0)
    {
        state.SkipWithError("the flow names no such capture");
        g_Play = FlowPlay();
        return;
    }
    g_ScreenShows = row.shows;
    TimeFrames(state, &ServeScreenFrames, width, height);
    g_Play = FlowPlay();
}

#define SCREEN_ROWS(Screen, row)                                                                                       \
    void ScreenFrame_Null_##Screen(benchmark::State& state)                                                            \
    {                                                                                                                  \
        TimeScreenFrames(state, row, 0, 0);                                                                            \
    }                                                                                                                  \
    BENCHMARK(ScreenFrame_Null_##Screen)                                                                               \
        ->Iterations(kFramesPerSecond)                                                                                 \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMicrosecond);                                                                               \
    void ScreenFrame_Gles3_1280x720_##Screen(benchmark::State& state)                                                  \
    {                                                                                                                  \
        TimeScreenFrames(state, row, 1280, 720);                                                                       \
    }                                                                                                                  \
    BENCHMARK(ScreenFrame_Gles3_1280x720_##Screen)                                                                     \
        ->Iterations(kFramesPerSecond)                                                                                 \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond);

SCREEN_ROWS(Store, kStoreScreen)
SCREEN_ROWS(CharacterStore, kCharacterStoreScreen)
SCREEN_ROWS(Challenges, kChallengesScreen)
SCREEN_ROWS(Settings, kSettingsScreen)
SCREEN_ROWS(Menu, kMenuScreen)
SCREEN_ROWS(Profile, kProfileScreen)
SCREEN_ROWS(EveryScreenChallenges, kEveryChallengesScreen)
SCREEN_ROWS(Collections, kCollectionsScreen)
SCREEN_ROWS(UserIdPopup, kUserIdPopup)
SCREEN_ROWS(SupportCodePopup, kSupportCodePopup)
SCREEN_ROWS(PrizeWheel, kWheelScreen)
SCREEN_ROWS(PrizeWheelSpin, kWheelSpinScreen)
SCREEN_ROWS(PrizeWheelReveal, kWheelRevealScreen)
SCREEN_ROWS(Regions, kRegionsScreen)
SCREEN_ROWS(News, kNewsScreen)

void TimeStartup(benchmark::State& state, void (*serve)(int, int))
{
    if (!CompiledFolders().ready)
    {
        state.SkipWithError("the content did not compile");
        return;
    }
    StartupAnswer answer;
    for (auto _ : state)
    {
        Child child;
        if (!Fork(child, serve) || !ReadAll(child.answers, &answer, sizeof answer) || answer.nanoseconds < 0)
        {
            state.SkipWithError("the engine did not reach its first state");
            return;
        }
        state.SetIterationTime(double(answer.nanoseconds) * 1e-9);
    }
    state.counters["frame"] = answer.frame;
    state.counters["ms"] = double(answer.nanoseconds) * 1e-6;
}

void GameStartup_ToTitle(benchmark::State& state)
{
    TimeStartup(state, &ServeGameStartup);
}
BENCHMARK(GameStartup_ToTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void SampleStartup_ToFirstFrame(benchmark::State& state)
{
    TimeStartup(state, &ServeSampleStartup);
}
BENCHMARK(SampleStartup_ToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
