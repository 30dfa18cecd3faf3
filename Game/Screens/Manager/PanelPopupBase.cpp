/*
 * Loads a panel prefab by path, parents the copy under the popup and shows it, while a static
 * reference remembers the popup opened last. The constructors only store the path and the texts,
 * so nothing is loaded before OpenPanel. ReleaseIfCurrent gives the static reference up again.
 */
#include "Game/Screens/Manager/PanelPopupBase.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PanelPopupBase, "", "PanelPopupBase", "Game")
{
    using Quenmoor::PanelPopupBase;
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(panel, Public).NotSerialized();
}

namespace Quenmoor
{

using System::String;

zelkor::EngineRef<PanelPopupBase> PanelPopupBase::current;

void PanelPopupBase::Ctor()
{
    ManagedScreen::Ctor();
    prefabPath = title = subtitle = String::Empty();
}

void PanelPopupBase::Ctor(String* path, String* titleText, String* subtitleText)
{
    Ctor();
    prefabPath = path;
    title = titleText;
    subtitle = subtitleText;
}

void PanelPopupBase::OpenPanel()
{
    current = this;
    // An existing panel is reused, so opening again loads nothing; with an empty path the popup
    // has no panel.
    if (!panel && !String::IsNullOrEmpty(prefabPath))
    {
        auto* prefab =
            zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::Load<OrvexEngine::GameObject>(prefabPath));
        if (prefab)
        {
            panel = OrvexEngine::Object::Instantiate(prefab);
            if (panel)
                panel->get_transform()->SetParent(get_transform(), false);
        }
    }
    if (title)
        title = title->ToUpper();
    if (panel)
        panel->SetActive(true);
}

void PanelPopupBase::ReleaseIfCurrent()
{
    // A popup opened later has taken the reference over, and an older one must not clear it.
    if (current.Get() == this)
        current = nullptr;
}

} // namespace Quenmoor
