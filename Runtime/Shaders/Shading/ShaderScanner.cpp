/*
 * Cuts a shader text into tokens, one for each call of Next(), working on a private
 * zero-terminated copy. What a word means depends on the current mode: "off" is a FOGMODE in fog
 * mode and OFF in main mode. Keywords switch the mode, and a closing brace or a finished value can
 * lead back to main. Words are looked up in a table built at compile time from kRules, with one
 * outcome per mode. Token texts are views into the copy, so they last no longer than the scanner.
 * Once m_Ended is set, by the end of the text or by a failure, further calls give a default token.
 */
#include "Runtime/Shaders/Shading/ShaderScanner.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"

#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace Shading
{
namespace
{
// Turns a mode into its bit in KeywordRule::modes, so that one rule can serve several modes, as
// "settexture" does. The result has 16 bits, so the modes must be numbered below 16.
constexpr uint16_t Bit(ScannerMode mode)
{
    return uint16_t(1u << unsigned(mode));
}

constexpr uint16_t kMainBit = Bit(ScannerMode::kMain);
constexpr uint16_t kTexBit = Bit(ScannerMode::kTextureStage);
constexpr uint16_t kFogBit = Bit(ScannerMode::kFog);
constexpr uint16_t kStencilBit = Bit(ScannerMode::kStencil);
constexpr uint16_t kTexGenBit = Bit(ScannerMode::kTexGen);
constexpr uint16_t kChannelBit = Bit(ScannerMode::kChannel);
constexpr uint16_t kComparisonBit = Bit(ScannerMode::kComparison);
// In these modes a word without a rule of its own falls back on the main-mode rules marked
// inclusive. In comparison mode "less" is a COMPAREFUNC while "cull" is still CULL. Fog, stencil
// and texture-stage modes are not in the set, so there "cull" is an identifier.
constexpr uint16_t kInclusiveModes = kTexGenBit | kChannelBit | kComparisonBit | Bit(ScannerMode::kColorMask);

// Marks a rule that leaves the mode as it is. Being negative it cannot equal a mode number, and it
// still fits the int8_t of Outcome::next.
constexpr int kKeep = -1;

// One row: in the given modes the word yields the token with its value, then the scanner moves to
// the next mode. A word may have several rows; where two claim the same word and mode, the earlier
// one wins.
struct KeywordRule
{
    // Must be lower-case, because the scanner lowers the text before comparing, while this word
    // enters the index as written.
    const char* word;
    uint16_t modes;
    // Main-mode rules that the inclusive modes recognise as well.
    bool inclusive;
    // Must not be 0, which stands for "no keyword" in an outcome, and must fit 16 bits.
    int token;
    // Stored as one byte in the index, so 255, as "global" has it, is the largest value possible.
    int value;
    // A mode number or kKeep. Read in main mode, kMain and kKeep come to the same. In an inclusive
    // mode they differ: after ZTest, "blend" leads back to main, while "cull" leaves the
    // comparison mode on.
    int next;
};

// A plain int lets a mode share the "next" column with kKeep.
constexpr int M(ScannerMode mode)
{
    return int(mode);
}

// In rule order: a mode's own words come before the main-mode words it includes.
constexpr KeywordRule kRules[] = {
    // Channel mode
    {"vertex", kChannelBit, false, CHANNEL, 0, M(ScannerMode::kMain)},
    {"color", kChannelBit, false, CHANNEL, 1, M(ScannerMode::kMain)},
    {"color0", kChannelBit, false, CHANNEL, 1, M(ScannerMode::kMain)},
    {"normal", kChannelBit, false, CHANNEL, 2, M(ScannerMode::kMain)},
    {"texcoord", kChannelBit, false, CHANNEL, 3, M(ScannerMode::kMain)},
    {"texcoord0", kChannelBit, false, CHANNEL, 4, M(ScannerMode::kMain)},
    {"texcoord1", kChannelBit, false, CHANNEL, 5, M(ScannerMode::kMain)},
    {"texcoord2", kChannelBit, false, CHANNEL, 6, M(ScannerMode::kMain)},
    {"texcoord3", kChannelBit, false, CHANNEL, 7, M(ScannerMode::kMain)},
    {"texcoord4", kChannelBit, false, CHANNEL, 8, M(ScannerMode::kMain)},
    {"texcoord5", kChannelBit, false, CHANNEL, 9, M(ScannerMode::kMain)},
    {"texcoord6", kChannelBit, false, CHANNEL, 10, M(ScannerMode::kMain)},
    {"texcoord7", kChannelBit, false, CHANNEL, 11, M(ScannerMode::kMain)},
    {"attr0", kChannelBit, false, CHANNEL, 12, M(ScannerMode::kMain)},
    {"attr1", kChannelBit, false, CHANNEL, 13, M(ScannerMode::kMain)},
    {"attr2", kChannelBit, false, CHANNEL, 14, M(ScannerMode::kMain)},
    {"attr3", kChannelBit, false, CHANNEL, 15, M(ScannerMode::kMain)},
    {"attr4", kChannelBit, false, CHANNEL, 16, M(ScannerMode::kMain)},
    {"attr5", kChannelBit, false, CHANNEL, 17, M(ScannerMode::kMain)},
    {"attr6", kChannelBit, false, CHANNEL, 18, M(ScannerMode::kMain)},
    {"attr7", kChannelBit, false, CHANNEL, 19, M(ScannerMode::kMain)},
    {"attr8", kChannelBit, false, CHANNEL, 20, M(ScannerMode::kMain)},
    {"attr9", kChannelBit, false, CHANNEL, 21, M(ScannerMode::kMain)},
    {"attr10", kChannelBit, false, CHANNEL, 22, M(ScannerMode::kMain)},
    {"attr11", kChannelBit, false, CHANNEL, 23, M(ScannerMode::kMain)},
    {"attr12", kChannelBit, false, CHANNEL, 24, M(ScannerMode::kMain)},
    {"attr13", kChannelBit, false, CHANNEL, 25, M(ScannerMode::kMain)},
    {"attr14", kChannelBit, false, CHANNEL, 26, M(ScannerMode::kMain)},
    {"attr15", kChannelBit, false, CHANNEL, 27, M(ScannerMode::kMain)},
    // Comparison mode, and the stencil block's comparisons (which stay)
    {"never", kComparisonBit, false, COMPAREFUNC, 1, M(ScannerMode::kMain)},
    {"less", kComparisonBit, false, COMPAREFUNC, 2, M(ScannerMode::kMain)},
    {"equal", kComparisonBit, false, COMPAREFUNC, 3, M(ScannerMode::kMain)},
    {"lequal", kComparisonBit, false, COMPAREFUNC, 4, M(ScannerMode::kMain)},
    {"greater", kComparisonBit, false, COMPAREFUNC, 5, M(ScannerMode::kMain)},
    {"notequal", kComparisonBit, false, COMPAREFUNC, 6, M(ScannerMode::kMain)},
    {"gequal", kComparisonBit, false, COMPAREFUNC, 7, M(ScannerMode::kMain)},
    {"always", kComparisonBit, false, COMPAREFUNC, 8, M(ScannerMode::kMain)},
    {"never", kStencilBit, false, COMPAREFUNC, 1, kKeep},
    {"less", kStencilBit, false, COMPAREFUNC, 2, kKeep},
    {"equal", kStencilBit, false, COMPAREFUNC, 3, kKeep},
    {"lequal", kStencilBit, false, COMPAREFUNC, 4, kKeep},
    {"greater", kStencilBit, false, COMPAREFUNC, 5, kKeep},
    {"notequal", kStencilBit, false, COMPAREFUNC, 6, kKeep},
    {"gequal", kStencilBit, false, COMPAREFUNC, 7, kKeep},
    {"always", kStencilBit, false, COMPAREFUNC, 8, kKeep},
    // Texgen mode
    {"spheremap", kTexGenBit, false, TEXGENMODE, 0, M(ScannerMode::kTextureStage)},
    {"eyelinear", kTexGenBit, false, TEXGENMODE, 0, M(ScannerMode::kTextureStage)},
    {"cubereflect", kTexGenBit, false, TEXGENMODE, 0, M(ScannerMode::kTextureStage)},
    {"cubenormal", kTexGenBit, false, TEXGENMODE, 0, M(ScannerMode::kTextureStage)},
    {"objectlinear", kTexGenBit, false, TEXGENMODE, 0, M(ScannerMode::kTextureStage)},
    // Texture-stage mode
    {"bind", kTexBit, false, BIND, 0, kKeep},
    {"constantcolor", kTexBit, false, CONSTANTCOLOR, 0, kKeep},
    {"combine", kTexBit, false, COMBINE, 0, kKeep},
    {"previous", kTexBit, false, TEXSOURCE, 0, kKeep},
    {"texture", kTexBit, false, TEXSOURCE, 1, kKeep},
    {"constant", kTexBit, false, TEXSOURCE, 2, kKeep},
    {"primary", kTexBit, false, TEXSOURCE, 3, kKeep},
    {"one", kTexBit, false, ONE, 0, kKeep},
    {"quad", kTexBit, false, QUAD, 0, kKeep},
    {"double", kTexBit, false, DOUBLE, 0, kKeep},
    {"lerp", kTexBit, false, LERP, 0, kKeep},
    {"dot3", kTexBit, false, DOT3, 0, kKeep},
    {"dot3rgba", kTexBit, false, DOT3RGBA, 0, kKeep},
    {"lightmapmode", kTexBit, false, LIGHTMAPMODE, 0, kKeep},
    {"texgen", kTexBit, false, TEXGEN, 0, M(ScannerMode::kTexGen)},
    // The stage body's and the texture options' Matrix lines are only ever
    // scanned in this mode.
    {"matrix", kTexBit, false, MATRIX, 0, kKeep},
    // Fog mode
    {"color", kFogBit, false, COLOR, 0, kKeep},
    {"mode", kFogBit, false, MODE, 0, kKeep},
    {"density", kFogBit, false, DENSITY, 0, kKeep},
    {"range", kFogBit, false, RANGE, 0, kKeep},
    {"off", kFogBit, false, FOGMODE, 0, kKeep},
    {"linear", kFogBit, false, FOGMODE, 1, kKeep},
    {"exp", kFogBit, false, FOGMODE, 2, kKeep},
    {"exp2", kFogBit, false, FOGMODE, 3, kKeep},
    {"global", kFogBit, false, FOGMODE, 255, kKeep},
    // Stencil mode
    {"ref", kStencilBit, false, REF, 0, kKeep},
    {"readmask", kStencilBit, false, READMASK, 0, kKeep},
    {"writemask", kStencilBit, false, WRITEMASK, 0, kKeep},
    {"comp", kStencilBit, false, COMP, 0, kKeep},
    {"compfront", kStencilBit, false, COMPFRONT, 0, kKeep},
    {"compback", kStencilBit, false, COMPBACK, 0, kKeep},
    {"pass", kStencilBit, false, STENCILPASS, 0, kKeep},
    {"fail", kStencilBit, false, FAIL, 0, kKeep},
    {"zfail", kStencilBit, false, ZFAIL, 0, kKeep},
    {"passfront", kStencilBit, false, PASSFRONT, 0, kKeep},
    {"failfront", kStencilBit, false, FAILFRONT, 0, kKeep},
    {"zfailfront", kStencilBit, false, ZFAILFRONT, 0, kKeep},
    {"passback", kStencilBit, false, PASSBACK, 0, kKeep},
    {"failback", kStencilBit, false, FAILBACK, 0, kKeep},
    {"zfailback", kStencilBit, false, ZFAILBACK, 0, kKeep},
    {"keep", kStencilBit, false, STENCILOP, 0, kKeep},
    {"zero", kStencilBit, false, STENCILOP, 1, kKeep},
    {"replace", kStencilBit, false, STENCILOP, 2, kKeep},
    {"incrsat", kStencilBit, false, STENCILOP, 3, kKeep},
    {"decrsat", kStencilBit, false, STENCILOP, 4, kKeep},
    {"invert", kStencilBit, false, STENCILOP, 5, kKeep},
    {"incrwrap", kStencilBit, false, STENCILOP, 6, kKeep},
    {"decrwrap", kStencilBit, false, STENCILOP, 7, kKeep},
    // Main mode
    {"properties", kMainBit, true, PROPERTIES, 0, kKeep},
    {"range", kMainBit, true, RANGE, 0, kKeep},
    {"bind", kMainBit, true, BIND, 0, M(ScannerMode::kChannel)},
    {"bindchannels", kMainBit, true, BINDCHANNELS, 0, kKeep},
    {"tags", kMainBit, true, TAGS, 0, kKeep},
    {"lod", kMainBit, true, LOD, 0, kKeep},
    {"shader", kMainBit, true, SHADER, 0, kKeep},
    {"subshader", kMainBit, true, SUBSHADER, 0, kKeep},
    {"category", kMainBit, true, CATEGORY, 0, kKeep},
    {"fallback", kMainBit, true, FALLBACK, 0, kKeep},
    {"dependency", kMainBit, true, DEPENDENCY, 0, kKeep},
    {"customeditor", kMainBit, true, CUSTOMEDITOR, 0, kKeep},
    {"on", kMainBit, true, ON, 0, kKeep},
    {"true", kMainBit, true, ON, 0, kKeep},
    {"off", kMainBit, true, OFF, 0, kKeep},
    {"false", kMainBit, true, OFF, 0, kKeep},
    {"separatespecular", kMainBit, true, SEPARATESPECULAR, 0, kKeep},
    {"offset", kMainBit, true, OFFSET, 0, kKeep},
    {"name", kMainBit, true, NAME, 0, kKeep},
    {"zwrite", kMainBit, true, ZWRITE, 0, kKeep},
    {"ztest", kMainBit, true, ZTEST, 0, M(ScannerMode::kComparison)},
    {"alphatest", kMainBit, true, ALPHATEST, 0, M(ScannerMode::kComparison)},
    {"fog", kMainBit, true, FOG, 0, M(ScannerMode::kFog)},
    {"stencil", kMainBit, true, STENCIL, 0, M(ScannerMode::kStencil)},
    {"colormask", kMainBit, true, COLORMASK, 0, M(ScannerMode::kColorMask)},
    {"alphatomask", kMainBit, true, ALPHATOMASK, 0, kKeep},
    {"cull", kMainBit, true, CULL, 0, kKeep},
    {"front", kMainBit, true, CULLMODE, 1, kKeep},
    {"back", kMainBit, true, CULLMODE, 2, kKeep},
    {"material", kMainBit, true, MATERIAL, 0, kKeep},
    {"ambient", kMainBit, true, AMBIENT, 0, kKeep},
    {"diffuse", kMainBit, true, DIFFUSE, 0, kKeep},
    {"specular", kMainBit, true, SPECULAR, 0, kKeep},
    {"emission", kMainBit, true, EMISSION, 0, kKeep},
    {"shininess", kMainBit, true, SHININESS, 0, kKeep},
    {"blend", kMainBit, true, BLEND, 0, M(ScannerMode::kMain)},
    {"zero", kMainBit, true, BLENDFACTOR, 0, kKeep},
    {"one", kMainBit, true, BLENDFACTOR, 1, kKeep},
    {"dstcolor", kMainBit, true, BLENDFACTOR, 2, kKeep},
    {"srccolor", kMainBit, true, BLENDFACTOR, 3, kKeep},
    {"oneminusdstcolor", kMainBit, true, BLENDFACTOR, 4, kKeep},
    {"srcalpha", kMainBit, true, BLENDFACTOR, 5, kKeep},
    {"oneminussrccolor", kMainBit, true, BLENDFACTOR, 6, kKeep},
    {"dstalpha", kMainBit, true, BLENDFACTOR, 7, kKeep},
    {"oneminusdstalpha", kMainBit, true, BLENDFACTOR, 8, kKeep},
    {"srcalphasaturate", kMainBit, true, BLENDFACTOR, 9, kKeep},
    {"oneminussrcalpha", kMainBit, true, BLENDFACTOR, 10, kKeep},
    {"constantcolor", kMainBit, true, BLENDFACTOR, 1, kKeep},
    {"oneminusconstantcolor", kMainBit, true, BLENDFACTOR, 0, kKeep},
    {"constantalpha", kMainBit, true, BLENDFACTOR, 1, kKeep},
    {"oneminusconstantalpha", kMainBit, true, BLENDFACTOR, 0, kKeep},
    {"blendop", kMainBit, true, BLENDOP, 0, M(ScannerMode::kMain)},
    {"add", kMainBit, true, BLENDOPVALUE, 0, kKeep},
    {"sub", kMainBit, true, BLENDOPVALUE, 1, kKeep},
    {"revsub", kMainBit, true, BLENDOPVALUE, 2, kKeep},
    {"min", kMainBit, true, BLENDOPVALUE, 3, kKeep},
    {"max", kMainBit, true, BLENDOPVALUE, 4, kKeep},
    {"logicalclear", kMainBit, true, BLENDOPVALUE, 5, kKeep},
    {"logicalset", kMainBit, true, BLENDOPVALUE, 6, kKeep},
    {"logicalcopy", kMainBit, true, BLENDOPVALUE, 7, kKeep},
    {"logicalcopyinverted", kMainBit, true, BLENDOPVALUE, 8, kKeep},
    {"logicalnoop", kMainBit, true, BLENDOPVALUE, 9, kKeep},
    {"logicalinvert", kMainBit, true, BLENDOPVALUE, 10, kKeep},
    {"logicaland", kMainBit, true, BLENDOPVALUE, 11, kKeep},
    {"logicalnand", kMainBit, true, BLENDOPVALUE, 12, kKeep},
    {"logicalor", kMainBit, true, BLENDOPVALUE, 13, kKeep},
    {"logicalnor", kMainBit, true, BLENDOPVALUE, 14, kKeep},
    {"logicalxor", kMainBit, true, BLENDOPVALUE, 15, kKeep},
    {"logicalequiv", kMainBit, true, BLENDOPVALUE, 16, kKeep},
    {"logicalandreverse", kMainBit, true, BLENDOPVALUE, 17, kKeep},
    {"logicalandinverted", kMainBit, true, BLENDOPVALUE, 18, kKeep},
    {"logicalorreverse", kMainBit, true, BLENDOPVALUE, 19, kKeep},
    {"logicalorinverted", kMainBit, true, BLENDOPVALUE, 20, kKeep},
    {"multiply", kMainBit, true, BLENDOPVALUE, 21, kKeep},
    {"screen", kMainBit, true, BLENDOPVALUE, 22, kKeep},
    {"overlay", kMainBit, true, BLENDOPVALUE, 23, kKeep},
    {"darken", kMainBit, true, BLENDOPVALUE, 24, kKeep},
    {"lighten", kMainBit, true, BLENDOPVALUE, 25, kKeep},
    {"colordodge", kMainBit, true, BLENDOPVALUE, 26, kKeep},
    {"colorburn", kMainBit, true, BLENDOPVALUE, 27, kKeep},
    {"hardlight", kMainBit, true, BLENDOPVALUE, 28, kKeep},
    {"softlight", kMainBit, true, BLENDOPVALUE, 29, kKeep},
    {"difference", kMainBit, true, BLENDOPVALUE, 30, kKeep},
    {"exclusion", kMainBit, true, BLENDOPVALUE, 31, kKeep},
    {"hslhue", kMainBit, true, BLENDOPVALUE, 32, kKeep},
    {"hslsaturation", kMainBit, true, BLENDOPVALUE, 33, kKeep},
    {"hslcolor", kMainBit, true, BLENDOPVALUE, 34, kKeep},
    {"hslluminosity", kMainBit, true, BLENDOPVALUE, 35, kKeep},
    {"colormaterial", kMainBit, true, COLORMATERIAL, 0, M(ScannerMode::kColorMaterial)},
    {"color", kMainBit, true, COLOR, 0, kKeep},
    {"lighting", kMainBit, true, LIGHTING, 0, kKeep},
    {"pass", kMainBit, true, PASS, 0, M(ScannerMode::kMain)},
    {"grabpass", kMainBit, true, GRABPASS, 0, M(ScannerMode::kMain)},
    {"usepass", kMainBit, true, USEPASS, 0, M(ScannerMode::kMain)},
    // Also in texture-stage mode, so that a sub-program's second SetTexture
    // line, or a stage without a body, is not read as an identifier.
    {"settexture", kMainBit | kTexBit, false, SETTEXTURE, 0, M(ScannerMode::kTextureStage)},
    // "2d" and "3d" begin with a digit and are matched beside the numbers.
    {"cube", kMainBit | kTexBit, false, TEXDIMENSION, 4, M(ScannerMode::kTextureStage)},
    {"rect", kMainBit | kTexBit, false, TEXDIMENSION, 2, M(ScannerMode::kTextureStage)},
    {"any", kMainBit | kTexBit, false, TEXDIMENSION, 5, M(ScannerMode::kTextureStage)},
    {"program", kMainBit, true, PROGRAM, 0, M(ScannerMode::kMain)},
    {"subprogram", kMainBit, true, SUBPROGRAM, 0, M(ScannerMode::kMain)},
    {"gpuprogramid", kMainBit, true, GPUPROGRAMID, 0, kKeep},
    {"float", kMainBit, false, FLOAT, 0, kKeep},
    {"int", kMainBit, false, FLOAT, 0, kKeep},
    {"vector", kMainBit, false, VECTOR, 0, kKeep},
    {"matrix", kMainBit, false, MATRIX, 0, kKeep},
    {"matrixhalf", kMainBit, false, MATRIXHALF, 0, kKeep},
    {"keywords", kMainBit, false, KEYWORDS, 0, kKeep},
    {"constbuffer", kMainBit, false, CONSTBUFFER, 0, kKeep},
    {"bindcb", kMainBit, false, BINDCB, 0, kKeep},
    {"setbuffer", kMainBit, false, SETBUFFER, 0, kKeep},
    {"vectorint", kMainBit, false, VECTORINT, 0, kKeep},
    {"scalarint", kMainBit, false, SCALARINT, 0, kKeep},
    {"vectorbool", kMainBit, false, VECTORBOOL, 0, kKeep},
    {"scalarbool", kMainBit, false, SCALARBOOL, 0, kKeep},
    {"vectorhalf", kMainBit, false, VECTORHALF, 0, kKeep},
    {"scalarhalf", kMainBit, false, SCALARHALF, 0, kKeep},
    {"vectorshort", kMainBit, false, VECTORSHORT, 0, kKeep},
    {"scalarshort", kMainBit, false, SCALARSHORT, 0, kKeep},
};

// Equals the 24 bytes a PackedWord holds. ScanWord() also uses it to stop packing and hashing
// words too long for the table.
constexpr std::size_t kMaxKeywordLength = 24;
// The size of Outcome arrays indexed by mode, so a mode that is looked up there must not be
// numbered above kColorMask.
constexpr int kModeCount = int(ScannerMode::kColorMask) + 1;

// Changes the ASCII letters alone, whatever the locale; other bytes come back as they are.
constexpr char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Character classes, one table look-up per character.
enum : uint8_t
{
    // Letters, "_" and "#". The "#" is here so that directives are read as words and then told
    // apart in ScanWord().
    kClassWordStart = 1,
    kClassDigit = 2,
    // Two bits: a test against it holds when either is set, so digits count inside a word but
    // cannot start one.
    kClassWord = kClassWordStart | kClassDigit,
    // The characters of a colour mask: r, g, b and a in either case, and 0.
    kClassMask = 4,
    // What may stand between the brackets of a BRACKETNAME: word characters, space, parentheses,
    // comma and full stop. Another character in there, a minus sign for instance, makes "[" a
    // token by itself.
    kClassBracket = 8,
};

// Filled at compile time. Both tables must be indexed with the byte as uint8_t, because a plain
// char may be signed and would give a negative index for bytes from 128 up.
struct CharClasses
{
    uint8_t bits[256] = {};
    char lower[256] = {};

    constexpr CharClasses()
    {
        for (int c = 0; c < 256; ++c)
        {
            // Bytes from 128 up pass none of the tests below, so they have no class, and outside
            // strings and comments they become tokens of their own.
            const char ch = char(c);
            lower[c] = Lower(ch);
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '#')
                bits[c] |= kClassWordStart;
            if (ch >= '0' && ch <= '9')
                bits[c] |= kClassDigit;
            const char l = Lower(ch);
            if (l == 'r' || l == 'g' || l == 'b' || l == 'a' || l == '0')
                bits[c] |= kClassMask;
            // Tests the bits set just above, so the word classes have to be worked out before this
            // one.
            if ((bits[c] & kClassWord) || ch == ' ' || ch == '(' || ch == ')' || ch == ',' || ch == '.')
                bits[c] |= kClassBracket;
        }
    }
};

constexpr CharClasses kClasses;

inline uint8_t ClassOf(char c)
{
    return kClasses.bits[uint8_t(c)];
}

// KeywordIndex::Add() and ScanWord() must start from the same seed and use the same step, or words
// in the table would not be found.
constexpr uint32_t kHashSeed = 2166136261u;

// One FNV-1a step: xor the byte in, then multiply, with the product wrapping in 32 bits. The cast
// keeps a negative char from being sign-extended into the upper bits.
constexpr uint32_t HashStep(uint32_t hash, char lower)
{
    return (hash ^ uint8_t(lower)) * 16777619u;
}

constexpr std::size_t kRuleCount = sizeof(kRules) / sizeof(kRules[0]);

constexpr std::size_t WordLength(const char* word)
{
    std::size_t length = 0;
    while (word[length] != 0)
        ++length;
    return length;
}

// A word of up to 24 lower-case bytes, zero-padded, as three 64-bit words:
// compared in registers, never stored byte by byte and read back whole.
struct PackedWord
{
    // Has to start as zeros, since Put() only ORs bytes in, and so that short words compare equal
    // in their unused bytes.
    uint64_t part[3] = {0, 0, 0};

    // Byte i lands in part i / 8 at bit 8 * (i % 8): byte 9 goes to part[1], shifted by 8. Bytes
    // past the 24th are dropped, so callers compare the length as well.
    constexpr void Put(std::size_t i, char lower)
    {
        if (i < 24)
            part[i / 8] |= uint64_t(uint8_t(lower)) << (8 * (i % 8));
    }
    constexpr bool operator==(const PackedWord& other) const
    {
        // Gathers the differences of all three parts before the one test, instead of branching on
        // each part.
        return ((part[0] ^ other.part[0]) | (part[1] ^ other.part[1]) | (part[2] ^ other.part[2])) == 0;
    }
};

// The distinct words of the rules, each with what the word gives in every
// mode, worked out when the program is compiled: a look-up is one hash, one
// compare and one index, over a table small enough to stay in the cache.
struct KeywordIndex
{
    // A power of two, so that masking with kSlotCount - 1 wraps the index. With fewer than 255
    // entries over half the slots stay empty, which keeps the probing short and gives each look-up
    // an empty slot to stop at.
    static constexpr std::size_t kSlotCount = 512;

    // A rule's outcome; token 0 when the word is no keyword in that mode.
    struct Outcome
    {
        uint16_t token = 0;
        uint8_t value = 0;
        int8_t next = 0;
    };

    // Aligned and, as asserted below, sized to 64 bytes, so an entry lies in a single cache line
    // where lines have that size.
    struct alignas(64) Entry
    {
        PackedWord word;
        uint32_t length = 0;
        Outcome byMode[kModeCount] = {};
    };

    // Room for one entry per rule, an upper bound because several rules can share a word;
    // entryCount tells how many are in use.
    Entry entries[kRuleCount] = {};
    std::size_t entryCount = 0;
    // Entry index + 1 by hash, 0 for an empty slot.
    uint8_t slots[kSlotCount] = {};

    // Works in two passes, since a mode's own words must all be known before main-mode words may
    // fill its gaps. "color" shows both: in channel mode it keeps its own CHANNEL 1, and in
    // comparison mode, which has no such word, it becomes COLOR.
    constexpr KeywordIndex()
    {
        // Rule order decides: the first rule of the mode, else, in an
        // inclusive mode, the first main-mode rule that those modes share.
        for (const KeywordRule& rule : kRules)
        {
            Entry& entry = Add(rule.word);
            // The test for token 0 keeps the first rule of a mode and ignores later ones for the
            // same word.
            for (int mode = 0; mode < kModeCount; ++mode)
                if ((rule.modes & Bit(ScannerMode(mode))) && entry.byMode[mode].token == 0)
                    entry.byMode[mode] = OutcomeOf(rule);
        }
        // Records which words the modes have by themselves before the second pass writes into the
        // same outcomes.
        bool ownRule[kRuleCount][kModeCount] = {};
        for (std::size_t i = 0; i < entryCount; ++i)
            for (int mode = 0; mode < kModeCount; ++mode)
                ownRule[i][mode] = entries[i].byMode[mode].token != 0;
        for (const KeywordRule& rule : kRules)
        {
            if (!((rule.modes & kMainBit) && rule.inclusive))
                continue;
            // Finds the entry made in the first pass, which has already added the word of every
            // rule; nothing new is created here.
            Entry& entry = Add(rule.word);
            const std::size_t i = std::size_t(&entry - entries);
            for (int mode = 0; mode < kModeCount; ++mode)
                if ((Bit(ScannerMode(mode)) & kInclusiveModes) && !ownRule[i][mode] && entry.byMode[mode].token == 0)
                    entry.byMode[mode] = OutcomeOf(rule);
        }
    }

    static constexpr Outcome OutcomeOf(const KeywordRule& rule)
    {
        // The casts narrow without a check, so the values in the table must stay in range: 0 to
        // 255 for the value, -128 to 127 for the next mode.
        return {uint16_t(rule.token), uint8_t(rule.value), int8_t(rule.next)};
    }

    // The word's entry, made when it is new.
    constexpr Entry& Add(const char* word)
    {
        const std::size_t length = WordLength(word);
        PackedWord packed;
        uint32_t hash = kHashSeed;
        for (std::size_t i = 0; i < length; ++i)
        {
            packed.Put(i, word[i]);
            hash = HashStep(hash, word[i]);
        }
        std::size_t slot = hash & (kSlotCount - 1);
        // Linear probing: on a collision the next slot is tried, wrapping at the end. Find() has
        // to walk in the same order.
        for (; slots[slot] != 0; slot = (slot + 1) & (kSlotCount - 1))
        {
            Entry& known = entries[slots[slot] - 1u];
            if (known.length == length && known.word == packed)
                return known;
        }
        Entry& entry = entries[entryCount++];
        entry.word = packed;
        entry.length = uint32_t(length);
        // entryCount has just been raised, so this stores the entry's index plus one and leaves 0
        // free to mean empty. The first word added has index 0 and is stored as 1.
        slots[slot] = uint8_t(entryCount);
        return entry;
    }

    // The caller passes the word already lowered, packed and hashed, with its true length. Returns
    // null for a word that is in no rule; a word that is found may still have token 0 in the
    // current mode.
    const Entry* Find(const PackedWord& word, std::size_t length, uint32_t hash) const
    {
        for (std::size_t slot = hash & (kSlotCount - 1);; slot = (slot + 1) & (kSlotCount - 1))
        {
            const uint8_t index = slots[slot];
            // Entries are not removed, so a word in the table would have been met before the first
            // empty slot.
            if (index == 0)
                return nullptr;
            const Entry& entry = entries[index - 1u];
            // The length settles what the packed form cannot: a word of 25 characters packs like
            // its first 24.
            if (entry.length == length && entry.word == word)
                return &entry;
        }
    }
};
// Slots hold the index plus one in a byte, with 0 reserved, so the rule count has to stay in the
// byte's range.
static_assert(kRuleCount < 255, "entry indices are bytes");
static_assert(sizeof(KeywordIndex::Entry) == 64);

// Lets the build fail on a keyword of more than 24 characters, whose tail Put() would drop, so
// that it could be mixed up with another of the same length and start.
constexpr bool WordsFitTheIndex()
{
    for (const KeywordRule& rule : kRules)
        if (WordLength(rule.word) > kMaxKeywordLength)
            return false;
    return true;
}
static_assert(WordsFitTheIndex());

// A constant built by the compiler, so it needs no set-up at run time and is ready before any
// scanner exists.
constexpr KeywordIndex kKeywords;

inline bool IsDigit(char c)
{
    return (ClassOf(c) & kClassDigit) != 0;
}

inline bool IsWordStart(char c)
{
    return (ClassOf(c) & kClassWordStart) != 0;
}

inline bool IsWordChar(char c)
{
    return (ClassOf(c) & kClassWord) != 0;
}

inline bool IsMaskChar(char c)
{
    return (ClassOf(c) & kClassMask) != 0;
}

// ORs one bit per channel letter, so order and repeats do not matter: "RGB" gives 8 + 4 + 2 = 14,
// "bb" gives 2. A "0" adds nothing, so "0" alone gives 0.
int MaskBits(const char* begin, const char* end)
{
    int bits = 0;
    for (const char* c = begin; c < end; ++c)
    {
        const char l = Lower(*c);
        bits |= l == 'r' ? 8 : l == 'g' ? 4 : l == 'b' ? 2 : l == 'a' ? 1 : 0;
    }
    return bits;
}

// Compares a whole word of known length, which need not be zero-terminated. "#lin" and "#lines"
// both differ from "#line": the first fails at the final return, the second on meeting the zero
// inside the loop.
bool EqualsIgnoreCase(const char* text, std::size_t length, const char* lowerWord)
{
    for (std::size_t i = 0; i < length; ++i)
        if (lowerWord[i] == 0 || Lower(text[i]) != lowerWord[i])
            return false;
    return lowerWord[length] == 0;
}

// A prefix test that stops at the terminating zero bytes.
bool StartsWithIgnoreCase(const char* text, const char* lowerWord)
{
    // A zero byte in the text differs from any letter of the word, so the comparison stops there
    // and does not read past the end marks.
    for (; *lowerWord != 0; ++text, ++lowerWord)
        if (Lower(*text) != *lowerWord)
            return false;
    return true;
}

// Indexed by kind - kTokenFirstNamed, so the names must stand in the order of the token enum. The
// assert below compares the counts and would not notice two names swapped.
const char* const kTokenNames[] = {
    "PROPERTIES",
    "RANGE",
    "BIND",
    "BINDCHANNELS",
    "TAGS",
    "LOD",
    "SHADER",
    "SUBSHADER",
    "CATEGORY",
    "FALLBACK",
    "DEPENDENCY",
    "CUSTOMEDITOR",
    "ON",
    "OFF",
    "SEPARATESPECULAR",
    "OFFSET",
    "NAME",
    "ZWRITE",
    "ZTEST",
    "ALPHATEST",
    "FOG",
    "STENCIL",
    "COLORMASK",
    "ALPHATOMASK",
    "CULL",
    "CULLMODE",
    "MATERIAL",
    "AMBIENT",
    "DIFFUSE",
    "SPECULAR",
    "EMISSION",
    "SHININESS",
    "BLEND",
    "BLENDFACTOR",
    "BLENDOP",
    "BLENDOPVALUE",
    "COLORMATERIAL",
    "COLOR",
    "LIGHTING",
    "PASS",
    "GRABPASS",
    "USEPASS",
    "SETTEXTURE",
    "TEXDIMENSION",
    "PROGRAM",
    "SUBPROGRAM",
    "GPUPROGRAMID",
    "FLOAT",
    "VECTOR",
    "MATRIX",
    "MATRIXHALF",
    "KEYWORDS",
    "CONSTBUFFER",
    "BINDCB",
    "SETBUFFER",
    "VECTORINT",
    "SCALARINT",
    "VECTORBOOL",
    "SCALARBOOL",
    "VECTORHALF",
    "SCALARHALF",
    "VECTORSHORT",
    "SCALARSHORT",
    "CONSTANTCOLOR",
    "COMBINE",
    "TEXSOURCE",
    "ONE",
    "QUAD",
    "DOUBLE",
    "LERP",
    "DOT3",
    "DOT3RGBA",
    "LIGHTMAPMODE",
    "TEXGEN",
    "MODE",
    "DENSITY",
    "FOGMODE",
    "COLORMATERIALMODE",
    "REF",
    "READMASK",
    "WRITEMASK",
    "COMP",
    "COMPFRONT",
    "COMPBACK",
    "COMPAREFUNC",
    "STENCILPASS",
    "FAIL",
    "ZFAIL",
    "PASSFRONT",
    "FAILFRONT",
    "ZFAILFRONT",
    "PASSBACK",
    "FAILBACK",
    "ZFAILBACK",
    "STENCILOP",
    "TEXGENMODE",
    "CHANNEL",
    "COLORMASKVALUE",
    "IDENTIFIER",
    "STRING",
    "BRACKETNAME",
    "NUMBER",
};
static_assert(sizeof(kTokenNames) / sizeof(kTokenNames[0]) == kTokenLastNamed - kTokenFirstNamed + 1);
} // namespace

