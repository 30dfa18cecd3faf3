/*
 * Turns a label refresh into one journal line that names the atlas.
 */
#include "Game/Seams/UIAtlasDependents.h"

#include "Game/UIKit/UI/UIAtlas.h"

#include <string>

namespace Quenmoor
{

namespace
{

std::string NameOf(UIAtlas* atlas)
{
    // A missing atlas is journaled as "none", whereas one whose name is null leaves the text after
    // the space empty.
    if (!OrvexEngine::Object::op_Implicit(atlas))
        return "none";
    System::String* name = atlas->get_name();
    return name ? name->ToUtf8() : std::string();
}

} // namespace

SeamJournal& UIAtlasDependentsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void UIAtlasDependents::RefreshLabels(UIAtlas* atlas)
{
    UIAtlasDependentsJournal().Record("UIAtlas.RefreshLabels " + NameOf(atlas));
}

} // namespace Quenmoor
