#pragma once
// The tokens of the shader description language. A single character that is
// no lexeme of its own is its own token (its byte value, 1 to 255); 0 ends
// the text.
#include <cstdint>
#include <string_view>

namespace Shading
{
enum ShaderTokenKind : int
{
    kTokenEnd = 0,
    kTokenFirstNamed = 256,
    PROPERTIES = kTokenFirstNamed,
    RANGE,
    BIND,
    BINDCHANNELS,
    TAGS,
    LOD,
    SHADER,
    SUBSHADER,
    CATEGORY,
    FALLBACK,
    DEPENDENCY,
    CUSTOMEDITOR,
    ON,
    OFF,
    SEPARATESPECULAR,
    OFFSET,
    NAME,
    ZWRITE,
    ZTEST,
    ALPHATEST,
    FOG,
    STENCIL,
    COLORMASK,
    ALPHATOMASK,
    CULL,
    CULLMODE,
    MATERIAL,
    AMBIENT,
    DIFFUSE,
    SPECULAR,
    EMISSION,
    SHININESS,
    BLEND,
    BLENDFACTOR,
    BLENDOP,
    BLENDOPVALUE,
    COLORMATERIAL,
    COLOR,
    LIGHTING,
    PASS,
    GRABPASS,
    USEPASS,
    SETTEXTURE,
    TEXDIMENSION,
    PROGRAM,
    SUBPROGRAM,
    GPUPROGRAMID,
    FLOAT,
    VECTOR,
    MATRIX,
    MATRIXHALF,
    KEYWORDS,
    CONSTBUFFER,
    BINDCB,
    SETBUFFER,
    VECTORINT,
    SCALARINT,
    VECTORBOOL,
    SCALARBOOL,
    VECTORHALF,
    SCALARHALF,
    VECTORSHORT,
    SCALARSHORT,
    // Texture-stage mode
    CONSTANTCOLOR,
    COMBINE,
    TEXSOURCE,
    ONE,
    QUAD,
    DOUBLE,
    LERP,
    DOT3,
    DOT3RGBA,
    LIGHTMAPMODE,
    TEXGEN,
    // Fog mode
    MODE,
    DENSITY,
    FOGMODE,
    // Colour-material mode
    COLORMATERIALMODE,
    // Stencil mode
    REF,
    READMASK,
    WRITEMASK,
    COMP,
    COMPFRONT,
    COMPBACK,
    COMPAREFUNC,
    STENCILPASS,
    FAIL,
    ZFAIL,
    PASSFRONT,
    FAILFRONT,
    ZFAILFRONT,
    PASSBACK,
    FAILBACK,
    ZFAILBACK,
    STENCILOP,
    // Texgen, channel and colour-mask modes
    TEXGENMODE,
    CHANNEL,
    COLORMASKVALUE,
    // Generic lexemes
    IDENTIFIER,
    STRING,
    BRACKETNAME,
    NUMBER,
    kTokenLastNamed = NUMBER,
};

struct ShaderToken
{
    int kind = kTokenEnd;
    // The keyword's value (blend factor, channel, mask, ...).
    int value = 0;
    // NUMBER.
    float number = 0.0f;
    // IDENTIFIER, STRING (without quotes), BRACKETNAME (without brackets):
    // a view into the scanner's copy of the text, valid while it lives.
    std::string_view text;
};

// "SUBSHADER", "IDENTIFIER", "'{'", "end of text": for messages and tests.
const char* ShaderTokenName(int kind);
} // namespace Shading
