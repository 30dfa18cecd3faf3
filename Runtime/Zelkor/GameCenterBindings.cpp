/*
 * Carries script calls for Game Center to the native requests and turns the answers into script
 * method calls. A request leaves through an internal call; its answer returns through Deliver,
 * which picks the target and class, finds the result method by name and converts the native record
 * into script values before invoking it. Delivery happens inside the asking native when the answer
 * is known at once, otherwise in the per-frame step that drains the queue. Lookups share one
 * static cache tied to the scripting manager's generation. A leaderboard hangs from a pointer in
 * its script handle, which loading, delivery and disposal all rely on.
 */
#include "Runtime/Zelkor/GameCenterBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr const char* kNamespace = "OrvexEngine.SocialPlatforms.GameCenter";
// Width and height of the blank player image, in pixels.
constexpr int kPhotoSize = 76;
constexpr int kPhotoFormat = 5;

// Gives 0 when there is no scripting manager, so Lookups still has a number to compare.
uint32_t TableGeneration()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetGeneration() : 0;
}

// Tries the manager's common table first and falls back to a search by assembly, namespace and
// name, so a class missing from the table, or a missing manager, still gets a lookup.
ScriptingClassPtr LookUpGameCenterClass(const char* name)
{
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        if (ScriptingClassPtr klass = manager->CommonClass(kNamespace, name))
            return klass;
    return FindScriptClass("OrvexEngine.dll", kNamespace, name);
}

// The classes and result methods an answer names, looked up once per fill
// of the common table: a frame may deliver hundreds of answers, and runs of
// one method are common, so the last one found is tried first.
struct GameCenterLookups
{
    // Starts at the largest value, which differs from the 0 that TableGeneration gives without a
    // manager, so the first call to Lookups fills the cache even then.
    uint32_t generation = ~0u;
    ScriptingClassPtr platform = nullptr;
    ScriptingClassPtr score = nullptr;
    ScriptingClassPtr achievement = nullptr;
    struct Method
    {
        // Part of the key: the same method name on the platform class and on a leaderboard
        // handle's class makes two entries.
        ScriptingClassPtr klass;
        const char* address; // where the first answer had the name
        std::string name;
        ScriptingMethodPtr method;
        // The parameter count of the script method, 0 when none was found. InvokeResult compares
        // it with the arguments actually added.
        int parameters;
    };
    std::vector<Method> methods;
    // Index of the entry found or added last. It can be out of range while the list is empty, so
    // ResultMethod checks it before use.
    size_t last = 0;
};

// Returns the shared cache, refilled first if the generation has moved. Class and method pointers
// belong to one generation, so the classes are looked up again and the method list is dropped
// together; keeping either would mix old pointers with new ones.
GameCenterLookups& Lookups()
{
    static GameCenterLookups s_Lookups;
    const uint32_t generation = TableGeneration();
    if (s_Lookups.generation != generation)
    {
        s_Lookups.generation = generation;
        s_Lookups.platform = LookUpGameCenterClass("GameCenterPlatform");
        s_Lookups.score = LookUpGameCenterClass("GcScoreData");
        s_Lookups.achievement = LookUpGameCenterClass("GcAchievementData");
        s_Lookups.methods.clear();
        s_Lookups.last = 0;
    }
    return s_Lookups;
}

// The part of a cache entry that a delivery needs, held by value so that it does not point into
// the method list.
struct ResultMethodInfo
{
    ScriptingMethodPtr method;
    int parameters;
};

// Copied out: the list may grow or be dropped while the answer is made.
// Names are static strings, so an answer naming the address the entry was
// made from names its method; the same name elsewhere is found by its text.
ResultMethodInfo ResultMethod(GameCenterLookups& lookups, ScriptingClassPtr klass, const char* name)
{
    std::vector<GameCenterLookups::Method>& methods = lookups.methods;
    if (lookups.last < methods.size())
    {
        // This reference must not be used after the push_back below, which can move the entries.
        // It ends with this block.
        const GameCenterLookups::Method& last = methods[lookups.last];
        if (last.klass == klass && (last.address == name || last.name == name))
            return {last.method, last.parameters};
    }
    for (size_t i = 0; i < methods.size(); ++i)
        if (methods[i].klass == klass && methods[i].name == name)
        {
            lookups.last = i;
            return {methods[i].method, methods[i].parameters};
        }
    // A failed search is stored too, with a null method and 0 parameters. Later answers with that
    // name then find the entry and skip the search until the cache is refilled.
    ScriptingMethodPtr method = FindMethod(klass, name, -1, 0);
    const int parameters = method != nullptr ? zelkor_method_get_param_count(method) : 0;
    methods.push_back({klass, name, name, method, parameters});
    lookups.last = methods.size() - 1;
    return {method, parameters};
}