// Gives a name for error messages. The pointer refers to static storage, so the caller does not
// free it and may keep it.
const char* ShaderTokenName(int kind)
{
    // One slot per character, so names of two different characters can be used in the same
    // message. Static storage starts as zeros, and the untouched fourth byte ends the string.
    static char characters[256][4];
    if (kind == kTokenEnd)
        return "end of text";
    if (kind >= kTokenFirstNamed && kind <= kTokenLastNamed)
        return kTokenNames[kind - kTokenFirstNamed];
    if (kind > 0 && kind < 256)
    {
        char* name = characters[kind];
        name[0] = '\'';
        name[1] = char(kind);
        name[2] = '\'';
        return name;
    }
    return "unknown token";
}

// The last argument marks a warning, as in ScanMessageDirective(), so false records an error.
void ReportParseError(ShaderErrors& errors, int line, const char* message)
{
    errors.Add(Format("Parse error: %s", message), line, false);
}

ShaderScanner::ShaderScanner(const char* text, std::size_t length, ShaderErrors& errors) : m_Errors(errors)
{
    // Checked before the allocation, which also keeps length + 2 from wrapping. Like the failure
    // below, it ends the scanner at once, so Next() does not touch the buffer pointers, which are
    // not set on these paths.
    if (length > kMaxShaderTextLength)
    {
        ReportParseError("shader text too large");
        m_Ended = true;
        return;
    }
    // The nothrow form gives null when memory runs out, which is then reported as an ordinary
    // error instead of an exception.
    m_Buffer.reset(new (std::nothrow) char[length + 2]);
    if (m_Buffer == nullptr)
    {
        ReportParseError("out of memory for the shader text");
        m_Ended = true;
        return;
    }
    // memcpy must not be given a null pointer even for zero bytes, and an empty text may come with
    // one.
    if (length != 0)
        std::memcpy(m_Buffer.get(), text, length);
    // The end marks let the loops below look one character ahead, as in p[1], without a range
    // check: the last character is followed by zeros, which belong to no class.
    m_Buffer[length] = 0;
    m_Buffer[length + 1] = 0;
    m_Pos = m_Buffer.get();
    m_End = m_Pos + length;
}

