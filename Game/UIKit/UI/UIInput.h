#pragma once
// UIInput turns a label into an editable text field. The event system's
// selection starts and ends editing; press and drag place the caret and the
// selection. While focused it reads the on-screen keyboard on the handheld
// platforms, else the engine's typed text and input-method composition,
// filters every character, draws a caret and a selection highlight over
// the label, scrolls a one-line clamped label after the caret, and runs its
// change and submit lists. A preference key keeps the value between runs.
//
// Lengths and limits count characters, not UTF-16 units: a surrogate pair is
// one character, never cut or half deleted, and an unpaired surrogate never
// reaches the value.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <string>

namespace OrvexEngine
{
class GameObject;
class Texture2D;
class TouchScreenKeyboard;
} // namespace OrvexEngine

namespace Quenmoor
{

class UILabel;
class UITextureWidget;

// What the text is: plain, open to the keyboard's auto-correction, or a
// password (shown masked, typed on a secure keyboard, never saved).
enum class EntryKind : int32_t
{
    PlainText = 0,
    Corrected = 1,
    Masked = 2,
};

// Which characters a field accepts; any other value accepts none.
enum class CharacterFilter : int32_t
{
    NoFilter = 0,
    IntegerOnly = 1,
    DecimalOnly = 2,
    LettersAndDigits = 3,
    LowercaseHandle = 4,
    PersonName = 5,
};

// What Return does: decided by the label and the filter, always submit, or
// always break the line.
enum class ReturnAction : int32_t
{
    Automatic = 0,
    SubmitOnly = 1,
    LineBreak = 2,
};

// Given the text so far, the index the character goes to and the character,
// the character to keep; 0 rejects it.
using CharacterValidator = System::Delegate<char16_t(System::String*, int32_t, char16_t)>;

class UIInput : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIInput, OrvexEngine::ZelkorBehaviour)

    // The hidden keyboard line holds this one character; anything after it
    // was typed, its absence is a backspace.
    static constexpr char16_t kKeyboardMarker = u'|';
    // The mask when the label's font has no asterisk.
    static constexpr char16_t kMaskSubstitute = u'\u2022';
    static constexpr char16_t kAsterisk = u'*';
    static constexpr float kBlinkSeconds = 0.5f;
    // Key codes read here.
    static constexpr int32_t kKeyBackspace = 8;
    static constexpr int32_t kKeyReturn = 13;
    static constexpr int32_t kKeyKeypadEnter = 271;
    static constexpr int32_t kKeyRightShift = 303;
    static constexpr int32_t kKeyLeftShift = 304;
    static constexpr int32_t kKeyRightControl = 305;
    static constexpr int32_t kKeyLeftControl = 306;
    // Engine platforms that open the on-screen keyboard, and the one whose
    // values carry the escape below.
    static constexpr int32_t kPlatformIPhone = 8;
    static constexpr int32_t kPlatformAndroid = 11;
    static constexpr int32_t kPlatformTouchOther = 21;
    static constexpr int32_t kPlatformEscaped = 22;

    void Ctor();

    // ---- value and state ----
    System::String* get_value();
    void set_value(System::String* v);
    [[deprecated("Use UIInput.value instead")]] System::String* get_legacyText() { return get_value(); }
    [[deprecated("Use UIInput.value instead")]] void set_legacyText(System::String* v) { set_value(v); }
    bool get_isSelected();
    void set_isSelected(bool selected);
    [[deprecated("Use UIInput.isSelected instead")]] bool get_legacySelected() { return get_isSelected(); }
    [[deprecated("Use UIInput.isSelected instead")]] void set_legacySelected(bool selected)
    {
        set_isSelected(selected);
    }
    System::String* get_placeholder();
    void set_placeholder(System::String* text);
    int32_t get_caretIndex();
    void set_caretIndex(int32_t index);
    int32_t get_selectionStartIndex();
    void set_selectionStartIndex(int32_t index);
    int32_t get_selectionEndIndex();
    void set_selectionEndIndex(int32_t index);
    UITextureWidget* get_caretTexture() { return caretWidget.Get(); }
    // The keyboard hides its own line: asked for, a one-line label, and
    // not a password.
    bool get_nativeInputHidden();

    // The field whose callbacks run now, and the field being edited.
    static UIInput* get_current() { return activeInput; }
    static UIInput* get_selection() { return focusedInput; }
    // Whether the object carries an input field (the event system asks).
    static bool HoldsInputField(OrvexEngine::GameObject* target);

    // ---- messages ----
    void Start();
    void Update();
    void OnDisable();
    void OnSelected(bool selected);
    void OnTouchPressed(bool pressed);
    void OnDragged(OrvexEngine::Vector2 delta);

    // ---- editing ----
    virtual void InsertText(System::String* text);
    virtual void HideEditingVisuals();
    void Backspace();
    System::String* TextBeforeSelection();
    System::String* TextAfterSelection();
    System::String* SelectedText();
    void SubmitValue();
    void RefreshLabel();
    void ReleaseFocus() { set_isSelected(false); }
    void SaveValueNow() { StoreValue(storedValue); }
    void LoadStoredValue();

    // ---- filtering ----
    System::String* FilterText(System::String* s);
    char16_t FilterCharacter(System::String* text, int32_t position, char16_t ch);

    // The engine's platform code, from a replaceable source (tests pick the
    // keyboard or the typed-text road with it).
    using PlatformQuery = System::Delegate<int32_t()>;
    static PlatformQuery* platformSource;
    static int32_t Platform();

    static void ResetForTests();

    // ---- settings ----
    zelkor::EngineRef<UILabel> textLabel;
    EntryKind entryKind;
    ReturnAction returnAction;
    int32_t keyboardKind;
    bool hideNativeInput;
    bool selectAllOnFocus;
    CharacterFilter characterFilter;
    int32_t maxCharacters;
    System::String* preferenceKey;
    zelkor::EngineRef<OrvexEngine::GameObject> tabTarget;
    OrvexEngine::Color editingTextColor;
    OrvexEngine::Color caretTint;
    OrvexEngine::Color selectionTint;
    EventDelegate::EntryList* submitCallbacks;
    EventDelegate::EntryList* changeCallbacks;
    CharacterValidator* characterValidator;
    System::String* storedValue;

    // ---- run-time state ----
    System::String* placeholderText;
    OrvexEngine::Color placeholderColor;
    float labelStartX;
    bool needsInit;
    PivotPoint labelPivot;
    bool loadSavedValue;
    int32_t selectionAnchor;
    int32_t selectionCaret;
    zelkor::EngineRef<UITextureWidget> highlightWidget;
    zelkor::EngineRef<UITextureWidget> caretWidget;
    zelkor::EngineRef<OrvexEngine::Texture2D> blankTexture;
    float nextBlinkTime;
    float lastLabelAlpha;
    System::String* lastKeyboardText;
    int32_t selectFrame;

    // ---- shared by every field ----
    static UIInput* activeInput;
    static UIInput* focusedInput;
    static int32_t visibleStart;
    static System::String* lastComposition;
    static OrvexEngine::TouchScreenKeyboard* screenKeyboard;
    static bool awaitingKeyboard;

