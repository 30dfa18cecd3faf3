#pragma once
// Stand-in for the labels an atlas refreshes when its material, pixel scale
// or replacement changes: labels do not draw from atlases yet, so the walk
// only records that it ran. The atlas refreshes its sprites and fonts itself.
// Journal: UIAtlasDependentsJournal().
#include "Game/Seams/SeamJournal.h"

namespace Quenmoor
{

class UIAtlas;

SeamJournal& UIAtlasDependentsJournal();

class UIAtlasDependents final
{
public:
    // Every active label whose font draws from an atlas related to this one:
    // "UIAtlas.RefreshLabels <atlas name>".
    static void RefreshLabels(UIAtlas* atlas);
};

} // namespace Quenmoor
