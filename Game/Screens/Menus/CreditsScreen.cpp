/*
 * Turns a JSON text into the rows of a table. BuildList loads the text; BuildFromText parses it,
 * adds the sections, then the groups, and asks for the layout at the end. Both builders make rows
 * through AddRow, which counts them in rowsMade, and add unusable parts to one shared skipped
 * count. That count is logged as a single line, so a bad part costs its own rows and not the rest
 * of the list.
 */
#include "Game/Screens/Menus/CreditsScreen.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CreditsScreen, "", "CreditsScreen", "Game")
{
    using Quenmoor::CreditsScreen;
    ZELKOR_FIELD(scroller, Public);
    ZELKOR_FIELD(rowTable, Public);
    ZELKOR_FIELD(sectionHeaderPrefab, Public);
    ZELKOR_FIELD(groupHeaderPrefab, Public);
    ZELKOR_FIELD(nameRowPrefab, Public);
    ZELKOR_FIELD(entryRowPrefab, Public);
    ZELKOR_FIELD(rowsMade, Private).NotSerialized();
    ZELKOR_METHOD(BuildList);
    ZELKOR_METHOD(BuildFromText);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using OrvexEngine::GameObject;
using System::String;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Any text reads: one that does not parse is no document.
System::Object* ParseOrNull(String* text)
{
    // A parse failure becomes null, so the caller's one check covers both broken text and JSON
    // that is not an object.
    try
    {
        return Dravik::Json::Deserialize(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}
} // namespace

void CreditsScreen::Ctor()
{
    // The base sets its own defaults: this screen's come after.
    MenuScreenBase::Ctor();
    headerPrefabPath = HeaderPrefabPath();
    screenTitle = ScreenTitle();
}

void CreditsScreen::Build()
{
    // Cleared before the base's Build, which thus already runs with it false.
    offerModeChoice = false;
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    // Rows are made here and not in Enter, so showing the screen again adds none.
    BuildList();
}

void CreditsScreen::Enter(JsonObject* context)
{
    MenuScreenBase::Enter(context);
    if (scroller)
        scroller->ResetPosition();
}

void CreditsScreen::BuildList()
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(CreditsResourcePath()));
    // The cast gives null for a resource that is not a text asset, so this check covers that case
    // as well as a missing one.
    if (!Live(asset))
        return;
    BuildFromText(asset->get_text());
}

// For example, one section with a title and the entries [{"text":"A"}, 5], plus the groups [["B"],
// 7], makes four rows: section header, A, group header, B. The 5 and the 7 are skipped, so the log
// line reports 2 and the result is 4, given that the table and prefabs are set.
int32_t CreditsScreen::BuildFromText(String* text)
{
    rowsMade = 0;
    auto* document = zelkor::As<JsonObject>(ParseOrNull(text));
    if (!document)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The credits text is no JSON object"));
        return 0;
    }
    int32_t skipped = 0;
    BuildSections(document, skipped);
    BuildGroups(document, skipped);
    if (skipped > 0)
        Dravik::DravikLog::LogError(LogTag(), ZSTR("{0} parts of the credits text are of the wrong kind"), skipped);
    // Set after both builders, so one request covers all the new rows.
    if (rowTable)
        rowTable->set_layoutNow(true);
    return rowsMade;
}

UILabel* CreditsScreen::AddRow(GameObject* prefab)
{
    if (!rowTable || !Live(prefab))
        return nullptr;
    GameObject* row = UITools::AddChild(rowTable->get_gameObject(), prefab);
    if (!Live(row))
        return nullptr;
    // Counted as soon as the object exists: a row without a label still counts, though the caller
    // gets null and sets no text.
    ++rowsMade;
    return row->GetComponent<UILabel>();
}

void CreditsScreen::BuildSections(JsonObject* document, int32_t& skipped)
{
    JsonList* sections = nullptr;
    // A false result is handled as an absent key and is no error; true with a null list is handled
    // as a value of the wrong kind and counts as one skipped part.
    if (!JsonDict::TryGetList(document, SectionsKey(), sections))
        return;
    if (!sections)
    {
        ++skipped;
        return;
    }
    for (System::Object* element : *sections)
    {
        auto* section = zelkor::As<JsonObject>(element);
        if (!section)
        {
            ++skipped;
            continue;
        }
        String* title = JsonDict::GetString(section, TitleKey());
        // ToUpper needs a string, so a missing title is passed on as null; the section still gets
        // its header row.
        if (UILabel* label = AddRow(sectionHeaderPrefab.Get()))
            label->set_text(title ? title->ToUpper() : nullptr);
        JsonList* entries = nullptr;
        if (!JsonDict::TryGetList(section, EntriesKey(), entries))
            continue;
        if (!entries)
        {
            ++skipped;
            continue;
        }
        for (System::Object* item : *entries)
        {
            auto* entry = zelkor::As<JsonObject>(item);
            if (!entry)
            {
                ++skipped;
                continue;
            }
            // An entry object without the text key still makes a row, showing "-".
            if (UILabel* label = AddRow(entryRowPrefab.Get()))
                label->set_text(JsonDict::GetString(entry, TextKey(), DefaultEntryText()));
        }
    }
}

void CreditsScreen::BuildGroups(JsonObject* document, int32_t& skipped)
{
    JsonList* groups = nullptr;
    if (!JsonDict::TryGetList(document, GroupsKey(), groups))
        return;
    if (!groups)
    {
        ++skipped;
        return;
    }
    for (System::Object* element : *groups)
    {
        auto* group = zelkor::As<JsonList>(element);
        if (!group)
        {
            ++skipped;
            continue;
        }
        // No text is set on this row, so it shows what its prefab holds. An empty group gets one
        // too.
        AddRow(groupHeaderPrefab.Get());
        for (System::Object* item : *group)
        {
            // Names are bare strings, unlike the entries of a section, which are objects; a number
            // or a null here is skipped and counted.
            auto* name = zelkor::As<String>(item);
            if (!name)
            {
                ++skipped;
                continue;
            }
            if (UILabel* label = AddRow(nameRowPrefab.Get()))
                label->set_text(name);
        }
    }
}

} // namespace Quenmoor
