/*
 * Registers the tab button with the script runtime, exposing its label, icon and button references
 * plus the tab number and look value as public fields.
 */
#include "Game/Screens/Menus/BankTabButton.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::BankTabButton, "", "BankTabButton", "Game")
{
    using Quenmoor::BankTabButton;
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(tab, Public);
    ZELKOR_FIELD(look, Public);
}
