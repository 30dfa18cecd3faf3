/*
 * Connects static calls and static events to one engine component. An outgoing call such as
 * Operation01 fetches the component with get_Instance and runs the matching virtual Impl method,
 * whose version here does nothing or returns a plain default. An incoming reply takes the other
 * way: an OnReply method takes the message text, usually reads its JSON keys inside Read, and then
 * passes the values to RaiseEvent. The component reference, the verbose flag and the event
 * delegates are static, so subscriptions do not depend on the component being there. Values taken
 * inside Read count only after it has returned true.
 */
#include "Game/Services/GameServices/GameServicesManager.h"

#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Items/ItemServicesManager.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

// Registers the enum under its own name with an empty namespace, since the type is declared
// outside Dravik.
ZELKOR_REGISTER_ENUM(GameServicesOperation12Kind, "", "GameServicesOperation12Kind", "Game")
{
    b.Value("None", GameServicesOperation12Kind::None);
}

// Lists the class's static fields and reply handlers by name. The entries are written out one by
// one, so a new event or handler needs its own line here besides its declaration in the header.
ZELKOR_REGISTER_CLASS(Dravik::GameServicesManager, "Dravik", "GameServicesManager", "Game")
{
    ZELKOR_STATIC_FIELD(LogTag, Public);
    ZELKOR_STATIC_FIELD(Instance, Private);
    ZELKOR_STATIC_FIELD(ManagerObject, Private);
    ZELKOR_STATIC_FIELD(VerboseLogging, Private);
    ZELKOR_STATIC_FIELD(Reply01Event, Public);
    ZELKOR_STATIC_FIELD(Reply02Event, Public);
    ZELKOR_STATIC_FIELD(Reply03Event, Public);
    ZELKOR_STATIC_FIELD(Reply04Event, Public);
    ZELKOR_STATIC_FIELD(Reply05Event, Public);
    ZELKOR_STATIC_FIELD(Reply06Event, Public);
    ZELKOR_STATIC_FIELD(Reply07Event, Public);
    ZELKOR_STATIC_FIELD(Reply08Event, Public);
    ZELKOR_STATIC_FIELD(Reply09Event, Public);
    ZELKOR_STATIC_FIELD(Reply10Event, Public);
    ZELKOR_STATIC_FIELD(Reply11Event, Public);
    ZELKOR_STATIC_FIELD(Reply12Event, Public);
    ZELKOR_STATIC_FIELD(Reply13Event, Public);
    ZELKOR_STATIC_FIELD(Reply14Event, Public);
    ZELKOR_STATIC_FIELD(Reply15Event, Public);
    ZELKOR_STATIC_FIELD(Reply16Event, Public);
    ZELKOR_STATIC_FIELD(Reply17Event, Public);
    ZELKOR_STATIC_FIELD(Reply18Event, Public);
    ZELKOR_STATIC_FIELD(Reply19Event, Public);
    ZELKOR_STATIC_FIELD(Reply20Event, Public);
    // The handlers are registered by their method names, and the replies are matched by message
    // name, so renaming one also changes the name it is known by outside C++.
    ZELKOR_METHOD(OnReply01);
    ZELKOR_METHOD(OnReply02);
    ZELKOR_METHOD(OnReply03);
    ZELKOR_METHOD(OnReply04);
    ZELKOR_METHOD(OnReply05);
    ZELKOR_METHOD(OnReply06);
    ZELKOR_METHOD(OnReply07);
    ZELKOR_METHOD(OnReply08);
    ZELKOR_METHOD(OnReply09);
    ZELKOR_METHOD(OnReply10);
    ZELKOR_METHOD(OnReply11);
    ZELKOR_METHOD(OnReply12);
    ZELKOR_METHOD(OnReply13);
    ZELKOR_METHOD(OnReply14);
    ZELKOR_METHOD(OnReply15);
    ZELKOR_METHOD(OnReply16);
    ZELKOR_METHOD(OnReply17);
    ZELKOR_METHOD(OnReply18);
    ZELKOR_METHOD(OnReply19);
    ZELKOR_METHOD(OnReply20);
}

// The body is empty because the platform class adds no fields or reply handlers of its own.
ZELKOR_REGISTER_CLASS(Dravik::GameServicesManagerPlatform, "Dravik", "GameServicesManagerPlatform", "Game") {}