ShaderScanner::~ShaderScanner() = default;

void ShaderScanner::ReportParseError(const char* message)
{
    Shading::ReportParseError(m_Errors, m_Line, message);
}

namespace
{
inline void CountLine(int& line)
{
    // A #line near the top of the range must not wrap.
    if (line < INT_MAX)
        ++line;
}
} // namespace

// Must be called with m_Pos on a '\r' or '\n'. A pair of the two, in either order, is one line
// end, while "\n\n" is two.
void ShaderScanner::SkipLineEnd()
{
    const char first = *m_Pos++;
    if ((first == '\r' && *m_Pos == '\n') || (first == '\n' && *m_Pos == '\r'))
        ++m_Pos;
    CountLine(m_Line);
}

bool ShaderScanner::SkipBlockComment()
{
    int depth = 1;
    const char* p = m_Pos;
    for (;;)
    {
        const char c = *p;
        if (p >= m_End || c == 0)
        {
            // The position is written back, and m_Line has counted on to here, so the error names
            // the line where the text ran out and not the one where the comment began.
            m_Pos = p;
            ReportParseError("Block comment not closed (EOF in comment)");
            return false;
        }
        if (c == '\n')
        {
            CountLine(m_Line);
            ++p;
        }
        else if (c == '\r')
        {
            CountLine(m_Line);
            ++p;
            if (*p == '\n')
                ++p;
        }
        else if (c == '/' && p[1] == '*')
        {
            ++depth;
            p += 2;
        }
        else if (c == '*')
        {
            while (*p == '*')
                ++p;
            if (*p == '/')
            {
                ++p;
                if (--depth == 0)
                {
                    m_Pos = p;
                    return true;
                }
                if (*p == '*')
                {
                    ++depth;
                    ++p;
                }
            }
        }
        else
            ++p;
    }
}