// The iterator starts at null, so this yields the first field of the object's class. The handle's
// script class must therefore keep its native pointer as its first field: a field put before it
// would be read and overwritten as if it were the pointer.
ScriptingFieldPtr PointerField(ScriptingObjectPtr self)
{
    void* iterator = nullptr;
    return zelkor_class_get_fields(ScriptingObjectGetClass(self), &iterator);
}

// Writes the field that GetNativeLeaderboard reads. Passing null marks the handle as having no
// board; the old board is not released here, so the caller must already hold its pointer.
void SetNativeLeaderboard(ScriptingObjectPtr self, NativeLeaderboard* leaderboard)
{
    if (ScriptingFieldPtr field = PointerField(self))
        zelkor_field_set_value(ToZelkor(self), field, &leaderboard);
}

// Passes the length along instead of relying on a terminator.
ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), static_cast<uint32_t>(text.size()));
}

// A texture made for Game Center: the engine's ARGB32 format, mipmapped.
Texture2D* NewTexture(int width, int height)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(width, height, TextureFormat(kPhotoFormat), kTextureCreateMipMaps, 1, -1, 0))
    {
        // The object already exists when its initialisation fails, so it is destroyed here and the
        // caller sees only null.
        DestroyObjectByID(texture->GetInstanceID());
        return nullptr;
    }
    return texture;
}

// Makes a texture from tightly packed pixels of four bytes. A 2 by 2 image needs 2 * 2 * 4 = 16
// bytes; any other size gives null, as do zero or negative dimensions.
ScriptingObjectPtr ImageToScript(const gamekit::Image& image)
{
    // A negative dimension wraps to a huge count here, but the sign tests below reject the image
    // before the count is used.
    const size_t count = size_t(image.width) * size_t(image.height);
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != count * 4)
        return nullptr;
    Texture2D* texture = NewTexture(image.width, image.height);
    if (texture == nullptr)
        return nullptr;
    // The size check above makes the byte copy fit exactly: count elements of four bytes each.
    std::vector<ColorRGBA32> pixels(count);
    std::memcpy(pixels.data(), image.rgba.data(), image.rgba.size());
    texture->SetPixels32(0, pixels.data(), int(count));
    texture->Apply(true, false);
    return GetOrCreateScriptObjectOf(texture);
}

// The blank player image: its pixels are never written.
ScriptingObjectPtr DefaultUserImage()
{
    Texture2D* texture = NewTexture(kPhotoSize, kPhotoSize);
    return texture != nullptr ? GetOrCreateScriptObjectOf(texture) : nullptr;
}

// The image stays null unless the blank one is asked for. Real photo pixels go to script through
// the kImage case of InvokeWithRecord.
GcUserProfileDataNative ProfileRecord(const gamekit::Player& player, bool blankImage)
{
    return {NewString(player.alias), NewString(player.playerID), player.isFriend ? 1 : 0,
            blankImage ? DefaultUserImage() : nullptr};
}

// The values follow the field order of the native struct, so the null stands for its image, which
// sits between the title and the achieved text.
GcAchievementDescriptionDataNative DescriptionRecord(const gamekit::AchievementDescription& description)
{
    return {NewString(description.identifier),
            NewString(description.title),
            nullptr,
            NewString(description.achievedDescription),
            NewString(description.unachievedDescription),
            description.hidden ? 1 : 0,
            description.points};
}