namespace Dravik
{

using System::String;

String* GameServicesManager::LogTag = ZSTR("GameServicesManager");
// Both references start empty and are filled through get_Instance, which hands them on by
// reference and by address.
zelkor::EngineRef<GameServicesManager> GameServicesManager::Instance;
zelkor::EngineRef<OrvexEngine::GameObject> GameServicesManager::ManagerObject;
// Holds the last choice made through SetVerboseLogging, and answers GetVerboseLogging when there
// is no component to ask.
bool GameServicesManager::VerboseLogging = false;
// The event fields start as null, meaning nobody listens. RaiseEvent tests for that, so a reply
// that arrives before the first subscription is read and then goes nowhere.
GameServicesManager::TextEvent* GameServicesManager::Reply01Event;
GameServicesManager::TextEvent* GameServicesManager::Reply02Event;
GameServicesManager::SimpleEvent* GameServicesManager::Reply03Event;
GameServicesManager::TextFlagEvent* GameServicesManager::Reply04Event;
GameServicesManager::TextTextEvent* GameServicesManager::Reply05Event;
GameServicesManager::AchievementsEvent* GameServicesManager::Reply06Event;
GameServicesManager::TextEvent* GameServicesManager::Reply07Event;
GameServicesManager::AchievementsEvent* GameServicesManager::Reply08Event;
GameServicesManager::TextEvent* GameServicesManager::Reply09Event;
GameServicesManager::LeaderboardEvent* GameServicesManager::Reply10Event;
GameServicesManager::TextTextEvent* GameServicesManager::Reply11Event;
GameServicesManager::MetadataEvent* GameServicesManager::Reply12Event;
GameServicesManager::SimpleEvent* GameServicesManager::Reply13Event;
GameServicesManager::SimpleEvent* GameServicesManager::Reply14Event;
GameServicesManager::TextEvent* GameServicesManager::Reply15Event;
GameServicesManager::TextTextEvent* GameServicesManager::Reply16Event;
GameServicesManager::SavedGameEvent* GameServicesManager::Reply17Event;
GameServicesManager::TextTextEvent* GameServicesManager::Reply18Event;
GameServicesManager::TextFlagEvent* GameServicesManager::Reply19Event;
GameServicesManager::TextTextEvent* GameServicesManager::Reply20Event;

// Borrowed from the item services, so the key text has one definition for both services.
String* GameServicesManager::DescriptionKey()
{
    return ItemServicesInfo::Text6Key();
}

// Also shared with the item services: changing the key there changes which error replies the
// handlers here can read.
String* GameServicesManager::ErrorKey()
{
    return ItemServicesManager::ErrorKey();
}

namespace
{

using Manager = GameServicesManager;

// Raised where a reply lacks what a handler reads; the handler drops it.
struct Unreadable
{
    // Points at a string literal at each throw below, so it stays valid while the stack unwinds
    // and nobody has to free it.
    const char* reason;
};

// Turns a reply into a JSON object or throws, so callers never test for null. A null text skips
// the parser and ends in the same throw, as does valid JSON of another kind, such as the array [1,
// 2]. An exception raised by the parser itself is not handled here; it travels up to the second
// catch in Read.
JsonObject* ReadObject(String* text)
{
    auto* reply = text ? zelkor::As<JsonObject>(Json::Deserialize(text)) : nullptr;
    if (!reply)
        throw Unreadable{"no JSON object"};
    return reply;
}

// Refuses a missing key but not a null value: for the key "name", {} throws while {"name": null}
// returns null. What a null means is left to the caller.
System::Object* Required(JsonObject* reply, String* key)
{
    System::Object* value = nullptr;
    if (!reply->TryGetValue(key, value))
        throw Unreadable{"a key it needs is missing"};
    return value;
}

// A JSON null stays null; any other kind than a text does not read.
String* RequiredText(JsonObject* reply, String* key)
{
    System::Object* value = Required(reply, key);
    // Tested before the cast, because afterwards a null could mean either a JSON null or a value
    // of the wrong kind. So {"name": null} gives null, while {"name": 5} throws.
    if (!value)
        return nullptr;
    auto* text = zelkor::As<String>(value);
    if (!text)
        throw Unreadable{"a text it needs is no text"};
    return text;
}

// Stricter than RequiredText: there is no separate null case, so a JSON null under the key is
// refused like any other value that is not a list.
JsonList* RequiredList(JsonObject* reply, String* key)
{
    auto* list = zelkor::As<JsonList>(Required(reply, key));
    if (!list)
        throw Unreadable{"a list it needs is no list"};
    return list;
}

// Runs the reading steps of a handler; false (one error line) when the
// reply does not read, so the handler raises nothing and changes nothing.
template <class F> bool Read(String* handler, String* text, F&& steps)
{
    // The steps write into the caller's variables by reference, and a throw in the middle leaves
    // the earlier ones already set. The result therefore has to be checked before those variables
    // are used. Raising the event stays outside this block, so an exception from a subscriber is
    // not logged as an unreadable reply. Exceptions of types other than the two caught here pass
    // through.
    try
    {
        steps();
        return true;
    }
    catch (const Unreadable& unreadable)
    {
        // The reason is a plain C string and is wrapped in a runtime string for the log. The full
        // reply text goes into the same line, so a dropped message can be looked up afterwards.
        DravikLog::LogError(Manager::LogTag, ZSTR("{0}: dropped a reply that does not read ({1}): {2}"), handler,
                            String::New(unreadable.reason), text);
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        // Covers exceptions raised by the code the steps call, such as the parser or the record
        // builders. They are treated as one more kind of unreadable reply, with the exception's
        // own message as the reason.
        DravikLog::LogError(Manager::LogTag, ZSTR("{0}: dropped a reply that does not read ({1}): {2}"), handler,
                            raised.Exception()->get_Message(), text);
    }
    // Both catch blocks fall through to here; success has already returned above.
    return false;
}

// Takes the event field itself by reference, because Combine hands back the resulting delegate and
// that has to be stored. With a plain pointer parameter the new subscription would be lost on
// return.
template <class D> void AddHandler(D*& event, D* handler)
{
    event = D::Combine(event, handler);
}

// Stores the result back in the same way. If that leaves null in the field, RaiseEvent skips the
// call.
template <class D> void RemoveHandler(D*& event, D* handler)
{
    event = D::Remove(event, handler);
}

} // namespace

// Platform defaults

void GameServicesManager::SetVerboseLoggingImpl(bool on)
{
    // Writes the same static that SetVerboseLogging has just written, so with this default the
    // second write changes nothing. A platform that overrides it can pass the choice on, and the
    // static still keeps it.
    VerboseLogging = on;
}

// Answers from the shared static, so with the defaults the getter gives the same value with or
// without a component.
bool GameServicesManager::GetVerboseLoggingImpl()
{
    return VerboseLogging;
}

// The empty bodies below accept their arguments and drop them. A caller gets no sign that nothing
// was done, because these operations return nothing and raise no event.
void GameServicesManager::NoOpImpl(int32_t) {}
void GameServicesManager::Operation01Impl(bool) {}
void GameServicesManager::Operation02Impl() {}
void GameServicesManager::Operation03Impl() {}
void GameServicesManager::Operation04Impl() {}
bool GameServicesManager::Operation05Impl()
{
    // The same answer Operation05 gives when there is no component, so a caller handles both
    // situations in one way.
    return false;
}
bool GameServicesManager::Operation06Impl()
{
    return false;
}
// Builds a new object on each call instead of returning null, so callers can read its fields
// straight away. Two calls give two different objects, so comparing players by pointer tells
// nothing.
GameServicesPlayer* GameServicesManager::GetPlayerImpl()
{
    return zelkor::New<GameServicesPlayer>();
}
void GameServicesManager::ShowAchievementsImpl() {}
void GameServicesManager::Operation07Impl(Object*) {}
void GameServicesManager::Operation08Impl(bool, int32_t) {}
void GameServicesManager::Operation09Impl() {}
void GameServicesManager::Operation10Impl(Object*, int64_t) {}
void GameServicesManager::Operation11Impl(bool, bool, int32_t) {}
// Override this together with its facade method in mind: the five arguments arrive in the order in
// which Operation12 takes them.
void GameServicesManager::Operation12Impl(Object*, bool, Object*, int32_t, GameServicesOperation12Kind) {}
void GameServicesManager::Operation13Impl(Object*) {}
void GameServicesManager::Operation14Impl(Object*) {}

// The facade

GameServicesManager* GameServicesManager::get_Instance()
{
    // Gathers the names and log texts for the shared singleton helper. They are filled in on each
    // call, also when the component already exists.
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikGameServicesManager");
    steps.logTag = LogTag;
    steps.creatingText = ZSTR("Creating the game services manager");
    steps.createdText = ZSTR("Created the game services manager");
    // The first type is the one the facade works with, the second the platform component to use
    // for it. Instance and ManagerObject are handed over so that the helper can update them. The
    // result is treated as possibly null: each facade method below tests it before use.
    return GetServiceInstance<GameServicesManager, GameServicesManagerPlatform>(Instance, &ManagerObject, steps);
}

void GameServicesManager::SetVerboseLogging(bool on)
{
    // Stored before the component is fetched, so the choice is kept even when there is none.
    // GetVerboseLogging then falls back on this value.
    VerboseLogging = on;
    if (GameServicesManager* manager = get_Instance())
        manager->SetVerboseLoggingImpl(on);
}

bool GameServicesManager::GetVerboseLogging()
{
    GameServicesManager* manager = get_Instance();
    // The component is asked first, because an override may keep the setting elsewhere. The static
    // is the answer only without one.
    return manager ? manager->GetVerboseLoggingImpl() : VerboseLogging;
}

// Does nothing by default, yet it still goes through get_Instance, so calling it can be what
// brings the component into being. Unlike the numbered operations it leaves no debug trace.
void GameServicesManager::NoOp(int32_t value)
{
    if (GameServicesManager* manager = get_Instance())
        manager->NoOpImpl(value);
}

// The pattern of the operations that follow: trace, fetch the component, then call the virtual
// method. With no component the call simply ends. DebugLog has an empty body, so the trace line
// produces no output.
void GameServicesManager::Operation01(bool value)
{
    DebugLog(ZSTR("Operation01 {0}"), value);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation01Impl(value);
}

void GameServicesManager::Operation02()
{
    DebugLog(ZSTR("Operation02"));
    if (GameServicesManager* manager = get_Instance())
        manager->Operation02Impl();
}

void GameServicesManager::Operation03()
{
    DebugLog(ZSTR("Operation03"));
    if (GameServicesManager* manager = get_Instance())
        manager->Operation03Impl();
}

void GameServicesManager::Operation04()
{
    DebugLog(ZSTR("Operation04"));
    if (GameServicesManager* manager = get_Instance())
        manager->Operation04Impl();
}

void GameServicesManager::Operation09()
{
    DebugLog(ZSTR("Operation09"));
    if (GameServicesManager* manager = get_Instance())
        manager->Operation09Impl();
}

bool GameServicesManager::Operation05()
{
    DebugLog(ZSTR("Operation05"));
    GameServicesManager* manager = get_Instance();
    // The short circuit keeps the virtual call from running on a null component and yields false.
    // A false result can therefore mean "no component" as well as the platform's own answer.
    return manager && manager->Operation05Impl();
}

bool GameServicesManager::Operation06()
{
    DebugLog(ZSTR("Operation06"));
    GameServicesManager* manager = get_Instance();
    // Follows the same rule as Operation05: without a component the answer is false.
    return manager && manager->Operation06Impl();
}

GameServicesPlayer* GameServicesManager::GetPlayer()
{
    DebugLog(ZSTR("GetPlayer"));
    GameServicesManager* manager = get_Instance();
    // Without a component a blank player is made here, matching the default GetPlayerImpl, so with
    // that default a caller needs no null test on either path.
    return manager ? manager->GetPlayerImpl() : zelkor::New<GameServicesPlayer>();
}

void GameServicesManager::ShowAchievements()
{
    DebugLog(ZSTR("ShowAchievements"));
    if (GameServicesManager* manager = get_Instance())
        manager->ShowAchievementsImpl();
}

// The object is handed on as it came, null included; checking it is up to the platform version.
// Operation13 and Operation14 do the same.
void GameServicesManager::Operation07(Object* value)
{
    DebugLog(ZSTR("Operation07 {0}"), value);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation07Impl(value);
}

void GameServicesManager::Operation13(Object* value)
{
    DebugLog(ZSTR("Operation13 {0}"), value);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation13Impl(value);
}

void GameServicesManager::Operation14(Object* value)
{
    DebugLog(ZSTR("Operation14 {0}"), value);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation14Impl(value);
}

void GameServicesManager::Operation08(bool flag, int32_t value)
{
    // Traces just the flag; the number is still forwarded to the platform version below.
    DebugLog(ZSTR("Operation08 {0}"), flag);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation08Impl(flag, value);
}

void GameServicesManager::Operation10(Object* value, int64_t number)
{
    DebugLog(ZSTR("Operation10 {0} {1}"), value, number);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation10Impl(value, number);
}

void GameServicesManager::Operation11(bool first, bool second, int32_t value)
{
    DebugLog(ZSTR("Operation11 {0} {1} {2}"), first, second, value);
    if (GameServicesManager* manager = get_Instance())
        manager->Operation11Impl(first, second, value);
}

void GameServicesManager::Operation12(Object* first, bool flag, Object* second, int32_t value,
                                      GameServicesOperation12Kind kind)
{
    // The format has four places for five parameters: value is not traced but is forwarded. The
    // kind is cast because an enum class does not convert to a number by itself, so None would
    // show as 0.
    DebugLog(ZSTR("Operation12 {0} {1} {2} {3}"), first, flag, second, static_cast<int32_t>(kind));
    if (GameServicesManager* manager = get_Instance())
        manager->Operation12Impl(first, flag, second, value, kind);
}

// Event handlers

void GameServicesManager::add_Reply01Event(TextEvent* handler)
{
    // The accessor pairs from here on share one pattern, and each touches the field of its own
    // number. Subscriptions live in static fields, so they stay until they are removed or
    // ResetForTests clears them, whatever happens to the component.
    AddHandler(Reply01Event, handler);
}

void GameServicesManager::remove_Reply01Event(TextEvent* handler)
{
    // Pass the same delegate that was added, since the removal works from the handler given here.
    RemoveHandler(Reply01Event, handler);
}

void GameServicesManager::add_Reply02Event(TextEvent* handler)
{
    AddHandler(Reply02Event, handler);
}

void GameServicesManager::remove_Reply02Event(TextEvent* handler)
{
    RemoveHandler(Reply02Event, handler);
}

void GameServicesManager::add_Reply03Event(SimpleEvent* handler)
{
    AddHandler(Reply03Event, handler);
}

void GameServicesManager::remove_Reply03Event(SimpleEvent* handler)
{
    RemoveHandler(Reply03Event, handler);
}

void GameServicesManager::add_Reply04Event(TextFlagEvent* handler)
{
    AddHandler(Reply04Event, handler);
}

void GameServicesManager::remove_Reply04Event(TextFlagEvent* handler)
{
    RemoveHandler(Reply04Event, handler);
}

void GameServicesManager::add_Reply05Event(TextTextEvent* handler)
{
    AddHandler(Reply05Event, handler);
}

void GameServicesManager::remove_Reply05Event(TextTextEvent* handler)
{
    RemoveHandler(Reply05Event, handler);
}

void GameServicesManager::add_Reply06Event(AchievementsEvent* handler)
{
    // Replies 06 and 08 carry the same kind of list but have separate fields, so a subscriber to
    // one does not hear the other.
    AddHandler(Reply06Event, handler);
}

void GameServicesManager::remove_Reply06Event(AchievementsEvent* handler)
{
    RemoveHandler(Reply06Event, handler);
}

void GameServicesManager::add_Reply07Event(TextEvent* handler)
{
    AddHandler(Reply07Event, handler);
}

void GameServicesManager::remove_Reply07Event(TextEvent* handler)
{
    RemoveHandler(Reply07Event, handler);
}

void GameServicesManager::add_Reply08Event(AchievementsEvent* handler)
{
    AddHandler(Reply08Event, handler);
}

void GameServicesManager::remove_Reply08Event(AchievementsEvent* handler)
{
    RemoveHandler(Reply08Event, handler);
}

void GameServicesManager::add_Reply09Event(TextEvent* handler)
{
    AddHandler(Reply09Event, handler);
}

void GameServicesManager::remove_Reply09Event(TextEvent* handler)
{
    RemoveHandler(Reply09Event, handler);
}

void GameServicesManager::add_Reply10Event(LeaderboardEvent* handler)
{
    // Subscribers get the leaderboard id and a leaderboard object, which is built even when the
    // reply holds just the id.
    AddHandler(Reply10Event, handler);
}

void GameServicesManager::remove_Reply10Event(LeaderboardEvent* handler)
{
    RemoveHandler(Reply10Event, handler);
}

void GameServicesManager::add_Reply11Event(TextTextEvent* handler)
{
    AddHandler(Reply11Event, handler);
}

void GameServicesManager::remove_Reply11Event(TextTextEvent* handler)
{
    RemoveHandler(Reply11Event, handler);
}

void GameServicesManager::add_Reply12Event(MetadataEvent* handler)
{
    AddHandler(Reply12Event, handler);
}

void GameServicesManager::remove_Reply12Event(MetadataEvent* handler)
{
    RemoveHandler(Reply12Event, handler);
}

void GameServicesManager::add_Reply13Event(SimpleEvent* handler)
{
    AddHandler(Reply13Event, handler);
}

void GameServicesManager::remove_Reply13Event(SimpleEvent* handler)
{
    RemoveHandler(Reply13Event, handler);
}

void GameServicesManager::add_Reply14Event(SimpleEvent* handler)
{
    AddHandler(Reply14Event, handler);
}

void GameServicesManager::remove_Reply14Event(SimpleEvent* handler)
{
    RemoveHandler(Reply14Event, handler);
}

void GameServicesManager::add_Reply15Event(TextEvent* handler)
{
    AddHandler(Reply15Event, handler);
}

void GameServicesManager::remove_Reply15Event(TextEvent* handler)
{
    RemoveHandler(Reply15Event, handler);
}

void GameServicesManager::add_Reply16Event(TextTextEvent* handler)
{
    AddHandler(Reply16Event, handler);
}

void GameServicesManager::remove_Reply16Event(TextTextEvent* handler)
{
    RemoveHandler(Reply16Event, handler);
}

void GameServicesManager::add_Reply17Event(SavedGameEvent* handler)
{
    // Subscribers have to accept null as the third argument: OnReply17 passes no game when its
    // flag is false.
    AddHandler(Reply17Event, handler);
}

void GameServicesManager::remove_Reply17Event(SavedGameEvent* handler)
{
    RemoveHandler(Reply17Event, handler);
}

void GameServicesManager::add_Reply18Event(TextTextEvent* handler)
{
    AddHandler(Reply18Event, handler);
}

void GameServicesManager::remove_Reply18Event(TextTextEvent* handler)
{
    RemoveHandler(Reply18Event, handler);
}

void GameServicesManager::add_Reply19Event(TextFlagEvent* handler)
{
    // Has the same delegate type as Reply04Event, but the text here is a saved game's name, not an
    // achievement id.
    AddHandler(Reply19Event, handler);
}

void GameServicesManager::remove_Reply19Event(TextFlagEvent* handler)
{
    RemoveHandler(Reply19Event, handler);
}

void GameServicesManager::add_Reply20Event(TextTextEvent* handler)
{
    AddHandler(Reply20Event, handler);
}

void GameServicesManager::remove_Reply20Event(TextTextEvent* handler)
{
    RemoveHandler(Reply20Event, handler);
}

// The replies

void GameServicesManager::OnReply01(String* text)
{
    // Logged before anything is read, so the raw message shows up in the log even if the reply is
    // then dropped.
    Log(ZSTR("OnReply01 {0}"), text);
    String* name = nullptr;
    // For {"name": "A"} the event is raised with A. For {} Read logs one error line and the
    // handler stops here. A JSON null counts as read, so {"name": null} raises the event with a
    // null name.
    if (!Read(ZSTR("OnReply01"), text, [&] { name = RequiredText(ReadObject(text), NameKey()); }))
        return;
    Log(ZSTR("OnReply01 name {0}"), name);
    RaiseEvent(ZSTR("Reply01Event"), Reply01Event, name);
}

void GameServicesManager::OnReply02(String* text)
{
    Log(ZSTR("OnReply02 {0}"), text);
    String* error = nullptr;
    // Works like OnReply01 with the error key. A reply without that key is dropped, so subscribers
    // are not told of an error that has no error entry.
    if (!Read(ZSTR("OnReply02"), text, [&] { error = RequiredText(ReadObject(text), ErrorKey()); }))
        return;
    Log(ZSTR("OnReply02 error {0}"), error);
    RaiseEvent(ZSTR("Reply02Event"), Reply02Event, error);
}

// Ignores its text and so has nothing that can fail to read: the event is raised for whatever
// message arrives, even an empty one.
void GameServicesManager::OnReply03(String*)
{
    Log(ZSTR("OnReply03"));
    RaiseEvent(ZSTR("Reply03Event"), Reply03Event);
}

void GameServicesManager::OnReply04(String* text)
{
    Log(ZSTR("OnReply04"));
    String* id = nullptr;
    bool flag = false;
    if (!Read(ZSTR("OnReply04"), text,
              [&]
              {
                  // Parsed once and used for both keys.
                  JsonObject* reply = ReadObject(text);
                  id = RequiredText(reply, AchievementIdKey());
                  // The id is required, but the flag is read with false as its default. So
                  // {"achievementId": "a1", "unlocked": true} raises the event with a1 and true,
                  // while a reply that lacks the id is dropped whatever its flag says.
                  flag = JsonDict::GetBool(reply, Reply04FlagKey(), false);
              }))
        return;
    RaiseEvent(ZSTR("Reply04Event"), Reply04Event, id, flag);
}

void GameServicesManager::OnReply05(String* text)
{
    Log(ZSTR("OnReply05"));
    String* id = nullptr;
    String* error = nullptr;
    // Both texts must be present. If the id reads and the error key is missing, id is already set,
    // but the early return keeps that half-read pair from the subscribers.
    if (!Read(ZSTR("OnReply05"), text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  id = RequiredText(reply, AchievementIdKey());
                  error = RequiredText(reply, ErrorKey());
              }))
        return;
    RaiseEvent(ZSTR("Reply05Event"), Reply05Event, id, error);
}

