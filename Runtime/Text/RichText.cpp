/*
 * Scans UTF-16 text for angle-bracket tags, turns each into a change record, and later replays
 * those records on a stack of formats. ParseRichText runs the scan: a tag matcher finds the kind
 * and leaves a position after the name, and the value readers move that same position on towards
 * the ">". The finished list then goes through ValidateFormatChanges, which keeps it whole or
 * empties it. ApplyFormatChangeToStack relies on that pairing, since it pops on a closing record
 * without checking its kind.
 */
#include "Runtime/Text/RichText.h"

#include "Runtime/Player/ColorParsing.h"

#include <climits>
#include <cstdio>
#include <string>

namespace
{
// In this order; the position is the tag's kind.
constexpr const char* kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// Must match the length of both kTagNames and kKindFlags, which are indexed by the same kind.
constexpr int kTagCount = 10;
constexpr int kKindColor = 2;
constexpr int kKindSize = 3;
constexpr int kKindMaterial = 4;
constexpr int kKindQuad = 5;
constexpr int kFirstAttributeKind = 6;
// The zeros belong to x, y, width and height, which are attributes of a quad and carry no format
// flag.
constexpr int32_t kKindFlags[] = {
    kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatQuad, 0, 0, 0, 0};

char Folded(uint16_t unit)
{
    const char c = char(uint8_t(unit));
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether the name stands at p; end receives the index right after it.
bool NameAt(const uint16_t* text, int count, int p, const char* name, int& end)
{
    int i = p;
    for (; *name != '\0'; ++name, ++i)
        if (i >= count || Folded(text[i]) != *name)
            return false;
    end = i;
    return true;
}

// Returns the kind, or -1 when no tag starts at p. On success position is the index right after
// the name, so it rests on "=", ">" or, for a quad, a blank.
int MatchRichTextTag(const uint16_t* text, int count, int p, int& position, bool& closing)
{
    if (p >= count || text[p] != '<' || p + 1 >= count)
        return -1;
    closing = text[p + 1] == '/';
    const int from = closing ? p + 2 : p + 1;
    for (int kind = 0; kind < kTagCount; ++kind)
    {
        int end = 0;
        if (!NameAt(text, count, from, kTagNames[kind], end) || end >= count)
            continue;
        // The delimiter check rejects longer words: "<bold>" matches the name b, but the next unit
        // is "o", so it stays plain text.
        const uint16_t next = text[end];
        if ((next == '=' && !closing) || next == '>' || (kind == kKindQuad && next == ' '))
        {
            position = end;
            return kind;
        }
    }
    return -1;
}

// Expects position on the "=" and otherwise returns an empty value without moving. Afterwards
// position is on the ">", on the blank that ends an attribute, or at count.
std::string ReadTagValue(const uint16_t* text, int count, int& position, bool attributeMode)
{
    std::string value;
    if (position >= count || text[position] != '=')
        return value;
    ++position;
    while (position < count && text[position] != '>' && !(attributeMode && text[position] == ' '))
        value.push_back(char(uint8_t(text[position++])));
    // One matching pair of quotes is stripped, and only when something stands between them.
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

// Decimal: an optional sign and digits; anything else in front (a blank
// too) gives 0. Saturates instead of overflowing.
int32_t ParseTagInteger(const std::string& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    // The guard in the loop stops growth once the value reaches 2147483648, so it cannot overflow,
    // while later digits are still consumed. That bound is one above INT_MAX so that "-2147483648"
    // comes out exactly; "99999999999" stops at 9999999999 and is clamped to INT_MAX.
    long long result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (result < (long long)(INT_MAX) + 1)
            result = result * 10 + (value[i] - '0');
    if (negative)
        result = -result;
    if (result > INT_MAX)
        return INT_MAX;
    return result < INT_MIN ? INT_MIN : int32_t(result);
}

ColorRGBA32 ParseTagColor(const std::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    // A failed parse resets to opaque white, whatever the parser may have left in color.
    if (!ParseHtmlColorString(value.c_str(), color))
        color = ColorRGBA32(255, 255, 255, 255);
    return color;
}

// Leaves the field alone when no number can be read, so a bad width keeps its default of 1.
void ReadQuadFloat(const std::string& value, float& field)
{
    float read = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &read) == 1)
        field = read;
}

// One of the names followed at once by "="; the position moves to the "=".
int MatchTagAttribute(const uint16_t* text, int count, int& position)
{
    for (int kind = 0; kind < kTagCount; ++kind)
    {
        int end = 0;
        if (NameAt(text, count, position, kTagNames[kind], end) && end < count && text[end] == '=')
        {
            position = end;
            return kind;
        }
    }
    return -1;
}

// Walks from the end of the quad's name to the ">" and stops there or at count. In "<quad size=20
// x=0.5>" it starts on the blank at 5, steps to 6, matches size, reads "20" up to the blank at 13,
// then reads x and ends on the ">" at 19.
void ParseQuadAttributes(const uint16_t* text, int count, int& position, TextFormatChange& change)
{
    while (position < count && text[position] != '>')
    {
        const int kind = MatchTagAttribute(text, count, position);
        switch (kind)
        {
        case kKindColor:
            change.flags |= kFormatColor;
            change.color = ParseTagColor(ReadTagValue(text, count, position, true));
            break;
        case kKindSize:
            change.flags |= kFormatSize;
            change.size = ParseTagInteger(ReadTagValue(text, count, position, true));
            break;
        case kKindMaterial:
            change.flags |= kFormatMaterial;
            change.material = ParseTagInteger(ReadTagValue(text, count, position, true));
            break;
        // Cases 6 to 9 are the positions of x, y, width and height in kTagNames.
        case 6:
            ReadQuadFloat(ReadTagValue(text, count, position, true), change.quadX);
            break;
        case 7:
            ReadQuadFloat(ReadTagValue(text, count, position, true), change.quadY);
            break;
        case 8:
            ReadQuadFloat(ReadTagValue(text, count, position, true), change.quadWidth);
            break;
        case 9:
            ReadQuadFloat(ReadTagValue(text, count, position, true), change.quadHeight);
            break;
        case -1:
            // Stepping one unit when no attribute matches is what guarantees progress over blanks
            // and unknown text.
            ++position;
            break;
        default:
            // b, i and quad mean nothing here; the "=" is passed next time.
            break;
        }
    }
}
} // namespace

