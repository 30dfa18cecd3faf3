#pragma once
// Stand-in for the labels a font refreshes when it changes, until the
// labels are built: the label stand-in has no font, so the refresh is
// recorded ("UILabel.RefreshFor <font name>") for tests to read.
namespace Quenmoor
{

class UIFont;

class UIFontLabelSeam final
{
public:
    // Every active label drawing from a font related to this one rebuilds.
    static void RefreshLabelsRelatedTo(UIFont* font);
};

} // namespace Quenmoor
