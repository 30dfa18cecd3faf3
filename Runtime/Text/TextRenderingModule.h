#pragma once
// The text module: created and destroyed with the engine's modules, it
// hooks the cached text meshes into the player loop and the engine's
// notification lists, and gives the GUI and the unloading of unused assets
// one interface for drawing and measuring text. Reached through
// GetTextRenderingInterface (ModuleInterfaces.h), null while absent.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>

class CachedTextMesh;
namespace TextRenderingPrivate
{
class Font;
}

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    virtual CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int length, TextRenderingPrivate::Font* font,
                                              int anchor, int alignment, float wrapWidth, float tabSize,
                                              float lineSpacingScale, bool richText, bool roundToPixels,
                                              ColorRGBA32 color, float renderScale, int fontSize, int fontStyle) = 0;
    virtual Vector2f GetCursorPosition(CachedTextMesh& mesh, const Rectf& rect, int index) = 0;
    virtual int GetCursorIndex(CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point) = 0;
    virtual void ClearTextMeshCache() = 0;
    virtual int CountCharactersInWidth(TextRenderingPrivate::Font& font, const uint16_t* text, int length,
                                       float width, int size, int style) = 0;
};
} // namespace TextRendering

// The module's registration with the module registry (creation, a hook
// that does nothing, destruction).
void RegisterTextRenderingModule();
// What the registry runs; public for tests.
void CreateTextRenderingModule();
void DestroyTextRenderingModule();
