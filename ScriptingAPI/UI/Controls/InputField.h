/*
 * Keeps an edited string with two indices into it, a fixed and a moving end of the selection, and
 * turns them into a label, a scrolled window and a caret mesh. A label refresh merges the open
 * input-method composition into the text, measures the whole string with the field's own
 * generator, fits the window from m_DrawStart up to m_DrawEnd around the moving end and hands that
 * slice to the text graphic. It ends by queueing a caret rebuild, because the caret's geometry
 * reads both the window and the layout of the slice. Stored indices count characters of the text
 * alone, while the public positions add the composition's length, so the two must not be mixed.
 */
#pragma once
// OrvexEngine.UI.InputField ("UI/Input Field"): a selectable text entry.
// It takes keys, the clipboard and input-method compositions where there is
// no on-screen keyboard, and filters the keyboard's text where there is one;
// every character passes the content kind's rule and the character limit.
// It shows its text through a separate text graphic, cut to a window that
// follows the moving end of the selection, and draws the caret or the
// selection on a caret object of its own, drawn before the text.
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Text/UIVertex.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <cstdint>
#include <string_view>

namespace System::Collections
{
class IEnumerator;
}

namespace OrvexEngine
{
class CanvasRenderer;
class CanvasText;
class Coroutine;
class Event;
class Mesh;
class RectTransform;
class TextGenerator;
class TouchScreenKeyboard;
class VertexHelper;

// The number is what a field stores in its serialized m_ContentKind, so renumbering an entry would
// change the meaning of fields already saved. The same holds for the other enums kept among the
// serialized settings.
enum class InputContentKind : int32_t
{
    PlainText = 0,
    AutoCorrectedText = 1,
    WholeNumberText = 2,
    DecimalNumberText = 3,
    LettersDigitsText = 4,
    PersonNameText = 5,
    EmailAddressText = 6,
    SecretText = 7,
    SecretDigitsText = 8,
    UserDefinedText = 9,
};

// MaskedEntry affects drawing only: RefreshLabel swaps each character for the asterisk character
// in the label, while the stored text keeps what was typed.
enum class InputEntryKind : int32_t
{
    OrdinaryEntry = 0,
    AutoCorrectEntry = 1,
    MaskedEntry = 2,
};

// Besides the meaning of Enter, this picks the scrolling: OneLine slides the window sideways by
// character widths, and both other modes slide it by whole lines.
enum class LineMode : int32_t
{
    OneLine = 0,
    MultiLineSubmitOnEnter = 1,
    MultiLineNewlineOnEnter = 2,
};

enum class CharacterRule : int32_t
{
    NoRule = 0,
    WholeNumberRule = 1,
    DecimalNumberRule = 2,
    LettersDigitsRule = 3,
    PersonNameRule = 4,
    EmailAddressRule = 5,
};

// What HandleKey reports to its caller: whether the edit goes on after the key or is over.
enum class EditOutcome : int32_t
{
    KeepEditing = 0,
    EndEditing = 1,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::InputContentKind);
ZELKOR_ENUM(OrvexEngine::InputEntryKind);
ZELKOR_ENUM(OrvexEngine::LineMode);
ZELKOR_ENUM(OrvexEngine::CharacterRule);
ZELKOR_ENUM(OrvexEngine::EditOutcome);

namespace OrvexEngine
{

class EndEditEvent : public Events::ScriptEvent<System::String*>
{
    ZELKOR_CLASS(EndEditEvent, Events::ScriptEvent<System::String*>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class ValueChangeEvent : public Events::ScriptEvent<System::String*>
{
    ZELKOR_CLASS(ValueChangeEvent, Events::ScriptEvent<System::String*>)
    void Ctor() { ScriptEvent::Ctor(); }
};

// (text, index, added character) -> the character to add; 0 rejects it.
using CharacterCheck = System::Delegate<char16_t(System::String*, int32_t, char16_t)>;

class InputField : public Selectable,
                   public IDragStartReceiver,
                   public IDragReceiver,
                   public IDragEndReceiver,
                   public IClickReceiver,
                   public ISelectedTickReceiver,
                   public ISubmitReceiver,
                   public ICanvasRebuildTarget
{
    ZELKOR_CLASS(InputField, Selectable)

    void Ctor();

    // --- Settings
    System::String* get_text();
    void set_text(System::String* value);
    bool get_focused() const { return m_Focused; }
    bool get_editCanceled() const { return m_EditCanceled; }
    float get_blinkRate() const { return m_BlinkRate; }
    void set_blinkRate(float value);
    CanvasText* get_textGraphic() const;
    void set_textGraphic(CanvasText* value);
    Graphic* get_placeholderGraphic() const;
    void set_placeholderGraphic(Graphic* value);
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value);
    EndEditEvent* get_onSubmit() const { return m_OnSubmit; }
    void set_onSubmit(EndEditEvent* value) { m_OnSubmit = value; }
    ValueChangeEvent* get_onValueChange() const { return m_OnValueChange; }
    void set_onValueChange(ValueChangeEvent* value) { m_OnValueChange = value; }
    CharacterCheck* get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(CharacterCheck* value) { m_OnValidateInput = value; }
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value) { m_CharacterLimit = value; }
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value) { m_AsteriskChar = value; }
    InputContentKind get_contentKind() const { return m_ContentKind; }
    void set_contentKind(InputContentKind value);
    LineMode get_lineMode() const { return m_LineMode; }
    void set_lineMode(LineMode value);
    InputEntryKind get_inputType() const { return m_InputType; }
    void set_inputType(InputEntryKind value);
    int32_t get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    CharacterRule get_validation() const { return m_Validation; }
    void set_validation(CharacterRule value);
    bool get_spansLines() const { return m_LineMode != LineMode::OneLine; }
    bool get_hideMobileInput();
    void set_hideMobileInput(bool value) { m_HideMobileInput = value; }
    Mesh* get_caretMesh();
    TextGenerator* get_inputTextGenerator();
    TouchScreenKeyboard* get_onScreenKeyboard() const { return m_OnScreenKeyboard; }

