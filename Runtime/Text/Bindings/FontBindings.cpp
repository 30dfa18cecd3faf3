/*
 * Connects the script Font class to the engine's Font: each native finds the engine object behind
 * the script object, calls it, and converts strings, arrays and character records between the two
 * sides. Character records cross as raw 56-byte copies, so the struct here and the script class
 * must agree on layout. The two creating natives bind a new engine font to the script object that
 * called them; the other instance natives need that binding and raise without it. A macro makes
 * one registering function per native, and a registrar object at the end passes them on together
 * with those of the text generator.
 */
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
// The script character record: 14 words, flipped a byte in its own word.
// The script class keeps the ascent as a whole number.
struct ScriptCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    // Byte offset 48; the three padding bytes bring the ascent to offset 52.
    uint8_t flipped;
    uint8_t padding[3];
    int32_t ascent;
};
// Array elements are copied with memcpy, so a change in size or in the place of the ascent has to
// stop the build.
static_assert(sizeof(ScriptCharacterInfo) == 56 && offsetof(ScriptCharacterInfo, ascent) == 52);

int32_t AscentWord(const Font& font)
{
    const float ascent = font.GetAscent();
    return std::isfinite(ascent) && std::fabs(ascent) < 2.0e9f ? int32_t(ascent) : 0;
}

// The ascent belongs to the font, not to the character, so all records of one font carry the same
// value. The empty braces also zero the padding, which is copied into script memory with the rest.
ScriptCharacterInfo ToScript(const CharacterInfo& record, const Font& font)
{
    ScriptCharacterInfo out{};
    out.index = int32_t(record.index);
    out.uv = record.uv;
    out.vert = record.vert;
    out.width = record.width;
    out.size = record.size;
    out.style = record.style;
    out.flipped = record.flipped ? 1 : 0;
    out.ascent = AscentWord(font);
    return out;
}

ScriptingClassPtr StringClass()
{
    return ScriptingClassFromName(ScriptingGetCorlib(), "System", "String");
}

// Asks the manager's common classes first and searches by name when there is no manager or it has
// no such class.
ScriptingClassPtr CharacterInfoClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->CommonClass("OrvexEngine", "CharacterInfo") : nullptr;
    return klass ? klass : FindEngineScriptClass("CharacterInfo");
}

// Strings pass as C strings, so a name ends at its first zero byte. An empty vector gives an array
// of length 0, not null.
ScriptingArrayPtr NewStringArray(const std::vector<std::string>& strings)
{
    ScriptingArrayPtr array = ScriptingArrayNew(StringClass(), intptr_t(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i)
        ScriptingArraySetRef(array, intptr_t(i), ToScripting(reinterpret_cast<ZelkorObject*>(
                                                     ScriptingStringNew(strings[i].c_str()))));
    return array;
}

std::vector<std::string> ToStrings(ScriptingArrayPtr array)
{
    std::vector<std::string> out;
    const intptr_t length = ScriptingArrayLength(array);
    out.reserve(size_t(length));
    for (intptr_t i = 0; i < length; ++i)
        out.push_back(ScriptingStringToCpp(
            reinterpret_cast<ScriptingStringPtr>(zelkor_array_get_ref(array, i))));
    return out;
}

ScriptingArrayPtr Font_GetOSInstalledFontNames()
{
    return NewStringArray(ListSystemFontNames());
}

void Font_Internal_CreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Checked before Produce, so that no font is made without a script object to bind it to.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    Font* font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    if (font == nullptr)
        return;
    // The font is reset and woken before it gets its name, and bound last, so the script object is
    // only tied to a font that is set up. A null name skips the naming step.
    font->Reset();
    font->WakeAfterLoad(kAwakeMadeInCode);
    if (name != nullptr)
        font->SetName(ScriptingStringToCpp(name).c_str());
    BindScriptObject(self, font);
}

