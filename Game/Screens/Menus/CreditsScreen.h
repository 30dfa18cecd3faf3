#pragma once
// CreditsScreen: the credits, a scrolling list built once, when the screen
// is loaded, from the shipped credits text: titled sections with one row
// per entry, then groups of plain rows. Showing it only scrolls back to the
// start. The text is content: a part of the wrong kind is skipped, and
// whatever is valid is still shown.
#include "Game/Screens/Menus/MenuScreenBase.h"

namespace Dravik
{
class JsonObject;
}

namespace Quenmoor
{

class UILabel;
class UIScroller;
class UITableLayout;

class CreditsScreen : public MenuScreenBase
{
    ZELKOR_CLASS(CreditsScreen, MenuScreenBase)

    // The content's contract: the text's resource path and its keys.
    static System::String* CreditsResourcePath() { return ZSTR("credits"); }
    static System::String* SectionsKey() { return ZSTR("sections"); }
    static System::String* TitleKey() { return ZSTR("title"); }
    static System::String* EntriesKey() { return ZSTR("entries"); }
    static System::String* TextKey() { return ZSTR("text"); }
    static System::String* GroupsKey() { return ZSTR("groups"); }
    static System::String* DefaultEntryText() { return ZSTR("-"); }
    static System::String* ScreenTitle() { return ZSTR("Credits"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* LogTag() { return ZSTR("CreditsScreen"); }

    void Ctor();

    void Build() override;
    // Showing: the base's, then the scroll back to the start.
    void Enter(Dravik::JsonObject* context) override;
    // The back key leaves as the back button does.
    void OnBack() override { LeaveCurrentScreen(); }

    // Builds the rows from the shipped text (nothing without it).
    void BuildList();
    // Builds the rows of one credits text; gives the rows made. An unreadable
    // text, or a part of the wrong kind, is logged once and left out.
    int32_t BuildFromText(System::String* text);

    zelkor::EngineRef<UIScroller> scroller;
    zelkor::EngineRef<UITableLayout> rowTable;
    zelkor::EngineRef<OrvexEngine::GameObject> sectionHeaderPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> groupHeaderPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> nameRowPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> entryRowPrefab;

private:
    // The row's label (null without row or label).
    UILabel* AddRow(OrvexEngine::GameObject* prefab);
    void BuildSections(Dravik::JsonObject* document, int32_t& skipped);
    void BuildGroups(Dravik::JsonObject* document, int32_t& skipped);
    int32_t rowsMade;
};

} // namespace Quenmoor
