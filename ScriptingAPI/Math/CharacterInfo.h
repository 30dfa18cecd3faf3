// OrvexEngine.CharacterInfo: one glyph of a font, in the layout of the
// engine's glyph record (56 bytes), with the metrics derived from it; the
// callback a font raises after rebuilding its glyph texture; and
// OrvexEngine.WebCamDevice with its native form.
#pragma once

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct CharacterInfo
{
    int32_t index = 0; // character code
    Rect uv;           // in the font texture
    Rect vert;         // from the pen position, y up: the height is negative downwards
    float width = 0;   // advance
    int32_t size = 0;
    int32_t style = 0;
    bool flipped = false; // stored rotated in the texture
    int32_t ascent = 0;

    // Integer metrics truncate toward zero (saturating; NaN gives 0).
    int32_t get_advance() const { return ToInt(width); }
    void set_advance(int32_t value) { width = static_cast<float>(value); }
    int32_t get_glyphWidth() const { return ToInt(vert.width); }
    void set_glyphWidth(int32_t value) { vert.width = static_cast<float>(value); }
    int32_t get_glyphHeight() const { return ToInt(-vert.height); }
    // The bottom edge (y + height) stays.
    void set_glyphHeight(int32_t value)
    {
        float old = vert.height;
        vert.height = static_cast<float>(-value);
        vert.y = vert.y + (old - vert.height);
    }
    int32_t get_bearing() const { return ToInt(vert.x); }
    void set_bearing(int32_t value) { vert.x = static_cast<float>(value); }
    int32_t get_minY() const { return ascent + ToInt(vert.y + vert.height); }
    void set_minY(int32_t value) { vert.height = static_cast<float>(value - ascent) - vert.y; }
    int32_t get_maxY() const { return ascent + ToInt(vert.y); }
    void set_maxY(int32_t value)
    {
        float old = vert.y;
        vert.y = static_cast<float>(value - ascent);
        vert.height = vert.height + (old - vert.y);
    }
    int32_t get_minX() const { return ToInt(vert.x); }
    void set_minX(int32_t value)
    {
        float old = vert.x;
        vert.x = static_cast<float>(value);
        vert.width = vert.width + (old - vert.x);
    }
    int32_t get_maxX() const { return ToInt(vert.x + vert.width); }
    void set_maxX(int32_t value) { vert.width = static_cast<float>(value) - vert.x; }

    // Texture-coordinate corners; a flipped glyph swaps bottom-right and
    // top-left.
    Vector2 get_uvBottomLeft() const { return Vector2(uv.x, uv.y); }
    void set_uvBottomLeft(Vector2 value);
    Vector2 get_uvBottomRight() const { return flipped ? get_uvTopLeftUnFlipped() : get_uvBottomRightUnFlipped(); }
    void set_uvBottomRight(Vector2 value);
    Vector2 get_uvTopRight() const { return Vector2(uv.x + uv.width, uv.y + uv.height); }
    void set_uvTopRight(Vector2 value);
    Vector2 get_uvTopLeft() const { return flipped ? get_uvBottomRightUnFlipped() : get_uvTopLeftUnFlipped(); }
    void set_uvTopLeft(Vector2 value);

    Vector2 get_uvBottomRightUnFlipped() const { return Vector2(uv.x + uv.width, uv.y); }
    void set_uvBottomRightUnFlipped(Vector2 value);
    Vector2 get_uvTopLeftUnFlipped() const { return Vector2(uv.x, uv.y + uv.height); }
    void set_uvTopLeftUnFlipped(Vector2 value);

private:
    static int32_t ToInt(float value) { return zelkor::FloatToInt<int32_t>(value); }
};

static_assert(sizeof(CharacterInfo) == 56 && alignof(CharacterInfo) == 4, "the engine's glyph record");
static_assert(offsetof(CharacterInfo, uv) == 4 && offsetof(CharacterInfo, vert) == 20 &&
                  offsetof(CharacterInfo, width) == 36 && offsetof(CharacterInfo, flipped) == 48 &&
                  offsetof(CharacterInfo, ascent) == 52,
              "the engine's glyph record");
static_assert(std::is_standard_layout_v<CharacterInfo> && std::is_trivially_copyable_v<CharacterInfo>,
              "copied as plain memory");

// The native form equals the script layout; reading it back turns the
// flipped byte into 0 or 1.
CharacterInfo CharacterInfoFromNative(const void* record);

// Raised by a font after its glyph texture was rebuilt.
using FontTextureRebuildCallback = System::Delegate<void()>;

struct WebCamDevice
{
    System::String* m_Name = nullptr;
    int32_t m_Flags = 0;

    System::String* get_name() const { return m_Name; }
    bool get_isFrontFacing() const { return (m_Flags & 1) == 1; }
};

static_assert(std::is_standard_layout_v<WebCamDevice> && std::is_trivially_copyable_v<WebCamDevice>,
              "copied as plain memory");

// The native form: the name as a zero-terminated UTF-8 copy.
struct WebCamDeviceNative
{
    char* name;
    int32_t flags;
};

// The copy is released by CleanupWebCamDeviceNative; a null name gives a
// null pointer.
WebCamDeviceNative WebCamDeviceToNative(const WebCamDevice& device);
WebCamDevice WebCamDeviceFromNative(const WebCamDeviceNative& native);
void CleanupWebCamDeviceNative(WebCamDeviceNative& native);

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::CharacterInfo);
ZELKOR_VALUE_TYPE(OrvexEngine::WebCamDevice);
