// Data tables come from servers: a text either reads as a table or raises
// one of the runtime's failures, the manifests text inside it reads as a
// list or null, a revision is selected for any application version, and the
// folder built from the table's name and revision either passes the safe-path
// check and stays below its root, or is refused.
#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzztable
{

class FuzzTable final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(FuzzTable, Dravik::RemoteDataTable)

    void Ctor() { RemoteDataTable::Ctor(); }
    System::String* GetTypeFolder() override { return ZSTR("packs"); }
    int32_t GetFormatVersion() override { return 3; }
    Dravik::VersionNumber* GetMinimumVersion() override { return zelkor::New<Dravik::VersionNumber>(ZSTR("1.0")); }
};

} // namespace fuzztable

ZELKOR_REGISTER_CLASS(fuzztable::FuzzTable, "Fuzz", "FuzzTable", "Fuzz") {}

using Dravik::ContentManifest;
using Dravik::RemoteDataTable;
using fuzztable::FuzzTable;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("RemoteDataTableFuzz");
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto add = [corpus](String* text)
    {
        const std::string utf8 = text->ToUtf8();
        OrvexFuzzAddSeed(corpus, utf8.data(), utf8.size());
    };
    // Tables written by the table's own writer.
    auto* table = zelkor::New<FuzzTable>();
    table->name = ZSTR("forest");
    add(Dravik::Json::Serialize(table->ToDictionary(), false));
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* manifest = zelkor::New<ContentManifest>();
        manifest->revision = i + 1;
        manifest->variant = i == 2 ? 1 : -1;
        manifest->version = zelkor::New<Dravik::VersionNumber>(String::New(std::to_string(i + 1) + ".2"));
        auto* record = manifest->CreateFileRecord();
        record->crc = 0xC0FFEE00u + static_cast<uint32_t>(i);
        record->size = 1000 * (i + 1);
        manifest->files->set_Item(ZSTR("iOS"), record);
        table->manifests->Add(manifest);
    }
    add(Dravik::Json::Serialize(table->ToDictionary(), false));
    add(RemoteDataTable::ManifestsToJson(table->manifests));
    add(ZSTR("{\"name\":\"../up\",\"kind\":0,\"manifests\":\"{\\\"count\\\":-1}\"}"));
    add(ZSTR("{\"name\":\"a/b\",\"manifests\":\"{\\\"count\\\":2,\\\"item0\\\":{},\\\"item1\\\":3}\"}"));
}

namespace
{

template <class F> bool RaisesOnlyScriptFailures(F&& call)
{
    try
    {
        call();
        return true;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
    catch (...)
    {
        std::abort();
    }
}

// Whether a relative path joined under a root stays below it.
bool StaysBelowRoot(String* relative)
{
    const std::filesystem::path joined = std::filesystem::path("/root/cache") / relative->ToUtf8();
    const std::string normal = joined.lexically_normal().string();
    return normal.rfind("/root/cache/", 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));

    // The manifests text alone.
    auto* probe = zelkor::New<FuzzTable>();
    RaisesOnlyScriptFailures([&] { probe->ManifestsFromJson(text); });

    auto* table = zelkor::New<FuzzTable>();
    Dravik::JsonObject* dictionary = nullptr;
    if (!RaisesOnlyScriptFailures([&]
                                  { dictionary = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(text)); }) ||
        !dictionary)
        return 0;
    if (!RaisesOnlyScriptFailures([&] { table->FromDictionary(dictionary); }))
        return 0;
    for (const char* app : {"0.1", "1.0", "2.5.1", "999.0"})
        for (int32_t variant : {-1, 0, 1})
            RaisesOnlyScriptFailures(
                [&] { table->SelectRevision(zelkor::New<Dravik::VersionNumber>(String::New(app)), variant); });

    // A folder from server text is either refused or inside its root.
    String* relative = nullptr;
    if (RaisesOnlyScriptFailures(
            [&] { relative = System::IO::Path::Combine(ZSTR("iOS/Orvex5"), table->GetFolderPath()); }) &&
        Dravik::PathUtil::IsSafeRelativePath(relative, true) && !StaysBelowRoot(relative))
        std::abort();

    // What was read writes a text that reads back to the same manifests.
    if (table->manifests)
    {
        String* written = Dravik::Json::Serialize(table->ToDictionary(), false);
        auto* again = zelkor::New<FuzzTable>();
        if (!RaisesOnlyScriptFailures([&] { again->FromDictionary(Dravik::Json::DeserializeDictionary(written)); }))
            std::abort();
        if (table->manifests->get_Count() > 0 &&
            (!again->manifests || again->manifests->get_Count() != table->manifests->get_Count()))
            std::abort();
    }
    (void)DravikPlugins::TakeSystemLogEntries();
    return 0;
}