void ParseRichText(const uint16_t* text, int count, std::vector<TextFormatChange>& list)
{
    list.clear();
    if (text == nullptr)
        return;
    int i = 0;
    while (i < count)
    {
        int position = i;
        bool closing = false;
        const int kind = MatchRichTextTag(text, count, i, position, closing);
        if (kind < 0)
        {
            ++i;
            continue;
        }
        TextFormatChange change;
        change.start = i;
        if (closing)
        {
            // The kind's flag is kept beside the closing bit because validation compares it with
            // the innermost open record.
            change.flags = kFormatClosingTag | kKindFlags[kind];
        }
        else
        {
            // An attribute name used as a tag of its own, such as "<x=3>", becomes a closing
            // record with no kind. No open record has flags of 0, so validation fails and the
            // whole list is dropped.
            change.flags = kind < kFirstAttributeKind ? kKindFlags[kind] : kFormatClosingTag;
            if (kind == kKindColor)
                change.color = ParseTagColor(ReadTagValue(text, count, position, false));
            else if (kind == kKindSize)
                change.size = ParseTagInteger(ReadTagValue(text, count, position, false));
            else if (kind == kKindMaterial)
                change.material = ParseTagInteger(ReadTagValue(text, count, position, false));
            else if (kind == kKindQuad)
                ParseQuadAttributes(text, count, position, change);
        }
        // A tag the text ends inside reaches the text's end, not past it.
        const int last = position < count ? position : count - 1;
        // For "<b>" at index 0, position is 2 and the length 3. For "<size=12" at the end of the
        // text, position equals count, 8, and the length is 8.
        change.length = last - change.start + 1;
        list.push_back(change);
        if (!closing && kind == kKindQuad)
        {
            // A quad has no content, so it closes itself at once. Copying after the attributes are
            // read matters: a quad with a colour has flags 0x24, and its closer must carry the
            // same bits to pair with it.
            TextFormatChange closer = change;
            closer.flags |= kFormatClosingTag;
            closer.length = 0;
            list.push_back(closer);
        }
        i = position + 1;
    }
    // The result needs no check here, because a failure already leaves the list empty.
    ValidateFormatChanges(list);
}

bool ValidateFormatChanges(std::vector<TextFormatChange>& list)
{
    // Flags of the records still open, innermost last. In "<b><i></b></i>" the closing b meets an
    // open i, which makes the list invalid.
    std::vector<int32_t> open;
    bool valid = true;
    for (const TextFormatChange& change : list)
    {
        if (change.flags & kFormatClosingTag)
        {
            if (open.empty() || open.back() != (change.flags & ~kFormatClosingTag))
            {
                valid = false;
                break;
            }
            open.pop_back();
        }
        else
        {
            open.push_back(change.flags);
        }
    }
    valid = valid && open.empty();
    // Clearing waits until the loop is over, as it would invalidate the iterators the loop is
    // using.
    if (!valid)
        list.clear();
    return valid;
}

// Needs a base entry in the stack before the first change. With an empty stack an opening record's
// own entry becomes the base, and its closing record will not remove it.
void ApplyFormatChangeToStack(std::vector<TextFormatState>& stack, const TextFormatChange& change)
{
    if (change.flags & kFormatClosingTag)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    // Works on a copy so that the entry below stays as it was and a later pop restores it.
    // Settings the change does not flag are inherited, so i inside b gives style 3.
    TextFormatState state = stack.empty() ? TextFormatState() : stack.back();
    if (change.flags & kFormatBold)
        state.fontStyle |= 1;
    if (change.flags & kFormatItalic)
        state.fontStyle |= 2;
    if (change.flags & kFormatColor)
        state.color = change.color;
    if (change.flags & kFormatSize)
        state.size = change.size;
    if (change.flags & kFormatMaterial)
        state.material = change.material;
    stack.push_back(state);
}
