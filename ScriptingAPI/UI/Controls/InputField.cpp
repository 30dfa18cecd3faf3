// The input field's settings, editing cycle, on-screen keyboard and pointer
// handling. Editing is in InputFieldEditing.cpp, drawing in
// InputFieldDrawing.cpp.
#include "ScriptingAPI/UI/Controls/InputField.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <string>

ZELKOR_REGISTER_ENUM(OrvexEngine::InputContentKind, "OrvexEngine", "InputContentKind", "OrvexEngine")
{
    using K = OrvexEngine::InputContentKind;
    b.Value("PlainText", K::PlainText)
        .Value("AutoCorrectedText", K::AutoCorrectedText)
        .Value("WholeNumberText", K::WholeNumberText)
        .Value("DecimalNumberText", K::DecimalNumberText)
        .Value("LettersDigitsText", K::LettersDigitsText)
        .Value("PersonNameText", K::PersonNameText)
        .Value("EmailAddressText", K::EmailAddressText)
        .Value("SecretText", K::SecretText)
        .Value("SecretDigitsText", K::SecretDigitsText)
        .Value("UserDefinedText", K::UserDefinedText);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::InputEntryKind, "OrvexEngine", "InputEntryKind", "OrvexEngine")
{
    using K = OrvexEngine::InputEntryKind;
    b.Value("OrdinaryEntry", K::OrdinaryEntry)
        .Value("AutoCorrectEntry", K::AutoCorrectEntry)
        .Value("MaskedEntry", K::MaskedEntry);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::LineMode, "OrvexEngine", "LineMode", "OrvexEngine")
{
    using K = OrvexEngine::LineMode;
    b.Value("OneLine", K::OneLine)
        .Value("MultiLineSubmitOnEnter", K::MultiLineSubmitOnEnter)
        .Value("MultiLineNewlineOnEnter", K::MultiLineNewlineOnEnter);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::CharacterRule, "OrvexEngine", "CharacterRule", "OrvexEngine")
{
    using K = OrvexEngine::CharacterRule;
    b.Value("NoRule", K::NoRule)
        .Value("WholeNumberRule", K::WholeNumberRule)
        .Value("DecimalNumberRule", K::DecimalNumberRule)
        .Value("LettersDigitsRule", K::LettersDigitsRule)
        .Value("PersonNameRule", K::PersonNameRule)
        .Value("EmailAddressRule", K::EmailAddressRule);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::EditOutcome, "OrvexEngine", "EditOutcome", "OrvexEngine")
{
    b.Value("KeepEditing", OrvexEngine::EditOutcome::KeepEditing)
        .Value("EndEditing", OrvexEngine::EditOutcome::EndEditing);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EndEditEvent, "OrvexEngine", "EndEditEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::InputField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ValueChangeEvent, "OrvexEngine", "ValueChangeEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::InputField>();
}