// Gives the following line the number after "#line", or 0 when there is none. It returns true in
// all cases, so this directive does not end the scan.
bool ShaderScanner::ScanLineDirective()
{
    int value = 0;
    const char* p = m_Pos;
    for (;; ++p)
    {
        const char c = *p;
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c))
            break;
        const int digit = c - '0';
        // Tests before multiplying, so the sum cannot overflow. With 214748364 read so far, a 7
        // gives 2147483647 exactly; an 8 lowers the limit to 214748363, and the value is set to
        // INT_MAX, where further digits leave it.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    // The character after the number is consumed: normally the line end,
    // whole, so that the next line carries the number.
    if (p < m_End && *p != 0)
    {
        const char c = *p++;
        if ((c == '\r' && *p == '\n') || (c == '\n' && *p == '\r'))
            ++p;
    }
    m_Pos = p;
    m_Line = value;
    return true;
}

// Adds the rest of the line to the errors or warnings. An empty message, or a text that ends
// before the line does, is a parse error, and the false it returns makes ScanWord() end the scan.
bool ShaderScanner::ScanMessageDirective(bool warning)
{
    const char* notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    const char* p = m_Pos;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    while (p < m_End && *p != 0 && *p != '\r' && *p != '\n')
        ++p;
    // Stops on the line end and leaves it for Next() to count, so the message below still gets the
    // directive's own line number.
    m_Pos = p;
    if (p == start || p >= m_End || *p == 0)
    {
        ReportParseError(notTerminated);
        return false;
    }
    m_Errors.Add(std::string(start, p), m_Line, warning);
    return true;
}

