/*
 * Connects the script TextGenerator to a native TextGeneratorData, whose pointer is kept in a
 * handle field of the script object. Init creates the data, Populate fills it from a text, a font
 * and the settings, the getters copy out vertices, characters and lines, and Dispose frees it.
 * Apart from Init and Dispose, the natives raise when the handle is empty, so Init has to come
 * first. Results leave either as new arrays or in a list the caller supplies, both as raw record
 * copies.
 */
#include "Runtime/Canvas/ScriptValueLists.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Zelkor/NativeHandleField.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Read straight from the script's colour, so the four floats must stay in this order.
struct ScriptColor
{
    float r, g, b, a;
};

// Passed to ScriptValueList as the message for a missing list.
constexpr const char* kNullResults = "The results list cannot be null";

// The handle is null before Init and after Dispose. The return below relies on the raise not
// coming back.
TextGeneratorData& DataOf(ScriptingObjectPtr self)
{
    TextGeneratorData* data = NativeHandleOf<TextGeneratorData>(self);
    if (data == nullptr)
        RaiseNullReferenceException("GetRef");
    return *data;
}

// Limits the value to 0 to 1, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and
// 1.0 gives 255.5, cut to 255. Without the limit, larger values would not fit the byte.
uint8_t ToByte(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // NaN clamps to itself; it becomes 0.
    return clamped == clamped ? uint8_t(clamped * 255.0f + 0.5f) : 0;
}

ScriptingClassPtr RecordClass(const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->CommonClass("OrvexEngine", name) : nullptr;
    return klass ? klass : FindEngineScriptClass(name);
}

// T must have the layout of the named script class, as the records are copied in one block. The
// count is capped at the vector's size: asking for 8 of 6 records gives 6, so the copy does not
// read past the end.
template <class T> ScriptingArrayPtr NewRecordArray(const char* className, const std::vector<T>& records, size_t count)
{
    count = std::min(count, records.size());
    ScriptingArrayPtr array = ScriptingArrayNew(RecordClass(className), intptr_t(count));
    // An empty array has no element 0 whose address could be taken.
    if (count > 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), records.data(), count * sizeof(T));
    return array;
}

// Hands over the whole vector; unlike the array natives, it looks at neither the valid flag nor
// the vertex count.
template <class T> void FillRecordList(ScriptingObjectPtr list, const std::vector<T>& records)
{
    ScriptValueList out(list, sizeof(T), kNullResults);
    out.Assign(records.data(), int32_t(records.size()));
}

void TextGenerator_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // A second Init replaces the data instead of leaking it.
    delete static_cast<TextGeneratorData*>(NativeHandleField(self));
    // The handle field owns this object until Dispose or another Init deletes it.
    NativeHandleField(self) = new TextGeneratorData();
}

// An empty handle is no error here, unlike in the other natives that use the data, so disposing
// twice does nothing.
void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    TextGeneratorData* data = NativeHandleOf<TextGeneratorData>(self);
    if (data == nullptr)
        return;
    // Cleared first: a second Dispose or the finaliser finds nothing to free.
    NativeHandleField(self) = nullptr;
    delete data;
}

// The parameters must keep the order and types of the script declaration, since the function is
// registered by address and name alone. The result is what PopulateTextGenerator returns.
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, ScriptColor* color, int32_t fontSize,
    float sizeScale, float lineSpacing, int32_t fontStyle, bool richText, bool autoSize, int32_t autoSizeMin,
    int32_t autoSizeMax, int32_t verticalMode, int32_t horizontalMode, bool boundsFromText, int32_t textAnchor,
    float extentsX, float extentsY, float pivotX, float pivotY, bool keepOverflowingText)
{
    TextGeneratorData& data = DataOf(self);
    PopulateTextSettings settings;
    // A null colour means opaque white.
    const ScriptColor c = color != nullptr ? *color : ScriptColor{1, 1, 1, 1};
    settings.color = ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    settings.fontSize = fontSize;
    settings.sizeScale = sizeScale;
    settings.lineSpacingScale = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText;
    settings.autoSize = autoSize;
    settings.autoSizeMin = autoSizeMin;
    settings.autoSizeMax = autoSizeMax;
    settings.verticalMode = verticalMode;
    settings.horizontalMode = horizontalMode;
    settings.boundsFromText = boundsFromText;
    settings.textAnchor = textAnchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.keepOverflowingText = keepOverflowingText;
    // A missing engine font does not raise here. The generator still runs, with no text and no
    // font, so the data and the result come from that call and not from an earlier text.
    auto* engineFont = static_cast<TextRenderingPrivate::Font*>(ScriptingObjectGetCachedPtr(font));
    if (engineFont == nullptr)
        return PopulateTextGenerator(data, nullptr, 0, nullptr, settings);
    char* utf8 = zelkor_string_to_utf8(text);
    // The length is in UTF-8 bytes, not characters: "é" counts as 2. It stops at the first zero
    // byte, and a null conversion counts as 0.
    const bool valid = PopulateTextGenerator(data, utf8, utf8 ? std::strlen(utf8) : 0, engineFont, settings);
    // Freed only after the generator has read it, with the runtime's own function, because the
    // runtime allocated the buffer.
    zelkor_free(utf8);
    return valid;
}

