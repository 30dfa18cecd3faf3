// The credits text ships as content: whatever its bytes, the credits screen
// builds its list without a crash or a failure out of the build, and makes
// no more rows than the text has list elements (a row per section, entry,
// group and name at most). The seeds are credits texts the game's JSON
// writer makes.
#include "Game/GameRegistration.h"
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using OrvexEngine::GameObject;
using Quenmoor::CreditsScreen;
using System::String;

namespace
{

// The input is read twice: once here, to count its list elements, and once by the credits screen,
// which builds its rows from the same text. The count limits how many rows the screen may report,
// and the reported number must also equal the children really found under the table. Seeds are
// built as JSON objects and serialized, and the compiled content's credits texts are added to
// them.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every element of every list in the value, at any depth.
int64_t ListElements(System::Object* value)
{
    // Each element counts as one plus whatever lists it contains; an object adds nothing itself,
    // only the lists in its members, and plain values count zero. For {"a":[["Kim","Lou"],[]]} the
    // outer list gives 2 and the first inner list 2 more, so the result is 4.
    int64_t count = 0;
    if (auto* list = zelkor::As<JsonList>(value))
        for (System::Object* element : *list)
            count += 1 + ListElements(element);
    else if (auto* dictionary = zelkor::As<JsonObject>(value))
        for (const auto& member : *dictionary)
            count += ListElements(member.Value);
    return count;
}

// The prefab is made without a parent, so it never adds to the row table's child count.
GameObject* RowPrefab(const char* name)
{
    GameObject* prefab = fakehierarchy::Make(name);
    prefab->AddComponent<Quenmoor::UILabel>();
    return prefab;
}

void Run(const uint8_t* data, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    int64_t bound = 0;
    try
    {
        // Only this decoding may raise. BuildFromText is called outside the try block, so an
        // exception leaving it ends the run as a finding, even for text that is not JSON.
        bound = ListElements(Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        bound = 0; // not JSON: nothing may be built
    }
    GameObject* object = fakehierarchy::Make("Credits");
    auto* screen = object->AddComponent<CreditsScreen>();
    // The table and all four prefabs are assigned before the build, which gets nothing but the
    // text as its argument.
    screen->rowTable = fakehierarchy::Make("Rows", object)->AddComponent<Quenmoor::UITableLayout>();
    screen->sectionHeaderPrefab = RowPrefab("Section");
    screen->entryRowPrefab = RowPrefab("Entry");
    screen->groupHeaderPrefab = RowPrefab("Group");
    screen->nameRowPrefab = RowPrefab("Name");
    const int32_t rows = screen->BuildFromText(text);
    // With a bound of 0, as for text that is not JSON, this demands exactly zero rows.
    Check(rows >= 0 && rows <= bound);
    // The table starts without children, so this catches a row that was made but not counted, or
    // counted but never attached.
    Check(rows == screen->rowTable->get_transform()->get_childCount());
}

// A null title leaves the title key out, and a null entry still adds a row object, but one without
// text. Both shapes exercise missing members without breaking the JSON.
JsonObject* Section(const char* title, std::initializer_list<const char*> entries)
{
    auto* section = JsonObject::New();
    if (title)
        section->Add(CreditsScreen::TitleKey(), String::New(title));
    auto* list = JsonList::New();
    for (const char* entry : entries)
    {
        auto* row = JsonObject::New();
        if (entry)
            row->Add(CreditsScreen::TextKey(), String::New(entry));
        list->Add(row);
    }
    section->Add(CreditsScreen::EntriesKey(), list);
    return section;
}

void Seed(OrvexFuzzCorpus* corpus, System::Object* document)
{
    const std::string text = Json::Serialize(document, false)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("CreditsFuzz");
    // The world is installed once here; Run only resets it between inputs.
    gameworld::Install();
    gameworld::Reset();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The bound for this document is 9: two sections, three entries, two groups and two names. The
    // second group is empty, so a group without names is covered too.
    auto* full = JsonObject::New();
    auto* sections = JsonList::New();
    sections->Add(Section("Design", {"Ann", nullptr}));
    sections->Add(Section(nullptr, {"Bo"}));
    full->Add(CreditsScreen::SectionsKey(), sections);
    auto* groups = JsonList::New();
    auto* group = JsonList::New();
    group->Add(String::New("Kim"));
    group->Add(String::New("Lou"));
    groups->Add(group);
    groups->Add(JsonList::New());
    full->Add(CreditsScreen::GroupsKey(), groups);
    Seed(corpus, full);

    auto* groupsOnly = JsonObject::New();
    // Both documents share the same groups list, so it must not be changed between the two Seed
    // calls.
    groupsOnly->Add(CreditsScreen::GroupsKey(), groups);
    Seed(corpus, groupsOnly);

    // Parts of the wrong kind beside valid ones.
    auto* mixed = JsonObject::New();
    auto* odd = JsonList::New();
    odd->Add(Section("Art", {"Cy"}));
    odd->Add(String::New("not a section"));
    mixed->Add(CreditsScreen::SectionsKey(), odd);
    auto* oddGroups = JsonList::New();
    auto* oddGroup = JsonList::New();
    oddGroup->Add(String::New("Max"));
    // An object stands where a name is expected, next to a valid name in the same group.
    oddGroup->Add(JsonObject::New());
    oddGroups->Add(oddGroup);
    oddGroups->Add(String::New("not a group"));
    mixed->Add(CreditsScreen::GroupsKey(), oddGroups);
    Seed(corpus, mixed);
    // Here the root itself is a list, so there are no section or group keys to look up.
    Seed(corpus, JsonList::New());
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("credits"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