// Steps through the text character by character until one of the two mode words begins, passing
// over everything else without making tokens. Returns false when the text ends first.
bool ShaderScanner::ScanColorMaterial(ShaderToken& token)
{
    for (;;)
    {
        const char c = *m_Pos;
        if (m_Pos >= m_End || c == 0)
            return false;
        if (c == '\r' || c == '\n')
        {
            // Line ends go through here and not through the plain step below, so the line count
            // stays right for the tokens that follow.
            SkipLineEnd();
            continue;
        }
        // Stays 0 while neither word matches, which is why the two values start at 1.
        int value = 0;
        std::size_t length = 0;
        if (StartsWithIgnoreCase(m_Pos, "emission"))
            value = 1, length = 8;
        else if (StartsWithIgnoreCase(m_Pos, "ambientanddiffuse"))
            value = 2, length = 17;
        if (value != 0)
        {
            m_Pos += length;
            m_Mode = ScannerMode::kMain;
            token.kind = COLORMATERIALMODE;
            token.value = value;
            return true;
        }
        ++m_Pos;
    }
}

// Letters, "_" or "#" first: a keyword, a directive, a colour mask or an identifier.
bool ShaderScanner::ScanWord(ShaderToken& token)
{
    // A true return means the token is filled. False means that a directive was consumed instead;
    // m_Ended then tells the caller whether it failed or the scan goes on.
    const char* start = m_Pos;
    // The word lower-cased and hashed as it is read; only words that can be
    // keywords are kept.
    PackedWord lower;
    uint32_t hash = kHashSeed;
    const char* p = start;
    while (IsWordChar(*p) && std::size_t(p - start) <= kMaxKeywordLength)
    {
        const char l = kClasses.lower[uint8_t(*p)];
        lower.Put(std::size_t(p - start), l);
        hash = HashStep(hash, l);
        ++p;
    }
    // If a word character is still waiting, the word has at least 26 characters and no look-up is
    // needed. A word of exactly 25 passes this test, but finds no entry of its length.
    const bool mayBeKeyword = !IsWordChar(*p);
    while (IsWordChar(*p))
        ++p;
    const std::size_t length = std::size_t(p - start);

    // Directives come before any keyword or mask test, so they work the same in each mode that
    // reaches this method. The whole word must match: "#lines" goes on to become an identifier.
    if (*start == '#')
    {
        const bool line = EqualsIgnoreCase(start, length, "#line");
        const bool warning = EqualsIgnoreCase(start, length, "#warning");
        if (line || warning || EqualsIgnoreCase(start, length, "#error"))
        {
            m_Pos = p;
            if (!(line ? ScanLineDirective() : ScanMessageDirective(warning)))
                m_Ended = true;
            return false;
        }
    }

    // Tried before the keywords. The whole word has to consist of mask characters: "rgb" is a mask
    // with value 14, while "rgbx" falls through to the look-up. A mask that begins with "0" is
    // handled in ScanNumberOrMask().
    if (m_Mode == ScannerMode::kColorMask)
    {
        const char* run = start;
        while (run < p && IsMaskChar(*run))
            ++run;
        if (run == p)
        {
            m_Pos = p;
            m_Mode = ScannerMode::kMain;
            token.kind = COLORMASKVALUE;
            token.value = MaskBits(start, p);
            return true;
        }
    }

    if (mayBeKeyword)
    {
        const KeywordIndex::Entry* entry = kKeywords.Find(lower, length, hash);
        // A word that is not in the table gets an empty outcome, so it is treated like a keyword
        // that has no meaning in this mode: both end as identifiers.
        const KeywordIndex::Outcome rule = entry != nullptr ? entry->byMode[int(m_Mode)] : KeywordIndex::Outcome{};
        if (rule.token != 0)
        {
            token.kind = rule.token;
            token.value = rule.value;
            // "previous alpha" and its sisters: exactly one space between the words.
            if (rule.token == TEXSOURCE && p[0] == ' ' && StartsWithIgnoreCase(p + 1, "alpha"))
            {
                // Skips the space and the five letters of "alpha". The sources have values 0 to 3,
                // so adding 4 gives the alpha forms 4 to 7: "texture" is 1 and "texture alpha" is
                // 5.
                p += 6;
                token.value += 4;
            }
            if (rule.next != kKeep)
                m_Mode = ScannerMode(rule.next);
            m_Pos = p;
            return true;
        }
    }
    m_Pos = p;
    token.kind = IDENTIFIER;
    // Keeps the spelling of the text, since the lowered form serves the look-up alone. An
    // identifier leaves the mode unchanged.
    token.text = std::string_view(start, length);
    return true;
}

