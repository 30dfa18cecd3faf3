#pragma once
// Every populate of this program passes through a forwarder registered
// under the call's full name (which the script side's cell resolves before
// the short name the natives use): it records the arguments and calls the
// real native.
#include <cstdint>
#include <string>

namespace texttest
{
struct PopulateCall
{
    std::string text;
    bool hasFont;
    float color[4];
    int32_t fontSize;
    float scaleFactor, lineSpacing;
    int32_t fontStyle;
    bool richText, bestFit;
    int32_t minSize, maxSize, verticalOverflow, horizontalOverflow;
    bool updateBounds;
    int32_t anchor;
    float extentsX, extentsY, pivotX, pivotY;
    bool extraFlag;
};

// Calls since the program started, and the last one.
int PopulateCallCount();
const PopulateCall& LastPopulateCall();
void InstallPopulateJournal();
} // namespace texttest