GcScoreDataNative ScoreRecord(const gamekit::Score& score)
{
    // Low word first, as the script record reads it.
    const uint64_t bits = uint64_t(score.value);
    // The 64-bit score is split into two 32-bit halves. A score of 4294967301 is 2^32 + 5, so it
    // gives low 5 and high 1; a score of -1 gives -1 in both. Going through unsigned types keeps
    // the shift from dragging the sign along. Date and rank are narrowed to 32 bits.
    return {NewString(score.category), int32_t(uint32_t(bits)),         int32_t(uint32_t(bits >> 32)),
            int32_t(score.date),       NewString(score.formattedValue), NewString(score.playerID),
            int32_t(score.rank)};
}

// Builds a script array of structs, converting one source item per element. The result is null
// without a class and has length zero for an empty list, so the result method must be ready for
// both.
template <class Native, class Source, class Convert>
ScriptingArrayPtr RecordArray(ScriptingClassPtr klass, const std::vector<Source>& items, Convert convert)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(klass, intptr_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Native must have the size and layout of the script struct, since its bytes are copied
        // straight into the element and sizeof(Native) is also the stride.
        const Native record = convert(items[i]);
        std::memcpy(ScriptingArrayElementAddress(array, intptr_t(i), sizeof(Native)), &record, sizeof(Native));
    }
    return array;
}

// The method is found by name: one of another form must not read
// arguments that are not there.
void InvokeResult(ScriptingInvocation& invocation, const ResultMethodInfo& result, const char* method)
{
    // A profile answer adds a record and a number, so its method must take two parameters; one
    // that takes a single parameter is logged and skipped instead of being called.
    if (result.method == nullptr || result.parameters != invocation.arguments.Count())
    {
        LogWarning(std::string("Game Center answer without a result method: ") + method);
        return;
    }
    invocation.Invoke();
}

// An answer whose argument is made from its record: the records live here
// until the invocation.
void InvokeWithRecord(ScriptingInvocation& invocation, const ResultMethodInfo& result, const GameCenterAnswer& answer,
                      const char* method)
{
    // Declared outside the switch because AddStruct is given their addresses: a record local to a
    // case would be gone by the time InvokeResult runs.
    GcUserProfileDataNative profile{};
    GcAchievementDescriptionDataNative description{};
    GcScoreDataNative score{};
    switch (answer.argument)
    {
    case GameCenterAnswer::kString:
        invocation.AddString(answer.text.c_str());
        break;
    case GameCenterAnswer::kProfile:
        profile = ProfileRecord(answer.profile, answer.blankImage);
        invocation.AddStruct(&profile);
        invocation.AddInt(answer.value);
        break;
    case GameCenterAnswer::kImage:
        invocation.AddObject(answer.blankImage ? DefaultUserImage() : ImageToScript(answer.image));
        invocation.AddInt(answer.value);
        break;
    case GameCenterAnswer::kDescription:
        description = DescriptionRecord(answer.description);
        invocation.AddStruct(&description);
        invocation.AddInt(answer.value);
        break;
    case GameCenterAnswer::kScore:
        // Without a score there is nothing to convert, so the result method is not called at all.
        // front() on an empty list would be undefined.
        if (answer.scores.empty())
            return;
        score = ScoreRecord(answer.scores.front());
        invocation.AddStruct(&score);
        break;
    case GameCenterAnswer::kScores:
        // An empty score list still calls the method, with an empty array, unlike the single score
        // above.
        invocation.AddArray(RecordArray<GcScoreDataNative>(Lookups().score, answer.scores, &ScoreRecord));
        break;
    case GameCenterAnswer::kAchievements:
        invocation.AddArray(RecordArray<GcAchievementDataNative>(
            Lookups().achievement, answer.achievements,
            [](const gamekit::Achievement& achievement)
            {
                return GcAchievementDataNative{NewString(achievement.identifier), achievement.percentComplete,
                                               achievement.completed ? 1 : 0, achievement.hidden ? 1 : 0,
                                               int32_t(achievement.lastReportedDate)};
            }));
        break;
    // Adds no argument, so InvokeResult lets the call through only if the method takes none.
    default:
        break;
    }
    InvokeResult(invocation, result, method);
}

