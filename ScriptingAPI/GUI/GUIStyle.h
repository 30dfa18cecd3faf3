#pragma once
// OrvexEngine.GUIStyle, GUIStyleState and RectOffset: thin handles on the
// native GUI's style, state and offset records; every value is reached
// through an internal call. A state or offset wrapper made for a style keeps
// the style as its owner and never frees the native record.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

class Font;
class Texture2D;
class GUIContent;
class GUIStyle;

class RectOffset final : public System::Object
{
    ZELKOR_CLASS(RectOffset, System::Object)

    // Free-standing: allocates four zero integers, freed by the finaliser.
    void Ctor();
    // A wrapper on one of the style's offset slots.
    void Ctor(GUIStyle* sourceStyle, void* source);
    void Finalize() override;

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();

    System::String* ToString() override;

    void* m_Ptr;
    GUIStyle* m_SourceStyle;

private:
    void Init();
    void Cleanup();
};

class GUIStyleState final : public System::Object
{
    ZELKOR_CLASS(GUIStyleState, System::Object)

    void Ctor();
    void Ctor(GUIStyle* sourceStyle, void* source);
    void Finalize() override;

    Texture2D* get_background() { return m_Background; }
    void set_textColor(Color value) { INTERNAL_set_textColor(value); }

    void* m_Ptr;
    GUIStyle* m_SourceStyle;
    // Read from the native state once, when the wrapper is made.
    Texture2D* m_Background;

private:
    void Init();
    void Cleanup();
    Texture2D* GetBackgroundInternal();
    void INTERNAL_set_textColor(Color& value);
};

class GUIStyle final : public System::Object
{
    ZELKOR_CLASS(GUIStyle, System::Object)

    void Ctor();
    void Finalize() override;

    // One shared style, made on first read.
    static GUIStyle* get_blank();

    GUIStyleState* get_normal();
    RectOffset* get_margin();
    RectOffset* get_padding();

    System::String* get_name();
    void set_name(System::String* value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    bool get_wordWrap();
    int32_t get_imagePosition();
    // Fixed height 0, word wrap on and an image position other than 2.
    bool get_HeightDependsOnWidth();

    Vector2 CalcSize(GUIContent* content);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);

    // The GUI's default font; null is allowed.
    static void SetDefaultFont(Font* font);

    System::String* ToString() override;

    void* m_Ptr;
    GUIStyleState* m_Normal;
    RectOffset* m_Padding;
    RectOffset* m_Margin;

    static GUIStyle* s_Blank;

private:
    void Init();
    void Cleanup();
    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    static void Internal_CalcSize(void* target, GUIContent* content, Vector2& result);
    static float Internal_CalcHeight(void* target, GUIContent* content, float width);
    static void Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth);
};

} // namespace OrvexEngine
