// Challengers' names and messages are written by players and come from the
// remote side: mutated challenges reach the controller through the layer's
// fake, the list message stays valid JSON, and the texts are shown as they
// came.
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/GameKit/GameKit.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using DravikPlugins::ScoreChallengeViewController;

std::string s_Last;

void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ScoreChallengeListFuzz");
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetReplySink([](const std::string&, const std::string& method, const std::string& argument)
                                { s_Last = method == "didReceiveGCChallenge" ? argument : s_Last; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

// Bytes: 8 of score, one board choice, then the name, a 0 byte and the message.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Setup();
    const auto add = [corpus](int64_t score, char board, const std::string& rest)
    {
        std::string bytes(reinterpret_cast<const char*>(&score), sizeof score);
        bytes += board;
        bytes += rest;
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
    };
    add(1200, 0, std::string("Ada\0beat me", 11));
    add(5000000000LL, 1, std::string("%s%n\"\\\0\"quoted\" %d", 17));
    add(INT64_MIN, 2, std::string(10000, 'x'));
    add(-1, 3, "");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size < 9)
        return 0;
    static const char* const boards[] = {"Quenmoor2HighScores", "Quenmoor2HighScoresNoResurrection",
                                         "Quenmoor2DistanceRun", "a\"b\\c"};
    gamekit::Challenge challenge;
    std::memcpy(&challenge.score.value, data, sizeof(int64_t));
    challenge.score.category = boards[data[8] % 4];
    const std::string rest(reinterpret_cast<const char*>(data) + 9, size - 9);
    const size_t cut = rest.find('\0');
    challenge.issuingPlayerID = rest.substr(0, cut);
    if (cut != std::string::npos)
        challenge.message = rest.substr(cut + 1);
    challenge.score.formattedValue = std::to_string(challenge.score.value);

    ScoreChallengeViewController::ResetForTests();
    ScoreChallengeViewController& controller = ScoreChallengeViewController::sharedViewController();
    s_Last.clear();
    gamekit::control::ReceiveChallenge(&challenge);
    gamekit::control::Reset(); // drops the player request
    if (!DravikPlugins::IsSupportedChallengeCategory(challenge))
        return s_Last.empty() ? 0 : (std::abort(), 0);
    // The message must read back as JSON with the whole score and the board.
    System::Object* parsed = Dravik::Json::Deserialize(System::String::New(s_Last));
    auto* message = zelkor::As<Dravik::JsonObject>(parsed);
    if (!message)
        std::abort();
    const std::string text = s_Last;
    if (text.find("\"score\":\"" + std::to_string(challenge.score.value) + "\"") == std::string::npos)
        std::abort();
    const std::string detail =
        DravikPlugins::ChallengeDetailText(controller.ChallengerName(challenge), challenge.score, challenge.message);
    if (challenge.message && detail.find(*challenge.message) == std::string::npos)
        std::abort();
    return 0;
}
