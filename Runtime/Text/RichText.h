#pragma once
// Rich-text tags inside a text: one record per tag in text order, checked
// for nesting. The text itself is never changed: the layout keeps the tag
// characters as invisible quads and applies each record where it starts.
#include "Runtime/ObjectModel/Maths/Color.h"

#include <cstdint>
#include <vector>

enum TextFormatFlags : int32_t
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatQuad = 0x20,
    kFormatClosingTag = 0x8000,
};

struct TextFormatChange
{
    // Index of the tag's "<" and the units it covers through ">"; 0 for
    // the closing record a quad makes of itself.
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t flags = 0;
};

// Fills list with the text's tags, or leaves it empty when their nesting
// does not hold.
void ParseRichText(const uint16_t* text, int count, std::vector<TextFormatChange>& list);
// Every closing record closes the innermost open one of its kind and
// nothing stays open; clears the list otherwise.
bool ValidateFormatChanges(std::vector<TextFormatChange>& list);

// The format in effect at a character: style bits (1 bold, 2 italic),
// colour, pixel size and material index.
struct TextFormatState
{
    int32_t fontStyle = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
};

// A closing record pops (never the base entry); an opening one pushes a
// copy of the top with its own settings applied.
void ApplyFormatChangeToStack(std::vector<TextFormatState>& stack, const TextFormatChange& change);
