/*
 * Declares one class that is both the component and its static front. Operations come in pairs: a
 * static method such as GetPlayer finds the component and calls the virtual GetPlayerImpl on it.
 * Replies run the opposite way, from an OnReply method on the component to RaiseEvent and a static
 * delegate field, which outside code fills through the add_ and remove_ accessors. A new reply
 * therefore needs a handler, a field, two accessors, its registration lines and an entry in
 * ResetForTests.
 */
#pragma once
// GameServicesManager: the script side of a game-services plug-in (a
// player, achievements, leaderboards with three variants, saved games).
// A static facade over the platform component on a game object made on
// first use; twenty reply handlers, each reading its message into the
// records of GameServicesRecords.h and raising one static event. This
// build has no native side: the platform component keeps every default.
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/GameServices/GameServicesRecords.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

// The underlying type is fixed to 32 bits, which matches the cast made for the trace in
// Operation12.
enum class GameServicesOperation12Kind : int32_t
{
    None = 0,
};
ZELKOR_ENUM(GameServicesOperation12Kind);

namespace Dravik
{

// Instance members are what a platform overrides or a message reaches; static members are what the
// rest of the game calls. Statics work without a component, because each operation tests for one
// first.
class GameServicesManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameServicesManager, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;
    using Object = System::Object;
    using TextEvent = System::Delegate<void(String*)>;
    using SimpleEvent = System::Delegate<void()>;
    using TextFlagEvent = System::Delegate<void(String*, bool)>;
    using TextTextEvent = System::Delegate<void(String*, String*)>;
    using AchievementsEvent = System::Delegate<void(GameServicesAchievement::AchievementList*)>;
    using LeaderboardEvent = System::Delegate<void(String*, GameServicesLeaderboard*)>;
    using MetadataEvent = System::Delegate<void(SavedGameMetadata*)>;
    using SavedGameEvent = System::Delegate<void(String*, bool, SavedGame*)>;

    // Set-up is passed on to the base by an explicit call, so a derived class has to call this
    // version from its own Ctor, as the platform class does.
    void Ctor() { ZelkorBehaviour::Ctor(); }

    // Platform operations; the base versions are a platform without the service.
    virtual void SetVerboseLoggingImpl(bool on);
    // Override it together with the setter, or the two may answer from different places.
    virtual bool GetVerboseLoggingImpl();
    virtual void NoOpImpl(int32_t value);
    virtual void Operation01Impl(bool value);
    virtual void Operation02Impl();
    virtual void Operation03Impl();
    virtual void Operation04Impl();
    virtual bool Operation05Impl();
    virtual bool Operation06Impl();
    // The base version returns a new blank player, and the facade passes the result on unchecked,
    // so an override that returns null hands that null to callers.
    virtual GameServicesPlayer* GetPlayerImpl();
    virtual void ShowAchievementsImpl();
    virtual void Operation07Impl(Object* value);
    virtual void Operation08Impl(bool flag, int32_t value);
    virtual void Operation09Impl();
    virtual void Operation10Impl(Object* value, int64_t number);
    virtual void Operation11Impl(bool first, bool second, int32_t value);
    // Receives all five arguments of Operation12, including value, which the trace leaves out.
    virtual void Operation12Impl(Object* first, bool flag, Object* second, int32_t value,
                                 GameServicesOperation12Kind kind);
    virtual void Operation13Impl(Object* value);
    virtual void Operation14Impl(Object* value);

