// The game-services replies are outside JSON: every handler takes any text
// without a runtime error escaping it to message delivery, and the replies
// that read nothing (3, 13 and 14) raise their event for every text.
#include "Game/Services/GameServices/GameServicesManager.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace
{

using Dravik::GameServicesManager;
using System::String;
using M = GameServicesManager;

// Feeds one input text, as a runtime string, to twenty reply handlers of a single manager that
// lives for the whole run. Setup makes that manager and subscribes the listeners, which do most of
// the checking: some abort when an event brings incomplete arguments, others only add to s_Plain.
// The entry points share this state and each calls Setup first, so it does not matter which of
// them runs first.
int s_EngineStandIn = 0;
M* s_Manager = nullptr;
int s_Plain = 0;

// Does its work once: a set s_Manager ends later calls early. A second round of subscriptions
// would make the three plain events add 6 to s_Plain for each input instead of 3.
void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("GameServicesReplyFuzz");
    if (s_Manager)
        return;
    DravikPlugins::SetSystemLogEcho(false);
    s_Manager = zelkor::New<Dravik::GameServicesManagerPlatform>();
    s_Manager->m_CachedPtr = &s_EngineStandIn;
    static zelkor::Handle<M> s_Keep(s_Manager);
    M::Instance = s_Manager;
    M::add_Reply03Event(M::SimpleEvent::Create([] { ++s_Plain; }));
    M::add_Reply13Event(M::SimpleEvent::Create([] { ++s_Plain; }));
    M::add_Reply14Event(M::SimpleEvent::Create([] { ++s_Plain; }));
    // Entries are used with no null test, so the list must arrive without nulls, even for the seed
    // whose array ends in one.
    M::add_Reply06Event(M::AchievementsEvent::Create(
        [](Dravik::GameServicesAchievement::AchievementList* list)
        {
            if (!list)
                std::abort();
            for (Dravik::GameServicesAchievement* achievement : *list)
                achievement->ToString();
        }));
    // All three variants must be set whatever the reply gave; one seed names variant0 alone.
    M::add_Reply10Event(M::LeaderboardEvent::Create(
        [](String*, Dravik::GameServicesLeaderboard* board)
        {
            if (!board || !board->Variant0 || !board->Variant1 || !board->Variant2)
                std::abort();
            board->ToString();
        }));
    M::add_Reply12Event(M::MetadataEvent::Create(
        [](Dravik::SavedGameMetadata* metadata)
        {
            if (!metadata)
                std::abort();
        }));
    // The flag and the game must agree: true with a null game aborts, and so does false with a
    // game.
    M::add_Reply17Event(M::SavedGameEvent::Create(
        [](String*, bool opened, Dravik::SavedGame* game)
        {
            if (opened != (game != nullptr))
                std::abort();
            if (game && (!game->Metadata || !game->Contents))
                std::abort();
        }));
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
    for (const char* text :
         {R"({"name": "Ada"})", R"({"error": "offline"})", R"({"achievementId": "a", "unlocked": true})",
          R"({"achievements": [{"achievementId": "a", "kind1": 2, "timeMs": 1500}, null]})",
          R"({"leaderboardId": "b", "leaderboard": {"variant0": {"flag": true, "value64": 5000000000}}})",
          R"({"savedGameName": "s", "opened": true, "metadata": {"player": {"name": "p"}}, "contents": {"data": "x"}})",
          R"({"savedGameName": "s", "deleted": false})", R"({"achievements": [1]})", "[]", "", "null"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    // The length is passed along, so zero bytes inside the input stay part of the text.
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // A handler that let the runtime's error out would end the program here.
    void (M::*const handlers[])(String*) = {&M::OnReply01, &M::OnReply02, &M::OnReply03, &M::OnReply04, &M::OnReply05,
                                            &M::OnReply06, &M::OnReply07, &M::OnReply08, &M::OnReply09, &M::OnReply10,
                                            &M::OnReply11, &M::OnReply12, &M::OnReply13, &M::OnReply14, &M::OnReply15,
                                            &M::OnReply16, &M::OnReply17, &M::OnReply18, &M::OnReply19, &M::OnReply20};
    // s_Plain is not reset between inputs, so only the difference counts: the first input takes it
    // from 0 to 3, the next from 3 to 6.
    const int before = s_Plain;
    for (auto handler : handlers)
        (s_Manager->*handler)(text);
    if (s_Plain != before + 3)
        std::abort();
    return 0;
}
