// The numbered error messages are a shipped text: any text is read as the
// table, and every code it holds is shown with and without an argument. No
// crash, no failure out of the reading or the text of a popup, and every
// popup text carries its code.
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <sstream>
#include <string>

using Quenmoor::ErrorPopup;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

void ShowsItsCode(int32_t code, String* text)
{
    if (!text || text->ToUtf8().find(std::to_string(code)) == std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ErrorTableFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The shipped table's form.
    Seed(corpus, "1001|The downloaded data could not be saved.\n2107|Not on the device yet.\\nConnect to download it.\n"
                 "2108|{0} is not available yet.\n5001|No internet connection.\n");
    for (const char* text : {"5001|a\n5001|b\n\n1|c", "1|a|b\r2|{0}\r\n3|{1} {0,-5:x}\n", " -7 |x\\ny\n+8|{{}}\n",
                             "99999999999|big\n|\n||\n{0}|{0}"})
        Seed(corpus, text);
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("error_messages"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    ErrorPopup::ResetForTests();
    const std::string input(reinterpret_cast<const char*>(data), size);
    ErrorPopup::ReadMessages(String::New(input));
    // The codes a line may hold: each line's first piece, tried as a code.
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);)
    {
        const int32_t code = std::atoi(line.c_str());
        ShowsItsCode(code, ErrorPopup::TextForCode(code, nullptr, false));
        ShowsItsCode(code, ErrorPopup::TextForCode(code, String::New("argument"), true));
        ShowsItsCode(code, ErrorPopup::TextForCode(code, nullptr, true));
    }
    return 0;
}
