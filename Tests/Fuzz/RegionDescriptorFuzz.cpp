// Region content descriptors come inside the downloaded data text: any JSON
// text is read as a region descriptor, compared with itself and a shipped
// one both ways, its zones asked whether they can be loaded and where they
// live, and written back; what is written reads back to the same text. No
// crash, no failure out of the reader.
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::RegionContentDescriptor;
using Quenmoor::ZoneContentDescriptor;
using System::String;

namespace
{

const char* const kShipped =
    R"({"regionName":"city@content","displayKey":"title_city","folder":"Regions/City","regionId":1,)"
    R"("loadMode":1,"order":0,"extra":"","flag":false,"version":"1.0.0.0",)"
    R"("zones":[{"prefix":"zone_","zoneName":"zone_harbour","folder":"Zones","key":1,)"
    R"("manifests":[{"version":"1.0.0.0","revision":2,"files":{"iOS":{"crc":7,"size":9}}}]},)"
    R"({"prefix":"zone_","zoneName":"zone_market","folder":"Zones","key":2}],)"
    R"("manifests":[{"version":"1.0.0.0","revision":1}],"name":"city","kind":1})";

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

void Examine(RegionContentDescriptor* descriptor, RegionContentDescriptor* shipped)
{
    descriptor->HasMoreContentThan(descriptor);
    descriptor->HasMoreContentThan(shipped);
    shipped->HasMoreContentThan(descriptor);
    descriptor->IsIncluded();
    descriptor->IsCompatible();
    descriptor->GetLocalPath();
    descriptor->SetSource(Dravik::RemoteDataKind::Remote, 0);
    descriptor->GetPrefabName();
    if (descriptor->Zones)
        for (int32_t i = 0; i < descriptor->Zones->get_Length(); ++i)
        {
            ZoneContentDescriptor* zone = (*descriptor->Zones)[i];
            if (!zone)
                std::abort(); // every slot is a zone
            zone->IsIncluded();
            zone->GetLocalPath();
            zone->GetPrefabName();
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("RegionDescriptorFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, zelkor::New<RegionContentDescriptor>(String::New(kShipped))->ToJson()->ToUtf8());
    Seed(corpus, zelkor::New<RegionContentDescriptor>(static_cast<Dravik::JsonObject*>(nullptr))->ToJson()->ToUtf8());
    for (const char* text :
         {"{}", R"({"loadMode":"Download","zones":[{"zoneName":"a","key":0},7,null,"z"]})",
          R"({"regionName":"../up","folder":"/abs","zones":[{"zoneName":"a/b","prefix":"..","key":-4}]})",
          R"({"manifests":"{\"count\":1,\"item0\":{\"version\":\"2.0\"}}","loadMode":9})"})
        Seed(corpus, text);
    // The catalogue rows' descriptors of the compiled content's data texts.
    for (const std::vector<std::string>& fields : fuzzcontent::DataTextRows())
        if (fields.size() > 2 && fields[1] == "entry")
            Seed(corpus, fields[2]);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    static zelkor::Handle<RegionContentDescriptor> s_Shipped(
        zelkor::New<RegionContentDescriptor>(String::New(kShipped)));
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* descriptor = zelkor::New<RegionContentDescriptor>(static_cast<Dravik::JsonObject*>(nullptr));
    if (!descriptor->LoadJson(text))
        return 0;
    Examine(descriptor, s_Shipped.Get());
    String* written = descriptor->ToJson();
    auto* again = zelkor::New<RegionContentDescriptor>(written);
    if (!String::Equals(written, again->ToJson()))
        std::abort();
    return 0;
}
