#pragma once
// DailyObjectivePanel: the card area (the current objective with its bar,
// or the daily bonus panel when no objective is open), the row of four
// daily bonus day slots and the streak footer, built from prefabs under
// parents set in the scene. DailyObjectivePage is the menu page that holds
// one; its refresh also drops every queued screen prompt.
#include "Game/Screens/Menus/MenuPages.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class ChallengeInfo;

class DailyDaySlot : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DailyDaySlot, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<OrvexEngine::GameObject> checkObject;
    zelkor::EngineRef<UIAtlasSprite> rewardIcon;
    zelkor::EngineRef<UIAtlasSprite> markSprite;
    zelkor::EngineRef<UILabel> dayLabel;
    zelkor::EngineRef<UILabel> amountLabel;
};

class DailyObjectiveView : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DailyObjectiveView, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIFillBar> progressBar;
};

class DailyObjectivePanel final : public System::Object
{
    ZELKOR_CLASS(DailyObjectivePanel, System::Object)

    static constexpr int32_t kDayCount = 4;

    void Ctor();
    void Build(bool best);
    void Refresh();
    void SetCardVisible(bool visible);
    void SetFooterEffect(int32_t value);
    void RefreshCard();
    void RefreshDays();

    static System::String* DayPrefix() { return ZSTR("Day "); }
    static System::String* TodayText() { return ZSTR("Today"); }
    static System::String* LaterDaysAmountText() { return ZSTR("MAX"); }
    static System::String* FooterPrefix() { return ZSTR("Come back for day "); }
    static System::String* FooterSuffix() { return ZSTR("!"); }
    static System::String* FooterDefaultText() { return ZSTR("Play every day for a bigger bonus"); }

    zelkor::EngineRef<OrvexEngine::GameObject> daySlotParent;
    zelkor::EngineRef<OrvexEngine::GameObject> cardParent;
    zelkor::EngineRef<OrvexEngine::GameObject> footerParent;
    System::String* footerPrefabPath;
    System::String* daySlotPrefabPath;
    System::String* objectiveViewPrefabPath;
    System::String* bonusPanelPrefabPath;
    System::Collections::Generic::List<DailyDaySlot*>* daySlots;
    zelkor::EngineRef<DailyObjectiveView> objectiveView;
    zelkor::EngineRef<DailyBonusPanel> bonusPanel;
    zelkor::EngineRef<DailyFooter> footer;
    System::String* markSprite;
    System::String* markSpriteAlt;
    System::Array<System::String*>* daySprites;
    System::Array<System::String*>* daySpritesAlt;
    System::String* laterDaysSprite;
    ChallengeInfo* currentObjective;
    bool showBest;

private:
    void BuildCard();
    void BuildDays();
};

class DailyObjectivePage : public MenuPage
{
    ZELKOR_CLASS(DailyObjectivePage, MenuPage)

    void Ctor();
    void OnPageEnabled() override;
    void Refresh() override;

    DailyObjectivePanel* panel;
};

} // namespace Quenmoor
