/*
 * Finds the atlas sprite on its own object in Awake, then lets Show and Hide switch that sprite's
 * enabled flag while the object stays active; with no sprite found, both do nothing.
 */
#include "Game/Settings/Screens/ButtonIcon.h"

#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonIcon, "", "ButtonIcon", "Game")
{
    using Quenmoor::ButtonIcon;
    ZELKOR_FIELD(sprite, Private).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Hide);
}

namespace Quenmoor
{

void ButtonIcon::Awake()
{
    sprite = GetComponent<UIAtlasSprite>();
}

void ButtonIcon::Show(System::String* spriteName)
{
    if (!sprite)
        return;
    sprite->set_enabled(true);
    sprite->set_spriteName(spriteName);
}

void ButtonIcon::Hide()
{
    if (sprite)
        sprite->set_enabled(false);
}

} // namespace Quenmoor
