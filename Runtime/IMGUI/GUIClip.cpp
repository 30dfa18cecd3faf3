/*
 * Keeps the event's mouse, the visible rect and the GUI projection in step with the top entry of a
 * clip stack. GUIClipBegin records the absolute mouse, resets the matrices, pushes the root entry
 * and runs GUIClipApply, which rewrites the event in local terms and, on repaint, sets the
 * projection and the clip rect. GUIClipEnd pops an entry and puts the absolute mouse back into the
 * event. SetGUIClipRect turns a rect into a texture matrix held in file globals, and the clip
 * texture and material that go with it are made on first request.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <limits>

namespace
{
Rectf g_ClipRect{0, 0, 0, 0};
Matrix4x4f g_ClipTextureMatrix = Matrix4x4f().SetIdentity();

struct ClipResources
{
    // Set before the shader search, so a missing shader is looked for once and not on every draw.
    bool tried = false;
    PPtr<Material> material;
    PPtr<Texture2D> texture;
};
ClipResources g_Resources;

// SetGUIClipRect's 0.0625 and 0.875 are 1 and 14 texels out of these 16, so a new size would need
// new factors there as well as new array sizes.
constexpr int kClipTextureSize = 16;
constexpr int kEventScrollWheel = 6;
constexpr int kEventRepaint = 7;
constexpr int kHideFlags = 61;

bool Inside(const Rectf& rect, const Vector2f& point)
{
    // Left and top edges count as inside, right and bottom do not, so a point on the edge shared
    // by two rects belongs to one of them.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

// The inverse GUI matrix applied to a point; (0, 0) when w collapses.
Vector2f Untransform(const Matrix4x4f& inverse, const Vector2f& point)
{
    const float x = inverse.Get(0, 0) * point.x + inverse.Get(0, 1) * point.y + inverse.Get(0, 3);
    const float y = inverse.Get(1, 0) * point.x + inverse.Get(1, 1) * point.y + inverse.Get(1, 3);
    const float w = inverse.Get(3, 0) * point.x + inverse.Get(3, 1) * point.y + inverse.Get(3, 3);
    if (w > 1e-7f)
        return Vector2f(x / w, y / w);
    return Vector2f(0, 0);
}

// Undoes the GUI matrix first, then takes off the entry's scroll and origin. For the root entry
// scroll 10000 and origin -10000 cancel, so an absolute (50, 20) under an identity matrix stays
// (50, 20).
Vector2f Local(const GUIClipState& clip, const GUIClipEntry& top, const Vector2f& absolute)
{
    const Vector2f point = Untransform(clip.inverseMatrix, absolute);
    return Vector2f(point.x - top.scrollOffset.x - top.physicalRect.x,
                    point.y - top.scrollOffset.y - top.physicalRect.y);
}

void SetGUIProjection(const GUIClipState& clip, float pixelsPerPoint)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    const RectInt viewport = device->GetViewport();
    const float scale = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
    Matrix4x4f ortho;
    // Top is 0 and bottom is the height in points, so y grows downwards. A viewport 800 pixels
    // wide at 2 pixels per point spans 400 units.
    ortho.SetOrthographic(0, float(viewport.width) / scale, float(viewport.height) / scale, 0, -1, 100);
    Matrix4x4f projection;
    // With the GUI matrix folded into the projection, the view matrix stays free for moving single
    // meshes.
    MultiplyMatrices4x4(ortho, clip.matrix, projection);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f().SetIdentity());
}
} // namespace

void GUIClipApply(GUIClipState& clip, Event& event, float pixelsPerPoint)
{
    if (clip.stack.empty())
        return;
    const GUIClipEntry& top = clip.stack.back();
    const Vector2f local = Local(clip, top, clip.absoluteMouse);
    event.mousePosition = local;
    clip.mouseInside = Inside(top.physicalRect, Untransform(clip.inverseMatrix, clip.absoluteMouse));
    // A scroll wheel event's delta is the scroll amount and not mouse travel, so it must not be
    // recomputed from positions.
    if (event.type != kEventScrollWheel)
    {
        const Vector2f previous = Local(clip, top, clip.previousAbsoluteMouse);
        event.delta = Vector2f(local.x - previous.x, local.y - previous.y);
    }
    // The clip area as seen from inside the entry; the root gives (-10000, -10000, 40000, 40000).
    clip.visibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);
    if (event.type == kEventRepaint)
    {
        SetGUIProjection(clip, pixelsPerPoint);
        SetGUIClipRect(clip.visibleRect);
    }
}

void GUIClipBegin(GUIClipState& clip, Event& event, float pixelsPerPoint)
{
    clip.absoluteMouse = event.mousePosition;
    // Derived from the delta, which lets GUIClipEnd rebuild that delta after GUIClipApply has
    // replaced it.
    clip.previousAbsoluteMouse = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    clip.matrix.SetIdentity();
    clip.inverseMatrix.SetIdentity();
    clip.stack.clear();
    const float extent = kGUIClipRootExtent;
    const Rectf root(-extent, -extent, 4 * extent, 4 * extent);
    clip.stack.push_back(GUIClipEntry{root, root, Vector2f(extent, extent), Vector2f(0, 0), Vector2f(0, 0)});
    GUIClipApply(clip, event, pixelsPerPoint);
}

void GUIClipEnd(GUIClipState& clip, Event& event)
{
    if (!clip.stack.empty())
        clip.stack.pop_back();
    event.mousePosition = clip.absoluteMouse;
    event.delta = Vector2f(clip.absoluteMouse.x - clip.previousAbsoluteMouse.x,
                           clip.absoluteMouse.y - clip.previousAbsoluteMouse.y);
}

void GUIClipClear(GUIClipState& clip)
{
    clip.stack.clear();
}

// Maps the rect onto the 14 inner texels of the clip texture. With x = 0 and width = 100 the scale
// is 0.00875, so x = 0 lands on 0.0625 and x = 100 on 0.9375, the two ends of the opaque part;
// anything beyond reads the zero border.
void SetGUIClipRect(const Rectf& rect)
{
    g_ClipRect = rect;
    const float infinity = std::numeric_limits<float>::infinity();
    const float scaleX = rect.width > 0 ? 0.875f / rect.width : infinity;
    const float scaleY = rect.height > 0 ? 0.875f / rect.height : infinity;
    Matrix4x4f& m = g_ClipTextureMatrix;
    m.SetIdentity();
    m.Get(0, 0) = scaleX;
    m.Get(1, 1) = scaleY;
    m.Get(2, 2) = 0;
    m.Get(0, 3) = 0.0625f - rect.x * scaleX;
    m.Get(1, 3) = 0.0625f - rect.y * scaleY;
}

const Rectf& GetGUIClipRect()
{
    return g_ClipRect;
}

const Matrix4x4f& GetGUIClipTextureMatrix()
{
    return g_ClipTextureMatrix;
}

void BuildGUIClipTexels(unsigned char texels[16 * 16])
{
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
            texels[y * kClipTextureSize + x] = border ? 0 : 255;
        }
}

Texture2D* GetGUIClipTexture()
{
    // The reference is resolved on each call, so a new texture is made only when the old one no
    // longer resolves.
    if (Texture2D* existing = g_Resources.texture.Dereference())
        return existing;
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("OrvexGUIClip");
    texture->SetHideFlags(kHideFlags);
    if (texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8))
    {
        unsigned char texels[kClipTextureSize * kClipTextureSize];
        BuildGUIClipTexels(texels);
        for (int y = 0; y < kClipTextureSize; ++y)
            for (int x = 0; x < kClipTextureSize; ++x)
            {
                const float value = texels[y * kClipTextureSize + x] / 255.0f;
                texture->SetPixel(0, x, y, ColorRGBAf(value, value, value, value));
            }
        // Point sampling keeps the clip edge sharp, and clamping makes coordinates outside 0 to 1
        // read the zero border instead of repeating the opaque middle.
        texture->SetFilterMode(0); // point
        texture->SetWrapMode(1);   // clamp
        texture->UpdateImageData();
    }
    g_Resources.texture = PPtr<Texture2D>(texture);
    return texture;
}

Material* GetGUIClipMaterial()
{
    if (!g_Resources.tried)
    {
        g_Resources.tried = true;
        Object* object = GetBuiltInResourceTable().Find(kClassIDShader, "Internal-GUITextureClip.shader");
        if (object != nullptr && object->IsDerivedFromClass(kClassIDShader))
        {
            Material* material = Material::CreateMaterial(static_cast<Shader*>(object), kHideFlags);
            g_Resources.material = PPtr<Material>(material);
            GetGUIClipTexture();
        }
    }
    return g_Resources.material.Dereference();
}
