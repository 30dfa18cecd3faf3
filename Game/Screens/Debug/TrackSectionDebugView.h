#pragma once
// TrackSectionDebugView: a developer overlay of the run. Eight buttons switch
// the track to section 0 to 7 (a zone of the track manager) when a piece of
// that section is among the active pieces; three labels show counters the
// game reports.
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class Component;
}

namespace Quenmoor
{

class UILabel;

class TrackSectionDebugView final : public OverlayPanel
{
    ZELKOR_CLASS(TrackSectionDebugView, OverlayPanel)

    static System::String* PrefabPath() { return ZSTR("UI/Debug/TrackSectionDebugView"); }
    static System::String* CounterFormat() { return ZSTR("{0}"); }

    void Ctor();

    // The base's show, then the objects of hiddenOnShow go.
    void Show() override;
    void SetCounter1(int32_t value) { SetCounter(counterLabel1.Get(), value); }
    void SetCounter2(int32_t value) { SetCounter(counterLabel2.Get(), value); }
    void SetCounter3(int32_t value) { SetCounter(counterLabel3.Get(), value); }
    // Asks the track manager to switch to section when an active piece of
    // it exists; once, whatever the number of such pieces.
    static void SwitchToSection(int32_t section);
    void SwitchToSection0() { SwitchToSection(0); }
    void SwitchToSection1() { SwitchToSection(1); }
    void SwitchToSection2() { SwitchToSection(2); }
    void SwitchToSection3() { SwitchToSection(3); }
    void SwitchToSection4() { SwitchToSection(4); }
    void SwitchToSection5() { SwitchToSection(5); }
    void SwitchToSection6() { SwitchToSection(6); }
    void SwitchToSection7() { SwitchToSection(7); }

    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>* hiddenOnShow;
    zelkor::EngineRef<UILabel> counterLabel1;
    zelkor::EngineRef<UILabel> counterLabel2;
    zelkor::EngineRef<UILabel> counterLabel3;

private:
    static void SetCounter(UILabel* label, int32_t value);
};

} // namespace Quenmoor
