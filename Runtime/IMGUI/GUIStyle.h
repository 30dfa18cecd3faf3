#pragma once
// The native GUI style (the stored style record), the native content a
// script content converts into, and what a style does with them: the state
// to draw, measuring, drawing background, image and text through the clip
// shaders, the default font and skin, and the label and button.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/ScriptingSerialization/ScriptFieldEngineTypeSteps.h"

#include <cstdint>
#include <string>

class CachedTextMesh;
class Object;
class Texture;
struct IMGUIState;
namespace TextRenderingPrivate
{
class Font;
}

// The serializer reads and writes this record behind every script style,
// so it is the style the GUI draws with.
using GUIStyle = scriptsteps::GUIStyleValue;
using GUIStyleState = scriptsteps::GUIStyleStateValue;
using RectOffset = scriptsteps::RectOffsetValue;

enum GUIImagePosition : int32_t
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

struct GUIContent
{
    std::u16string text;
    std::u16string tooltip; // carried, never drawn
    Texture* image = nullptr;
};

// The style's states in stored order, and its offsets (0 border, 1 margin,
// 2 padding, 3 overflow).
constexpr int kGUIStyleStateCount = 8;
constexpr int kGUIStyleOffsetCount = 4;
RectOffset& GetStyleOffset(GUIStyle& style, int index);

// Where the GUI gets its text from: the text module by default. Tests and
// tools may put another in front.
class IGUITextSource
{
public:
    virtual ~IGUITextSource() = default;
    // Null when there is nothing to draw; size is the laid-out bounds.
    virtual CachedTextMesh* GetTextMesh(const std::u16string& text, TextRenderingPrivate::Font* font, int anchor,
                                        float wrapWidth, bool richText, ColorRGBA32 color, float renderScale,
                                        int fontSize, int fontStyle, Vector2f& size) = 0;
};
void SetGUITextSource(IGUITextSource* source); // null: the text module
IGUITextSource& GetGUITextSource();

// Style values clamped to what measuring and drawing can handle: sizes and
// offsets finite and bounded, font size 0..500, enumerations in range.
GUIStyle SanitizedStyle(const GUIStyle& style);

// The state the style draws; a state "has a background" when it resolves.
const GUIStyleState& GetStyleState(const GUIStyle& style, const IMGUIState& gui, bool isHover, bool isActive, bool on,
                                   bool hasKeyboardFocus);
Texture* GetStateBackground(const GUIStyleState& state);

TextRenderingPrivate::Font* GetStyleFont(const GUIStyle& style);
float GetLineHeight(const GUIStyle& style);
// The font set by the script's SetDefaultFont (0: none).
void SetGUIDefaultFont(int instanceID);
int GetGUIDefaultFont();
// The built-in skin of class 114 "GameSkin/GameSkin.guiskin", looked up once.
Object* GetDefaultGUISkin();
// Forgets the looked-up built-in font and skin (module shutdown, tests).
void ResetGUIStyleLookups();

Vector2f CalcSize(const GUIStyle& style, const GUIContent& content);
float CalcHeight(const GUIStyle& style, const GUIContent& content, float width);
void CalcMinMaxWidth(const GUIStyle& style, const GUIContent& content, float& minWidth, float& maxWidth);

void DrawStyle(const GUIStyle& style, const Rectf& position, const GUIContent& content, bool isHover, bool isActive,
               bool on, bool hasKeyboardFocus);

void DoLabel(const Rectf& position, const GUIContent& content, const GUIStyle& style);
bool DoButton(const Rectf& position, const GUIContent& content, const GUIStyle& style);
constexpr int32_t kButtonHint = 2001146706;

// What the last draws did, for tests and the null device: the state drawn
// and its background colour, the text drawn and where.
struct GUIDrawRecord
{
    int backgroundCount = 0;
    int stateIndex = -1;
    ColorRGBAf backgroundColor{0, 0, 0, 0};
    int textCount = 0;
    ColorRGBAf textColor{0, 0, 0, 0};
    Rectf lastTextRect{0, 0, 0, 0};
    Rectf lastImageRect{0, 0, 0, 0};
};
GUIDrawRecord& GetGUIDrawRecord();
