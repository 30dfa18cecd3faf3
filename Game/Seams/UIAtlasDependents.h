#pragma once
// Stand-in for the fonts and labels an atlas refreshes when its material,
// pixel scale or replacement changes: the font asset and the labels do not
// draw from atlases yet, so both walks only record that they ran.
// Journal: UIAtlasDependentsJournal().
#include "Game/Seams/SeamJournal.h"

namespace Quenmoor
{

class UIAtlas;

SeamJournal& UIAtlasDependentsJournal();

class UIAtlasDependents final
{
public:
    // Every loaded bitmap font drawing from an atlas related to this one:
    // "UIAtlas.RefreshFonts <atlas name>".
    static void RefreshFonts(UIAtlas* atlas);
    // Every active label whose font draws from such an atlas:
    // "UIAtlas.RefreshLabels <atlas name>".
    static void RefreshLabels(UIAtlas* atlas);
};

} // namespace Quenmoor