void Font_Internal_CreateDynamicFont(ScriptingObjectPtr self, ScriptingArrayPtr names, int32_t size)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // When no font comes back, the script object is left unbound and nothing is raised here.
    if (Font* font = TextRenderingPrivate::CreateDynamicFont(ToStrings(names), size))
        BindScriptObject(self, font);
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    Material* material = GetEngineObjectOrRaise<Font>(self)->GetDefaultMaterial();
    return material != nullptr ? GetOrCreateScriptObjectOf(material) : nullptr;
}

void Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // The material goes over as an instance ID wrapped in a PPtr, not as a direct pointer.
    GetEngineObjectOrRaise<Font>(self)->SetDefaultMaterial(
        PPtr<Material>::FromInstanceID(ScriptingObjectGetInstanceID(material)));
}

// Takes one UTF-16 unit, so a character above U+FFFF, which needs two, cannot be asked for in one
// call. Size and style are passed as 0.
bool Font_HasCharacter(ScriptingObjectPtr self, char16_t c)
{
    return GetEngineObjectOrRaise<Font>(self)->HasCharacter(c, 0, 0);
}

ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    return NewStringArray(GetEngineObjectOrRaise<Font>(self)->GetFontNames());
}

void Font_set_fontNames(ScriptingObjectPtr self, ScriptingArrayPtr names)
{
    Font* font = GetEngineObjectOrRaise<Font>(self);
    font->SetFontNames(ToStrings(names));
}

// The script gets a snapshot: changing its elements does not touch the font until the array is
// assigned back through the setter.
ScriptingArrayPtr Font_get_characterInfo(ScriptingObjectPtr self)
{
    Font* font = GetEngineObjectOrRaise<Font>(self);
    const std::vector<CharacterInfo>& records = font->GetCharacterRects();
    ScriptingArrayPtr array = ScriptingArrayNew(CharacterInfoClass(), intptr_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
    {
        const ScriptCharacterInfo info = ToScript(records[i], *font);
        // The element size passed here must equal the script class's own, or the records after the
        // first land in the wrong place.
        std::memcpy(ScriptingArrayElementAddress(array, intptr_t(i), sizeof(ScriptCharacterInfo)), &info,
                    sizeof(info));
    }
    return array;
}

// Replaces the font's records with the array's. The ascent of each element is ignored, since the
// font holds it, and the last used frame starts at 0. The records are gathered first and handed
// over in one call, so an empty array passes an empty list.
void Font_set_characterInfo(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    Font* font = GetEngineObjectOrRaise<Font>(self);
    std::vector<CharacterInfo> records;
    const intptr_t length = ScriptingArrayLength(array);
    records.reserve(size_t(length));
    for (intptr_t i = 0; i < length; ++i)
    {
        ScriptCharacterInfo info;
        std::memcpy(&info, ScriptingArrayElementAddress(array, i, sizeof(ScriptCharacterInfo)), sizeof(info));
        CharacterInfo record;
        record.index = uint32_t(info.index);
        record.uv = info.uv;
        record.vert = info.vert;
        record.width = info.width;
        record.size = info.size;
        record.style = info.style;
        record.lastUsedFrame = 0;
        // Any non-zero byte counts as flipped; the getter writes 0 or 1.
        record.flipped = info.flipped != 0;
        records.push_back(record);
    }
    font->SetCharacterRecords(records);
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size,
                                     int32_t style)
{
    Font* font = GetEngineObjectOrRaise<Font>(self);
    const int32_t length = zelkor_string_length(characters);
    // The length counts UTF-16 units, so a surrogate pair counts as two. An empty string passes a
    // null pointer with length 0.
    const char16_t* units = length > 0 ? zelkor_string_chars(characters) : nullptr;
    font->EnsureCharacters(reinterpret_cast<const uint16_t*>(units), length, size, style, nullptr);
}

bool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t c, ScriptCharacterInfo* info, int32_t size,
                           int32_t style)
{
    Font* font = GetEngineObjectOrRaise<Font>(self);
    // Must succeed before the quad and advance are read. On false the caller's record is left as
    // it was.
    if (!font->TouchCharacter(c, size, style))
        return false;
    // Filled by hand, not through ToScript, because the values come from separate queries and not
    // from a stored record.
    ScriptCharacterInfo out{};
    out.index = int32_t(c);
    out.size = size;
    out.style = style;
    bool flipped = false;
    font->GetCharacterQuad(c, size, style, out.uv, out.vert, flipped);
    out.flipped = flipped ? 1 : 0;
    out.width = font->GetCharacterAdvance(c, size, style);
    out.ascent = AscentWord(*font);
    // A null record still returns true, so the call can serve as a plain test for the character.
    if (info != nullptr)
        *info = out;
    return true;
}