protected:
    void CaptureLabel();
    void EnsureInit()
    {
        if (needsInit)
            CaptureLabel();
    }
    void BeginEditing();
    void EndEditing();
    // The first frame after the selection: caret, selection, colour and the
    // keyboard or the input-method position.
    void StartEditingFrame();
    void ReadKeyboard();
    void ReadTypedText();
    void HandleReturnKey();
    int32_t CharacterUnderPointer();
    void RaiseChanged();
    void StoreValue(System::String* s);
    // FilterText; a value from outside (the preferences) is filtered even
    // on a disabled field.
    System::String* FilterText(System::String* s, bool evenWhenDisabled);
    // Appends one character (a unit, or a pair as first and second) when the
    // validator, else the filter, keeps it; answers whether it did.
    bool AppendFiltered(std::u16string& built, char16_t first, char16_t second, bool evenWhenDisabled);
    // The label's text while editing or showing the value: masked, with the
    // composition at the caret, scrolled to the caret on a one-line label.
    System::String* ShownText(bool focused, System::String* composition);
    void ScrollToCaret(System::String* shown, int32_t selPos);
    void DrawCaretAndSelection();
    UITextureWidget* EnsureOverlayWidget(zelkor::EngineRef<UITextureWidget>& slot, const char* name);
    void SetLabelPivot(PivotPoint pivot);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::EntryKind);
ZELKOR_ENUM(Quenmoor::CharacterFilter);
ZELKOR_ENUM(Quenmoor::ReturnAction);
