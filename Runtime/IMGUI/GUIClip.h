#pragma once
// The clip state every GUI pass of a behaviour runs in: a stack whose root
// entry covers far more than any screen, the GUI matrix, the event's mouse
// in absolute and local terms, and the visible rect drawing is limited to.
// On repaint it sets the GUI projection and hands the visible rect to the
// clip-aware shaders as a texture matrix over a 16 x 16 clip texture.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <vector>

struct Event;
class Material;
class Texture2D;

struct GUIClipEntry
{
    Rectf physicalRect;
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

struct GUIClipState
{
    std::vector<GUIClipEntry> stack;
    Matrix4x4f matrix = Matrix4x4f().SetIdentity();
    Matrix4x4f inverseMatrix = Matrix4x4f().SetIdentity();
    Vector2f absoluteMouse{0, 0};
    Vector2f previousAbsoluteMouse{0, 0};
    Rectf visibleRect{0, 0, 0, 0};
    bool mouseInside = false;
};

constexpr float kGUIClipRootExtent = 10000.0f;

void GUIClipBegin(GUIClipState& clip, Event& event, float pixelsPerPoint);
void GUIClipEnd(GUIClipState& clip, Event& event);
// After a script exception: no checks, no event changes.
void GUIClipClear(GUIClipState& clip);
// Recomputes the local mouse and visible rect from the top entry.
void GUIClipApply(GUIClipState& clip, Event& event, float pixelsPerPoint);

// Stores the rect and hands the clip shaders its texture matrix.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// The matrix the clip shaders sample "_GUIClipTexture" with. The device has
// no slot of its own for it; the GUI keeps it here and drawing reads it.
const Matrix4x4f& GetGUIClipTextureMatrix();

// Made once from "Internal-GUITextureClip.shader"; null when the built-in
// resources lack it. Making it also makes the clip texture.
Material* GetGUIClipMaterial();
// The 16 x 16 "OrvexGUIClip" texture: border texels 0, the rest 255.
Texture2D* GetGUIClipTexture();
// What the texture holds, row by row (tests, the null device).
void BuildGUIClipTexels(unsigned char texels[16 * 16]);
