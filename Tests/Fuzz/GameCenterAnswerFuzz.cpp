// Game Center answers come from the service: counts, indexes, texts and
// photos of any size. The input encodes a run of answers (per answer a
// method byte, a target byte, an argument kind byte and its payload), which
// the frame's delivery turns into script records and result-method calls.
// Whatever the bytes, delivery ends, nothing is written outside a cached
// array, and a board let go receives nothing.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/GameCenterBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Array.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;

// The device layer pairs each result method with its one argument form;
// the service only decides what the arguments hold.
struct Method
{
    const char* name;
    GameCenterAnswer::Argument argument;
};
// A method byte picks an entry by its remainder, so 25 means entry 1, ClearFriends. Reordering or
// adding entries changes what stored inputs mean, but not the seeds built here, which look methods
// up by name.
const Method kMethods[] = {
    {"AuthenticateCallbackWrapper", GameCenterAnswer::kInt},
    {"ClearFriends", GameCenterAnswer::kInt},
    {"SetFriends", GameCenterAnswer::kProfile},
    {"SetFriendImage", GameCenterAnswer::kImage},
    {"TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt},
    {"ClearUsers", GameCenterAnswer::kInt},
    {"SetUser", GameCenterAnswer::kProfile},
    {"SetUserImage", GameCenterAnswer::kImage},
    {"TriggerUsersCallbackWrapper", GameCenterAnswer::kNone},
    {"ClearAchievementDescriptions", GameCenterAnswer::kInt},
    {"SetAchievementDescription", GameCenterAnswer::kDescription},
    {"SetAchievementDescriptionImage", GameCenterAnswer::kImage},
    {"TriggerAchievementDescriptionCallback", GameCenterAnswer::kNone},
    {"AchievementCallbackWrapper", GameCenterAnswer::kAchievements},
    {"ProgressCallbackWrapper", GameCenterAnswer::kBool},
    {"ScoreCallbackWrapper", GameCenterAnswer::kBool},
    {"ScoreLoaderCallbackWrapper", GameCenterAnswer::kScores},
    {"LeaderboardCallbackWrapper", GameCenterAnswer::kBool},
    {"TriggerResetAchievementCallback", GameCenterAnswer::kBool},
    {"SetScores", GameCenterAnswer::kScores},
    {"SetLocalScore", GameCenterAnswer::kScore},
    {"SetMaxRange", GameCenterAnswer::kUInt},
    {"SetTitle", GameCenterAnswer::kString},
    {"NoSuchResultMethod", GameCenterAnswer::kInt},
};
constexpr int kMethodCount = int(sizeof(kMethods) / sizeof(kMethods[0]));
constexpr int kMaxAnswers = 48;
constexpr int kMaxItems = 6;
constexpr int kMaxSide = 9;

int Silent(int, const char*, va_list)
{
    return 0;
}

// The cursor never passes the end, which keeps size - at in Text from wrapping. Reads beyond the
// input give zeros and empty texts.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Int()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return int32_t(value);
    }
    std::string Text()
    {
        const size_t length = Byte();
        // A length byte of 200 with five bytes left gives a text of five.
        const size_t take = length < size - at ? length : size - at;
        std::string text(reinterpret_cast<const char*>(data + at), take);
        at += take;
        return text;
    }
    bool Done() const { return at >= size; }
};

gamekit::Score ReadScore(Reader& in)
{
    gamekit::Score score;
    score.category = in.Text();
    // Widened before the shift, so values beyond 32 bits occur; 100 becomes 6553600.
    score.value = int64_t(in.Int()) << 16;
    score.date = in.Int();
    score.formattedValue = in.Text();
    score.playerID = in.Text();
    score.rank = in.Int();
    return score;
}

