/*
 * Drives one keyboard for the engine and turns keyboard notifications into layout. A request goes
 * through setKeyboardParams, which picks the text view or the field strip and resets the flags,
 * then showUI, which only asks for first responder. The input appears later, when KeyboardDidShow
 * or KeyboardDidChangeFrame reaches positionInput, which places the views, records the area and
 * applies the hidden-input setting. Closing goes through hideUI, while systemHideKeyboard handles
 * the keyboard's own departure. The views are built once and reused, so each request must set them
 * up again.
 */
#include "Classes/UI/KeyboardDelegate.h"

#include "Classes/ProcessEntry.h"
#include "Classes/ShellStandIns.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/TouchPool.h"

#include <algorithm>
#include <cmath>

namespace
{
// Never destroyed at exit: the OS layer it observes may be gone by then.
KeyboardDelegate* s_Instance = nullptr;
// Lets the constructor log an error when an instance is built beside the singleton.
bool s_Constructed = false;
View* s_MainView = nullptr;

LayerSize MainViewSize()
{
    return s_MainView != nullptr ? s_MainView->GetBoundsSize() : LayerSize{};
}
} // namespace

void SetKeyboardMainView(View* view)
{
    s_MainView = view;
}

void KeyboardDelegate::Initialize()
{
    // Instance() also creates the singleton, so Initialize must come before the first Instance()
    // call or it only logs.
    if (s_Instance != nullptr)
    {
        LogError("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = new KeyboardDelegate();
    return s_Instance;
}

void KeyboardDelegate::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void KeyboardDelegate::StartReorientation()
{
    JournalShellStep("keyboard start reorientation");
    // _rotating records that this call closed the keyboard, so FinishReorientation reopens nothing
    // that was closed beforehand. Finish cannot test _active instead: a KeyboardWillHide in
    // between may have cleared it.
    if (s_Instance == nullptr || !s_Instance->_active)
        return;
    s_Instance->hideUI();
    s_Instance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    JournalShellStep("keyboard finish reorientation");
    if (s_Instance == nullptr || !s_Instance->_rotating)
        return;
    s_Instance->showUI();
    s_Instance->_rotating = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (s_Constructed)
        LogError("You can have only one instance of KeyboardDelegate");
    s_Constructed = true;
    _textView = std::make_unique<TextInput>(true, 0.0f, 480.0f, 480.0f, 30.0f);
    _textView->fontSize = 18.0f;
    _textView->delegate = this;
    _textView->SetHidden(true);
    _textField = std::make_unique<TextInput>(false, 0.0f, 0.0f, 120.0f, 30.0f);
    _textField->fontSize = 20.0f;
    _textField->delegate = this;
    _viewToolbar = std::make_unique<Toolbar>(0.0f, 160.0f, 320.0f, 64.0f);
    _viewToolbar->delegate = this;
    _viewToolbar->SetHidden(true);
    _fieldToolbar = std::make_unique<Toolbar>(0.0f, 160.0f, 320.0f, 64.0f);
    _fieldToolbar->delegate = this;
    // The toolbar holds a plain pointer to the field. Members are destroyed in reverse order of
    // declaration, so the toolbars go before the field.
    _fieldToolbar->customItem = _textField.get();
    _fieldToolbar->SetHidden(true);
    OSKeyboardSetEditStrip(_textField.get(), _fieldToolbar.get());
    SetViewTouchProcessing(_viewToolbar.get(), 0);
    SetViewTouchProcessing(_fieldToolbar.get(), 0);
    AddKeyboardObserver(this);
    // A backend installed earlier keeps its place; the destructor likewise removes the backend
    // only when it is this object.
    if (GetKeyboardBackend() == nullptr)
        SetKeyboardBackend(this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // The registrations hold plain pointers to this object and its toolbars, so they are dropped
    // here, before the members are destroyed.
    RemoveKeyboardObserver(this);
    DropViewTouchProcessing(_viewToolbar.get());
    DropViewTouchProcessing(_fieldToolbar.get());
    if (GetKeyboardBackend() == this)
    {
        SetKeyboardBackend(nullptr);
        s_Constructed = false;
    }
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    // Closes the previous request while _inputView and _editView still point at its views. hide()
    // sets _done, which is why the flags are reset only at the end.
    if (_active)
        hide();
    initialText = params.text != nullptr ? params.text : "";
    _multiline = params.multiline;
    keyboardType = params.keyboardType;
    TextInput& input = _multiline ? *_textView : *_textField;
    if (!_multiline)
        input.SetPlaceholder(params.placeholder != nullptr ? params.placeholder : "");
    input.SetText(initialText);
    input.keyboardType = params.keyboardType;
    input.autocorrectionType = params.autocorrectionType;
    input.secure = params.secure;
    input.keyboardAppearance = params.keyboardAppearance;
    if (_multiline)
    {
        // The text view is its own edit view and carries its toolbar as an accessory; in the
        // single-line case the edit view is the toolbar that contains the field.
        _textView->accessoryView = _viewToolbar.get();
        _inputView = _textView.get();
        _editView = _textView.get();
    }
    else
    {
        _inputView = _textField.get();
        _editView = _fieldToolbar.get();
    }
    // Reads keyboardType, so it must follow the assignment above.
    shouldHideInput(KeyboardPendingInputHidden());
    _done = false;
    _canceled = false;
    _active = true;
}

void KeyboardDelegate::hide()
{
    // _done is set after a cancel too; callers tell the two endings apart by canceled().
    hideUI();
    _done = true;
}

void KeyboardDelegate::TextInputCancel()
{
    _canceled = true;
    hide();
}

bool KeyboardDelegate::TextFieldShouldReturn(TextInput&)
{
    hide();
    return true;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // The number and phone pads have no return key: their strip stays.
    const bool hideable = keyboardType == 0 || keyboardType == 1 || keyboardType == 2 || keyboardType == 3 ||
                          keyboardType == 7;
    _inputHidden = hide && hideable;
}

void KeyboardDelegate::updateInputHidden()
{
    // A change made while the keyboard is open is taken here; without one, the choice made in
    // setKeyboardParams stands.
    if (TakeInputHiddenChange())
        shouldHideInput(KeyboardPendingInputHidden());
    _textField->returnKeyType = _inputHidden ? 9 : 0;
    if (_editView != nullptr)
        _editView->SetHidden(_inputHidden);
    if (_inputView != nullptr)
        _inputView->SetHidden(_inputHidden);
}

void KeyboardDelegate::showUI()
{
    if (_editView == nullptr || _inputView == nullptr)
        return;
    // The edit view stays hidden until positionInput has placed it, so it does not flash at its
    // old position. Hiding comes before the first responder call, so a notification raised by that
    // call can reveal it.
    _editView->SetHidden(true);
    _editShown = true;
    _inputView->BecomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (_inputView != nullptr)
        _inputView->ResignFirstResponder();
    if (_editView != nullptr)
    {
        _editShown = false;
        _editView->SetHidden(true);
    }
}

void KeyboardDelegate::systemHideKeyboard()
{
    // Asks the input instead of assuming false: the request stays active if its input is still
    // first responder.
    _active = _inputView != nullptr && _inputView->IsFirstResponder();
    if (_editView != nullptr)
        _editView->SetHidden(true);
    _area = KeyboardRect{};
}

KeyboardRect KeyboardDelegate::ToMainView(const KeyboardRect& rect) const
{
    // Subtracts the main view's origin: with the origin at y 20, a keyboard at y 264 becomes y
    // 244. Without a main view the rectangle is used as it came.
    if (s_MainView == nullptr)
        return rect;
    return KeyboardRect{rect.x - s_MainView->GetOriginX(), rect.y - s_MainView->GetOriginY(), rect.width,
                        rect.height};
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect& endFrame)
{
    if (_inputView == nullptr)
        return;
    const KeyboardRect rect = ToMainView(endFrame);
    positionInput(rect, rect.x, rect.y);
    _active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& endFrame)
{
    const KeyboardRect rect = ToMainView(endFrame);
    // A keyboard whose top is at or below the main view's bottom counts as gone. With a height of
    // 480, y 264 places the input and y 480 hides it.
    if (rect.y < MainViewSize().height)
        positionInput(rect, rect.x, rect.y);
    else
        systemHideKeyboard();
}

void KeyboardDelegate::positionInput(const KeyboardRect& rect, float x, float y)
{
    if (_editView != nullptr)
    {
        if (_multiline)
        {
            const float height = GetDeviceDPI() > 300.0f ? 75.0f : 100.0f;
            _editView->SetFrame(0.0f, y - 48.0f, rect.width, height);
        }
        else
        {
            // The strip's bottom edge ends one status bar height above the keyboard. With the
            // keyboard at y 264, width 320 and a status bar of 20, the strip is at y 196 and the
            // field is 320 - 54 - 100 = 166 wide.
            const float statusBar = std::trunc(OSStatusBarHeight());
            _editView->SetFrame(0.0f, y - 48.0f - statusBar, rect.width, 48.0f);
            const LayerSize field = _textField->GetBoundsSize();
            _textField->SetFrame(_textField->GetOriginX(), _textField->GetOriginY(), rect.width - 54.0f - 100.0f,
                                 field.height);
        }
    }
    _area = KeyboardRect{x, y, rect.width, rect.height};
    // Last, because this is what reveals the views, now at their new frames.
    updateInputHidden();
}

KeyboardRect KeyboardDelegate::queryArea() const
{
    // With a visible edit view the result is the rectangle around both. A keyboard at 0,264 of
    // 320x216 and a strip at 0,196 of 320x48 give 0,196 of 320x284.
    if (_editView == nullptr || _editView->IsHidden())
        return _area;
    const LayerSize size = _editView->GetBoundsSize();
    const float left = std::min(_area.x, _editView->GetOriginX());
    const float top = std::min(_area.y, _editView->GetOriginY());
    const float right = std::max(_area.x + _area.width, _editView->GetOriginX() + size.width);
    const float bottom = std::max(_area.y + _area.height, _editView->GetOriginY() + size.height);
    return KeyboardRect{left, top, right - left, bottom - top};
}

std::string KeyboardDelegate::getText() const
{
    // The input still holds the abandoned edits, so a cancel answers with the request's text.
    // setText leaves initialText alone and so does not change that answer.
    if (_canceled)
        return initialText;
    return _multiline ? _textView->GetText() : _textField->GetText();
}

void KeyboardDelegate::setText(const std::string& text)
{
    TextInput& input = _multiline ? *_textView : *_textField;
    // The 7.x text views keep a stale selection unless the whole text is
    // replaced first.
    if (SystemVersionFlags[kSystemVersionAtLeast7_0] && !SystemVersionFlags[kSystemVersionAtLeast8_0])
        input.ReplaceAll(text);
    input.SetText(text);
}
