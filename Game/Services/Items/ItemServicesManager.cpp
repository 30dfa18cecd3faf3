#include "Game/Services/Items/ItemServicesManager.h"

#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(ItemServicesItemState, "", "ItemServicesItemState", "Game")
{
    b.Value("Unknown", ItemServicesItemState::Unknown)
        .Value("Available", ItemServicesItemState::Available)
        .Value("Owned", ItemServicesItemState::Owned)
        .Value("Pending", ItemServicesItemState::Pending);
}

ZELKOR_REGISTER_CLASS(Dravik::ItemServicesInfo, "Dravik", "ItemServicesInfo", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Text2, Public);
    ZELKOR_FIELD(Text3, Public);
    ZELKOR_FIELD(Text4, Public);
    ZELKOR_FIELD(Text5, Public);
    ZELKOR_FIELD(Text6, Public);
    ZELKOR_FIELD(Text7, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::ItemServicesItem, "Dravik", "ItemServicesItem", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Text2, Public);
    ZELKOR_FIELD(Text3, Public);
    ZELKOR_FIELD(Text4, Public);
    ZELKOR_FIELD(Number, Public);
    ZELKOR_FIELD(State, Public);
    ZELKOR_FIELD(Text5, Public);
    ZELKOR_FIELD(Text6, Public);
    ZELKOR_FIELD(Text7, Public);
    ZELKOR_FIELD(Text8, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::ItemServicesManager, "Dravik", "ItemServicesManager", "Game")
{
    ZELKOR_STATIC_FIELD(LogTag, Public);
    ZELKOR_STATIC_FIELD(Instance, Private);
    ZELKOR_STATIC_FIELD(ManagerObject, Private);
    ZELKOR_STATIC_FIELD(VerboseLogging, Private);
    ZELKOR_STATIC_FIELD(Reply1Event, Public);
    ZELKOR_STATIC_FIELD(Reply2Event, Public);
    ZELKOR_STATIC_FIELD(Reply3Event, Public);
    ZELKOR_STATIC_FIELD(Reply4Event, Public);
    ZELKOR_STATIC_FIELD(Reply5Event, Public);
    ZELKOR_STATIC_FIELD(Reply6Event, Public);
    ZELKOR_STATIC_FIELD(Reply7Event, Public);
    ZELKOR_STATIC_FIELD(Reply8Event, Public);
    ZELKOR_STATIC_FIELD(Reply9Event, Public);
    ZELKOR_METHOD(OnReply1);
    ZELKOR_METHOD(OnReply2);
    ZELKOR_METHOD(OnReply3);
    ZELKOR_METHOD(OnReply4);
    ZELKOR_METHOD(OnReply5);
    ZELKOR_METHOD(OnReply6);
    ZELKOR_METHOD(OnReply7);
    ZELKOR_METHOD(OnReply8);
    ZELKOR_METHOD(OnReply9);
}

ZELKOR_REGISTER_CLASS(Dravik::ItemServicesManagerPlatform, "Dravik", "ItemServicesManagerPlatform", "Game") {}

