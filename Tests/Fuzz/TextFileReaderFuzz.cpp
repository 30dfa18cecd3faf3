// Any bytes through the kit's text reader as lines, as key = value lines and
// as comma-separated rows, then into the string table as its main file, with
// merging on and off. No crash, no failure out of the readers; every key the
// table holds afterwards gives a text.
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/TextFileReader.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>
#include <vector>

using Quenmoor::Localization;
using Quenmoor::TextFileReader;

namespace
{
void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

System::Array<uint8_t>* Bytes(const uint8_t* data, size_t size)
{
    auto* bytes = System::Array<uint8_t>::New(int32_t(size));
    for (size_t i = 0; i < size; ++i)
        (*bytes)[int32_t(i)] = data[i];
    return bytes;
}

// A table in a known language, loaded without the preferences.
void FreshTable()
{
    Localization::ResetForTests();
    Localization::isLoaded = true;
    Localization::currentLanguage = ZSTR("English");
}

void CheckEveryKey()
{
    Localization::Table* table = Localization::table;
    if (!table || !Localization::languages)
        return;
    std::vector<System::String*> keys;
    for (const auto& entry : *table)
        keys.push_back(entry.Key);
    for (System::String* key : keys)
        if (!Localization::Get(key))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Warnings go through the engine's log call.
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("TextFileReaderFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (const char* text : {"KEY,English,French\nhello,Hello,Bonjour\nbye,Bye,\ntap Mobile,Touch,\"\"\n",
                             "\xEF\xBB\xBFKEY,English\n\"quoted, key\",\"a \"\"b\"\" c\"\n\"open\nline\",x\n",
                             "KEY,English,German\nrow,one,two,three,four\nshort\n,skipped\n\"unclosed,row\n",
                             "// comment\nname = Quen\nkey = a=b\n=x\ny=\nlines = one\\ntwo\n", "one\r\n\r\ntwo\r\n",
                             "KEY\nonly,header\n", "\xFF\xFE\x80,\xC3\x28\nk,\xE2\x82\n"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    System::Array<uint8_t>* bytes = Bytes(data, size);

    TextFileReader* lines = zelkor::New<TextFileReader>(bytes);
    for (int guard = 0; lines->ReadLine(size % 2 == 0) && guard <= int(size) + 1; ++guard)
    {
    }
    if (!zelkor::New<TextFileReader>(bytes)->ReadKeyValues())
        std::abort();
    TextFileReader* rows = zelkor::New<TextFileReader>(bytes);
    for (int guard = 0; rows->ReadCsvRow() && guard <= int(size) + 1; ++guard)
    {
    }

    for (bool merge : {false, true})
    {
        FreshTable();
        static const std::string base = "KEY,English,French\nbase,Base,Socle\n";
        Localization::LoadCsv(Bytes(reinterpret_cast<const uint8_t*>(base.data()), base.size()), false);
        Localization::LoadCsv(bytes, merge);
        CheckEveryKey();
    }
    Localization::ResetForTests();
    return 0;
}