namespace
{
// Success is reported through the read argument, so callers do not have to judge by the pointer.
// The list is assigned in the last step, after parsing, lookup and conversion have all passed; if
// one of them throws, null is returned and read is false.
GameServicesAchievement::AchievementList* ReadAchievements(String* handler, String* text, bool& read)
{
    GameServicesAchievement::AchievementList* list = nullptr;
    read = Read(handler, text,
                [&]
                {
                    list = GameServicesAchievement::FromList(
                        RequiredList(ReadObject(text), GameServicesManager::AchievementListKey()));
                });
    return list;
}

// The separate read argument is needed because null is a legal result: an error entry that is JSON
// null returns null with read set to true, while an unreadable reply returns null with read set to
// false.
String* ReadError(String* handler, String* text, bool& read)
{
    String* error = nullptr;
    read = Read(handler, text, [&] { error = RequiredText(ReadObject(text), GameServicesManager::ErrorKey()); });
    return error;
}

// A name and an error text (replies 11, 16, 18, 20).
bool ReadNameAndError(String* handler, String* text, String* nameKey, String*& name, String*& error)
{
    return Read(handler, text,
                [&]
                {
                    // On false, name may already hold a value, because it is read before the
                    // error. The callers use both texts only after a true result.
                    JsonObject* reply = ReadObject(text);
                    name = RequiredText(reply, nameKey);
                    error = RequiredText(reply, GameServicesManager::ErrorKey());
                });
}

// A saved game's name and a flag (replies 17 and 19).
bool ReadNameAndFlag(String* handler, String* text, String* flagKey, String*& name, bool& flag)
{
    return Read(handler, text,
                [&]
                {
                    // The name is required and the flag optional. The flag key is a parameter
                    // because reply 17 reads "opened" and reply 19 reads "deleted".
                    JsonObject* reply = ReadObject(text);
                    name = RequiredText(reply, GameServicesManager::SavedGameNameKey());
                    flag = JsonDict::GetBool(reply, flagKey, false);
                });
}
} // namespace