// One answer: its method, argument kind and number, and its whole record,
// which only a plain answer (a static of the platform class with no
// argument or one number) may come without.
void Deliver(const char* method, GameCenterAnswer::Argument argument, int32_t value, const GameCenterAnswer* full)
{
    // Both start null and settle the call between them: a null target means a static method, and a
    // null class is replaced by the platform class further down.
    ScriptingObjectPtr target = nullptr;
    ScriptingClassPtr klass = nullptr;
    if (full != nullptr && full->leaderboard != nullptr)
    {
        // The target record is separate from the board, so it can be asked whether the board still
        // exists before the owner is followed.
        const LeaderboardAnswerTarget& leaderboard = *full->leaderboard;
        // A board let go (disposed or collected) takes its answers with it.
        if (leaderboard.cancelled || leaderboard.owner == nullptr)
            return;
        // The handle is weak, so it gives null once the script object has been collected.
        target = ToScripting(leaderboard.owner->handle.Get());
        if (target == nullptr)
            return;
        // The board's callback is a static of the platform; the rest are
        // the handle's own.
        if (std::strcmp(method, "LeaderboardCallbackWrapper") == 0)
            target = nullptr;
        else
            klass = ScriptingObjectGetClass(target);
    }
    GameCenterLookups& lookups = Lookups();
    if (klass == nullptr)
        klass = lookups.platform;
    // Without the platform class there is nowhere to look for the method, so the answer is dropped
    // without a warning.
    if (klass == nullptr)
        return;
    const ResultMethodInfo result = ResultMethod(lookups, klass, method);
    // The method may be null at this point; InvokeResult tests it before invoking.
    ScriptingInvocation invocation(result.method);
    invocation.object = target;
    switch (argument)
    {
    case GameCenterAnswer::kNone:
        break;
    case GameCenterAnswer::kInt:
    case GameCenterAnswer::kUInt:
        invocation.AddInt(value);
        break;
    case GameCenterAnswer::kBool:
        // Script gets a true boolean: 0 is false and any other number is true.
        invocation.AddBoolean(value != 0);
        break;
    default:
        // The remaining kinds take their argument from the record. Without a record there is
        // nothing to pass and the answer is dropped.
        if (full != nullptr)
            InvokeWithRecord(invocation, result, *full, method);
        return;
    }
    InvokeResult(invocation, result, method);
}

// A null method name is replaced because strcmp and the std::string built from it both need a real
// pointer.
void Deliver(const GameCenterAnswer& answer)
{
    Deliver(answer.method != nullptr ? answer.method : "", answer.argument, answer.value, &answer);
}

void DeliverAll(const std::vector<GameCenterAnswer>& answers)
{
    for (const GameCenterAnswer& answer : answers)
        Deliver(answer);
}

std::string ArgumentString(ScriptingStringPtr text)
{
    return ScriptingStringToCpp(text);
}

// Answers that are ready at once are delivered before this returns, so script callbacks can run
// inside the script's own call to authenticate. LoadFriends works the same way; later answers come
// through DeliverGameCenterCallbacks.
void GameCenterPlatform_CUSTOM_Internal_Authenticate()
{
    GameCenterAuthenticate(GetGameCenterPlayer());
    DeliverAll(TakeGameCenterAnswersAtOnce());
}

