#pragma once
// UIPopupList: a drop-down list. A click on its object opens a temporary
// child holding a background sprite, one label per entry and a highlight
// that follows the pointer and the arrow keys; choosing an entry sets
// `value`, fires the change list (with `current` set) and closes the list.
// It opens below or above its trigger, animates open and closed, and closes
// itself when the event system's selection moves elsewhere.
// Opening and closing are in UIPopupListOpen.cpp.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/TextLayout.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Text/Font.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class UIAtlas;
class UIAtlasSprite;
class UIElement;
class UIFont;
class UILabel;
class UIPanel;

enum class PopupPlacement : int32_t
{
    Automatic = 0,
    AboveTrigger = 1,
    BelowTrigger = 2,
};

enum class PopupOpenTrigger : int32_t
{
    Click = 0,
    RightButton = 1,
    DoubleTap = 2,
    ScriptOnly = 3,
};

class UIPopupList final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIPopupList, OrvexEngine::ZelkorBehaviour)

    using Placement = PopupPlacement;
    using OpenTrigger = PopupOpenTrigger;
    using LegacyCallback = System::Delegate<void(System::String*)>;
    using Strings = System::Collections::Generic::List<System::String*>;
    using Objects = System::Collections::Generic::List<System::Object*>;
    using Labels = System::Collections::Generic::List<UILabel*>;

    static constexpr int32_t kDefaultFontSize = 16;
    static constexpr float kAnimationSeconds = 0.15f;
    static constexpr float kMarkerSeconds = 0.1f;
    // activePointerId of the right mouse button.
    static constexpr int32_t kRightButtonPointer = -2;
    static constexpr const char* kDropDownName = "Popup Entries";
    static constexpr const char* kLegacyMessage = "OnPopupChoice";

    void Ctor();

    // The list whose change list runs now; none outside it.
    static UIPopupList* get_current() { return s_Current; }
    static void set_current(UIPopupList* value) { s_Current = value; }
    static void ResetForTests() { s_Current = nullptr; }

    // Kept as given, whether or not it is among the entries; a value that
    // is not none is announced.
    System::String* get_value() { return selectedEntry; }
    void set_value(System::String* value);
    [[deprecated("Use 'value' instead")]] System::String* get_selection() { return get_value(); }
    [[deprecated("Use 'value' instead")]] void set_selection(System::String* value) { set_value(value); }
    [[deprecated("Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to "
                 "determine the state")]] void
    set_changeCallback(LegacyCallback* value)
    {
        legacyCallback = value;
    }
    System::Object* get_selectedData();
    OrvexEngine::Object* get_anyFont();
    void set_anyFont(OrvexEngine::Object* value);
    bool get_ownsKeyInput();
    void set_ownsKeyInput(bool value);
    bool get_hasFont();
    int32_t get_effectiveFontSize();
    float get_effectiveFontScale();
    bool get_isShowing();

    void ClearEntries();
    void AddEntry(System::String* text) { AddEntry(text, nullptr); }
    void AddEntry(System::String* text, System::Object* data);
    void RemoveEntry(System::String* text);
    void RemoveEntryWithData(System::Object* data);

    void Open();
    void Close();

    // ---- event-system and localisation messages ----
    void OnClicked();
    void OnDoubleClicked();
    void OnSelected(bool isSelected);
    void OnKeyPressed(OrvexEngine::KeyCode key);
    void OnLanguageChanged();

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();

    // ---- the open list's callbacks and coroutines ----
    void OnEntryHover(OrvexEngine::GameObject* entry, bool isOver);
    void OnEntryPress(OrvexEngine::GameObject* entry, bool isPressed);
    void OnEntryClick(OrvexEngine::GameObject* entry);
    System::Collections::IEnumerator* CloseWhenDeselected();
    System::Collections::IEnumerator* FollowMarkerTween();

    zelkor::EngineRef<UIAtlas> spriteAtlas;
    zelkor::EngineRef<UIFont> labelBitmapFont;
    zelkor::EngineRef<OrvexEngine::Font> labelEngineFont;
    int32_t labelFontSize;
    OrvexEngine::FontStyle labelFontStyle;
    System::String* frameSprite;
    System::String* markerSprite;
    Placement placement;
    LineAlignment labelAlignment;
    Strings* entries;
    Objects* entryData;
    OrvexEngine::Vector2 entryPadding;
    OrvexEngine::Color entryColor;
    OrvexEngine::Color frameColor;
    OrvexEngine::Color markerColor;
    bool animateOpen;
    bool localizeEntries;
    OpenTrigger openTrigger;
    EventDelegate::EntryList* onValueChanged;
    System::String* selectedEntry;
    zelkor::EngineRef<UIPanel> ownerPanel;
    zelkor::EngineRef<OrvexEngine::GameObject> dropDown;
    zelkor::EngineRef<UIAtlasSprite> frameWidget;
    zelkor::EngineRef<UIAtlasSprite> markerWidget;
    zelkor::EngineRef<UILabel> markedLabel;
    Labels* entryLabels;
    float frameBorder;
    zelkor::EngineRef<OrvexEngine::GameObject> openedFrom;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyReceiver;
    System::String* legacyMessage;
    float legacyTextScale;
    zelkor::EngineRef<UIFont> legacyFont;
    zelkor::EngineRef<UILabel> legacyLabel;
    LegacyCallback* legacyCallback;
    bool preferEngineFont;
    bool markerMoving;

private:
    void NotifyChange();
    int32_t IndexOfEntry(System::String* text);
    void ChooseEntry(UILabel* label, bool instant);
    // The object's click sounds, at pitch 1.
    void PlayClickSounds();
    void MoveMarker(UILabel* label, bool instant);
    OrvexEngine::Vector3 MarkerTargetFor(UILabel* label);
    // Open's phases (UIPopupListOpen.cpp).
    bool BuildFrameAndMarker(OrvexEngine::GameObject* root);
    void BuildEntryLabels(OrvexEngine::GameObject* root, float rowHeight, float& y, float& x);
    // The entries' colliders and widths, the frame's and marker's sizes.
    void SizeEntries(float rowHeight, float& x, float& y);
    void AnimateOpening(bool above, float rowHeight, float y);
    bool OpensAbove(OrvexEngine::GameObject* root);
    void FadeIn(UIElement* widget);
    void SlideIn(UIElement* widget, bool above, float bottom);
    void GrowIn(UIElement* background, bool above, float rowHeight);

    static UIPopupList* s_Current;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PopupPlacement);
ZELKOR_ENUM(Quenmoor::PopupOpenTrigger);