void GameServicesManager::OnReply06(String* text)
{
    bool read = false;
    GameServicesAchievement::AchievementList* list = ReadAchievements(ZSTR("OnReply06"), text, read);
    // The test is on read, not on the list, so the event depends on whether the reply could be
    // read and not on what the list holds.
    if (read)
        RaiseEvent(ZSTR("Reply06Event"), Reply06Event, list);
}

void GameServicesManager::OnReply07(String* text)
{
    bool read = false;
    String* error = ReadError(ZSTR("OnReply07"), text, read);
    // A null error is still passed on when the reply was readable, so subscribers should expect
    // null here.
    if (read)
        RaiseEvent(ZSTR("Reply07Event"), Reply07Event, error);
}

// Reads exactly as OnReply06 does and differs just in the event it raises, so a change to
// ReadAchievements affects both.
void GameServicesManager::OnReply08(String* text)
{
    bool read = false;
    GameServicesAchievement::AchievementList* list = ReadAchievements(ZSTR("OnReply08"), text, read);
    if (read)
        RaiseEvent(ZSTR("Reply08Event"), Reply08Event, list);
}

// Shares ReadError with OnReply07, with the same rule that a readable null error is passed on.
void GameServicesManager::OnReply09(String* text)
{
    bool read = false;
    String* error = ReadError(ZSTR("OnReply09"), text, read);
    if (read)
        RaiseEvent(ZSTR("Reply09Event"), Reply09Event, error);
}