namespace Dravik
{

using System::String;

String* ItemServicesManager::LogTag = ZSTR("ItemServicesManager");
zelkor::EngineRef<ItemServicesManager> ItemServicesManager::Instance;
zelkor::EngineRef<OrvexEngine::GameObject> ItemServicesManager::ManagerObject;
bool ItemServicesManager::VerboseLogging = true;
ItemServicesManager::SimpleEvent* ItemServicesManager::Reply1Event;
ItemServicesManager::ErrorEvent* ItemServicesManager::Reply2Event;
ItemServicesManager::ListsEvent* ItemServicesManager::Reply3Event;
ItemServicesManager::ErrorEvent* ItemServicesManager::Reply4Event;
ItemServicesManager::ItemEvent* ItemServicesManager::Reply5Event;
ItemServicesManager::ErrorEvent* ItemServicesManager::Reply6Event;
ItemServicesManager::TextItemEvent* ItemServicesManager::Reply7Event;
ItemServicesManager::NamedErrorEvent* ItemServicesManager::Reply8Event;
ItemServicesManager::SimpleEvent* ItemServicesManager::Reply9Event;

namespace
{

String* Text(JsonObject* dictionary, String* key)
{
    return JsonDict::GetString(dictionary, key, String::Empty());
}

// Raised where a reply lacks what a handler reads; the handler drops it.
struct Unreadable
{
    const char* reason;
};

JsonObject* ReadObject(String* text)
{
    auto* reply = zelkor::As<JsonObject>(Json::Deserialize(text));
    if (!reply)
        throw Unreadable{"no JSON object"};
    return reply;
}

System::Object* Required(JsonObject* reply, String* key)
{
    System::Object* value = nullptr;
    if (!reply->TryGetValue(key, value))
        throw Unreadable{"a key it needs is missing"};
    return value;
}

String* RequiredText(JsonObject* reply, String* key)
{
    auto* text = zelkor::As<String>(Required(reply, key));
    if (!text)
        throw Unreadable{"a text it needs is no text"};
    return text;
}

JsonList* RequiredList(JsonObject* reply, String* key)
{
    auto* list = zelkor::As<JsonList>(Required(reply, key));
    if (!list)
        throw Unreadable{"a list it needs is no list"};
    return list;
}

// Runs the reading steps of a handler; false (one error line) when the
// reply does not read, so the handler raises nothing.
template <class F> bool Read(String* handler, String* text, F&& steps)
{
    try
    {
        steps();
        return true;
    }
    catch (const Unreadable& unreadable)
    {
        DravikLog::LogError(ItemServicesManager::LogTag, ZSTR("{0}: dropped a reply that does not read ({1}): {2}"),
                            handler, String::New(unreadable.reason), text);
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        DravikLog::LogError(ItemServicesManager::LogTag, ZSTR("{0}: dropped a reply that does not read ({1}): {2}"),
                            handler, raised.Exception()->get_Message(), text);
    }
    return false;
}

template <class Record, class List> List* RecordsFromList(JsonList* list)
{
    zelkor::NotNull(list);
    auto* records = List::New();
    for (System::Object* element : *list)
    {
        Record* record = nullptr;
        if (element && !zelkor::Is<JsonObject>(element))
            zelkor::Raise<System::InvalidCastException>("a list element is neither an object nor null");
        if (!element || !Record::TryParse(static_cast<JsonObject*>(element), record))
            record = zelkor::New<Record>();
        records->Add(record);
    }
    return records;
}

} // namespace

// ItemServicesInfo

void ItemServicesInfo::Ctor()
{
    Object::Ctor();
    Text1 = Text2 = Text3 = Text4 = Text5 = Text6 = Text7 = String::Empty();
}

bool ItemServicesInfo::TryParse(JsonObject* dictionary, ItemServicesInfo*& record)
{
    record = nullptr;
    if (!dictionary)
        return false;
    record = zelkor::New<ItemServicesInfo>();
    record->Text1 = Text(dictionary, Text1Key());
    record->Text2 = Text(dictionary, Text2Key());
    record->Text3 = Text(dictionary, Text3Key());
    record->Text4 = Text(dictionary, Text4Key());
    record->Text5 = Text(dictionary, Text5Key());
    record->Text6 = Text(dictionary, Text6Key());
    record->Text7 = Text(dictionary, Text7Key());
    return true;
}

ItemServicesInfo* ItemServicesInfo::FromObject(System::Object* value)
{
    ItemServicesInfo* record = nullptr;
    if (!TryParse(zelkor::As<JsonObject>(value), record))
        record = zelkor::New<ItemServicesInfo>();
    return record;
}

ItemServicesInfo::InfoList* ItemServicesInfo::FromList(JsonList* list)
{
    return RecordsFromList<ItemServicesInfo, InfoList>(list);
}

String* ItemServicesInfo::ToString()
{
    return String::Format(ZSTR("[ItemServicesInfo {0} | {1} | {2} | {3} | {4} | {5} | {6}]"), Text1, Text2, Text3,
                          Text4, Text5, Text6, Text7);
}

// ItemServicesItem

void ItemServicesItem::Ctor()
{
    Object::Ctor();
    Text1 = Text2 = Text3 = Text4 = Text5 = Text6 = Text7 = Text8 = String::Empty();
    Number = 0;
    State = ItemServicesItemState::Unknown;
}

bool ItemServicesItem::TryParse(JsonObject* dictionary, ItemServicesItem*& record)
{
    record = nullptr;
    if (!dictionary)
        return false;
    // Read directly: an item without it does not read.
    System::Object* owner = dictionary->get_Item(Text7Key());
    record = zelkor::New<ItemServicesItem>();
    record->Text1 = Text(dictionary, Text1Key());
    record->Text2 = Text(dictionary, Text2Key());
    record->Text3 = Text(dictionary, Text3Key());
    record->Text4 = Text(dictionary, Text4Key());
    record->Number = JsonDict::GetLong(dictionary, NumberKey(), 0);
    record->State = static_cast<ItemServicesItemState>(JsonDict::GetInt(dictionary, StateKey(), -1));
    record->Text5 = Text(dictionary, Text5Key());
    record->Text6 = Text(dictionary, Text6Key());
    auto* ownerText = zelkor::As<String>(owner);
    record->Text7 = ownerText ? ownerText : String::Empty();
    record->Text8 = Text(dictionary, Text8Key());
    return true;
}

ItemServicesItem* ItemServicesItem::FromObject(System::Object* value)
{
    ItemServicesItem* record = nullptr;
    if (!TryParse(zelkor::As<JsonObject>(value), record))
        record = zelkor::New<ItemServicesItem>();
    return record;
}

ItemServicesItem::ItemList* ItemServicesItem::FromList(JsonList* list)
{
    return RecordsFromList<ItemServicesItem, ItemList>(list);
}

String* ItemServicesItem::ToString()
{
    return String::Format(ZSTR("[ItemServicesItem {0} | {1} | {2} | {3} | {4} | {5} | {6} | {7} | {8} | {9}]"), Text3,
                          Text2, Text4, Number, Text1, Text5, Text6, State, Text8, Text7);
}

// ItemServicesManager: platform defaults

void ItemServicesManager::SetVerboseLoggingImpl(bool on)
{
    VerboseLogging = on;
}

bool ItemServicesManager::GetVerboseLoggingImpl()
{
    return VerboseLogging;
}

void ItemServicesManager::Request1Impl(String*) {}
bool ItemServicesManager::Query1Impl()
{
    return false;
}
void ItemServicesManager::Request2Impl(String*) {}
void ItemServicesManager::Request3Impl(String*, String*) {}
void ItemServicesManager::Request4Impl(String*) {}
void ItemServicesManager::Request5Impl(String*) {}

// The facade

ItemServicesManager* ItemServicesManager::get_Instance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikItemServicesManager");
    steps.logTag = LogTag;
    steps.creatingText = ZSTR("Creating the item services manager");
    steps.createdText = ZSTR("Created the item services manager");
    return GetServiceInstance<ItemServicesManager, ItemServicesManagerPlatform>(Instance, &ManagerObject, steps);
}

