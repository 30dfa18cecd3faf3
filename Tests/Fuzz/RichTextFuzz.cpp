// Rich-text tags come with displayed text (data, downloads, players):
// any UTF-16 text parses into records that lie inside the text and nest,
// and the format stack follows them without leaving its base.
#include "Runtime/Text/RichText.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Stores each unit low byte first, the order the target reads: U+00E9 becomes E9 00.
void AddText(OrvexFuzzCorpus* corpus, const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : text)
    {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    OrvexFuzzAddSeed(corpus, bytes);
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    AddText(corpus, u"<b>bold</b> <i>it</i> <color=#ff000080>red</color>");
    AddText(corpus, u"<size=40><material=2>x</material></size><quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>");
    AddText(corpus, u"<COLOR='red'>a<B>b</B></color><quad color=\"#0f0\" x=1");
    // Mixes closing tags that match no opening one, an unknown tag, a value on a tag that takes
    // none and a size with a space in it.
    AddText(corpus, u"<b=1>x</b><x>y</width>\u00e9<size= 12>");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::vector<uint16_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
    std::vector<TextFormatChange> list;
    ParseRichText(text.data(), int(text.size()), list);
    int previous = 0;
    for (const TextFormatChange& change : list)
    {
        // Starts may be equal, as when one tag directly follows another, but must not go back.
        Check(change.start >= previous && change.length >= 0);
        // Adds in 64 bits, so a huge start and length cannot wrap round and pass.
        Check(int64_t(change.start) + change.length <= int64_t(text.size()));
        previous = change.start;
    }
    // Validation gets a copy, so the stack below is driven by the parser's own records. An equal
    // size shows that none was dropped.
    std::vector<TextFormatChange> copy = list;
    Check(ValidateFormatChanges(copy) && copy.size() == list.size());
    // The one initial state is the base. Every format pushed must be popped again, so exactly one
    // state is left at the end.
    std::vector<TextFormatState> stack(1);
    for (const TextFormatChange& change : list)
        ApplyFormatChangeToStack(stack, change);
    Check(stack.size() == 1);
    return 0;
}
