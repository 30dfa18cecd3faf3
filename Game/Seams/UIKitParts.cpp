#include "Game/Seams/UIKitParts.h"

#include "Game/Seams/ContentAndSound.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UIPressButton, "", "UIPressButton", "Game")
{
    using Quenmoor::UIPressButton;
    b.Sealed();
    ZELKOR_FIELD(onClick, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIFillBar, "", "UIFillBar", "Game")
{
    using Quenmoor::UIFillBar;
    b.Sealed();
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
}

namespace Quenmoor
{

SeamJournal& UIKitJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SetWidgetStrength(UIElement*, float value)
{
    UIKitJournal().Record("UIElement.SetStrength " + JournalNumber(value));
}

void UIPressButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    onClick = System::Collections::Generic::List<EventDelegate*>::New();
}

} // namespace Quenmoor
