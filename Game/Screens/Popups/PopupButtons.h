#pragma once
// What the popups share of their buttons.
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UILabel.h"

namespace Quenmoor
{

// A button's label redraws with the text it was just given.
inline void MarkButtonLabelChanged(UIPressButton* button)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    if (UILabel* label = button->GetComponentInChildren<UILabel>(); OrvexEngine::Object::op_Implicit(label))
        label->MarkChanged();
}

} // namespace Quenmoor
