#include "Game/UIKit/UI/UIFontLabelSeam.h"

#include "Game/Seams/UIKitParts.h"
#include "Game/UIKit/UI/UIFont.h"

namespace Quenmoor
{

// The labels stand-in has no font: the refresh is recorded.
void UIFontLabelSeam::RefreshLabelsRelatedTo(UIFont* font)
{
    if (SeamJournal::IsRecording())
    {
        System::String* name = font ? font->get_name() : nullptr;
        UIKitJournal().Record("UILabel.RefreshFor " + (name ? name->ToUtf8() : std::string()));
    }
}

} // namespace Quenmoor
