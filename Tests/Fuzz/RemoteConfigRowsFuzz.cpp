// Any bytes as what the configuration download may leave behind: the first
// line is a refresh stamp text, every further line a deferred row of fields
// split at '|', the odd lines for the inventory and the even ones for the
// event downloader. The stamp parses or is refused, the inventory's rows are
// applied and it is handed only rows of three fields, the downloader reads
// (or refuses) the request JSON of each of its rows; each field also goes
// through the line-feed unescaping.
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using Quenmoor::RemoteConfig;

namespace
{

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("RemoteConfigRowsFuzz");
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string stamp = RemoteConfig::StampText(System::DateTime::Make(2026, 3, 2, 13, 0, 0))->ToUtf8();
    for (const std::string& text :
         {stamp + "\ngive|7|2\nevents|1|{\"id\":3,\"minVersion\":2,\"end\":4102444800,\"content\":[7]}"
                  "\nevent|3|{\"on\":true}\na|b\nx|y|z|w\n\n|||",
          std::string("9223372036854775807\nline\\nbreak|b|c"), std::string("-\n|\n||"),
          std::string("12abc\n\\n\\n|\\|\\n")})
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::vector<std::string> lines = Split(std::string(reinterpret_cast<const char*>(data), size), '\n');
    System::DateTime stamp;
    RemoteConfig::ParseStamp(System::String::New(lines[0].c_str()), stamp);

    auto* config = zelkor::New<RemoteConfig>();
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> fields = Split(lines[i], '|');
        auto* row = Quenmoor::ConfigRow::New(static_cast<int32_t>(fields.size()));
        for (size_t f = 0; f < fields.size(); ++f)
        {
            row->Data()[f] = System::String::New(fields[f].c_str());
            RemoteConfig::UnescapeNewlines(row->Data()[f]);
        }
        (i % 2 ? config->configData->deferredRowsA : config->configData->deferredRowsB)->Add(row);
    }
    Quenmoor::CommandRowRegistry::instance = zelkor::New<Quenmoor::CommandRowRegistry>();
    Quenmoor::RemoteConfigJournal().Clear();
    config->ApplyDeferredRowsA();
    // What ApplyDeferredRowsB hands the registry's downloader, which a
    // harness without a scene has not.
    auto* downloader = zelkor::New<Quenmoor::EventDownloader>();
    for (Quenmoor::ConfigRow* row : *config->configData->deferredRowsB)
        downloader->OnConfigurationRow(row);
    for (const std::string& line : Quenmoor::RemoteConfigJournal().Entries())
        if (std::count(line.begin(), line.end(), '|') != RemoteConfig::kDeferredRowFields - 1)
            std::abort();
    Quenmoor::RemoteConfigJournal().Clear();
    return 0;
}