// A digit, "-" or "." first: a number, "2d"/"3d", a colour mask or one character.
bool ShaderScanner::ScanNumberOrMask(ShaderToken& token)
{
    const char* start = m_Pos;
    const char* p = start;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // A sign or a point without a digit behind it is no number. Nothing has been changed at this
    // point, so Next() can return the character as a token of its own.
    if (!(IsDigit(*p) || (*p == '.' && IsDigit(p[1]))))
        return false;
    double value = 0.0;
    while (IsDigit(*p))
        value = value * 10.0 + double(*p++ - '0');
    // The point belongs to the number only when a digit follows. "1.5" is one token; "1." gives
    // the number 1 and then "." by itself.
    if (*p == '.' && IsDigit(p[1]))
    {
        ++p;
        double weight = 1.0;
        while (IsDigit(*p))
        {
            // The weight shrinks tenfold per digit: "2.25" is 2 + 2 * 0.1 + 5 * 0.01.
            weight /= 10.0;
            value += double(*p++ - '0') * weight;
        }
    }
    // Counts the sign, the digits and the fraction, for comparison with the rival matches below;
    // no exponent is read, so "1e5" is the number 1 and the identifier "e5".
    const std::size_t length = std::size_t(p - start);

    if (!negative && IsDigit(*start))
    {
        // The length test keeps "12d" and "2.5d" out, as their digit before the "d" is not the
        // whole number. The token's value is 2 or 3, and the mode becomes texture-stage as it does
        // for "cube" and "rect".
        if (length == 1 && (*start == '2' || *start == '3') && Lower(start[1]) == 'd' &&
            (m_Mode == ScannerMode::kMain || m_Mode == ScannerMode::kTextureStage))
        {
            m_Pos = start + 2;
            m_Mode = ScannerMode::kTextureStage;
            token.kind = TEXDIMENSION;
            token.value = *start - '0';
            return true;
        }
        // With "0" the run and the number are both one long, so it is a mask of 0. "0rgb" has a
        // run of 4 against a number of 1 and gives 14. "0.5" has a run of 1 against 3 and stays a
        // number.
        if (m_Mode == ScannerMode::kColorMask && *start == '0')
        {
            const char* run = start;
            while (IsMaskChar(*run))
                ++run;
            // The longer match wins, the mask when both are as long.
            if (std::size_t(run - start) >= length)
            {
                m_Pos = run;
                m_Mode = ScannerMode::kMain;
                token.kind = COLORMASKVALUE;
                token.value = MaskBits(start, run);
                return true;
            }
        }
    }
    if (negative)
        value = -value;
    // Converting a double outside float's range is undefined behaviour in C++, so larger values
    // are turned into infinity by hand before the cast can meet them.
    constexpr double kMax = std::numeric_limits<float>::max();
    float number;
    if (value > kMax)
        number = std::numeric_limits<float>::infinity();
    else if (value < -kMax)
        number = -std::numeric_limits<float>::infinity();
    else
        number = float(value);
    m_Pos = p;
    token.kind = NUMBER;
    token.number = number;
    return true;
}

