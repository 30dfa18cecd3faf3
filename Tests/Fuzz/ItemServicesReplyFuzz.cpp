// The item-services replies are outside JSON: every handler takes any text
// without a runtime error escaping it, and a reply it drops raises nothing.
#include "Game/Services/Items/ItemServicesManager.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace
{

using Dravik::ItemServicesInfo;
using Dravik::ItemServicesItem;
using Dravik::ItemServicesManager;
using System::String;

// Only its address matters: it gives the manager a non-null m_CachedPtr.
int s_EngineStandIn = 0;
// Set once by Setup, and its being non-null is also the mark that Setup has finished its work
// before.
ItemServicesManager* s_Manager = nullptr;
int s_Raised = 0;

// Called from each entry point. The runtime must be up before the first object is made, so the
// domain is tested first; later calls return at the second test.
void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ItemServicesReplyFuzz");
    if (s_Manager)
        return;
    DravikPlugins::SetSystemLogEcho(false);
    s_Manager = zelkor::New<Dravik::ItemServicesManagerPlatform>();
    s_Manager->m_CachedPtr = &s_EngineStandIn;
    // The static handle holds the manager for the rest of the process, since s_Manager is just a
    // plain pointer.
    static zelkor::Handle<ItemServicesManager> s_Keep(s_Manager);
    ItemServicesManager::Instance = s_Manager;
    using M = ItemServicesManager;
    // Accepts a null text, as it looks at neither argument; replies 4 and 6 share this same event.
    M::Reply2Event = M::ErrorEvent::Create([](String*, int32_t) { ++s_Raised; });
    // Both lists must exist whenever the event is raised, even if the reply named just one of
    // them; empty lists pass.
    M::Reply3Event = M::ListsEvent::Create(
        [](ItemServicesInfo::InfoList* infos, ItemServicesItem::ItemList* items)
        {
            if (!infos || !items)
                std::abort();
            ++s_Raised;
        });
    M::Reply4Event = M::Reply2Event;
    M::Reply5Event = M::ItemEvent::Create(
        [](ItemServicesItem* item)
        {
            if (!item)
                std::abort();
            // Formats the item built from the reply, so a member that parsed but cannot be printed
            // shows up here; the text is dropped.
            item->ToString();
            ++s_Raised;
        });
    M::Reply6Event = M::Reply2Event;
    M::Reply7Event = M::TextItemEvent::Create(
        [](String* id, ItemServicesItem* item)
        {
            if (!id || !item)
                std::abort();
            ++s_Raised;
        });
    // Only the error text must be non-null; the first string and the number are free.
    M::Reply8Event = M::NamedErrorEvent::Create(
        [](String*, String* error, int32_t)
        {
            if (!error)
                std::abort();
            ++s_Raised;
        });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Setup();
    // Mixes complete replies with ones that lack a member, hold a null or a number in place of an
    // item, or are no object at the top level.
    for (const char* text :
         {R"({"error": "offline", "code": 3})", R"({"error": "offline"})",
          R"({"items": [{"id": "a", "owner": "", "number": 5, "state": 1}, null], "infos": [{"group": "g"}]})",
          R"({"item": {"id": "x", "owner": "o"}})", R"({"id": "t1", "item": {"name": "n", "owner": "o"}})",
          R"({"name": "n", "error": "e", "code": -2})", R"({"items": [1], "infos": []})", "[]", "", "null"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

// Gives one text to all nine handlers in turn, whatever reply it was shaped for. The manager is
// shared by all inputs, so state a handler leaves in it is still there for the next. Setup
// installs events for replies 2 to 8 only.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // A handler that let the runtime's error out would end the program here.
    void (ItemServicesManager::*const handlers[])(String*) = {
        &ItemServicesManager::OnReply1, &ItemServicesManager::OnReply2, &ItemServicesManager::OnReply3,
        &ItemServicesManager::OnReply4, &ItemServicesManager::OnReply5, &ItemServicesManager::OnReply6,
        &ItemServicesManager::OnReply7, &ItemServicesManager::OnReply8, &ItemServicesManager::OnReply9};
    for (auto handler : handlers)
        (s_Manager->*handler)(text);
    return 0;
}
