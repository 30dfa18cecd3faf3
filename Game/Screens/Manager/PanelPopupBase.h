#pragma once
// Stands in for the second half of the screens' prefab-panel popup base,
// which the challenge ladder's popup host derives from.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

// A popup that loads a panel prefab by path under itself and shows it with
// an upper-cased title and a subtitle.
class PanelPopupBase : public ManagedScreen
{
    ZELKOR_CLASS(PanelPopupBase, ManagedScreen)

    void Ctor();
    void Ctor(System::String* path, System::String* titleText, System::String* subtitleText);
    void OpenPanel();
    // The step run when this popup is the current instance.
    void ReleaseIfCurrent();

    System::String* prefabPath;
    System::String* title;
    System::String* subtitle;
    zelkor::EngineRef<OrvexEngine::GameObject> panel;
    static zelkor::EngineRef<PanelPopupBase> current;
};

} // namespace Quenmoor
