#pragma once

#include <string>

// A stand-in service's timing setting, "first,second": two frame counts of
// at most six digits, each from 0 to maximum. False (and the counts
// untouched or partly read) for anything else.
bool OSParseStandInFrames(const std::string& text, int maximum, int& first, int& second);
// The one-count form, "frames": the same bounds.
bool OSParseStandInFrameCount(const std::string& text, int maximum, int& frames);