bool GameCenterPlatform_CUSTOM_Internal_Authenticated()
{
    return GameCenterIsAuthenticated(GetGameCenterPlayer());
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserName()
{
    std::string name;
    GameCenterUserName(name, GetGameCenterPlayer());
    return NewString(name);
}

ScriptingStringPtr GameCenterPlatform_CUSTOM_Internal_UserID()
{
    std::string id;
    GameCenterUserID(id, GetGameCenterPlayer());
    return NewString(id);
}

bool GameCenterPlatform_CUSTOM_Internal_Underage()
{
    return GameCenterIsUnderage(GetGameCenterPlayer());
}

// Reuses the player's photo if the player is authenticated and the stored ID still leads to an
// object. Otherwise it makes a blank texture and stores that ID, so later calls for an
// authenticated player return the same texture.
ScriptingObjectPtr GameCenterPlatform_CUSTOM_Internal_UserImage()
{
    GameCenterPlayer* player = GetGameCenterPlayer();
    // The photo is remembered by ID, not by pointer, so a texture destroyed in the meantime simply
    // fails the lookup.
    if (GameCenterIsAuthenticated(player) && player->photoInstanceID != 0)
        if (Object* photo = InstanceIDToObject(player->photoInstanceID))
            return GetOrCreateScriptObjectOf(photo);
    Texture2D* texture = NewTexture(kPhotoSize, kPhotoSize);
    if (texture == nullptr)
        return nullptr;
    player->photoInstanceID = texture->GetInstanceID();
    return GetOrCreateScriptObjectOf(texture);
}

void GameCenterPlatform_CUSTOM_Internal_LoadFriends()
{
    GameCenterLoadFriends(GetGameCenterPlayer());
    DeliverAll(TakeGameCenterAnswersAtOnce());
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

void GameCenterPlatform_CUSTOM_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ReportProgress(ScriptingStringPtr id, double progress)
{
    GameCenterReportProgress(ArgumentString(id), progress);
}

void GameCenterPlatform_CUSTOM_Internal_ReportScore(int64_t score, ScriptingStringPtr category)
{
    GameCenterReportScore(score, ArgumentString(category));
}

void GameCenterPlatform_CUSTOM_Internal_LoadScores(ScriptingStringPtr category)
{
    GameCenterLoadScores(ArgumentString(category));
}

void GameCenterPlatform_CUSTOM_Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

// The time scope is fixed to all time here; Internal_ShowSpecificLeaderboardUI takes board and
// scope from script.
void GameCenterPlatform_CUSTOM_Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI(std::string(), gamekit::kTimeScopeAllTime);
}

// Engine strings before the load starts: the answer may come after the
// collector took the script array.
std::vector<std::string> StringsOf(ScriptingArrayPtr array)
{
    std::vector<std::string> strings;
    // A null array counts as empty and gives an empty list.
    const intptr_t count = array != nullptr ? ScriptingArrayLength(array) : 0;
    strings.reserve(size_t(count));
    for (intptr_t i = 0; i < count; ++i)
        strings.push_back(ScriptingStringToCpp(
            *static_cast<ScriptingStringPtr*>(ScriptingArrayElementAddress(array, i, sizeof(ScriptingStringPtr)))));
    return strings;
}

void GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptingArrayPtr userIds)
{
    GameCenterLoadUsers(StringsOf(userIds));
}

void GameCenterPlatform_CUSTOM_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

void GameCenterPlatform_CUSTOM_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenterSetDefaultBanner(value ? 1 : 0);
}

void GameCenterPlatform_CUSTOM_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int timeScope)
{
    GameCenterShowLeaderboardUI(ArgumentString(leaderboardID), timeScope);
}

// Declared early because starting a load disposes of the previous board first.
void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self);

// A second load through one handle lets the first board go before it.
NativeLeaderboard* StartNativeLeaderboard(ScriptingObjectPtr self, std::shared_ptr<gamekit::LeaderboardRequest> request)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // Must come before the new pointer is stored: Dispose reads the same field, so the other order
    // would release the new board and lose the old one.
    GcLeaderboard_CUSTOM_Dispose(self);
    auto* leaderboard = new NativeLeaderboard;
    leaderboard->request = std::move(request);
    // Weak, so a pending load does not keep the script handle alive. Deliver checks this handle
    // before each answer.
    leaderboard->handle = zelkor::WeakHandle<System::Object>(ToZelkor(self));
    SetNativeLeaderboard(self, leaderboard);
    return leaderboard;
}

void GcLeaderboard_CUSTOM_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category, int from, int count,
                                              int userScope, int timeScope)
{
    NativeLeaderboard* leaderboard = StartNativeLeaderboard(self, gamekit::LeaderboardRequest::Create());
    GameCenterLoadLeaderboard(leaderboard, ArgumentString(category), from, count, userScope, timeScope);
}