void GameServicesManager::OnReply10(String* text)
{
    Log(ZSTR("OnReply10"));
    String* id = nullptr;
    GameServicesLeaderboard* leaderboard = nullptr;
    if (!Read(ZSTR("OnReply10"), text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  id = RequiredText(reply, LeaderboardIdKey());
                  JsonObject* nested = nullptr;
                  // The result of the lookup is not needed: nested starts as null, and that alone
                  // decides what the next step builds from. For {"leaderboardId": "b1"} the event
                  // carries b1 and a leaderboard built from an empty object, whereas a reply
                  // without the id is dropped.
                  JsonDict::TryGetDictionary(reply, LeaderboardKey(), nested);
                  // Without its object the reply still names a leaderboard with three variants.
                  leaderboard = GameServicesLeaderboard::FromObject(nested ? nested : JsonObject::New());
              }))
        return;
    RaiseEvent(ZSTR("Reply10Event"), Reply10Event, id, leaderboard);
}

void GameServicesManager::OnReply11(String* text)
{
    Log(ZSTR("OnReply11"));
    String* id = nullptr;
    String* error = nullptr;
    // The helper calls its first text a name, but with LeaderboardIdKey it is the leaderboard's id
    // that ends up in the event.
    if (ReadNameAndError(ZSTR("OnReply11"), text, LeaderboardIdKey(), id, error))
        RaiseEvent(ZSTR("Reply11Event"), Reply11Event, id, error);
}