void TextGenerator_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* out)
{
    // Fetched before the null test, so an object without data raises even when there is nowhere to
    // write.
    const TextGeneratorData& data = DataOf(self);
    // The rectangle starts at 0, 0; only the width and height come from the data.
    if (out != nullptr)
        *out = Rectf(0, 0, data.extentsWidth, data.extentsHeight);
}

// Reports 0 while the data is not valid, whatever count is still stored; the character and line
// counts do the same.
int32_t TextGenerator_get_vertexCount(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    return data.valid ? data.vertexCount : 0;
}

void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillRecordList(list, DataOf(self).vertices);
}

ScriptingArrayPtr TextGenerator_GetVerticesArray(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    // Takes the stored vertex count, not the vector's size, so with a count of 8 and 12 stored
    // vertices the script gets the first 8. Data that is not valid gives an empty array, not null.
    return NewRecordArray("UIVertex", data.vertices, data.valid ? size_t(data.vertexCount) : 0);
}

int32_t TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    return data.valid ? int32_t(data.characters.size()) : 0;
}

void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillRecordList(list, DataOf(self).characters);
}

ScriptingArrayPtr TextGenerator_GetCharactersArray(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    return NewRecordArray("UICharInfo", data.characters, data.valid ? data.characters.size() : 0);
}

int32_t TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    return data.valid ? int32_t(data.lines.size()) : 0;
}

void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillRecordList(list, DataOf(self).lines);
}

ScriptingArrayPtr TextGenerator_GetLinesArray(ScriptingObjectPtr self)
{
    const TextGeneratorData& data = DataOf(self);
    return NewRecordArray("UILineInfo", data.lines, data.valid ? data.lines.size() : 0);
}

// Returns the stored size without looking at the valid flag.
int32_t TextGenerator_get_fontSizeUsedForBestFit(ScriptingObjectPtr self)
{
    return DataOf(self).fontSizeUsedForBestFit;
}

// NAME is used unchanged in the script name, so the INTERNAL_ and _cpp parts of these functions
// belong to what the script side must declare.
#define ORVEX_GENERATOR_NATIVE(NAME)                                                                                   \
    void Register_TextGenerator_##NAME()                                                                               \
    {                                                                                                                  \
        RegisterInternalCall("OrvexEngine.TextGenerator::" #NAME, &TextGenerator_##NAME);                              \
    }
ORVEX_GENERATOR_NATIVE(Init)
ORVEX_GENERATOR_NATIVE(Dispose_cpp)
ORVEX_GENERATOR_NATIVE(INTERNAL_CALL_Populate_Internal_cpp)
ORVEX_GENERATOR_NATIVE(INTERNAL_get_rectExtents)
ORVEX_GENERATOR_NATIVE(get_vertexCount)
ORVEX_GENERATOR_NATIVE(GetVerticesInternal)
ORVEX_GENERATOR_NATIVE(GetVerticesArray)
ORVEX_GENERATOR_NATIVE(get_characterCount)
ORVEX_GENERATOR_NATIVE(GetCharactersInternal)
ORVEX_GENERATOR_NATIVE(GetCharactersArray)
ORVEX_GENERATOR_NATIVE(get_lineCount)
ORVEX_GENERATOR_NATIVE(GetLinesInternal)
ORVEX_GENERATOR_NATIVE(GetLinesArray)
ORVEX_GENERATOR_NATIVE(get_fontSizeUsedForBestFit)
#undef ORVEX_GENERATOR_NATIVE
} // namespace

// A native whose call is left out here still compiles, but its name is not registered.
void RegisterTextGeneratorBindings()
{
    Register_TextGenerator_Init();
    Register_TextGenerator_Dispose_cpp();
    Register_TextGenerator_INTERNAL_CALL_Populate_Internal_cpp();
    Register_TextGenerator_INTERNAL_get_rectExtents();
    Register_TextGenerator_get_vertexCount();
    Register_TextGenerator_GetVerticesInternal();
    Register_TextGenerator_GetVerticesArray();
    Register_TextGenerator_get_characterCount();
    Register_TextGenerator_GetCharactersInternal();
    Register_TextGenerator_GetCharactersArray();
    Register_TextGenerator_get_lineCount();
    Register_TextGenerator_GetLinesInternal();
    Register_TextGenerator_GetLinesArray();
    Register_TextGenerator_get_fontSizeUsedForBestFit();
}