void GcLeaderboard_CUSTOM_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                       int timeScope, ScriptingArrayPtr userIDs)
{
    NativeLeaderboard* leaderboard =
        StartNativeLeaderboard(self, gamekit::LeaderboardRequest::CreateForPlayers(StringsOf(userIDs)));
    // The players are named in the request, so the range and player scope are fixed: from 1, count
    // 10, global. Only the time scope comes from script.
    GameCenterLoadLeaderboard(leaderboard, ArgumentString(category), 1, 10, gamekit::kPlayerScopeGlobal, timeScope);
}

// A handle whose load never started is not loading.
bool GcLeaderboard_CUSTOM_Loading(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    return IsNativeLeaderboardLoading(GetNativeLeaderboard(self));
}

// Can be called repeatedly: the first call clears the field, and later ones find null and return.
void GcLeaderboard_CUSTOM_Dispose(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    NativeLeaderboard* leaderboard = GetNativeLeaderboard(self);
    if (leaderboard == nullptr)
        return;
    // Cleared before the release so that the handle does not hold a pointer to a released board.
    SetNativeLeaderboard(self, nullptr);
    ReleaseNativeLeaderboard(leaderboard);
}
} // namespace

// A null handle, or a class without fields, also gives null, so callers need just one test.
NativeLeaderboard* GetNativeLeaderboard(ScriptingObjectPtr handle)
{
    NativeLeaderboard* leaderboard = nullptr;
    if (handle != nullptr)
        if (ScriptingFieldPtr field = PointerField(handle))
            zelkor_field_get_value(ToZelkor(handle), field, &leaderboard);
    return leaderboard;
}

void DeliverGameCenterCallbacks()
{
    if (HasGameCenterAnswersAtOnce())
        DeliverAll(TakeGameCenterAnswersAtOnce());
    // At most one deferred callback a frame, with what came at once before
    // it; what the deliveries queue waits for the next frame.
    const uint64_t mark = QueuedGameCenterAnswerMark();
    // With a plain, a deferred and another plain answer queued, the first two are delivered and
    // the third waits for the next frame.
    while (const QueuedGameCenterAnswer* answer = TakeQueuedGameCenterAnswer(mark))
    {
        // Copied before the delivery, which runs script that may add to the queue; the entry is
        // not read again afterwards.
        const bool deferred = answer->deferred;
        Deliver(answer->method, answer->argument, answer->value, answer->full.get());
        if (deferred)
            break;
    }
}

void RegisterGameCenterBindings()
{
// The name is used twice: as text in the script-side name and pasted onto the C++ function name.
// Internal_UserName thus binds GameCenterPlatform_CUSTOM_Internal_UserName, and renaming either
// side alone breaks the pair.
#define GC_PLATFORM(name)                                                                                              \
    RegisterInternalCall("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name,                          \
                         &GameCenterPlatform_CUSTOM_##name)
#define GC_LEADERBOARD(name)                                                                                           \
    RegisterInternalCall("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #name, &GcLeaderboard_CUSTOM_##name)
    GC_PLATFORM(Internal_Authenticate);
    GC_PLATFORM(Internal_Authenticated);
    GC_PLATFORM(Internal_UserName);
    GC_PLATFORM(Internal_UserID);
    GC_PLATFORM(Internal_Underage);
    GC_PLATFORM(Internal_UserImage);
    GC_PLATFORM(Internal_LoadFriends);
    GC_PLATFORM(Internal_LoadAchievementDescriptions);
    GC_PLATFORM(Internal_LoadAchievements);
    GC_PLATFORM(Internal_ReportProgress);
    GC_PLATFORM(Internal_ReportScore);
    GC_PLATFORM(Internal_LoadScores);
    GC_PLATFORM(Internal_ShowAchievementsUI);
    GC_PLATFORM(Internal_ShowLeaderboardUI);
    GC_PLATFORM(Internal_LoadUsers);
    GC_PLATFORM(Internal_ResetAllAchievements);
    GC_PLATFORM(Internal_ShowDefaultAchievementBanner);
    GC_PLATFORM(Internal_ShowSpecificLeaderboardUI);
    GC_LEADERBOARD(Internal_LoadScores);
    GC_LEADERBOARD(Internal_LoadScoresWithUsers);
    GC_LEADERBOARD(Loading);
    GC_LEADERBOARD(Dispose);
#undef GC_PLATFORM
#undef GC_LEADERBOARD
}
