#include "ScriptingAPI/Text/TextGenerator.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::UIVertex, "OrvexEngine", "UIVertex", "OrvexEngine")
{
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(normal, Public);
    ZELKOR_FIELD(color, Public);
    ZELKOR_FIELD(uv0, Public);
    ZELKOR_FIELD(uv1, Public);
    ZELKOR_FIELD(tangent, Public);
    ZELKOR_STATIC_FIELD(s_DefaultColor, Private);
    ZELKOR_STATIC_FIELD(s_DefaultTangent, Private);
    ZELKOR_STATIC_FIELD(simpleVert, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::UICharInfo, "OrvexEngine", "UICharInfo", "OrvexEngine")
{
    ZELKOR_FIELD(cursorPos, Public);
    ZELKOR_FIELD(charWidth, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::UILineInfo, "OrvexEngine", "UILineInfo", "OrvexEngine")
{
    ZELKOR_FIELD(startCharIdx, Public);
    ZELKOR_FIELD(height, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::TextLayoutSettings, "OrvexEngine", "TextLayoutSettings", "OrvexEngine")
{
    ZELKOR_FIELD(font, Public);
    ZELKOR_FIELD(color, Public);
    ZELKOR_FIELD(fontSize, Public);
    ZELKOR_FIELD(lineSpacing, Public);
    ZELKOR_FIELD(richText, Public);
    ZELKOR_FIELD(scaleFactor, Public);
    ZELKOR_FIELD(fontStyle, Public);
    ZELKOR_FIELD(anchor, Public);
    ZELKOR_FIELD(resizeForBestFit, Public);
    ZELKOR_FIELD(bestFitMinSize, Public);
    ZELKOR_FIELD(bestFitMaxSize, Public);
    ZELKOR_FIELD(updateBounds, Public);
    ZELKOR_FIELD(verticalOverflow, Public);
    ZELKOR_FIELD(horizontalOverflow, Public);
    ZELKOR_FIELD(extents, Public);
    ZELKOR_FIELD(pivot, Public);
    ZELKOR_FIELD(extraGenerationFlag, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::TextGenerator, "OrvexEngine", "TextGenerator", "OrvexEngine")
{
    b.Sealed();
    b.Constructor<>();
    b.Constructor<int32_t>();
    ZELKOR_FIELD(nativeHandle, Private).NotSerialized();
    ZELKOR_FIELD(lastText, Private).NotSerialized();
    ZELKOR_FIELD(lastSettings, Private).NotSerialized();
    ZELKOR_FIELD(hasGenerated, Private).NotSerialized();
    ZELKOR_FIELD(lastResult, Private).NotSerialized();
    ZELKOR_FIELD(vertexList, Private).NotSerialized();
    ZELKOR_FIELD(characterList, Private).NotSerialized();
    ZELKOR_FIELD(lineList, Private).NotSerialized();
    ZELKOR_FIELD(verticesFetched, Private).NotSerialized();
    ZELKOR_FIELD(charactersFetched, Private).NotSerialized();
    ZELKOR_FIELD(linesFetched, Private).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Dispose);
    ZELKOR_METHOD(Dispose_cpp);
    ZELKOR_METHOD(InvalidateCache);
    ZELKOR_METHOD(ValidateSettingsForFont);
    ZELKOR_METHOD(PopulateWithCache);
    ZELKOR_METHOD(PopulateUncached);
    ZELKOR_METHOD(INTERNAL_CALL_Populate_Internal_cpp);
    ZELKOR_METHOD(ComputePreferredWidth);
    ZELKOR_METHOD(ComputePreferredHeight);
    ZELKOR_METHOD(get_rectExtents);
    ZELKOR_METHOD(INTERNAL_get_rectExtents);
    ZELKOR_METHOD(get_vertexCount);
    ZELKOR_METHOD(get_characterCount);
    ZELKOR_METHOD(get_lineCount);
    ZELKOR_METHOD(get_fontSizeUsedForBestFit);
    ZELKOR_METHOD(get_VisibleCharacterCount);
    ZELKOR_METHOD(GetCachedVertices);
    ZELKOR_METHOD(GetCachedCharacters);
    ZELKOR_METHOD(GetCachedLines);
    ZELKOR_METHOD(CopyVerticesInto);
    ZELKOR_METHOD(CopyCharactersInto);
    ZELKOR_METHOD(CopyLinesInto);
    ZELKOR_METHOD(GetVerticesInternal);
    ZELKOR_METHOD(GetCharactersInternal);
    ZELKOR_METHOD(GetLinesInternal);
    ZELKOR_METHOD(GetVerticesArray);
    ZELKOR_METHOD(GetCharactersArray);
    ZELKOR_METHOD(GetLinesArray);
}

namespace OrvexEngine
{

using System::Array;
using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

Color32 UIVertex::s_DefaultColor = Color32(255, 255, 255, 255);
Vector4 UIVertex::s_DefaultTangent = Vector4(1, 0, 0, -1);
UIVertex UIVertex::simpleVert = UIVertex{Vector3(0, 0, 0), Vector3(0, 0, -1), Color32(255, 255, 255, 255),
                                         Vector2(0, 0), Vector2(0, 0), Vector4(1, 0, 0, -1)};

namespace
{
constexpr const char* kOverridesNeedDynamicFont = "Font size and style overrides are only supported for dynamic fonts.";
constexpr const char* kBestFitNeedsDynamicFont = "Best fit is only supported for dynamic fonts.";
} // namespace

#define ORVEX_GENERATOR_CALL(R, Name, ...)                                                                             \
    static InternalCall<R(TextGenerator* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine.TextGenerator::" Name,       \
                                                                            kInstanceCall)

bool TextLayoutSettings::Equals(const TextLayoutSettings& other) const
{
    using M = Mathf;
    return M::Approximately(color.r, other.color.r) && M::Approximately(color.g, other.color.g) &&
           M::Approximately(color.b, other.color.b) && M::Approximately(color.a, other.color.a) &&
           fontSize == other.fontSize && M::Approximately(scaleFactor, other.scaleFactor) &&
           M::Approximately(lineSpacing, other.lineSpacing) && bestFitMinSize == other.bestFitMinSize &&
           bestFitMaxSize == other.bestFitMaxSize && fontStyle == other.fontStyle && richText == other.richText &&
           anchor == other.anchor && resizeForBestFit == other.resizeForBestFit &&
           updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && M::Approximately(extents.x, other.extents.x) &&
           M::Approximately(extents.y, other.extents.y) && M::Approximately(pivot.x, other.pivot.x) &&
           M::Approximately(pivot.y, other.pivot.y) && OrvexEngine::Object::op_Equality(font, other.font);
}

void TextGenerator::Ctor()
{
    Ctor(50);
}

void TextGenerator::Ctor(int32_t initialCapacity)
{
    System::Object::Ctor();
    const int64_t capacity = std::max<int64_t>(initialCapacity, 0);
    vertexList = zelkor::New<List<UIVertex>>(int32_t(std::min<int64_t>((capacity + 1) * 4, INT32_MAX)));
    characterList = zelkor::New<List<UICharInfo>>(int32_t(std::min<int64_t>(capacity + 1, INT32_MAX)));
    lineList = zelkor::New<List<UILineInfo>>(int32_t(20));
    Init();
}

void TextGenerator::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        Dispose();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void TextGenerator::Init()
{
    ORVEX_GENERATOR_CALL(void, "Init");
    s_Call(this);
}

void TextGenerator::Dispose()
{
    if (nativeHandle == nullptr)
        return;
    Dispose_cpp();
    nativeHandle = nullptr;
}

void TextGenerator::Dispose_cpp()
{
    ORVEX_GENERATOR_CALL(void, "Dispose_cpp");
    s_Call(this);
}

TextLayoutSettings TextGenerator::ValidateSettingsForFont(TextLayoutSettings settings)
{
    if (OrvexEngine::Object::op_Implicit(settings.font) && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(String::New(kOverridesNeedDynamicFont));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.resizeForBestFit)
    {
        Debug::LogWarning(String::New(kBestFitNeedsDynamicFont));
        settings.resizeForBestFit = false;
    }
    return settings;
}

bool TextGenerator::PopulateWithCache(String* text, TextLayoutSettings settings)
{
    if (hasGenerated && String::Equals(text, lastText) && settings.Equals(lastSettings))
        return lastResult;
    return PopulateUncached(text, settings);
}

bool TextGenerator::PopulateUncached(String* text, TextLayoutSettings settings)
{
    lastText = text;
    hasGenerated = true;
    verticesFetched = charactersFetched = linesFetched = false;
    lastSettings = settings;
    TextLayoutSettings valid = ValidateSettingsForFont(settings);
    Color color = valid.color;
    lastResult = INTERNAL_CALL_Populate_Internal_cpp(
        this, text, valid.font, color, valid.fontSize, valid.scaleFactor, valid.lineSpacing, valid.fontStyle,
        valid.richText, valid.resizeForBestFit, valid.bestFitMinSize, valid.bestFitMaxSize, valid.verticalOverflow,
        valid.horizontalOverflow, valid.updateBounds, valid.anchor, valid.extents.x, valid.extents.y, valid.pivot.x,
        valid.pivot.y, valid.extraGenerationFlag);
    return lastResult;
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, String* text, Font* font, Color& color,
                                                        int32_t fontSize, float scaleFactor, float lineSpacing,
                                                        FontStyle style, bool richText, bool resizeTextForBestFit,
                                                        int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                        int32_t verticalOverflow, int32_t horizontalOverflow,
                                                        bool updateBounds, TextAnchor anchor, float extentsX,
                                                        float extentsY, float pivotX, float pivotY,
                                                        bool generateOutOfBounds)
{
    static InternalCall<bool(TextGenerator*, String*, Font*, Color&, int32_t, float, float, FontStyle, bool, bool,
                             int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool)>
        s_Call("OrvexEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", kStaticCall);
    return s_Call(self, text, font, color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit,
                  resizeTextMinSize, resizeTextMaxSize, verticalOverflow, horizontalOverflow, updateBounds, anchor,
                  extentsX, extentsY, pivotX, pivotY, generateOutOfBounds);
}

float TextGenerator::ComputePreferredWidth(String* text, TextLayoutSettings settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateWithCache(text, settings);
    return get_rectExtents().width;
}

float TextGenerator::ComputePreferredHeight(String* text, TextLayoutSettings settings)
{
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateWithCache(text, settings);
    return get_rectExtents().height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect value;
    INTERNAL_get_rectExtents(value);
    return value;
}

void TextGenerator::INTERNAL_get_rectExtents(Rect& value)
{
    ORVEX_GENERATOR_CALL(void, "INTERNAL_get_rectExtents", Rect&);
    s_Call(this, value);
}

int32_t TextGenerator::get_vertexCount()
{
    ORVEX_GENERATOR_CALL(int32_t, "get_vertexCount");
    return s_Call(this);
}

int32_t TextGenerator::get_characterCount()
{
    ORVEX_GENERATOR_CALL(int32_t, "get_characterCount");
    return s_Call(this);
}

int32_t TextGenerator::get_lineCount()
{
    ORVEX_GENERATOR_CALL(int32_t, "get_lineCount");
    return s_Call(this);
}

int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    ORVEX_GENERATOR_CALL(int32_t, "get_fontSizeUsedForBestFit");
    return s_Call(this);
}

int32_t TextGenerator::get_VisibleCharacterCount()
{
    if (lastText == nullptr || lastText->get_Length() == 0)
        return 0;
    return std::min(lastText->get_Length(), std::max(0, (get_vertexCount() - 4) / 4));
}

TextGenerator::List<UIVertex>* TextGenerator::GetCachedVertices()
{
    if (!verticesFetched)
    {
        GetVerticesInternal(vertexList);
        verticesFetched = true;
    }
    return vertexList;
}

TextGenerator::List<UICharInfo>* TextGenerator::GetCachedCharacters()
{
    if (!charactersFetched)
    {
        GetCharactersInternal(characterList);
        charactersFetched = true;
    }
    return characterList;
}

TextGenerator::List<UILineInfo>* TextGenerator::GetCachedLines()
{
    if (!linesFetched)
    {
        GetLinesInternal(lineList);
        linesFetched = true;
    }
    return lineList;
}

void TextGenerator::GetVerticesInternal(System::Object* vertices)
{
    ORVEX_GENERATOR_CALL(void, "GetVerticesInternal", System::Object*);
    s_Call(this, vertices);
}

void TextGenerator::GetCharactersInternal(System::Object* characters)
{
    ORVEX_GENERATOR_CALL(void, "GetCharactersInternal", System::Object*);
    s_Call(this, characters);
}

void TextGenerator::GetLinesInternal(System::Object* lines)
{
    ORVEX_GENERATOR_CALL(void, "GetLinesInternal", System::Object*);
    s_Call(this, lines);
}

Array<UIVertex>* TextGenerator::GetVerticesArray()
{
    ORVEX_GENERATOR_CALL(Array<UIVertex>*, "GetVerticesArray");
    return s_Call(this);
}

Array<UICharInfo>* TextGenerator::GetCharactersArray()
{
    ORVEX_GENERATOR_CALL(Array<UICharInfo>*, "GetCharactersArray");
    return s_Call(this);
}

Array<UILineInfo>* TextGenerator::GetLinesArray()
{
    ORVEX_GENERATOR_CALL(Array<UILineInfo>*, "GetLinesArray");
    return s_Call(this);
}

} // namespace OrvexEngine