    // May return null, so test the result before use. It is called by the operations below, which
    // means the first of them can trigger the creation.
    static GameServicesManager* get_Instance();
    static void SetVerboseLogging(bool on);
    // Asks the component when there is one and otherwise returns the stored flag.
    static bool GetVerboseLogging();
    static void NoOp(int32_t value);
    static void Operation01(bool value);
    static void Operation02();
    static void Operation03();
    static void Operation04();
    static bool Operation05();
    static bool Operation06();
    // Gives an object even without a component, in contrast to the bool operations, which answer
    // false.
    static GameServicesPlayer* GetPlayer();
    static void ShowAchievements();
    static void Operation07(Object* value);
    static void Operation08(bool flag, int32_t value);
    static void Operation09();
    static void Operation10(Object* value, int64_t number);
    static void Operation11(bool first, bool second, int32_t value);
    static void Operation12(Object* first, bool flag, Object* second, int32_t value, GameServicesOperation12Kind kind);
    static void Operation13(Object* value);
    static void Operation14(Object* value);

    // Puts the class's tag in front of each message. The flag VerboseLogging is not looked at
    // here.
    template <class... V> static void Log(String* format, const V&... values)
    {
        DravikLog::LogInfo(LogTag, format, values...);
    }
    // A debug trace: no output.
    template <class... V> static void DebugLog(String*, const V&...) {}
    // The delegate arrives as a copy of the field's pointer, so a subscriber that adds or removes
    // a handler during the call replaces the field and not the pointer being invoked. A null event
    // is skipped. The name serves just the trace, which prints nothing.
    template <class D, class... A> static void RaiseEvent(String* name, D* event, A... arguments)
    {
        DebugLog(ZSTR("Raising {0}"), name, arguments...);
        if (event)
            event->Invoke(arguments...);
    }

    // The replies, by message name.
    void OnReply01(String* text);
    void OnReply02(String* text);
    // Takes a text like its neighbours although the body does not use it, as do 13 and 14; all
    // twenty handlers thus share one signature.
    void OnReply03(String* text);
    void OnReply04(String* text);
    void OnReply05(String* text);
    void OnReply06(String* text);
    void OnReply07(String* text);
    void OnReply08(String* text);
    void OnReply09(String* text);
    void OnReply10(String* text);
    void OnReply11(String* text);
    void OnReply12(String* text);
    void OnReply13(String* text);
    void OnReply14(String* text);
    void OnReply15(String* text);
    void OnReply16(String* text);
    void OnReply17(String* text);
    void OnReply18(String* text);
    void OnReply19(String* text);
    void OnReply20(String* text);

    // Code outside the class should subscribe through these accessors: assigning to a field
    // directly would throw away the handlers of others.
    static void add_Reply01Event(TextEvent* handler);
    static void remove_Reply01Event(TextEvent* handler);
    static void add_Reply02Event(TextEvent* handler);
    static void remove_Reply02Event(TextEvent* handler);
    static void add_Reply03Event(SimpleEvent* handler);
    static void remove_Reply03Event(SimpleEvent* handler);
    static void add_Reply04Event(TextFlagEvent* handler);
    static void remove_Reply04Event(TextFlagEvent* handler);
    static void add_Reply05Event(TextTextEvent* handler);
    static void remove_Reply05Event(TextTextEvent* handler);
    static void add_Reply06Event(AchievementsEvent* handler);
    static void remove_Reply06Event(AchievementsEvent* handler);
    static void add_Reply07Event(TextEvent* handler);
    static void remove_Reply07Event(TextEvent* handler);
    static void add_Reply08Event(AchievementsEvent* handler);
    static void remove_Reply08Event(AchievementsEvent* handler);
    static void add_Reply09Event(TextEvent* handler);
    static void remove_Reply09Event(TextEvent* handler);
    static void add_Reply10Event(LeaderboardEvent* handler);
    static void remove_Reply10Event(LeaderboardEvent* handler);
    static void add_Reply11Event(TextTextEvent* handler);
    static void remove_Reply11Event(TextTextEvent* handler);
    static void add_Reply12Event(MetadataEvent* handler);
    static void remove_Reply12Event(MetadataEvent* handler);
    static void add_Reply13Event(SimpleEvent* handler);
    static void remove_Reply13Event(SimpleEvent* handler);
    static void add_Reply14Event(SimpleEvent* handler);
    static void remove_Reply14Event(SimpleEvent* handler);
    static void add_Reply15Event(TextEvent* handler);
    static void remove_Reply15Event(TextEvent* handler);
    static void add_Reply16Event(TextTextEvent* handler);
    static void remove_Reply16Event(TextTextEvent* handler);
    static void add_Reply17Event(SavedGameEvent* handler);
    static void remove_Reply17Event(SavedGameEvent* handler);
    static void add_Reply18Event(TextTextEvent* handler);
    static void remove_Reply18Event(TextTextEvent* handler);
    static void add_Reply19Event(TextFlagEvent* handler);
    static void remove_Reply19Event(TextFlagEvent* handler);
    static void add_Reply20Event(TextTextEvent* handler);
    static void remove_Reply20Event(TextTextEvent* handler);