void GameServicesManager::OnReply12(String* text)
{
    Log(ZSTR("OnReply12 and OnReply14"));
    // Reads without the Read helper, so there is no dropped-reply check at this point: the event
    // is raised with whatever FromJson returns.
    SavedGameMetadata* metadata = SavedGameMetadata::FromJson(text);
    RaiseEvent(ZSTR("Reply12Event"), Reply12Event, metadata);
}

void GameServicesManager::OnReply13(String*)
{
    Log(ZSTR("OnReply13"));
    RaiseEvent(ZSTR("Reply13Event"), Reply13Event);
}

void GameServicesManager::OnReply14(String*)
{
    // The log line is the same as in OnReply12, so the log alone does not tell which of the two
    // ran. The text is ignored and the event carries no arguments.
    Log(ZSTR("OnReply12 and OnReply14"));
    RaiseEvent(ZSTR("Reply14Event"), Reply14Event);
}

void GameServicesManager::OnReply15(String* text)
{
    Log(ZSTR("OnReply15"));
    String* name = nullptr;
    // Nothing but the raise follows the reading, so success is tested directly instead of
    // returning early.
    if (Read(ZSTR("OnReply15"), text, [&] { name = RequiredText(ReadObject(text), SavedGameNameKey()); }))
        RaiseEvent(ZSTR("Reply15Event"), Reply15Event, name);
}

