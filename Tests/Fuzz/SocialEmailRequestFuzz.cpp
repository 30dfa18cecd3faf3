// The support mail's request carries player-written text and the save
// files' paths: any text given to the social plug-in is answered by one
// "OnEmailFailed" or one composer, never both, and an attachment outside the
// game's data never reaches the composer.
#include "Libraries/Plugins/iOS/DravikSocial/DravikSocial.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/Social/Social.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// A running total that is never reset; each input compares it with the value from before its own
// call.
int s_Failures = 0;
bool s_Ready = false;
std::string s_Root;
std::string s_Save;

void Setup()
{
    if (s_Ready)
        return;
    // Set before the work, so a temporary folder that could not be made is not tried again.
    s_Ready = true;
    // Static because the exit handler is a plain function pointer and its lambda can capture
    // nothing. It is constructed before the handler is registered, so it still exists when the
    // handler runs.
    static std::string s_Folder;
    // A writable array, since mkdtemp puts the chosen name in place of the X characters.
    char pattern[] = "/tmp/orvex-fuzz-social-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
    {
        s_Folder = made;
        s_Root = s_Folder + "/root";
        PlatformSetDataRoot(s_Root);
        std::filesystem::create_directories(s_Root + "/Documents");
        s_Save = s_Root + "/Documents/save.dat";
        std::ofstream(s_Save) << "{\"coins\":3}";
        // Placed beside the data root, so "/../outside.txt" in a seed names a file that exists: it
        // has to be refused for where it is, not for being absent.
        std::ofstream(s_Folder + "/outside.txt") << "not the game's";
        std::atexit(
            []
            {
                // With an error code, a failed removal at exit is ignored instead of thrown.
                std::error_code ignored;
                std::filesystem::remove_all(s_Folder, ignored);
            });
    }
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetReplySink([](const std::string&, const std::string& method, const std::string&)
                                { s_Failures += method == "OnEmailFailed" ? 1 : 0; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The seed texts contain s_Root and s_Save, so these must be filled first, even if no other
    // entry point has run.
    Setup();
    const std::string seeds[] = {
        "{\"SendTo\":\"help@example.invalid\",\"Subject\":\"Help\",\"Body\":\"It broke\\n\",\"Attachments\":[\"" +
            s_Save + "\"]}",
        "{\"SendTo\":\"a@b\",\"Attachments\":[\"" + s_Root + "/../outside.txt\",\"" + s_Root +
            "/Documents/save.dat\\u0000x\",\"relative.dat\"]}",
        "{\"Subject\":\"\\ud83d\\ude00\",\"Body\":null,\"Attachments\":[1,[],{}]}",
        "[\"SendTo\"]",
        "{}",
        "",
    };
    for (const std::string& seed : seeds)
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    // Everything from the first null byte on is dropped. The sized copy comes first because the
    // input has no terminator of its own.
    text = text.c_str(); // the bridge takes a C string
    social::Reset();
    // Sizes divisible by 7, the empty input among them, run without a mail account: 14 has none,
    // 15 has one.
    social::SetMailAccountConfigured(size % 7 != 0);
    const int before = s_Failures;
    social::TakeJournal();
    DravikSocial_SendEmail(text.c_str());
    const int failures = s_Failures - before;
    const std::optional<social::MailDraft> draft = social::OpenMailComposer();
    // A sum of 0 means the request went unanswered, and 2 that it was both refused and composed.
    if (failures + (draft ? 1 : 0) != 1)
        std::abort();
    // The save file is the one file Setup puts under the data root, so any other name in the draft
    // aborts.
    if (draft)
        for (const social::MailAttachment& attachment : draft->attachments)
            if (attachment.fileName != s_Save)
                std::abort();
    // The composer answers and goes; the next input starts from nothing.
    if (draft && !social::FinishMail(static_cast<int32_t>(size % 5)))
        std::abort();
    return 0;
}
