#pragma once
// OrvexEngine.StandaloneInputModule: the canvas UI from the mouse and from
// named axes and buttons: the selected object's tick, navigation with key
// repeat, and the pointer sequence of the three mouse buttons.
#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"

namespace OrvexEngine
{

class StandaloneInputModule : public PointerInputModuleBase
{
    ZELKOR_CLASS(StandaloneInputModule, PointerInputModuleBase)

    // Presses on one object closer together than this count as one run.
    static constexpr float kClickInterval = 0.3f;

    void Ctor();

    void UpdatePerFrame() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void Activate() override;
    void Deactivate() override;
    void ProcessInput() override;

    bool SendSelectedTick();
    bool SendMove();
    bool SendSubmitCancel();
    Vector2 RawMoveVector();
    void ProcessMouse() { ProcessMouse(0); }
    void ProcessMouse(int32_t id);
    void ProcessPress(ButtonFrameData* data);

    System::String* get_horizontalAxis() const { return m_HorizontalAxis; }
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    System::String* get_verticalAxis() const { return m_VerticalAxis; }
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    System::String* get_submitButton() const { return m_SubmitButton; }
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    System::String* get_cancelButton() const { return m_CancelButton; }
    void set_cancelButton(System::String* value) { m_CancelButton = value; }
    float get_inputActionsPerSecond() const { return m_ActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_ActionsPerSecond = value; }
    float get_repeatDelay() const { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
    // Obsolete: mouse and keys are handled together.
    int32_t get_inputMode() const { return 0; }

    // Default axis and button names of the input manager.
    static constexpr const char* kHorizontal = "Horizontal";
    static constexpr const char* kVertical = "Vertical";
    static constexpr const char* kSubmit = "Submit";
    static constexpr const char* kCancel = "Cancel";

private:
    float m_PrevActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    System::String* m_HorizontalAxis;
    System::String* m_VerticalAxis;
    System::String* m_SubmitButton;
    System::String* m_CancelButton;
    float m_ActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;
};

// The press and release rules both pointer modules share; the touch module
// adds its enter before the press.
// First the reset of the press state and the deselection (resetAndDeselect),
// then the press itself.
void ProcessPointerPress(PointerInputModuleBase& module, PointerEventRecord* record, bool resetAndDeselect);
void ProcessPointerRelease(PointerInputModuleBase& module, PointerEventRecord* record);

} // namespace OrvexEngine