void GameServicesManager::OnReply16(String* text)
{
    Log(ZSTR("OnReply16"));
    String* name = nullptr;
    String* error = nullptr;
    // From here on the name key is the saved game's, so subscribers can match the error to the
    // game they asked for.
    if (ReadNameAndError(ZSTR("OnReply16"), text, SavedGameNameKey(), name, error))
        RaiseEvent(ZSTR("Reply16Event"), Reply16Event, name, error);
}

void GameServicesManager::OnReply17(String* text)
{
    Log(ZSTR("OnReply17"));
    String* name = nullptr;
    bool opened = false;
    // A missing flag counts as false, which also decides below that no game is built.
    if (!ReadNameAndFlag(ZSTR("OnReply17"), text, Reply17FlagKey(), name, opened))
        return;
    Log(ZSTR("OnReply17 {0} {1}"), name, opened);
    // The text is parsed again for the full record, but only when the flag is true, and by then it
    // is known to be a JSON object. So {"savedGameName": "s1", "opened": false} raises the event
    // with s1, false and null.
    SavedGame* game = opened ? SavedGame::FromJson(text) : nullptr;
    RaiseEvent(ZSTR("Reply17Event"), Reply17Event, name, opened, game);
}

void GameServicesManager::OnReply18(String* text)
{
    Log(ZSTR("OnReply18"));
    String* name = nullptr;
    String* error = nullptr;
    if (!ReadNameAndError(ZSTR("OnReply18"), text, SavedGameNameKey(), name, error))
        return;
    // Logged after the check, so this second line appears just for replies that could be read.
    Log(ZSTR("OnReply18 {0} {1}"), name, error);
    RaiseEvent(ZSTR("Reply18Event"), Reply18Event, name, error);
}

