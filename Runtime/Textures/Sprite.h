#pragma once
// A rectangular piece of a 2D texture prepared for drawing as a flat mesh:
// its rectangle, pivot offset, nine-slice border and pixels-per-unit, and the
// render data (vertices, 16-bit triangle indices and where the sprite lies in
// its possibly packed and rotated texture). Texture coordinates are not
// stored: they are derived from the positions after loading and again after
// the textures were reloaded.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <vector>

struct SpriteVertex
{
    Vector3f pos{0.0f, 0.0f, 0.0f};
    Vector2f uv{0.0f, 0.0f};

    // Version 2 stores the position only; version 1 also carried "uv".
    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(uv, "uv");
    }
};

enum SpritePackingRotation
{
    kSPRNone = 0,
    kSPRFlipHorizontal = 1,
    kSPRFlipVertical = 2,
    kSPRRotate180 = 3,
    kSPRRotate90 = 4,
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f textureRectOffset{0.0f, 0.0f};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    bool uvDirty = true;

    // settingsRaw: bit 0 packed, bit 1 rectangle packing, bits 2..5 rotation.
    bool IsPacked() const { return (settingsRaw & 1u) != 0; }
    bool IsRectanglePacked() const { return (settingsRaw & 2u) != 0; }
    int GetPackingRotation() const { return int((settingsRaw >> 2) & 0xFu); }

    void GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect);

    static const char* GetTypeString() { return "SpriteRenderData"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// An object that draws a sprite and must hear when the sprite goes away.
class SpriteUser
{
public:
    virtual ~SpriteUser() = default;
    virtual void OnSpriteDeleted() = 0;
};

class Sprite : public NamedObject
{
    ORVEX_OBJECT_CLASS(Sprite, NamedObject, 213)
public:
    ~Sprite() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    // In pixels of the source texture.
    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    // Offset of the pivot from the rectangle's centre, in pixels.
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    // Left, bottom, right, top, in pixels from the matching edges.
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsPerUnit) { m_PixelsToUnits = pixelsPerUnit; }
    uint32_t GetExtrude() const { return m_Extrude; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    // False when stored geometry was refused: the sprite draws nothing.
    bool HasValidGeometry() const { return m_GeometryValid; }

    // Where the pivot lies in the texture rectangle, 0..1 on each side.
    Vector2f GetPivotInTextureRect() const;
    // Local bounds in world units, moved by (offsetX, offsetY); 0.1 deep
    // either side.
    void GetBounds(AABB& out, float offsetX, float offsetY) const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }
    // The texture rectangle and its offset have no meaning for a tightly
    // packed atlas sprite: then these give the script exception's text and
    // leave out alone; null otherwise.
    const char* GetTextureRectForScript(Rectf& out) const;
    const char* GetTextureRectOffsetForScript(Vector2f& out) const;

    // The renderer records the fence of the frame that used the geometry;
    // clean-up waits for it before the arrays go.
    void SetRenderFence(uint32_t fence)
    {
        m_RenderFence = fence;
        m_RenderFencePending = true;
    }
    void AddUser(SpriteUser* user);
    void RemoveUser(SpriteUser* user);

    static void InitializeClass();
    static void CleanupClass();

private:
    void ValidateGeometry(bool readFailed);

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_RenderFence = 0;
    bool m_RenderFencePending = false;
    bool m_GeometryValid = true;
    std::vector<SpriteUser*> m_Users;
};

// The channels a sprite's vertices give a shader: the requested normal and
// tangent bits, always with position, colour and the first texture
// coordinate.
uint32_t GetSpriteVertexChannels(uint32_t requested);
// Marks every live sprite's texture coordinates for regeneration (after the
// textures were reloaded with other sizes).
void MarkAllSpritesDirty();
void RegisterSpriteClass();