void ItemServicesManager::SetVerboseLogging(bool on)
{
    VerboseLogging = on;
    if (ItemServicesManager* manager = get_Instance())
        manager->SetVerboseLoggingImpl(on);
}

bool ItemServicesManager::GetVerboseLogging()
{
    ItemServicesManager* manager = get_Instance();
    return manager ? manager->GetVerboseLoggingImpl() : VerboseLogging;
}

void ItemServicesManager::Request1(String* argument)
{
    if (ItemServicesManager* manager = get_Instance())
        manager->Request1Impl(argument);
}

bool ItemServicesManager::Query1()
{
    ItemServicesManager* manager = get_Instance();
    return manager && manager->Query1Impl();
}

void ItemServicesManager::Request2(String* argument)
{
    if (ItemServicesManager* manager = get_Instance())
        manager->Request2Impl(argument);
}

void ItemServicesManager::Request3(String* first, String* second)
{
    if (ItemServicesManager* manager = get_Instance())
        manager->Request3Impl(first, second);
}

void ItemServicesManager::Request4(String* argument)
{
    if (ItemServicesManager* manager = get_Instance())
        manager->Request4Impl(argument);
}

void ItemServicesManager::Request5(String* argument)
{
    if (ItemServicesManager* manager = get_Instance())
        manager->Request5Impl(argument);
}