    static System::String* get_clipboard();
    static void set_clipboard(System::String* value);

    // The platform code the field acts for; tests steer it (-1: the
    // application's own).
    static int32_t CurrentPlatform();
    // The setting is static, so it applies to every field at once and stays until it is set again.
    static void SetPlatformForTests(int32_t platform) { s_PlatformForTests = platform; }
    static bool OnScreenKeyboardSupported();
    static void ResetForTests();

    // --- Editing cycle
    void ActivateField();
    void ActivateNow();
    void DeactivateField();
    void LateUpdate();
    void NotifyValueChange();
    void NotifyEndEdit();
    void NotifyChangeAndRefresh();
    void ApplyContentKind();
    void ToUserDefinedUnless(std::initializer_list<InputContentKind> kinds);
    // An empty list exempts no content kind from the change.
    void ToUserDefined() { ToUserDefinedUnless({}); }
    void ApplyStateTransition(SelectionState state, bool instant) override;

    void OnSelect(EventRecord* record) override;
    void OnDeselect(EventRecord* record) override;
    void OnPointerDown(PointerEventRecord* record) override;
    void HandleSubmit(EventRecord* record) override;
    void HandleClick(PointerEventRecord* record) override;
    void HandleDragStart(PointerEventRecord* record) override;
    void HandleDrag(PointerEventRecord* record) override;
    void HandleDragEnd(PointerEventRecord* record) override;
    void HandleSelectedTick(EventRecord* record) override { ProcessSelectedTick(record); }
    bool CanDrag(PointerEventRecord* record);
    System::Collections::IEnumerator* DragScrollRoutine(PointerEventRecord* record);

    void OnEnable() override;
    void OnDisable() override;
    void RepairLoadedFields() override;

    // --- Rebuild queue
    void Rebuild(CanvasRebuildStage stage) override;
    // Both the component side and the rebuild queue's interface ask for a transform; this answers
    // the queue with the component's own.
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutDone() override {}
    void GraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    // --- Editing
    int32_t get_cursorPosition() { return m_SelectIndex + CompositionLength(); }
    // Moves both ends to one place, which drops any selection. The value is a public position,
    // counted with the open composition.
    void set_cursorPosition(int32_t value)
    {
        set_caretEndPosition(value);
        set_selectEndPosition(value);
    }
    // A position in the text as displayed, composition included: with a stored index of 3 and an
    // open composition of 2 characters it is 5. Use get_caretIndex for a place in the stored text.
    int32_t get_caretEndPosition() { return m_CaretIndex + CompositionLength(); }
    void set_caretEndPosition(int32_t value);
    int32_t get_selectEndPosition() { return m_SelectIndex + CompositionLength(); }
    void set_selectEndPosition(int32_t value);
    int32_t get_caretIndex() const { return m_CaretIndex; }
    int32_t get_selectIndex() const { return m_SelectIndex; }