// Settings carry SerializeField, while editing state is marked NotSerialized and starts afresh
// from the constructor. The quoted names are keys used in saved data, so changing one affects
// whether stored values are found. The validation delegate is not saved either, so code has to
// assign it again after loading.
ZELKOR_REGISTER_CLASS(OrvexEngine::InputField, "OrvexEngine", "InputField", "OrvexEngine")
{
    using OrvexEngine::FormerlySerializedAsAttribute;
    using OrvexEngine::SerializeField;
    b.Implements<OrvexEngine::IDragStartReceiver>();
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDragEndReceiver>();
    b.Implements<OrvexEngine::IClickReceiver>();
    b.Implements<OrvexEngine::ISelectedTickReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    b.Implements<OrvexEngine::ICanvasRebuildTarget>();
    ZELKOR_FIELD(m_OnScreenKeyboard, Private).NotSerialized();
    ZELKOR_FIELD(m_TextGraphic, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_PlaceholderGraphic, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_ContentKind, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_InputType, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("inputType");
    ZELKOR_FIELD(m_AsteriskChar, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("asteriskChar");
    ZELKOR_FIELD(m_KeyboardType, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("keyboardType");
    ZELKOR_FIELD(m_LineMode, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_HideMobileInput, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("hideMobileInput");
    ZELKOR_FIELD(m_Validation, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("validation");
    ZELKOR_FIELD(m_CharacterLimit, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("characterLimit");
    ZELKOR_FIELD(m_OnSubmit, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("onSubmit");
    ZELKOR_FIELD(m_OnValueChange, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("onValueChange");
    ZELKOR_FIELD(m_OnValidateInput, Private).NotSerialized();
    ZELKOR_FIELD(m_SelectionColor, Private)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>("selectionColor");
    ZELKOR_FIELD(m_Text, Private).Attribute<SerializeField>().Attribute<FormerlySerializedAsAttribute>("mValue");
    ZELKOR_FIELD(m_BlinkRate, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_CaretIndex, Private).NotSerialized();
    ZELKOR_FIELD(m_SelectIndex, Private).NotSerialized();
    ZELKOR_FIELD(m_CaretRect, Private).NotSerialized();
    ZELKOR_FIELD(m_CaretVertices, Private).NotSerialized();
    ZELKOR_FIELD(m_InputTextGenerator, Private).NotSerialized();
    ZELKOR_FIELD(m_CaretRenderer, Private).NotSerialized();
    ZELKOR_FIELD(m_LabelGuard, Private).NotSerialized();
    ZELKOR_FIELD(m_CaretMesh, Private).NotSerialized();
    ZELKOR_FIELD(m_Focused, Private).NotSerialized();
    ZELKOR_FIELD(m_ActivatePending, Private).NotSerialized();
    ZELKOR_FIELD(m_DragActive, Private).NotSerialized();
    ZELKOR_FIELD(m_DragOutside, Private).NotSerialized();
    ZELKOR_FIELD(m_CaretShown, Private).NotSerialized();
    ZELKOR_FIELD(m_BlinkRoutine, Private).NotSerialized();
    ZELKOR_FIELD(m_BlinkStartTime, Private).NotSerialized();
    ZELKOR_FIELD(m_DrawStart, Private).NotSerialized();
    ZELKOR_FIELD(m_DrawEnd, Private).NotSerialized();
    ZELKOR_FIELD(m_DragRoutine, Private).NotSerialized();
    ZELKOR_FIELD(m_TextBeforeEdit, Private).NotSerialized();
    ZELKOR_FIELD(m_EditCanceled, Private).NotSerialized();
    ZELKOR_FIELD(m_FocusTransitionDone, Private).NotSerialized();
    ZELKOR_FIELD(m_EventBuffer, Private).NotSerialized();
    ZELKOR_FIELD(m_MarkCaretDirtyCallback, Private).NotSerialized();
    ZELKOR_FIELD(m_RefreshLabelCallback, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_CommandTable, Private);
    ZELKOR_METHOD(get_text);
    ZELKOR_METHOD(set_text);
    ZELKOR_METHOD(ActivateField);
    ZELKOR_METHOD(DeactivateField);
}

namespace OrvexEngine
{

using System::String;

System::Collections::Generic::Dictionary<String*, int32_t>* InputField::s_CommandTable = nullptr;
// Negative means no override, so platform number 0 can still be forced by a test.
int32_t InputField::s_PlatformForTests = -1;

void InputField::Ctor()
{
    m_TextGraphic = zelkor::EngineRef<CanvasText>();
    m_PlaceholderGraphic = zelkor::EngineRef<Graphic>();
    m_ContentKind = InputContentKind::PlainText;
    m_InputType = InputEntryKind::OrdinaryEntry;
    m_AsteriskChar = u'*';
    m_KeyboardType = 0;
    m_LineMode = LineMode::OneLine;
    m_HideMobileInput = false;
    m_Validation = CharacterRule::NoRule;
    // Zero means no limit: LateUpdate applies the limit only when it is above zero.
    m_CharacterLimit = 0;
    m_OnSubmit = zelkor::New<EndEditEvent>();
    m_OnValueChange = zelkor::New<ValueChangeEvent>();
    m_OnValidateInput = nullptr;
    m_SelectionColor = Color(168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f);
    m_Text = String::Empty();
    m_BlinkRate = 0.85f;
    m_OnScreenKeyboard = nullptr;
    m_CaretIndex = 0;
    m_SelectIndex = 0;
    m_CaretVertices = nullptr;
    m_InputTextGenerator = nullptr;
    m_LabelGuard = false;
    m_Focused = false;
    m_ActivatePending = false;
    m_DragActive = false;
    m_DragOutside = false;
    m_CaretShown = false;
    m_BlinkRoutine = nullptr;
    m_BlinkStartTime = 0.0f;
    m_DrawStart = 0;
    m_DrawEnd = 0;
    m_DragRoutine = nullptr;
    m_TextBeforeEdit = String::Empty();
    m_EditCanceled = false;
    m_FocusTransitionDone = false;
    m_EventBuffer = nullptr; // made on first use: the GUI natives may be absent
    // Both callbacks are built once and kept, so that OnDisable removes the very delegates
    // OnEnable added.
    m_MarkCaretDirtyCallback = System::Action<>::Bind<&InputField::MarkCaretDirty>(this);
    m_RefreshLabelCallback = System::Action<>::Bind<&InputField::RefreshLabel>(this);
    Selectable::Ctor();
}

void InputField::ResetForTests()
{
    s_PlatformForTests = -1;
    s_CommandTable = nullptr;
}

int32_t InputField::CurrentPlatform()
{
    return s_PlatformForTests >= 0 ? s_PlatformForTests : Application::get_platform();
}

bool InputField::OnScreenKeyboardSupported()
{
    return TouchScreenKeyboard::IsSupportedPlatform(CurrentPlatform());
}

// --- Settings

String* InputField::get_text()
{
    // The keyboard's text is returned only while the keyboard is active on a platform that
    // supports it and this object is the selected one. In every other case the stored text is the
    // answer, so this value and m_Text can differ until LateUpdate brings them together.
    if (m_OnScreenKeyboard != nullptr && m_OnScreenKeyboard->get_active() && OnScreenKeyboardSupported())
    {
        EventSystem* system = EventSystem::get_current();
        if (system != nullptr && system->get_currentSelectedGameObject() == get_gameObject())
            return m_OnScreenKeyboard->get_text();
    }
    return m_Text;
}

// Null is treated as empty. Assigning the text that get_text already reports does nothing, so it
// raises no change event. Otherwise the new text is stored, copied to an open keyboard, and
// announced before the label is refreshed.
void InputField::set_text(String* value)
{
    if (value == nullptr)
        value = String::Empty();
    if (String::Equals(get_text(), value))
        return;
    m_Text = value;
    // This has to come before the clamping: ClampToText measures get_text, which may read the
    // keyboard, and a keyboard still holding the old text would give the old length.
    if (m_OnScreenKeyboard != nullptr)
        m_OnScreenKeyboard->set_text(m_Text);
    // Both ends, not only the caret: a shorter text must leave no index past
    // its end for the label to read.
    ClampIndicesToText();
    NotifyChangeAndRefresh();
}

// Stores text without raising an event or refreshing the label; callers do that themselves when
// they need it.
void InputField::SetTextField(String* value)
{
    m_Text = value != nullptr ? value : String::Empty();
    ClampIndicesToText();
}

// Valid positions run from 0 to the length inclusive, since the caret may stand after the last
// character. For "abc", 5 becomes 3 and -1 becomes 0.
int32_t InputField::ClampToText(int32_t index)
{
    const int32_t length = get_text()->Length();
    return index < 0 ? 0 : (index > length ? length : index);
}

void InputField::ClampIndicesToText()
{
    m_CaretIndex = ClampToText(m_CaretIndex);
    m_SelectIndex = ClampToText(m_SelectIndex);
}

void InputField::set_blinkRate(float value)
{
    if (m_BlinkRate == value)
        return;
    m_BlinkRate = value;
    // Without focus only the value is stored; the rest concerns a caret that is currently in use.
    if (!m_Focused)
        return;
    if (m_BlinkRate > 0.0f)
    {
        // A blink routine that is already present is kept, so changing the rate never starts a
        // second one beside it.
        if (m_BlinkRoutine == nullptr)
            m_BlinkRoutine = StartCoroutine(BlinkRoutine());
    }
    else
        m_CaretShown = true;
}

CanvasText* InputField::get_textGraphic() const { return m_TextGraphic.Get(); }
void InputField::set_textGraphic(CanvasText* value) { m_TextGraphic = value; }
Graphic* InputField::get_placeholderGraphic() const { return m_PlaceholderGraphic.Get(); }
void InputField::set_placeholderGraphic(Graphic* value) { m_PlaceholderGraphic = value; }
RectTransform* InputField::get_caretRect() const { return m_CaretRect.Get(); }
CanvasRenderer* InputField::get_caretRenderer() const { return m_CaretRenderer.Get(); }

void InputField::set_selectionColor(Color value) { Graphic::SetColorIfChanged(m_SelectionColor, value); }

// Choosing a kind overwrites the settings that belong to it. The setters further down work the
// other way round: changing one of those settings by hand turns the kind into UserDefinedText.
void InputField::set_contentKind(InputContentKind value)
{
    if (m_ContentKind == value)
        return;
    m_ContentKind = value;
    ApplyContentKind();
}

void InputField::set_lineMode(LineMode value)
{
    if (m_LineMode == value)
        return;
    m_LineMode = value;
    // Plain and auto-corrected text work with any line mode, so those two kinds survive the
    // change. They are also the two whose table rows in ApplyContentKind leave the line mode
    // alone.
    ToUserDefinedUnless({InputContentKind::PlainText, InputContentKind::AutoCorrectedText});
}

void InputField::set_inputType(InputEntryKind value)
{
    if (m_InputType == value)
        return;
    m_InputType = value;
    ToUserDefined();
}

void InputField::set_keyboardType(int32_t value)
{
    if (m_KeyboardType == value)
        return;
    m_KeyboardType = value;
    ToUserDefined();
}

void InputField::set_validation(CharacterRule value)
{
    if (m_Validation == value)
        return;
    m_Validation = value;
    ToUserDefined();
}

bool InputField::get_hideMobileInput()
{
    // The stored setting counts only on the platforms listed here; everywhere else the answer is
    // true, whatever was set.
    switch (CurrentPlatform())
    {
    case 8:
    case 11:
    case 22:
    case 23:
        return m_HideMobileInput;
    default:
        return true;
    }
}

// Created on first request and destroyed in OnDisable, so callers should ask for it each time
// instead of keeping the pointer.
Mesh* InputField::get_caretMesh()
{
    if (m_CaretMesh == nullptr)
        m_CaretMesh = zelkor::EngineRef<Mesh>(zelkor::New<Mesh>());
    return m_CaretMesh.Get();
}

TextGenerator* InputField::get_inputTextGenerator()
{
    if (m_InputTextGenerator == nullptr)
        m_InputTextGenerator = zelkor::New<TextGenerator>(50);
    return m_InputTextGenerator;
}

String* InputField::get_clipboard() { return GUIUtility::get_systemCopyBuffer(); }
void InputField::set_clipboard(String* value) { GUIUtility::set_systemCopyBuffer(value); }

// Writes the fields directly. Going through set_inputType, set_keyboardType or set_validation
// would call ToUserDefined and undo the kind that is being applied.
void InputField::ApplyContentKind()
{
    struct Forced
    {
        bool setsLineMode;
        InputEntryKind entry;
        int32_t keyboard;
        CharacterRule rule;
    };
    using E = InputEntryKind;
    using R = CharacterRule;
    // Rows are indexed by the numeric value of the content kind, so their order must follow the
    // enum. Kind 2, for example, forces a single line, ordinary entry, keyboard 4 and
    // WholeNumberRule.
    static constexpr Forced kTable[] = {
        {false, E::OrdinaryEntry, 0, R::NoRule},            {false, E::AutoCorrectEntry, 0, R::NoRule},
        {true, E::OrdinaryEntry, 4, R::WholeNumberRule},    {true, E::OrdinaryEntry, 2, R::DecimalNumberRule},
        {true, E::OrdinaryEntry, 1, R::LettersDigitsRule},  {true, E::OrdinaryEntry, 0, R::PersonNameRule},
        {true, E::OrdinaryEntry, 7, R::EmailAddressRule},   {true, E::MaskedEntry, 0, R::NoRule},
        {true, E::MaskedEntry, 4, R::WholeNumberRule},
    };
    const auto kind = static_cast<int32_t>(m_ContentKind);
    if (kind < 0 || kind >= int32_t(std::size(kTable)))
        return; // user defined: nothing forced
    const Forced& forced = kTable[kind];
    if (forced.setsLineMode)
        m_LineMode = LineMode::OneLine;
    m_InputType = forced.entry;
    m_KeyboardType = forced.keyboard;
    m_Validation = forced.rule;
}

// Switches to UserDefinedText unless the present kind is in the list. That kind has no table row,
// so the switch keeps the other settings, including the one just changed.
void InputField::ToUserDefinedUnless(std::initializer_list<InputContentKind> kinds)
{
    if (m_ContentKind == InputContentKind::UserDefinedText)
        return;
    for (InputContentKind kind : kinds)
        if (m_ContentKind == kind)
            return;
    set_contentKind(InputContentKind::UserDefinedText);
}

// Brings loaded data back to values the rest of the class can use. An enum number outside its
// range falls back to the default, a negative limit becomes 0, meaning unlimited, and null text or
// events are replaced by empty ones.
void InputField::RepairLoadedFields()
{
    Selectable::RepairLoadedFields();
    // The upper bound is inclusive, so the last enum value passes. An enum extended at its end
    // needs its new last value in the checks below, or loading resets it.
    const auto inRange = [](auto value, int32_t last)
    {
        const auto number = static_cast<int32_t>(value);
        return number >= 0 && number <= last;
    };
    if (!inRange(m_ContentKind, int32_t(InputContentKind::UserDefinedText)))
        m_ContentKind = InputContentKind::PlainText;
    if (!inRange(m_InputType, int32_t(InputEntryKind::MaskedEntry)))
        m_InputType = InputEntryKind::OrdinaryEntry;
    if (!inRange(m_LineMode, int32_t(LineMode::MultiLineNewlineOnEnter)))
        m_LineMode = LineMode::OneLine;
    if (!inRange(m_Validation, int32_t(CharacterRule::EmailAddressRule)))
        m_Validation = CharacterRule::NoRule;
    if (m_CharacterLimit < 0)
        m_CharacterLimit = 0;
    if (m_Text == nullptr)
        m_Text = String::Empty();
    if (m_OnSubmit == nullptr)
        m_OnSubmit = zelkor::New<EndEditEvent>();
    if (m_OnValueChange == nullptr)
        m_OnValueChange = zelkor::New<ValueChangeEvent>();
}

// --- Notifications

void InputField::NotifyValueChange()
{
    if (m_OnValueChange != nullptr)
        m_OnValueChange->Invoke(get_text());
}

// Reports the stored text, unlike NotifyValueChange, which reports get_text. DeactivateField has
// already dropped the keyboard by the time it calls this.
void InputField::NotifyEndEdit()
{
    if (m_OnSubmit != nullptr)
        m_OnSubmit->Invoke(m_Text);
}

// Listeners run before the label is refreshed, so text they change in the handler is what the
// label then shows.
void InputField::NotifyChangeAndRefresh()
{
    NotifyValueChange();
    RefreshLabel();
}

void InputField::ApplyStateTransition(SelectionState state, bool instant)
{
    // The first Pressed state passes through unchanged and sets the flag. From then on every
    // requested state is shown as Highlighted, so the field keeps its focused look until
    // DeactivateField clears the flag.
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::ApplyStateTransition(state, instant);
}

// --- Editing cycle

void InputField::ActivateField()
{
    CanvasText* graphic = m_TextGraphic.Get();
    // The null test comes first because the font is read through the pointer. A field without a
    // label or font, or one that is inactive or not interactable, ignores the request.
    if (m_TextGraphic == nullptr || zelkor::EngineRef<Font>(graphic->get_font()) == nullptr || !IsActive() ||
        !IsInteractable())
        return;
    // A focused field whose keyboard has been hidden gets it back with the stored text. LateUpdate
    // will not do this, since it skips ActivateNow for a field that already has focus.
    if (m_Focused && m_OnScreenKeyboard != nullptr && !m_OnScreenKeyboard->get_active())
    {
        m_OnScreenKeyboard->set_active(true);
        m_OnScreenKeyboard->set_text(m_Text);
    }
    // Activation is only requested here and happens in the next LateUpdate, so several requests in
    // one frame open the field once.
    m_ActivatePending = true;
}

void InputField::ActivateNow()
{
    EventSystem* system = EventSystem::get_current();
    // Selects this object only if it is not selected already. With no event system, activation
    // goes on without a selection.
    if (system != nullptr && system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelection(get_gameObject());
    if (OnScreenKeyboardSupported())
    {
        if (Input::get_touchAvailable())
            TouchScreenKeyboard::set_hideInput(get_hideMobileInput());
        // Correction and masking are both derived from m_InputType, so at most one of those two
        // flags is true.
        m_OnScreenKeyboard = TouchScreenKeyboard::Open(
            m_Text, static_cast<TouchScreenKeyboardType>(m_KeyboardType), m_InputType == InputEntryKind::AutoCorrectEntry,
            get_spansLines(), m_InputType == InputEntryKind::MaskedEntry, false, String::Empty());
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAllText();
    }
    m_Focused = true;
    // Kept so that a cancelled edit can be undone: DeactivateField puts this text back when
    // m_EditCanceled is set.
    m_TextBeforeEdit = m_Text;
    m_EditCanceled = false;
    ShowCaret();
    RefreshLabel();
}

void InputField::DeactivateField()
{
    // Makes a repeated call harmless. Since m_Focused is cleared before any listener runs, a
    // handler that deactivates the field again returns here.
    if (!m_Focused)
        return;
    m_FocusTransitionDone = false;
    m_Focused = false;
    if (m_TextGraphic != nullptr && IsInteractable())
    {
        // The old text is restored before the end-edit event, so listeners receive the restored
        // text after a cancelled edit.
        if (m_EditCanceled)
            set_text(m_TextBeforeEdit);
        if (m_OnScreenKeyboard != nullptr)
        {
            m_OnScreenKeyboard->set_active(false);
            m_OnScreenKeyboard = nullptr;
        }
        m_CaretIndex = 0;
        m_SelectIndex = 0;
        NotifyEndEdit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    // Runs even when the block above was skipped, so the caret is redrawn for the lost focus in
    // that case too.
    MarkCaretDirty();
}

// Ends editing with no event record. It does not change the event system's selection itself, so
// the object may still be the selected one afterwards.
void InputField::DeselectSelf() { OnDeselect(nullptr); }

void InputField::LateUpdate()
{
    // The request is used up even if the field already has focus. After ActivateNow the method
    // returns, so a keyboard opened in this frame is first polled in the next one.
    if (m_ActivatePending)
    {
        m_ActivatePending = false;
        if (!m_Focused)
        {
            ActivateNow();
            return;
        }
    }
    // Everything below copies text from the on-screen keyboard and does not concern platforms
    // without one.
    if (!OnScreenKeyboardSupported() || !m_Focused)
        return;
    SyncCaretRect();
    if (m_OnScreenKeyboard == nullptr || !m_OnScreenKeyboard->get_active())
    {
        // The cancel flag must be read before DeselectSelf, which acts on m_EditCanceled and lets
        // go of the keyboard.
        if (m_OnScreenKeyboard != nullptr && m_OnScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        DeselectSelf();
        return;
    }

    String* keyboardText = m_OnScreenKeyboard->get_text();
    if (!String::Equals(m_Text, keyboardText))
    {
        // The keyboard's text is outside input: built up character by
        // character through the rules, and never longer than the limit.
        std::u16string built;
        const int32_t count = keyboardText->Length();
        built.reserve(size_t(count));
        const bool limited = m_CharacterLimit > 0;
        for (int32_t i = 0; i < count; ++i)
        {
            // The limit counts accepted characters, not those read. With a limit of 3, "abcd"
            // gives "abc", and a character dropped by a rule uses up no room.
            if (limited && int32_t(built.size()) >= m_CharacterLimit)
                break;
            char16_t c = (*keyboardText)[i];
            // Both codes become a newline before the rules run, so validation and the submit test
            // have only one line-end character to handle.
            if (c == u'\r' || c == u'\x03')
                c = u'\n';
            // A custom validator replaces the built-in rule entirely. Either one sees the text
            // accepted so far and may return a different character, or 0 to drop it.
            if (m_OnValidateInput != nullptr)
                c = m_OnValidateInput->Invoke(String::FromUtf16(built), int32_t(built.size()), c);
            else if (m_Validation != CharacterRule::NoRule)
                c = CheckCharacter(std::u16string_view(built), int32_t(built.size()), c);
            // Tested after validation, so a newline the rule rejects does not submit. In this mode
            // "ab", a newline and "cd" store "ab", and the rest is discarded as editing ends.
            if (c == u'\n' && m_LineMode == LineMode::MultiLineSubmitOnEnter)
            {
                SetTextField(String::FromUtf16(built));
                m_OnScreenKeyboard->set_text(m_Text);
                DeselectSelf();
                return;
            }
            if (c != 0)
                built.push_back(c);
        }
        SetTextField(String::FromUtf16(built));
        // Clamping alone would leave the caret where it was; after keyboard input both ends move
        // behind the last character, which also clears any selection.
        m_SelectIndex = m_CaretIndex = m_Text->Length();
        // If the rules changed or cut the text, the keyboard is corrected to match. Otherwise the
        // two would differ again on the next frame and the change event would repeat.
        if (!String::Equals(m_Text, keyboardText))
            m_OnScreenKeyboard->set_text(m_Text);
        NotifyChangeAndRefresh();
    }

    // The pointer is tested again because a change listener may have deactivated the field, which
    // sets it to null.
    if (m_OnScreenKeyboard != nullptr && m_OnScreenKeyboard->get_done())
    {
        if (m_OnScreenKeyboard->get_wasCanceled())
            m_EditCanceled = true;
        DeselectSelf();
    }
}

// --- Selection and pointer

void InputField::OnSelect(EventRecord* record)
{
    Selectable::OnSelect(record);
    ActivateField();
}

void InputField::OnDeselect(EventRecord* record)
{
    // Deactivation comes first because it clears m_FocusTransitionDone; a state change requested
    // by the base class would otherwise still be forced to Highlighted.
    DeactivateField();
    Selectable::OnDeselect(record);
}

void InputField::HandleSubmit(EventRecord*)
{
    // A focused field ignores submit here, so the press cannot queue another activation.
    if (!IsActive() || !IsInteractable() || m_Focused)
        return;
    m_ActivatePending = true;
}

void InputField::HandleClick(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    ActivateField();
}

// Gates pointer presses as well as drags. While an on-screen keyboard is held the answer is false,
// so the pointer does not move the caret.
bool InputField::CanDrag(PointerEventRecord* record)
{
    return IsActive() && IsInteractable() && record->button == PointerButton::Left && m_TextGraphic != nullptr &&
           m_OnScreenKeyboard == nullptr;
}

void InputField::OnPointerDown(PointerEventRecord* record)
{
    if (!CanDrag(record))
        return;
    if (EventSystem* system = EventSystem::get_current())
        system->SetSelection(get_gameObject(), record);
    // Remembered before the base class handles the press, so that this press is judged by the
    // focus the field had beforehand.
    const bool wasFocused = m_Focused;
    Selectable::OnPointerDown(record);
    // With keyboard support, a press only asks for activation; the keyboard then opens in
    // LateUpdate.
    if (OnScreenKeyboardSupported() && (m_OnScreenKeyboard == nullptr || !m_OnScreenKeyboard->get_active()))
    {
        OnSelect(record);
        return;
    }
    if (wasFocused)
    {
        // The hit index counts from the first drawn character, so m_DrawStart is added: with
        // drawing starting at 5, a hit on 3 means position 8. An unfocused field skips this,
        // because ActivateNow will select all of its text anyway.
        const int32_t index = ClampToText(CharacterAtPoint(ScreenToTextLocal(record->screenPosition)) + m_DrawStart);
        m_CaretIndex = m_SelectIndex = index;
    }
    RefreshLabel();
    record->Use();
}

void InputField::HandleDragStart(PointerEventRecord* record)
{
    if (CanDrag(record))
        m_DragActive = true;
}

void InputField::HandleDragEnd(PointerEventRecord* record)
{
    if (CanDrag(record))
        m_DragActive = false;
}

void InputField::HandleDrag(PointerEventRecord* record)
{
    if (!CanDrag(record))
        return;
    RectTransform* rect = m_TextGraphic->get_attachedRectTransform();
    Vector2 local;
    RectTransformUtility::ScreenToRectPlaneLocalPoint(rect, record->screenPosition, record->get_pressEventCamera(),
                                                      local);
    // Only the select end follows the pointer. The caret index stays where the press put it and
    // serves as the selection's other end.
    StoreSelectIndex(CharacterAtPoint(local) + m_DrawStart);
    MarkCaretDirty();
    m_DragOutside =
        !RectTransformUtility::RectangleContainsScreenPoint(rect, record->screenPosition, record->get_pressEventCamera());
    // Further drag events while outside reuse the running routine, so scrolling does not speed up
    // with each event.
    if (m_DragOutside && m_DragRoutine == nullptr)
        m_DragRoutine = StartCoroutine(DragScrollRoutine(record));
    record->Use();
}

// Extends the selection at a steady pace while the pointer is held outside the text, even if it
// does not move. The position is read from the record on each pass, so returning inside or moving
// to the opposite side takes effect.
System::Collections::IEnumerator* InputField::DragScrollRoutine(PointerEventRecord* record)
{
    while (m_DragActive && m_DragOutside && m_TextGraphic != nullptr)
    {
        RectTransform* rect = m_TextGraphic->get_attachedRectTransform();
        Vector2 local;
        RectTransformUtility::ScreenToRectPlaneLocalPoint(rect, record->screenPosition, record->get_pressEventCamera(),
                                                          local);
        const Rect r = rect->get_rect();
        // Text that spans lines scrolls vertically, a single line horizontally. A pointer beside
        // multi-line text or above a single line therefore moves nothing.
        if (get_spansLines())
        {
            if (local.y > r.get_yMax())
                MoveCaretUp(true, true);
            else if (local.y < r.get_yMin())
                MoveCaretDown(true, true);
        }
        else
        {
            if (local.x < r.get_xMin())
                MoveCaretLeft(true, false);
            else if (local.x > r.get_xMax())
                MoveCaretRight(true, false);
        }
        RefreshLabel();
        // Lines advance about ten times a second and single characters about twenty times.
        co_yield zelkor::New<WaitForSeconds>(get_spansLines() ? 0.1f : 0.05f);
    }
    // Clearing the handle lets HandleDrag start a new routine the next time the pointer leaves the
    // text.
    m_DragRoutine = nullptr;
}

// --- Life cycle

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = String::Empty();
    // Starts with the whole text as the drawn range.
    m_DrawStart = 0;
    m_DrawEnd = m_Text->Length();
    if (m_TextGraphic != nullptr)
    {
        // Changes to the label's geometry, such as a resize, call both callbacks, so caret and
        // visible text follow. OnDisable must remove both, or another enable would add them twice.
        m_TextGraphic->AddGeometryDirtiedListener(m_MarkCaretDirtyCallback);
        m_TextGraphic->AddGeometryDirtiedListener(m_RefreshLabelCallback);
        RefreshLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    // Comes before the listeners and the mesh are released, so the end-edit event is raised while
    // the field is still fully set up.
    DeactivateField();
    if (m_TextGraphic != nullptr)
    {
        m_TextGraphic->RemoveGeometryDirtiedListener(m_MarkCaretDirtyCallback);
        m_TextGraphic->RemoveGeometryDirtiedListener(m_RefreshLabelCallback);
    }
    CanvasRebuildQueue::UnqueueRebuild(this);
    // The renderer lets go of the mesh before it is destroyed below, so it never holds a destroyed
    // one.
    if (m_CaretRenderer != nullptr)
        m_CaretRenderer->SetMesh(nullptr);
    if (m_CaretMesh != nullptr)
    {
        Object::DestroyImmediate(m_CaretMesh.Get(), false);
        m_CaretMesh = zelkor::EngineRef<Mesh>();
    }
    Selectable::OnDisable();
}

void InputField::Rebuild(CanvasRebuildStage stage)
{
    // The caret is built only in this late stage; the queue's other stages pass without effect.
    if (stage == CanvasRebuildStage::LatePreRender)
        UpdateCaretGeometry();
}

} // namespace OrvexEngine