// The replies

void ItemServicesManager::OnReply1(String*)
{
    Log(ZSTR("OnReply1"));
    RaiseEvent(ZSTR("Reply1Event"), Reply1Event);
}

void ItemServicesManager::OnReply9(String*)
{
    Log(ZSTR("OnReply9"));
    RaiseEvent(ZSTR("Reply9Event"), Reply9Event);
}

void ItemServicesManager::OnErrorReply(String* name, String* text, ErrorEvent* event)
{
    Log(ZSTR("{0}: {1}"), name, text);
    String* error = nullptr;
    int32_t code = -1;
    if (!Read(name, text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  error = RequiredText(reply, ErrorKey());
                  code = JsonDict::GetInt(reply, CodeKey(), -1);
              }))
        return;
    Log(ZSTR("{0} error: {1}"), name, error);
    RaiseEvent(name, event, error, code);
}

void ItemServicesManager::OnReply2(String* text)
{
    OnErrorReply(ZSTR("OnReply2"), text, Reply2Event);
}

void ItemServicesManager::OnReply4(String* text)
{
    OnErrorReply(ZSTR("OnReply4"), text, Reply4Event);
}

void ItemServicesManager::OnReply6(String* text)
{
    OnErrorReply(ZSTR("OnReply6"), text, Reply6Event);
}

void ItemServicesManager::OnReply3(String* text)
{
    ItemServicesInfo::InfoList* infos = nullptr;
    ItemServicesItem::ItemList* items = nullptr;
    if (!Read(ZSTR("OnReply3"), text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  JsonList* itemList = RequiredList(reply, ItemsKey());
                  JsonList* infoList = RequiredList(reply, InfosKey());
                  items = ItemServicesItem::FromList(itemList);
                  infos = ItemServicesInfo::FromList(infoList);
              }))
        return;
    RaiseEvent(ZSTR("Reply3Event"), Reply3Event, infos, items);
}

void ItemServicesManager::OnReply5(String* text)
{
    ItemServicesItem* item = nullptr;
    if (!Read(ZSTR("OnReply5"), text,
              [&] { item = ItemServicesItem::FromObject(Required(ReadObject(text), ItemKey())); }))
        return;
    RaiseEvent(ZSTR("Reply5Event"), Reply5Event, item);
}

void ItemServicesManager::OnReply7(String* text)
{
    String* identifier = nullptr;
    ItemServicesItem* item = nullptr;
    if (!Read(ZSTR("OnReply7"), text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  identifier = RequiredText(reply, IdentifierKey());
                  item = ItemServicesItem::FromObject(Required(reply, ItemKey()));
              }))
        return;
    RaiseEvent(ZSTR("Reply7Event"), Reply7Event, identifier, item);
}

void ItemServicesManager::OnReply8(String* text)
{
    String* name = nullptr;
    String* error = nullptr;
    int32_t code = -1;
    if (!Read(ZSTR("OnReply8"), text,
              [&]
              {
                  JsonObject* reply = ReadObject(text);
                  name = JsonDict::GetString(reply, NameKey(), String::Empty());
                  error = RequiredText(reply, ErrorKey());
                  code = JsonDict::GetInt(reply, CodeKey(), -1);
              }))
        return;
    Log(ZSTR("OnReply8 {0}: {1}"), name, error);
    RaiseEvent(ZSTR("Reply8Event"), Reply8Event, name, error, code);
}

void ItemServicesManager::ResetForTests()
{
    Instance = nullptr;
    ManagerObject = nullptr;
    VerboseLogging = true;
    Reply1Event = nullptr;
    Reply2Event = nullptr;
    Reply3Event = nullptr;
    Reply4Event = nullptr;
    Reply5Event = nullptr;
    Reply6Event = nullptr;
    Reply7Event = nullptr;
    Reply8Event = nullptr;
    Reply9Event = nullptr;
}

} // namespace Dravik
