// The data text is a download: any bytes are read line by line into the
// fifteen recording tables (guards, versions, row ids, escapes, comments).
// A bad line is the reader's line error; nothing raises out of the load.
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <string>

using Quenmoor::DataTableRegistry;
using Quenmoor::GameDataManager;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("DataTextFuzz");
    }
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (const char* text : {
             "1;price;0;250\n2;text;hello\\nworld\n// a comment\n\n3;offer;{\"id\":4}\n",
             "10;price:1.2.0.0;a\r\n11;price:9.0.0.0;b\n12;price:x.y;c\n",
             "5;entry#{\"pass\":true};a\n6;entry#{\"valid\":false};b\n7;entry#{oops;c\n",
             "no separator\nx;unknown;1\n-4;tuning;;;\n",
         })
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The shipped data texts of the compiled content.
    for (const std::string& text : fuzzcontent::DataTexts())
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    GameDataManager::instance = zelkor::New<GameDataManager>();
    Quenmoor::GameDataTables::ResetForTests();
    auto* registry = zelkor::New<DataTableRegistry>();
    registry->dataText = System::String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    registry->LoadTextIntoTables();
    GameDataManager::ResetForTests();
    Quenmoor::GameDataTables::ResetForTests();
    return 0;
}
