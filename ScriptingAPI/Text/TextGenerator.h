#pragma once
// OrvexEngine.TextGenerator over the native generator: the request record
// (TextLayoutSettings), a cache that serves a repeated request without a
// native call, lazily fetched result lists, and the preferred sizes.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/UIVertex.h"

#include <cstdint>

namespace OrvexEngine
{

struct TextLayoutSettings
{
    Font* font = nullptr;
    Color color;
    int32_t fontSize = 0;
    float lineSpacing = 0;
    bool richText = false;
    float scaleFactor = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool resizeForBestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    bool updateBounds = false;
    int32_t verticalOverflow = 0;
    int32_t horizontalOverflow = 0;
    Vector2 extents;
    Vector2 pivot;
    bool extraGenerationFlag = false;

    // Field by field, floats approximately; extraGenerationFlag is not
    // compared; a destroyed font equals null.
    bool Equals(const TextLayoutSettings& other) const;
};

class TextGenerator final : public System::Object
{
    ZELKOR_CLASS(TextGenerator, System::Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();
    void Ctor(int32_t initialCapacity);
    void Finalize() override;
    void Init();
    // Frees the native generator once; later calls do nothing.
    void Dispose();
    void Dispose_cpp();
    void InvalidateCache() { hasGenerated = false; }

    TextLayoutSettings ValidateSettingsForFont(TextLayoutSettings settings);
    bool PopulateWithCache(System::String* text, TextLayoutSettings settings);
    bool PopulateUncached(System::String* text, TextLayoutSettings settings);
    static bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator* self, System::String* text, Font* font,
                                                    Color& color, int32_t fontSize, float scaleFactor,
                                                    float lineSpacing, FontStyle style, bool richText,
                                                    bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                                    int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                                    int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor,
                                                    float extentsX, float extentsY, float pivotX, float pivotY,
                                                    bool generateOutOfBounds);
    float ComputePreferredWidth(System::String* text, TextLayoutSettings settings);
    float ComputePreferredHeight(System::String* text, TextLayoutSettings settings);
    Rect get_rectExtents();
    void INTERNAL_get_rectExtents(Rect& value);

    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    int32_t get_VisibleCharacterCount();

    List<UIVertex>* GetCachedVertices();
    List<UICharInfo>* GetCachedCharacters();
    List<UILineInfo>* GetCachedLines();
    void CopyVerticesInto(List<UIVertex>* vertices) { GetVerticesInternal(vertices); }
    void CopyCharactersInto(List<UICharInfo>* characters) { GetCharactersInternal(characters); }
    void CopyLinesInto(List<UILineInfo>* lines) { GetLinesInternal(lines); }
    void GetVerticesInternal(System::Object* vertices);
    void GetCharactersInternal(System::Object* characters);
    void GetLinesInternal(System::Object* lines);
    System::Array<UIVertex>* GetVerticesArray();
    System::Array<UICharInfo>* GetCharactersArray();
    System::Array<UILineInfo>* GetLinesArray();

    void* nativeHandle;
    System::String* lastText;
    TextLayoutSettings lastSettings;
    bool hasGenerated;
    bool lastResult;
    List<UIVertex>* vertexList;
    List<UICharInfo>* characterList;
    List<UILineInfo>* lineList;
    bool verticesFetched;
    bool charactersFetched;
    bool linesFetched;
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::TextLayoutSettings);