void GameServicesManager::OnReply19(String* text)
{
    Log(ZSTR("OnReply19"));
    String* name = nullptr;
    bool deleted = false;
    if (!ReadNameAndFlag(ZSTR("OnReply19"), text, Reply19FlagKey(), name, deleted))
        return;
    Log(ZSTR("OnReply19 {0} {1}"), name, deleted);
    // Raised for false as well as true, so subscribers must look at the flag before treating the
    // game as deleted.
    RaiseEvent(ZSTR("Reply19Event"), Reply19Event, name, deleted);
}

void GameServicesManager::OnReply20(String* text)
{
    Log(ZSTR("OnReply20"));
    String* name = nullptr;
    String* error = nullptr;
    if (!ReadNameAndError(ZSTR("OnReply20"), text, SavedGameNameKey(), name, error))
        return;
    Log(ZSTR("OnReply20 {0} {1}"), name, error);
    // Same shape as replies 16 and 18 but a separate event, so subscribers can tell which reply
    // brought the error.
    RaiseEvent(ZSTR("Reply20Event"), Reply20Event, name, error);
}

// Puts the static state back to how the program starts: no component, verbose logging off, no
// subscribers. LogTag is left alone because nothing here changes it. A new event field has to be
// added to this list, or its handlers would carry over from one test to the next.
void GameServicesManager::ResetForTests()
{
    // Cleared together with ManagerObject, so the next get_Instance starts from the same empty
    // pair as the first one did.
    Instance = nullptr;
    ManagerObject = nullptr;
    VerboseLogging = false;
    Reply01Event = nullptr;
    Reply02Event = nullptr;
    Reply03Event = nullptr;
    Reply04Event = nullptr;
    Reply05Event = nullptr;
    Reply06Event = nullptr;
    Reply07Event = nullptr;
    Reply08Event = nullptr;
    Reply09Event = nullptr;
    Reply10Event = nullptr;
    Reply11Event = nullptr;
    Reply12Event = nullptr;
    Reply13Event = nullptr;
    Reply14Event = nullptr;
    Reply15Event = nullptr;
    Reply16Event = nullptr;
    Reply17Event = nullptr;
    Reply18Event = nullptr;
    Reply19Event = nullptr;
    Reply20Event = nullptr;
}

} // namespace Dravik
