#pragma once
// The five kinds of pause panel: the run's and the lifetime statistics as
// rows of title and value, and three panels hosting list screens (the goal
// list, the tier list with its progress, the challenge list). Each sets its
// fixed texts, builds its content, then runs the panel base's set-up.
#include "Game/Screens/Pause/PausePanel.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

class AttachableScreenBase;
class UIFillBar;

// One statistics row of the row prefab.
class PauseStatRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PauseStatRow, OrvexEngine::ZelkorBehaviour)

    void SetTexts(System::String* title, System::String* value);

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> valueLabel;
};

using PauseStatRows = System::Collections::Generic::Dictionary<System::String*, PauseStatRow*>;

class RunStatsPanel : public PausePanel
{
    ZELKOR_CLASS(RunStatsPanel, PausePanel)

    static constexpr int32_t kRowCount = 4;

    void Ctor();
    void Initialize() override;
    void Refresh() override;
    void BuildRows();
    void UpdateRows();
    void AddRow(System::String* title, System::String* value);
    // The header over the current run's values; false without a local
    // profile or a run (the rows stay as they are).
    static bool WriteRunHeader(UILabel* header);
    static System::String* RowTitle(int32_t index);
    static System::String* PanelText() { return ZSTR("This run"); }

    System::String* rowPrefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> rowContainer;
    zelkor::EngineRef<UILabel> headerLabel;
    PauseStatRows* rows;
};

class LifetimeStatsPanel : public PausePanel
{
    ZELKOR_CLASS(LifetimeStatsPanel, PausePanel)

    static constexpr int32_t kFirstGroupCount = 5;
    static constexpr int32_t kSecondGroupCount = 4;

    void Ctor();
    void Initialize() override;
    void Refresh() override;
    void BuildFirstGroup();
    void BuildSecondGroup();
    void UpdateRows();
    static System::String* PanelText() { return ZSTR("All time"); }

    System::String* rowPrefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> firstGroupContainer;
    zelkor::EngineRef<OrvexEngine::GameObject> secondGroupContainer;
    zelkor::EngineRef<UILabel> headerLabel;
    PauseStatRows* firstGroupRows;
    PauseStatRows* secondGroupRows;

private:
    void BuildGroup(OrvexEngine::GameObject* container, PauseStatRows* rows, const int32_t* stats,
                    const char* const* titles, int32_t count);
};

class GoalListPanel : public PausePanel
{
    ZELKOR_CLASS(GoalListPanel, PausePanel)

    void Ctor();
    void SetFixedTexts();
    void Initialize() override;
    void Refresh() override;
    void ShowPanel(bool instant) override;
    void HidePanel(bool instant) override;

    zelkor::EngineRef<AttachableScreenBase> hostedList;
};

class TierPanel : public PausePanel
{
    ZELKOR_CLASS(TierPanel, PausePanel)

    void Ctor();
    void SetFixedTexts();
    void Initialize() override;
    void Refresh() override;
    void UpdateTier();
    static System::String* TierFormat() { return ZSTR("Tier {0}"); }

    zelkor::EngineRef<AttachableScreenBase> hostedList;
    zelkor::EngineRef<UIFillBar> tierProgressBar;
    zelkor::EngineRef<UILabel> tierLabel;
};

class ChallengePanel : public PausePanel
{
    ZELKOR_CLASS(ChallengePanel, PausePanel)

    void Ctor();
    void SetFixedTexts();
    void Initialize() override;
    void Refresh() override;

    zelkor::EngineRef<AttachableScreenBase> hostedList;
};

} // namespace Quenmoor