// Reads a fixed head of six bytes, namely method, target and a four-byte value, then the payload
// the method's argument kind calls for. Writer::Head writes the same six, so the two must change
// together.
GameCenterAnswer ReadAnswer(Reader& in, const std::shared_ptr<LeaderboardAnswerTarget>& target)
{
    GameCenterAnswer answer;
    const Method& method = kMethods[in.Byte() % kMethodCount];
    answer.method = method.name;
    answer.argument = method.argument;
    const uint8_t where = in.Byte();
    // Two remainders out of three aim the answer at the board; otherwise it carries no target.
    if (where % 3 != 0)
        answer.leaderboard = target;
    // Read for every method, needed or not, to keep the head's length fixed. The Clear methods
    // then keep only its low byte as a signed number, so 200 becomes -56.
    answer.value = in.Int();
    // A clear's size is the length of a list the service sent.
    if (std::strncmp(method.name, "Clear", 5) == 0)
        answer.value = int8_t(answer.value);
    switch (answer.argument)
    {
    case GameCenterAnswer::kString:
        answer.text = in.Text();
        break;
    case GameCenterAnswer::kProfile:
        answer.profile.alias = in.Text();
        answer.profile.playerID = in.Text();
        answer.profile.isFriend = in.Byte() & 1;
        break;
    case GameCenterAnswer::kImage:
    {
        // Sides run from -1 to 7, so negative and empty photos occur: byte 0 gives -1 and byte 1
        // gives 0.
        answer.image.width = int(in.Byte() % kMaxSide) - 1;
        answer.image.height = int(in.Byte() % kMaxSide) - 1;
        // The pixel size is chosen apart from the sides, so the buffer may be too short or too
        // long for them. It is a multiple of four below 400: byte 4 gives 16, byte 100 gives 0.
        const size_t bytes = size_t(in.Byte()) * 4 % 400;
        answer.image.rgba.assign(bytes, in.Byte());
        break;
    }
    case GameCenterAnswer::kDescription:
        answer.description.identifier = in.Text();
        answer.description.title = in.Text();
        answer.description.points = in.Int();
        break;
    case GameCenterAnswer::kScore:
    // A single score travels in the same list as many, so a kScore answer can hold none or up to
    // five.
    case GameCenterAnswer::kScores:
    {
        const int count = in.Byte() % kMaxItems;
        // Stopping at the end of the input avoids padding the list with blank records.
        for (int i = 0; i < count && !in.Done(); ++i)
            answer.scores.push_back(ReadScore(in));
        break;
    }
    case GameCenterAnswer::kAchievements:
    {
        const int count = in.Byte() % kMaxItems;
        for (int i = 0; i < count && !in.Done(); ++i)
        {
            gamekit::Achievement achievement;
            achievement.identifier = in.Text();
            // Gives fractions as well as values below 0 and above 100; 700 gives exactly 100.
            achievement.percentComplete = double(in.Int()) / 7.0;
            achievement.lastReportedDate = in.Int();
            answer.achievements.push_back(achievement);
        }
        break;
    }
    // kInt, kUInt, kBool and kNone have no payload; whatever they carry is already in value.
    default:
        break;
    }
    return answer;
}