    EditOutcome HandleKey(Event* event);
    void ProcessSelectedTick(EventRecord* record);
    virtual void TypeCharacter(char16_t c);
    virtual void TypeString(System::String* s);
    void InsertCharacter(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    System::String* SelectedText();
    void SelectAllText();
    void MoveToTextStart(bool shift);
    void MoveToTextEnd(bool shift);
    void MoveCaretLeft(bool shift, bool byWord);
    void MoveCaretRight(bool shift, bool byWord);
    void MoveCaretUp(bool shift, bool toFirstCharacter);
    // The short form lets the move go on to the text's first character when there is no line
    // above.
    void MoveCaretUp(bool shift) { MoveCaretUp(shift, true); }
    void MoveCaretDown(bool shift, bool toLastCharacter);
    void MoveCaretDown(bool shift) { MoveCaretDown(shift, true); }
    int32_t NextWordStart();
    int32_t PreviousWordStart();
    int32_t PositionOnLineAbove(int32_t index, bool toFirstCharacter);
    int32_t PositionOnLineBelow(int32_t index, bool toLastCharacter);
    char16_t CheckCharacter(System::String* text, int32_t index, char16_t c);
    char16_t CheckCharacter(std::u16string_view text, int32_t index, char16_t c);
    bool IsDrawableCharacter(char16_t c);

    // --- Label, window and caret
    void RefreshLabel();
    // Takes an index into the displayed text, composition included, and needs the input generator
    // to have laid out that text already.
    void KeepCaretVisible(int32_t index);
    void UpdateCaretGeometry();
    void SyncCaretRect();
    void BuildCaretMesh(Mesh* mesh);
    void BuildCaretQuad(VertexHelper* target, Vector2 offset);
    void BuildSelectionRects(VertexHelper* target, Vector2 offset);
    void PrepareCaretVertices();
    void ShowCaret();
    void ResumeBlink();
    System::Collections::IEnumerator* BlinkRoutine();
    // Only queues the field for a graphic rebuild; the mesh isn't touched within this call.
    void MarkCaretDirty();
    // First displayed character that the label holds. An index into the label is an index into the
    // displayed text less this value.
    int32_t get_drawStart() const { return m_DrawStart; }
    // One past the last character the label holds.
    int32_t get_drawEnd() const { return m_DrawEnd; }
    bool get_caretShown() const { return m_CaretShown; }
    // The handle is set when the blink starts and cleared by the routine itself when it runs out.
    bool IsBlinking() const { return m_BlinkRoutine != nullptr; }
    RectTransform* get_caretRect() const;
    CanvasRenderer* get_caretRenderer() const;

    int32_t LineOfCharacter(int32_t index, TextGenerator* generator);
    static int32_t LineStartIndex(TextGenerator* generator, int32_t line);
    static int32_t LineEndIndex(TextGenerator* generator, int32_t line);
    // Gives the distance from the top of the text to the top of line lineCount, in the generator's
    // units; divide by the graphic's pixels per unit to get local units.
    static float SumOfLineHeights(int32_t lineCount, TextGenerator* generator);
    Vector2 ScreenToTextLocal(Vector2 screenPoint);
    int32_t LineAtPoint(Vector2 point, TextGenerator* generator);
    int32_t CharacterAtPoint(Vector2 point);
    bool SelectionIsVisible();

    // String settings of the class.
    static constexpr const char16_t* kSelectAllCommand = u"SelectAll";
    static constexpr const char16_t* kDecimalPoint = u".";
    static constexpr const char16_t* kApostrophe = u"'";
    static constexpr std::u16string_view kEmailExtraCharacters = u"!#$%&'*+-/=?^_`{|}~";
    // The leading space is needed, as this is appended straight to the field's object name: "Name"
    // gives "Name Input Caret".
    static constexpr const char* kCaretObjectSuffix = " Input Caret";
    static constexpr std::u16string_view kWordSeparators = u" .,";

private:
    // Length of the text an input method is still composing. It is not part of m_Text, so each use
    // of a stored index against the displayed text must add it.
    int32_t CompositionLength();
    System::String* CompositionString();
    int32_t ClampToText(int32_t index);
    // Goes through ClampToText, so a caller may pass a target past either end of the text.
    void StoreCaretIndex(int32_t value) { m_CaretIndex = ClampToText(value); }
    void StoreSelectIndex(int32_t value) { m_SelectIndex = ClampToText(value); }
    // A move to p: with shift only the selection's end goes, else both.
    void MoveSelectionEnd(int32_t p, bool shift)
    {
        // From caret 2 and selection end 2, a move to 5 with shift gives 2 and 5, three characters
        // selected; without shift it gives 5 and 5, a plain caret.
        if (!shift)
            StoreCaretIndex(p);
        StoreSelectIndex(p);
    }
    // The setters clamp only at the time of the write, so indices stored earlier need this once
    // the text gets shorter.
    void ClampIndicesToText();
    void SetTextField(System::String* value);
    char16_t FilterCharacter(System::String* text, int32_t index, char16_t c);
    void DeselectSelf();
    // Comparing the stored indices is enough, as a composition shifts both ends by the same
    // length.
    bool HasSelection() { return m_CaretIndex != m_SelectIndex; }
    Rect TextRect();

    // Serialized settings.
    zelkor::EngineRef<CanvasText> m_TextGraphic;
    zelkor::EngineRef<Graphic> m_PlaceholderGraphic;
    InputContentKind m_ContentKind;
    InputEntryKind m_InputType;
    char16_t m_AsteriskChar;
    int32_t m_KeyboardType;
    LineMode m_LineMode;
    // Also decides whether a caret is drawn on the platforms named in UpdateCaretGeometry: there
    // it is drawn only when this is true.
    bool m_HideMobileInput;
    CharacterRule m_Validation;
    int32_t m_CharacterLimit;
    EndEditEvent* m_OnSubmit;
    ValueChangeEvent* m_OnValueChange;
    CharacterCheck* m_OnValidateInput;
    Color m_SelectionColor;
    System::String* m_Text;
    // Blinks per second. Zero or less means a caret that stays on.
    float m_BlinkRate;

    // Run-time state.
    TouchScreenKeyboard* m_OnScreenKeyboard;
    // The fixed end of the selection, an index into m_Text; the composition is inserted here.
    int32_t m_CaretIndex;
    // The moving end of the selection, which the window follows. Equal to m_CaretIndex when
    // nothing is selected.
    int32_t m_SelectIndex;
    zelkor::EngineRef<RectTransform> m_CaretRect;
    // Four vertices made at the first caret build and used again, with new positions, at the later
    // ones.
    System::Array<UIVertex>* m_CaretVertices;
    // Holds the layout of the whole displayed text, which the window is fitted against. The text
    // graphic's generator knows only the slice inside the window, so the indices of the two differ
    // by m_DrawStart.
    TextGenerator* m_InputTextGenerator;
    zelkor::EngineRef<CanvasRenderer> m_CaretRenderer;
    // True while RefreshLabel is at work; a nested call then returns at once.
    bool m_LabelGuard;
    zelkor::EngineRef<Mesh> m_CaretMesh;
    bool m_Focused;
    bool m_ActivatePending;
    bool m_DragActive;
    bool m_DragOutside;
    // The blink's present phase. It matters only while there is no selection, as selection
    // rectangles are drawn in either phase.
    bool m_CaretShown;
    // Non-null while a blink routine runs, which keeps ResumeBlink from starting a second one.
    Coroutine* m_BlinkRoutine;
    // Unscaled time from which the blink's phase is counted; moving it to the present makes the
    // caret start a visible half again.
    float m_BlinkStartTime;
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    Coroutine* m_DragRoutine;
    System::String* m_TextBeforeEdit;
    bool m_EditCanceled;
    bool m_FocusTransitionDone;
    Event* m_EventBuffer;
    System::Action<>* m_MarkCaretDirtyCallback;
    System::Action<>* m_RefreshLabelCallback;

    static System::Collections::Generic::Dictionary<System::String*, int32_t>* s_CommandTable;
    static int32_t s_PlatformForTests;
};

} // namespace OrvexEngine