// Returns the next token, passing over blanks, comments and directives. In the loop, "continue"
// means something was skipped and scanning goes on, while "break" out of the switch makes the
// current character a token by itself.
ShaderToken ShaderScanner::Next()
{
    ShaderToken token;
    // Comes before any read of m_Pos, which is not set when the constructor has failed.
    if (m_Ended)
        return token;
    // Only a keyword ends the colour-material mode, and nothing in it is a token.
    if (m_Mode == ScannerMode::kColorMaterial)
    {
        const char c = *m_Pos;
        if (m_Pos < m_End && c != 0 && ScanColorMaterial(token))
            return token;
        // The text ran out before a mode word came, so the scan is over.
        m_Ended = true;
        return token;
    }
    for (;;)
    {
        const char c = *m_Pos;
        // A zero byte inside the text ends it, as the end marks do.
        if (m_Pos >= m_End || c == 0)
            break;
        switch (c)
        {
        case ' ':
        case '\t':
        {
            const char* p = m_Pos + 1;
            while (*p == ' ' || *p == '\t')
                ++p;
            m_Pos = p;
            continue;
        }
        case '\r':
        case '\n':
            SkipLineEnd();
            continue;
        case '/':
            if (m_Pos[1] == '/')
            {
                m_Pos += 2;
                // Stops in front of the line end, which the next round of the loop skips and
                // counts.
                while (m_Pos < m_End && *m_Pos != 0 && *m_Pos != '\r' && *m_Pos != '\n')
                    ++m_Pos;
                continue;
            }
            if (m_Pos[1] == '*')
            {
                m_Pos += 2;
                if (!SkipBlockComment())
                {
                    m_Ended = true;
                    return token;
                }
                continue;
            }
            break;
        case '"':
        {
            const char* open = m_Pos + 1;
            // Strings have no escapes: the first quote after the opening one closes the string,
            // even on a later line. Without a closing quote the '"' is returned alone and scanning
            // goes on right behind it.
            const char* close = static_cast<const char*>(std::memchr(open, '"', std::size_t(m_End - open)));
            if (close == nullptr)
                break;
            token.kind = STRING;
            token.text = std::string_view(open, std::size_t(close - open));
            // A string may span lines, so its newlines are counted here; otherwise the tokens
            // after it would carry line numbers that are too low.
            for (const char* nl = open;
                 (nl = static_cast<const char*>(std::memchr(nl, '\n', std::size_t(close - nl)))) != nullptr; ++nl)
                CountLine(m_Line);
            m_Pos = close + 1;
            return token;
        }
        case '[':
        {
            const char* p = m_Pos + 1;
            // The name must start like a word, so "[_Color]" is a BRACKETNAME with the text
            // "_Color", while "[1]" gives "[", the number 1 and "]" as separate tokens in main
            // mode.
            if (!IsWordStart(*p))
                break;
            while (ClassOf(*p) & kClassBracket)
                ++p;
            // A run that does not end at "]" is given up without moving m_Pos, so the text inside
            // is scanned again as ordinary tokens.
            if (*p != ']')
                break;
            token.kind = BRACKETNAME;
            token.text = std::string_view(m_Pos + 1, std::size_t(p - (m_Pos + 1)));
            m_Pos = p + 1;
            return token;
        }
        case '}':
            // The brace ends the block that set the mode, and is still returned as a token.
            // Without this step, words after a fog or stencil block would be read by that block's
            // rules.
            if (m_Mode == ScannerMode::kTextureStage || m_Mode == ScannerMode::kFog || m_Mode == ScannerMode::kStencil)
                m_Mode = ScannerMode::kMain;
            break;
        default:
        {
            const uint8_t cls = ClassOf(c);
            if ((cls & kClassDigit) || c == '-' || c == '.')
            {
                if (ScanNumberOrMask(token))
                    return token;
                break;
            }
            if (cls & kClassWordStart)
            {
                if (ScanWord(token))
                    return token;
                // Here ScanWord() has consumed a directive. A failed one ends the scan with the
                // token still in its default state; after a good one the loop looks for the next
                // token.
                if (m_Ended)
                    return token;
                continue;
            }
            break;
        }
        }
        // Any other character is a token of its own.
        token.kind = uint8_t(c);
        ++m_Pos;
        return token;
    }
    // Makes the end final: text behind an embedded zero byte is not scanned by later calls either.
    m_Ended = true;
    token.kind = kTokenEnd;
    return token;
}
} // namespace Shading
