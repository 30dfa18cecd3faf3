#pragma once
// The objective lists: the completed list adds one row per objective the
// player completes (rows already listed stay), the active panel shows up
// to three objectives in progress with their bars, and the cards panel the
// current objective entries in three cells. Each is a plain object its
// screen or page embeds and drives from its open and refresh hooks; the two
// objective screens are attachable screens the pause panels host.
#include "Game/Screens/Menus/MenuPages.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ChallengeInfo;
class UIGridLayout;
class UIScroller;

class ObjectiveRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ObjectiveRow, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UILabel> detailLabel;
    zelkor::EngineRef<UIElement> doneMark;
    zelkor::EngineRef<UIFillBar> progressBar;
};

class CompletedObjectiveList final : public System::Object
{
    ZELKOR_CLASS(CompletedObjectiveList, System::Object)

    void Ctor();
    void Load();
    void Bind();
    void Populate();
    static System::Collections::IEnumerator* RepositionLater(CompletedObjectiveList* self);
    static System::String* RowPrefabPath() { return ZSTR("UI/Objectives/ObjectiveRow"); }

    zelkor::EngineRef<OrvexEngine::GameObject> parent;
    System::String* prefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    System::Collections::Generic::Dictionary<System::String*, ChallengeInfo*>* shownRows;
    zelkor::EngineRef<UIGridLayout> grid;
    zelkor::EngineRef<UIScroller> scrollView;
};

class ActiveObjectivesPanel final : public System::Object
{
    ZELKOR_CLASS(ActiveObjectivesPanel, System::Object)

    static constexpr int32_t kRowCount = 3;

    void Ctor();
    void Build(bool best);
    void Refresh();

    zelkor::EngineRef<OrvexEngine::GameObject> parent;
    zelkor::EngineRef<OrvexEngine::GameObject> emptyNotice;
    System::String* prefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    System::Array<ObjectiveRow*>* rows;
    bool showBest;
};

class CompletedObjectivesScreen : public ObjectivePanelBase
{
    ZELKOR_CLASS(CompletedObjectivesScreen, ObjectivePanelBase)

    void Ctor();
    void OpenPanel() override;
    void RefreshPanel() override;
    void StartReposition();

    CompletedObjectiveList* list;
};

class ActiveObjectivesScreen : public ObjectivePanelBase
{
    ZELKOR_CLASS(ActiveObjectivesScreen, ObjectivePanelBase)

    void Ctor();
    void OpenPanel() override;
    void RefreshPanel() override;

    ActiveObjectivesPanel* panel;
};

class ObjectiveCardsPanel final : public System::Object
{
    ZELKOR_CLASS(ObjectiveCardsPanel, System::Object)

    static constexpr int32_t kCellCount = 3;

    void Ctor();
    void Load(bool best);
    void Build();
    void Refresh();
    void Refresh(int32_t ignored) { (void)ignored, Refresh(); }
    static System::String* CellPrefabPath() { return ZSTR("UI/Objectives/ObjectiveCell"); }

    zelkor::EngineRef<OrvexEngine::GameObject> cellParent;
    zelkor::EngineRef<OrvexEngine::GameObject> emptyObject;
    System::String* spriteNameA;
    System::String* spriteNameB;
    System::Collections::Generic::List<ObjectiveCell*>* cells;
    System::String* cellPrefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> cellPrefab;
    bool showBest;
};

class ObjectiveCardsPage : public MenuPage
{
    ZELKOR_CLASS(ObjectiveCardsPage, MenuPage)

    void Ctor();
    void OnPageEnabled() override;
    void Refresh() override;

    ObjectiveCardsPanel* objectives;
};

} // namespace Quenmoor
