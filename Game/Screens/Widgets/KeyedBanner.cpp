#include "Game/Screens/Widgets/KeyedBanner.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::KeyedBanner, "", "KeyedBanner", "Game")
{
    using Quenmoor::KeyedBanner;
    ZELKOR_FIELD(key, Public);
    ZELKOR_METHOD(Initialise);
    ZELKOR_METHOD(Hide);
}

namespace Quenmoor
{

void KeyedBanner::Ctor()
{
    ZelkorBehaviour::Ctor();
    key = 0;
}

void KeyedBanner::Hide()
{
    get_gameObject()->SetActive(false);
}

} // namespace Quenmoor
