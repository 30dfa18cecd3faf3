#pragma once
// OrvexEngine.TouchInputModule: every touch a pointer record keyed by its
// finger, with the mouse's press, click, drag and drop rules, enter on touch
// down and exit on touch up; the left mouse button stands in for a touch
// where touch is not supported.
#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"

namespace OrvexEngine
{

class TouchInputModule : public PointerInputModuleBase
{
    ZELKOR_CLASS(TouchInputModule, PointerInputModuleBase)

    void Ctor() { PointerInputModuleBase::Ctor(); }

    void UpdatePerFrame() override;
    bool IsSupported() override;
    bool ShouldActivate() override;
    void ProcessInput() override;
    void Deactivate() override;
    System::String* ToString() override;

    // Where touch is not supported (never on the device).
    virtual bool UsesMouseAsTouch();
    void SimulateTouch();
    void ProcessTouches();
    void ProcessPress(PointerEventRecord* record, bool pressed, bool released);

    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnStandalone() const { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(bool value) { m_ForceModuleActive = value; }

private:
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_ForceModuleActive;
};

} // namespace OrvexEngine
