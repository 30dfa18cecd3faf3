// The score service's replies are outside data: each text goes to every
// reply handler of the binding. A list reply raises exactly one of its two
// events (the records found, or the failure with the parse-failure text);
// nothing raises past a handler.
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using Dravik::SocialScoreBinding;
using System::String;

namespace
{

// Counts raises of any subscribed event; set to zero before each handler that is checked.
int s_Raised = 0;

template <class... A> System::Delegate<void(A...)>* Count()
{
    // One template fits every event signature. The arguments are ignored, as only the number of
    // raises is checked.
    return System::Delegate<void(A...)>::Create([](A...) { ++s_Raised; });
}

void Subscribe()
{
    using B = SocialScoreBinding;
    using Dravik::SocialScoreList;
    // Success and failure of a reply feed the same counter, so either one gives 1, both give 2 and
    // neither gives 0. This must run just once per process: a second subscription would count each
    // raise twice.
    B::FriendsListReceivedEvent += Count<SocialScoreList<Dravik::SocialScorePlayerInfo*>*>();
    B::FriendsListFailedEvent += Count<String*>();
    B::LoadLeaderboardInfoSucceededEvent += Count<SocialScoreList<Dravik::SocialScoreLeaderboardInfo*>*>();
    B::LoadLeaderboardInfoFailedEvent += Count<String*>();
    B::RetrieveScoresSucceededEvent += Count<SocialScoreList<Dravik::SocialScoreScoreInfo*>*>();
    B::RetrieveScoresFailedEvent += Count<String*>();
    B::LoadAchievementsSucceededEvent += Count<SocialScoreList<Dravik::SocialScoreAchievementInfo*>*>();
    B::LoadAchievementsFailedEvent += Count<String*>();
    B::LoadAchievementDescriptionsSucceededEvent +=
        Count<SocialScoreList<Dravik::SocialScoreAchievementDescriptionInfo*>*>();
    B::LoadAchievementDescriptionsFailedEvent += Count<String*>();
    B::GetChallengesSucceededEvent += Count<SocialScoreList<Dravik::SocialScoreChallengeInfo*>*>();
    B::GetChallengesFailedEvent += Count<String*>();
    B::LoadPlayerPhotoSucceededEvent += Count<Dravik::SocialScorePlayerInfo*, String*>();
    B::LoadPlayerPhotoFailedEvent += Count<String*>();
}

using Handler = void (SocialScoreBinding::*)(String*);
// The replies that parse: each raises one of its two events.
const Handler kParsed[] = {
    &SocialScoreBinding::FriendsListReceived,
    &SocialScoreBinding::LoadLeaderboardInfoSucceeded,
    &SocialScoreBinding::RetrieveScoresSucceeded,
    &SocialScoreBinding::LoadAchievementsSucceeded,
    &SocialScoreBinding::LoadAchievementDescriptionsSucceeded,
    &SocialScoreBinding::GetChallengesSucceeded,
    &SocialScoreBinding::LoadPlayerPhotoSucceeded,
};
// These are only required not to throw. How many events they raise is not checked.
const Handler kOthers[] = {
    &SocialScoreBinding::LocalPlayerAuthenticateSuccess, &SocialScoreBinding::LocalPlayerAuthenticateFailed,
    &SocialScoreBinding::SendFriendsChallengeSucceeded,  &SocialScoreBinding::ReportScoreFailed,
    &SocialScoreBinding::LocalPlayerDidSelectChallenge,  &SocialScoreBinding::ResetAchievementsSucceeded,
};

void Fail(const char* what)
{
    // Printed before the abort, so that the log names the broken rule.
    std::fprintf(stderr, "SocialScoreRecordsFuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The order matters: internal calls and the runtime come first, since the delegates made by
    // Subscribe are objects of that runtime. The domain check avoids starting it twice.
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("SocialScoreRecordsFuzz");
    fakescene::Install();
    DravikPlugins::SetSystemLogEcho(false);
    Subscribe();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with the explicit size, so null bytes inside the input are passed on rather than
    // ending the text.
    String* text = String::New(std::string(reinterpret_cast<const char*>(data), size));
    SocialScoreBinding* binding = SocialScoreBinding::get_Instance();
    try
    {
        // Every handler gets the same text, whatever reply it was written as, so a friends list
        // also reaches the handlers for scores and photos.
        for (Handler handler : kParsed)
        {
            // Reset for each handler; otherwise the second one would already see the first one's
            // raise.
            s_Raised = 0;
            (binding->*handler)(text);
            if (s_Raised != 1)
                Fail("a reply raised other than one of its two events");
        }
        for (Handler handler : kOthers)
            (binding->*handler)(text);
    }
    catch (const zelkor::ScriptException&)
    {
        // Only script exceptions end up here. Fail aborts rather than throws, so its call inside
        // the try block cannot be caught by this handler.
        Fail("a reply handler raised");
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    // What the plug-in writes.
    gamekit::Score score;
    // 1099511627776, too large for 32 bits, so the value has to survive as a 64-bit number.
    score.value = int64_t(1) << 40;
    score.playerID = "G:1";
    gamekit::Challenge challenge;
    // The score is filled in before this assignment, so the challenge carries its value and player
    // ID.
    challenge.score = score;
    challenge.message = "beat me";
    gamekit::Achievement achievement;
    achievement.identifier = "a";
    achievement.percentComplete = 99.9;
    gamekit::Player player;
    player.playerID = "G:2";
    // The same record twice, which gives a list with more than one item.
    add(DravikPlugins::WriteRecordList(DravikPlugins::kScoreList,
                                       {DravikPlugins::WriteScoreInfo(score), DravikPlugins::WriteScoreInfo(score)}));
    add(DravikPlugins::WriteRecordList(DravikPlugins::kChallengeList,
                                       {DravikPlugins::WriteScoreChallengeInfo(challenge)}));
    add(DravikPlugins::WriteRecordList(DravikPlugins::kAchievementList,
                                       {DravikPlugins::WriteAchievementInfo(achievement)}));
    // A record inside a list is itself JSON text held in a string, hence the extra layer of
    // escaping around PlayerID.
    add("{\"Count\":1,\"Friend0\":\"" + std::string("{\\\"PlayerID\\\":\\\"G:2\\\"}") + "\",\"FriendIMG0\":\"\"}");
    add("{\"Player\":\"{\\\"PlayerID\\\":\\\"G:1\\\"}\",\"PhotoFilename\":\"/d/G:1.jpg\"}");
    // A single player record with no list around it, which the list handlers receive as well.
    add(DravikPlugins::WritePlayerInfo(player));
    // Wrong kinds, a huge count, missing items and deep nesting.
    add("{\"Count\":\"3\",\"Score0\":{},\"Achievement0\":7,\"Challenge0\":\"[1]\"}");
    // The count is the largest 32-bit signed integer while only item 5 exists. A loop running to
    // the stated count would look for some two billion missing items.
    add("{\"Count\":2147483647,\"Score5\":\"{\\\"Value\\\":1.5,\\\"Rank\\\":true,\\\"Date\\\":1e300}\"}");
    // Items 0 and 1 are missing. The texts of Challenge2 and Score each parse, but the Player
    // inside is a lone opening brace, so the failure shows up only at the innermost level.
    add("{\"Count\":3,\"Challenge2\":\"{\\\"Score\\\":\\\"{\\\\\\\"Player\\\\\\\":\\\\\\\"{\\\\\\\"}\\\"}\"}");
    // The brackets balance, so it is the depth of 600 that is tried here and not the syntax.
    add(std::string(600, '[') + std::string(600, ']'));
    add("");
    add("null");
}
