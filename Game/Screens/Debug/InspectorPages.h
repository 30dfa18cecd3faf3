#pragma once
// Two more debug menu pages. ChallengeInspectorPage: the fields of one
// timed event as thirteen key/value rows (made once from a row prefab and
// reused, or wired in the scene) and a button that makes it the running one.
// LogLevelDebugPage: one row per tag of the services' logger with a
// drop-down of the logger's own level names, and buttons that set every tag.
#include "Game/Screens/Debug/DebugPages.h"
#include "Game/Services/Core/DravikLog.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class EventDefinition;
class UIGridLayout;
class UIPopupList;

class KeyValueRow final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(KeyValueRow, OrvexEngine::ZelkorBehaviour)

    void SetTexts(System::String* key, System::String* value);
    void SetKey(System::String* text);
    void SetValue(System::String* text);

    zelkor::EngineRef<UILabel> keyLabel;
    zelkor::EngineRef<UILabel> valueLabel;
};

class ChallengeInspectorPage final : public DebugPage
{
    ZELKOR_CLASS(ChallengeInspectorPage, DebugPage)

    static constexpr int32_t kValueCount = 13;

    void Ctor();

    // The key of value index (0 to 12).
    static System::String* KeyText(int32_t index);
    // The context key of the event to show.
    static System::String* ChallengeKey() { return ZSTR("challenge"); }

    void Awake();
    void OnActivate();
    using DebugPage::Show;
    // The rows made from the prefab under the grid.
    void Show(EventDefinition* shown);
    // The rows wired in the scene; false without an event.
    bool Refresh() override;
    void ApplyContext(Dravik::JsonObject* context) override;
    // The challenge a page opened without one shows: the running one, else
    // the first active, else the next to come, else the first known.
    static EventDefinition* DefaultChallenge();
    // Value index (0 to 12) of the shown event as text.
    System::String* ValueText(int32_t index);

    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIPressButton> activateButton;
    RefList<KeyValueRow>* rowSlots;
    RefList<KeyValueRow>* fixedRows;
    EventDefinition* challenge;
    // The progress value asked of the event service when the event was
    // shown (value 9 reads it).
    int32_t progressValue;

private:
    void SetTitleTexts();
    KeyValueRow* RowSlot(int32_t index);
};

class LogLevelRow final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LogLevelRow, OrvexEngine::ZelkorBehaviour)

    void SetTag(System::String* value, UIScroller* scroller);
    void SetLevelText(System::String* text);
    void OnLevelChanged();

    zelkor::EngineRef<UIPopupList> levelPopup;
    zelkor::EngineRef<UILabel> levelLabel;
    zelkor::EngineRef<UILabel> tagLabel;
    System::String* tag;
};

class LogLevelDebugPage final : public DebugPage
{
    ZELKOR_CLASS(LogLevelDebugPage, DebugPage)

    void Ctor();

    // The logger's level names, in level order.
    static System::Collections::Generic::List<System::String*>* LevelNames();
    static System::String* LevelName(Dravik::LogTagMode level);
    // Only a name of the logger's own list parses.
    static bool TryParseLevel(System::String* text, Dravik::LogTagMode& level);
    // Between a row object's name and its tag.
    static System::String* RowNameSeparator() { return ZSTR(" - "); }

    bool Refresh() override;
    // Deactivates the page.
    void Close() override;
    void SetAllToLevel1() { SetAllToLevel(Dravik::LogTagMode::On); }
    void SetAllToLevel0() { SetAllToLevel(Dravik::LogTagMode::Off); }

    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    RefList<LogLevelRow>* rows;

private:
    void SetAllToLevel(Dravik::LogTagMode level);
    void ClearRows();
};

} // namespace Quenmoor
