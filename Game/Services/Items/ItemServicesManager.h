#pragma once
// ItemServicesManager: the script side of an item-services plug-in that
// answers in JSON. A static facade of eight platform operations (do-nothing
// defaults; no plug-in of this build overrides them) on a hidden object
// made on first use, nine class-wide events, and nine reply handlers that
// parse a reply and raise one event. A reply the handler cannot read is
// dropped with one error line: no event, nothing changed.
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdint>

enum class ItemServicesItemState : int32_t
{
    Unknown = -1,
    Available = 0,
    Owned = 1,
    Pending = 2,
};
ZELKOR_ENUM(ItemServicesItemState);

namespace Dravik
{

class ItemServicesInfo final : public System::Object
{
    ZELKOR_CLASS(ItemServicesInfo, System::Object)

public:
    using String = System::String;
    using InfoList = System::Collections::Generic::List<ItemServicesInfo*>;

    void Ctor();
    // False and no record for null; otherwise every field from its key, empty when absent.
    static bool TryParse(JsonObject* dictionary, ItemServicesInfo*& record);
    static ItemServicesInfo* FromObject(System::Object* value);
    // One record per element: an object through TryParse, null a default
    // record; another kind raises InvalidCastException, a null list
    // NullReferenceException.
    static InfoList* FromList(JsonList* list);
    String* ToString() override;

    static String* Text1Key() { return ZSTR("group"); }
    static String* Text2Key() { return ZSTR("title"); }
    static String* Text3Key() { return ZSTR("summary"); }
    static String* Text4Key() { return ZSTR("image"); }
    static String* Text5Key() { return ZSTR("price"); }
    static String* Text6Key() { return ZSTR("currency"); }
    static String* Text7Key() { return ZSTR("owner"); }

    String* Text1;
    String* Text2;
    String* Text3;
    String* Text4;
    String* Text5;
    String* Text6;
    String* Text7;
};

class ItemServicesItem final : public System::Object
{
    ZELKOR_CLASS(ItemServicesItem, System::Object)

public:
    using String = System::String;
    using ItemList = System::Collections::Generic::List<ItemServicesItem*>;

    void Ctor();
    // As the info's; the Text7 key must be present (KeyNotFoundException).
    static bool TryParse(JsonObject* dictionary, ItemServicesItem*& record);
    static ItemServicesItem* FromObject(System::Object* value);
    static ItemList* FromList(JsonList* list);
    String* ToString() override;

    static String* Text1Key() { return ZSTR("id"); }
    static String* Text2Key() { return ZSTR("name"); }
    static String* Text3Key() { return ZSTR("kind"); }
    static String* Text4Key() { return ItemServicesInfo::Text1Key(); }
    static String* NumberKey() { return ZSTR("number"); }
    static String* StateKey() { return ZSTR("state"); }
    static String* Text5Key() { return ZSTR("url"); }
    static String* Text6Key() { return ZSTR("icon"); }
    static String* Text7Key() { return ItemServicesInfo::Text7Key(); }
    static String* Text8Key() { return ZSTR("note"); }

    String* Text1;
    String* Text2;
    String* Text3;
    String* Text4;
    int64_t Number;
    ItemServicesItemState State;
    String* Text5;
    String* Text6;
    String* Text7;
    String* Text8;
};

class ItemServicesManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ItemServicesManager, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;
    using SimpleEvent = System::Delegate<void()>;
    using ErrorEvent = System::Delegate<void(String*, int32_t)>;
    using ListsEvent = System::Delegate<void(ItemServicesInfo::InfoList*, ItemServicesItem::ItemList*)>;
    using ItemEvent = System::Delegate<void(ItemServicesItem*)>;
    using TextItemEvent = System::Delegate<void(String*, ItemServicesItem*)>;
    using NamedErrorEvent = System::Delegate<void(String*, String*, int32_t)>;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    virtual void SetVerboseLoggingImpl(bool on);
    virtual bool GetVerboseLoggingImpl();
    virtual void Request1Impl(String* argument);
    virtual bool Query1Impl();
    virtual void Request2Impl(String* argument);
    virtual void Request3Impl(String* first, String* second);
    virtual void Request4Impl(String* argument);
    virtual void Request5Impl(String* argument);

    static ItemServicesManager* get_Instance();
    static void SetVerboseLogging(bool on);
    static bool GetVerboseLogging();
    static void Request1(String* argument);
    static bool Query1();
    static void Request2(String* argument);
    static void Request3(String* first, String* second);
    static void Request3(String* first) { Request3(first, System::String::Empty()); }
    static void Request4(String* argument);
    static void Request5(String* argument);
    template <class... V> static void Log(String* format, const V&... values)
    {
        DravikLog::LogInfo(LogTag, format, values...);
    }
    // A debug trace: no output.
    template <class... V> static void DebugLog(String*, const V&...) {}
    template <class D, class... A> static void RaiseEvent(String* name, D* event, A... arguments)
    {
        DebugLog(ZSTR("Raising {0}"), name);
        if (event)
            event->Invoke(arguments...);
    }

    // The replies.
    void OnReply1(String* text);
    void OnReply2(String* text);
    void OnReply3(String* text);
    void OnReply4(String* text);
    void OnReply5(String* text);
    void OnReply6(String* text);
    void OnReply7(String* text);
    void OnReply8(String* text);
    void OnReply9(String* text);

    static String* ErrorKey() { return ZSTR("error"); }
    static String* CodeKey() { return ZSTR("code"); }
    static String* ItemsKey() { return ZSTR("items"); }
    static String* InfosKey() { return ZSTR("infos"); }
    static String* ItemKey() { return ZSTR("item"); }
    static String* IdentifierKey() { return ZSTR("id"); }
    static String* NameKey() { return ZSTR("name"); }

    static void ResetForTests();

    static String* LogTag;
    static zelkor::EngineRef<ItemServicesManager> Instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> ManagerObject;
    static bool VerboseLogging;
    static SimpleEvent* Reply1Event;
    static ErrorEvent* Reply2Event;
    static ListsEvent* Reply3Event;
    static ErrorEvent* Reply4Event;
    static ItemEvent* Reply5Event;
    static ErrorEvent* Reply6Event;
    static TextItemEvent* Reply7Event;
    static NamedErrorEvent* Reply8Event;
    static SimpleEvent* Reply9Event;

private:
    void OnErrorReply(String* name, String* text, ErrorEvent* event);
};

// The platform component of this build: overrides nothing.
class ItemServicesManagerPlatform final : public ItemServicesManager
{
    ZELKOR_CLASS(ItemServicesManagerPlatform, ItemServicesManager)

public:
    void Ctor() { ItemServicesManager::Ctor(); }
};

} // namespace Dravik
