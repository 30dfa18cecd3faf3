// The networks' answers (fills, failure codes, reward records) are outside
// data: mutated answers driven through the clients' controls reach the
// plug-ins, which post a notification for each (a failure with its code),
// never crash and never post an empty payload.
#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

// Held by the reply sink while it counts a post.
std::mutex s_Mutex;
// Posts seen since the current input began; the end of each run puts it back to zero.
int s_Posts = 0;

void Setup()
{
    // Both the initializer and each input call Setup; the flag makes the later calls return at
    // once, so the sink is installed a single time.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetReplySink(
        [](const std::string&, const std::string&, const std::string& argument)
        {
            // An empty payload fails at the post itself, before it is counted.
            if (argument.empty())
                std::abort();
            std::lock_guard<std::mutex> lock(s_Mutex);
            ++s_Posts;
        });
}

// Reads four bytes in the host's byte order; memcpy is used because the offset need not be
// aligned. A word that does not fit whole reads as 0: with six bytes of input, the word at 4 is 0
// although two bytes are there.
int32_t Word(const uint8_t* data, size_t size, size_t at)
{
    int32_t value = 0;
    if (at + sizeof value <= size)
        std::memcpy(&value, data + at, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    // The length is given because the literal holds zero bytes. This seed is code 6, amount 10 and
    // the text Start, so bits 1 and 2 of the code are set and bits 0 and 3 are clear.
    add(std::string("\x06\0\0\0\x0a\0\0\0Start", 13));
    add(std::string("\xff\xff\xff\xff\x00\0\0\0zone", 12));
    add(std::string("\x08\0\0\0\x03\0\0\0", 8) + DravikPlugins::JoinPluginList({"a", "b"}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    namespace cp = adclients::crosspromo;
    namespace vz = adclients::videozones;
    namespace va = adclients::videoadverts;
    const int32_t code = Word(data, size, 0);
    const int32_t amount = Word(data, size, 4);
    std::string text = size > 8 ? std::string(reinterpret_cast<const char*>(data) + 8, size - 8) : std::string();
    // The bridges stop at the first zero byte while the control calls take the whole string;
    // without this the two would name different places.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());

    DravikCrossPromo_Init("app", "sig", true);
    for (cp::Kind kind : {cp::Kind::Interstitial, cp::Kind::MoreApps, cp::Kind::RewardedVideo, cp::Kind::InPlay})
    {
        // Two answers wait for each kind. With code -7 and amount 3 they are {-1, true} and then
        // {-7, false}.
        cp::control::QueueAnswer(kind, {code < 0 ? -1 : code, (amount & 1) != 0});
        cp::control::QueueAnswer(kind, {code, false});
    }
    DravikCrossPromo_CacheInterstitial(text.c_str());
    DravikCrossPromo_CacheMoreApps(text.c_str());
    DravikCrossPromo_CacheRewardedVideo(text.c_str());
    cp::control::ReleaseHeld();
    DravikCrossPromo_ShowRewardedVideo(text.c_str());
    cp::control::FailClick(text, code);
    cp::control::Complete(text, amount);
    cp::control::Close(cp::Kind::RewardedVideo, text);

    VideoZones_ConfigureWithAppID("app", text.c_str(), 1);
    for (const std::string& zone : DravikPlugins::SplitPluginList(text))
    {
        if (zone.empty())
            continue; // zone names are the game's own, never empty
        // Queued before the fetch that uses it. Bit 0 of the code picks between an answer carrying
        // the text and an empty one.
        vz::control::QueueAnswer(zone, {(code & 1) ? text : std::string()});
        VideoZones_FetchVideoAdForZone(zone.c_str());
        VideoZones_PlayVideoForZone(zone.c_str());
        vz::control::Open(zone);
        vz::control::GrantReward(zone, (code & 2) != 0, text, amount);
        vz::control::Close(zone);
    }

    DravikVideoAdverts_Init("app");
    // Must come before the display call, since it acts on the next play.
    if (code & 4)
        va::control::FailNextPlay(text);
    DravikVideoAdverts_DisplayAdvert();
    va::control::FinishWithInformation(amount, (code & 8) != 0);
    va::control::CloseProductSheet();

    // The count is shared by all three plug-ins, so this fails only when the whole run posted
    // nothing.
    if (s_Posts == 0)
        std::abort(); // every network answered something
    s_Posts = 0;
    // Clients and plug-ins are both reset so that an input behaves the same alone as after others.
    adclients::Reset();
    DravikPlugins::ResetCrossPromoForTests();
    DravikPlugins::ResetVideoZonesForTests();
    DravikPlugins::ResetVideoAdvertsForTests();
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
