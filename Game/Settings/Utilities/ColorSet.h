#pragma once
// ColorSet: a named set of six colours with a JSON form. Colours are read as
// HTML colour texts; one that does not parse keeps its default.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class ColorSet final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ColorSet, System::Object)

    using ColorList = System::Collections::Generic::List<OrvexEngine::Color>;

    static constexpr int32_t kColorCount = 6;

    void Ctor();
    // The defaults, then the text's values when the text is not empty.
    void Ctor(System::String* json);

    // False for an empty text, one that is not a dictionary, or one that
    // lacks a colour or holds one that does not parse.
    bool FromJson(System::String* json);
    // Empty when there is no dictionary.
    System::String* ToJson();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* DefaultName();
    static OrvexEngine::Color DefaultColor(int32_t index);
    static System::String* ColorKey(int32_t index);

    System::String* name;
    int32_t version;
    ColorList* colors;
};

} // namespace Quenmoor