    // These keys must match the reply JSON letter for letter. A mismatch in a required key makes
    // the handler drop the reply with an error line.
    static String* NameKey() { return ZSTR("name"); }
    // Required by replies 04 and 05.
    static String* AchievementIdKey() { return ZSTR("achievementId"); }
    static String* DescriptionKey();
    // Required by replies 10 and 11.
    static String* LeaderboardIdKey() { return ZSTR("leaderboardId"); }
    // Required by replies 15 to 20.
    static String* SavedGameNameKey() { return ZSTR("savedGameName"); }
    // Defined in the source file because it takes its text from the item services, whose header is
    // included there and not here.
    static String* ErrorKey();
    static String* AchievementListKey() { return ZSTR("achievements"); }
    // The one optional object: when it is absent, OnReply10 carries on with an empty one.
    static String* LeaderboardKey() { return ZSTR("leaderboard"); }
    // The three flag keys are read with false as default, so leaving one out does not get a reply
    // dropped.
    static String* Reply04FlagKey() { return ZSTR("unlocked"); }
    static String* Reply17FlagKey() { return ZSTR("opened"); }
    static String* Reply19FlagKey() { return ZSTR("deleted"); }

    // Drops the references and handlers held in the statics below.
    static void ResetForTests();

    static String* LogTag;
    // Typed as the base class, so callers depend on the virtual methods and not on the platform
    // type behind them.
    static zelkor::EngineRef<GameServicesManager> Instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> ManagerObject;
    static bool VerboseLogging;
    // Each field's delegate type fixes the arguments its OnReply method passes, so changing one
    // means changing the accessors and the raise as well.
    static TextEvent* Reply01Event;
    static TextEvent* Reply02Event;
    static SimpleEvent* Reply03Event;
    static TextFlagEvent* Reply04Event;
    static TextTextEvent* Reply05Event;
    static AchievementsEvent* Reply06Event;
    static TextEvent* Reply07Event;
    static AchievementsEvent* Reply08Event;
    static TextEvent* Reply09Event;
    static LeaderboardEvent* Reply10Event;
    static TextTextEvent* Reply11Event;
    static MetadataEvent* Reply12Event;
    static SimpleEvent* Reply13Event;
    static SimpleEvent* Reply14Event;
    static TextEvent* Reply15Event;
    static TextTextEvent* Reply16Event;
    static SavedGameEvent* Reply17Event;
    static TextTextEvent* Reply18Event;
    static TextFlagEvent* Reply19Event;
    static TextTextEvent* Reply20Event;
};

// The platform component of this build: overrides nothing.
class GameServicesManagerPlatform final : public GameServicesManager
{
    // Named as the component type in get_Instance. An override added here would be reached through
    // the virtual calls with no change to the facade.
    ZELKOR_CLASS(GameServicesManagerPlatform, GameServicesManager)

public:
    // Goes through GameServicesManager's Ctor, which in turn calls the behaviour's, so no level is
    // skipped.
    void Ctor() { GameServicesManager::Ctor(); }
};

} // namespace Dravik
