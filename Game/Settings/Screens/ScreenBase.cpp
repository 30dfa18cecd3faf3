#include "Game/Settings/Screens/ScreenBase.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenBase, "", "ScreenBase", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ManagedScreen, "", "ManagedScreen", "Game")
{
    using Quenmoor::ManagedScreen;
    ZELKOR_FIELD(name, Public).NotSerialized();
    ZELKOR_FIELD(overlay, Public).NotSerialized();
    ZELKOR_FIELD(entered, Public).NotSerialized();
    ZELKOR_METHOD(OnLoaded);
    ZELKOR_METHOD(OnUnloaded);
    ZELKOR_METHOD(Open);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(Enter);
    ZELKOR_METHOD(Leave);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(OnBack);
}

namespace Quenmoor
{

void ManagedScreen::Open(Dravik::JsonObject*)
{
    Show();
}

void ManagedScreen::Close()
{
    Hide();
}

void ManagedScreen::Enter(Dravik::JsonObject*)
{
    entered = true;
    Show();
}

void ManagedScreen::Leave(bool hide)
{
    entered = false;
    if (hide)
        Hide();
}

void ManagedScreen::Hide()
{
    zelkor::NotNull(get_gameObject())->SetActive(false);
}

void ManagedScreen::Show()
{
    zelkor::NotNull(get_gameObject())->SetActive(true);
}

} // namespace Quenmoor