bool Font_get_dynamic(ScriptingObjectPtr self)
{
    // Being dynamic is no flag of its own: it is one value of the convert-case setting.
    return GetEngineObjectOrRaise<Font>(self)->GetConvertCase() == Font::kDynamicFont;
}

// Keeps the fraction that the character records drop: 12.9 here is 12 there.
float Font_get_ascent(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Font>(self)->GetAscent();
}

float Font_get_lineHeight(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Font>(self)->GetLineSpacing();
}

int32_t Font_get_fontSize(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Font>(self)->GetFontSize();
}

// NAME forms both the C++ function and the script name, so Font_get_ascent registers as
// "OrvexEngine.Font::get_ascent". Renaming a function therefore changes the name that scripts must
// use.
#define ORVEX_FONT_NATIVE(NAME)                                                                                        \
    void Register_Font_##NAME()                                                                                        \
    {                                                                                                                  \
        RegisterInternalCall("OrvexEngine.Font::" #NAME, &Font_##NAME);                                                \
    }
ORVEX_FONT_NATIVE(GetOSInstalledFontNames)
ORVEX_FONT_NATIVE(Internal_CreateFont)
ORVEX_FONT_NATIVE(Internal_CreateDynamicFont)
ORVEX_FONT_NATIVE(get_material)
ORVEX_FONT_NATIVE(set_material)
ORVEX_FONT_NATIVE(HasCharacter)
ORVEX_FONT_NATIVE(get_fontNames)
ORVEX_FONT_NATIVE(set_fontNames)
ORVEX_FONT_NATIVE(get_characterInfo)
ORVEX_FONT_NATIVE(set_characterInfo)
ORVEX_FONT_NATIVE(RequestCharactersInTexture)
ORVEX_FONT_NATIVE(GetCharacterInfo)
ORVEX_FONT_NATIVE(get_dynamic)
ORVEX_FONT_NATIVE(get_ascent)
ORVEX_FONT_NATIVE(get_lineHeight)
ORVEX_FONT_NATIVE(get_fontSize)
#undef ORVEX_FONT_NATIVE

void RegisterTextNatives()
{
    RegisterFontBindings();
    RegisterTextGeneratorBindings();
}
// The one registrar for both binding files; the text generator's natives are registered through it
// too.
const ModuleInternalCalls s_Registrar(&RegisterTextNatives);
} // namespace

// A new native needs three things: its Font_ function, a macro line above and a call here. Without
// the call its name is not registered.
void RegisterFontBindings()
{
    Register_Font_GetOSInstalledFontNames();
    Register_Font_Internal_CreateFont();
    Register_Font_Internal_CreateDynamicFont();
    Register_Font_get_material();
    Register_Font_set_material();
    Register_Font_HasCharacter();
    Register_Font_get_fontNames();
    Register_Font_set_fontNames();
    Register_Font_get_characterInfo();
    Register_Font_set_characterInfo();
    Register_Font_RequestCharactersInTexture();
    Register_Font_GetCharacterInfo();
    Register_Font_get_dynamic();
    Register_Font_get_ascent();
    Register_Font_get_lineHeight();
    Register_Font_get_fontSize();
}