// The seeds: the orders the device layer answers in, written by the same
// encoding the reader takes.
struct Writer
{
    std::vector<uint8_t> bytes;
    void Byte(int value) { bytes.push_back(uint8_t(value)); }
    void Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    }
    void Text(const std::string& text)
    {
        // The length is a single byte, so a seed's text must not be longer than 255 bytes.
        Byte(int(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // The name must be in kMethods. For any other name no method byte is written, and everything
    // after it would be read one byte off.
    void Head(const char* method, int where, int32_t value)
    {
        for (int i = 0; i < kMethodCount; ++i)
            if (std::strcmp(kMethods[i].name, method) == 0)
                Byte(i);
        Byte(where);
        Int(value);
    }
};

// Follows a full friends answer: a clear for two entries, both profiles, a photo for index 1, then
// the callback.
std::vector<uint8_t> FriendsSeed()
{
    Writer out;
    out.Head("ClearFriends", 0, 2);
    for (int i = 0; i < 2; ++i)
    {
        out.Head("SetFriends", 0, i);
        out.Text("Friend");
        out.Text("G:" + std::to_string(i));
        out.Byte(1);
    }
    out.Head("SetFriendImage", 0, 1);
    // Stored sides are one higher than real ones, so 3 and 3 mean 2 by 2. The 4 stands for 16
    // bytes, which is just what those four pixels need, each byte 0x7f.
    out.Byte(3);
    out.Byte(3);
    out.Byte(4);
    out.Byte(0x7f);
    out.Head("TriggerFriendsCallbackWrapper", 0, 1);
    return out.bytes;
}

// Target byte 1 aims each answer at the live board. The first method byte is 19, which also sets
// the release point, and with only five answers the board stays alive throughout.
std::vector<uint8_t> LeaderboardSeed()
{
    Writer out;
    out.Head("SetScores", 1, 0);
    out.Byte(2);
    for (int i = 0; i < 2; ++i)
    {
        out.Text("board");
        out.Int(100 - i);
        out.Int(86400);
        out.Text("100");
        out.Text("G:1");
        out.Int(i + 1);
    }
    out.Head("SetLocalScore", 1, 0);
    // The single score still needs its list count in front.
    out.Byte(1);
    out.Text("board");
    out.Int(7);
    out.Int(0);
    out.Text("7");
    out.Text("G:1");
    out.Int(3);
    // SetMaxRange has no payload, so the 40 travels in the head's value.
    out.Head("SetMaxRange", 1, 40);
    out.Head("SetTitle", 1, 0);
    out.Text("Board");
    out.Head("LeaderboardCallbackWrapper", 1, 1);
    return out.bytes;
}

std::vector<uint8_t> DescriptionsSeed()
{
    Writer out;
    out.Head("ClearAchievementDescriptions", 0, 1);
    out.Head("SetAchievementDescription", 0, 0);
    out.Text("first.win");
    out.Text("First win");
    out.Int(10);
    out.Head("SetAchievementDescriptionImage", 0, 0);
    // A photo of 1 by 1 with four zero bytes, a single pixel.
    out.Byte(2);
    out.Byte(2);
    out.Byte(1);
    out.Byte(0);
    out.Head("TriggerAchievementDescriptionCallback", 0, 0);
    out.Head("AchievementCallbackWrapper", 0, 0);
    out.Byte(1);
    out.Text("first.win");
    // Reads back as 700 / 7, so 100 percent.
    out.Int(700);
    out.Int(0);
    return out.bytes;
}

ScriptingManager* s_Manager = nullptr;
GfxDeviceNull* s_Device = nullptr;

// Takes any arguments and does nothing, so that delivery has a real delegate to call for each
// signature.
template <class Sig> System::Delegate<Sig>* Ignore()
{
    return System::Delegate<Sig>::Create([](auto...) {});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    // Static, so the argument array outlives this call.
    static const char* const argv[] = {"fuzz_GameCenterAnswer"};
    // The script runtime comes up first, and the bridge starts last, once objects, device and
    // script manager exist.
    InitializeScriptRuntime("", "", 1, argv);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
    s_Device = new GfxDeviceNull;
    SetGfxDevice(s_Device);
    s_Manager = new ScriptingManager;
    StartScriptBridge(*s_Manager);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    OrvexFuzzAddSeed(corpus, FriendsSeed());
    OrvexFuzzAddSeed(corpus, LeaderboardSeed());
    OrvexFuzzAddSeed(corpus, DescriptionsSeed());
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Clears what the last input left in the platform's static state; the user and callbacks are
    // then set anew, so each input starts alike.
    GameCenterPlatform::ResetForTests();
    GameCenterPlatform::m_LocalUser = zelkor::New<SocialLocalUser>();
    GameCenterPlatform::s_AuthenticateCallback = Ignore<void(bool)>();
    GameCenterPlatform::s_FriendsCallback = Ignore<void(bool)>();
    GameCenterPlatform::s_LeaderboardCallback = Ignore<void(bool)>();
    GameCenterPlatform::s_ProgressCallback = Ignore<void(bool)>();
    GameCenterPlatform::s_AchievementDescriptionLoaderCallback =
        Ignore<void(System::Array<SocialAchievementDescription*>*)>();
    GameCenterPlatform::s_AchievementLoaderCallback = Ignore<void(System::Array<SocialAchievement*>*)>();
    GameCenterPlatform::s_ScoreLoaderCallback = Ignore<void(System::Array<SocialScore*>*)>();
    GameCenterPlatform::s_UsersCallback = Ignore<void(System::Array<SocialUserProfile*>*)>();

    // One live board; a byte of the input decides whether it is let go
    // halfway, so later answers meet a cancelled target.
    SocialLeaderboard* board = zelkor::New<SocialLeaderboard>();
    GcLeaderboard* handle = zelkor::New<GcLeaderboard>(board);
    auto* native = new NativeLeaderboard;
    // The native side points back only weakly, so it does not keep the script object alive by
    // itself.
    native->handle = zelkor::WeakHandle<System::Object>(handle);
    native->answers = std::make_shared<LeaderboardAnswerTarget>();
    native->answers->owner = native;
    handle->m_InternalLeaderboard = native;
    // A reference of its own keeps the target readable after Dispose, for the check at the end.
    const std::shared_ptr<LeaderboardAnswerTarget> target = native->answers;

    Reader in{data, size};
    // The byte is only looked at here and is read again as the first answer's method. A value of
    // 19 lets the board go before the twentieth answer; 48 leaves it alone, as the loop stops at
    // 47.
    const int releaseAt = size > 0 ? data[0] % (kMaxAnswers + 1) : kMaxAnswers;
    for (int i = 0; i < kMaxAnswers && !in.Done(); ++i)
    {
        // Released before this round's answer is queued. Answers still waiting from earlier rounds
        // meet the cancelled target as well: with 19, those of rounds 16 to 18.
        if (i == releaseAt)
            handle->Dispose();
        QueueGameCenterAnswer(ReadAnswer(in, target));
        // Delivering after every eighth answer lets a delivery start from the arrays and records
        // that earlier ones left.
        if (i % 8 == 7)
            DeliverGameCenterCallbacks();
    }
    // Delivers the remainder, at most seven answers.
    DeliverGameCenterCallbacks();
    // This is the second call if the board was let go in the loop, so Dispose has to bear being
    // repeated.
    handle->Dispose();
    // Either way the handle must have lost its native board and the target must be marked
    // cancelled.
    if (GetNativeLeaderboard(ToScripting(handle)) != nullptr || !target->cancelled)
        std::abort();
    // The photos of this input go with it.
    dynamic_array<Object*, alignof(Object*)> textures;
    Object::FindObjectsOfType(Texture2D::kClassID, textures, false);
    for (Object* texture : textures)
        DestroyObjectByID(texture->GetInstanceID());
    return 0;
}
