/*
 * Loads sprites, checks their stored geometry, derives texture coordinates from vertex positions
 * and answers queries about bounds, borders and padding. Reading marks the coordinates stale and
 * drops geometry whose indices do not fit; waking after load then computes them. Registered users
 * are told of the deletion during main-thread cleanup, before the base cleans up. Class start-up
 * installs a query that lets transform code ask for a sprite's fit values by instance ID, and
 * class cleanup removes it.
 */
#include "Runtime/Textures/Sprite.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/SpriteFitSource.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>
#include <string>

namespace
{
// Shader channel bits as the vertex formats number them.
constexpr uint32_t kChannelPosition = 0x1;
constexpr uint32_t kChannelNormal = 0x2;
constexpr uint32_t kChannelColor = 0x4;
constexpr uint32_t kChannelTexCoord0 = 0x8;
constexpr uint32_t kChannelTangent = 0x80;

// Leaves out untouched and returns false when the ID leads to no sprite. The bounds are taken with
// no extra offset, so they are relative to the sprite's own origin.
bool QuerySpriteFit(int spriteInstanceID, SpriteFitValues& out)
{
    Sprite* sprite = PPtr<Sprite>::FromInstanceID(spriteInstanceID);
    if (sprite == nullptr)
        return false;
    out.rect = sprite->GetRect();
    out.pixelsToUnits = sprite->GetPixelsToUnits();
    sprite->GetBounds(out.bounds, 0.0f, 0.0f);
    return true;
}

void RefuseGeometry(const Sprite& sprite, const char* reason)
{
    const std::string message = "Sprite '" + std::string(sprite.GetName()) + "' " + reason + "; it is not drawn";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, &sprite);
}
} // namespace

// The names and order describe the stored layout, so changing them changes what existing data
// reads as. The alignment follows the indices because an odd count of 16-bit values would leave
// the next field off its boundary. The uvDirty flag is not stored; Sprite::Transfer sets it on
// reading.
template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

void SpriteRenderData::GenerateUVs(bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!uvDirty && !force)
        return;
    const Texture2D* tex = texture;
    // Returning before the flag is cleared keeps the coordinates stale, so a later call can
    // compute them once there is a texture.
    if (tex == nullptr)
        return;
    const float w = float(tex->GetDataWidth());
    const float h = float(tex->GetDataHeight());
    // The transform holds scale and offset in pairs, x and y for the horizontal axis, z and w for
    // the vertical. With scale 100, offset 50 and a texture 256 wide, x = 0.25 gives u = (25 + 50)
    // / 256, about 0.29.
    const float scaleX = uvTransform.x, offX = uvTransform.y;
    const float scaleY = uvTransform.z, offY = uvTransform.w;
    const float left = (offX - rect.width * pivot.x) / w;
    const float right = (textureRect.width + offX - rect.width * pivot.x) / w;
    const float bottom = (offY - rect.height * pivot.y) / h;
    const float top = (textureRect.height + offY - rect.height * pivot.y) / h;
    const int rotation = GetPackingRotation();
    for (SpriteVertex& vertex : vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        const float u = (x * scaleX + offX) / w;
        const float v = (y * scaleY + offY) / h;
        switch (rotation)
        {
        case kSPRNone:
            vertex.uv = Vector2f(u, v);
            break;
        case kSPRFlipHorizontal:
            // Subtracting from the sum of both edges mirrors within the sprite's own area: a
            // vertex at left lands on right and the other way round, without reaching neighbouring
            // parts of the texture.
            vertex.uv = Vector2f(left + right - u, v);
            break;
        case kSPRFlipVertical:
            vertex.uv = Vector2f(u, bottom + top - v);
            break;
        case kSPRRotate180:
            vertex.uv = Vector2f(left + right - u, bottom + top - v);
            break;
        case kSPRRotate90:
            // The quarter turn swaps the position's axes before the transform, so y drives u and x
            // drives v.
            vertex.uv = Vector2f((y * scaleX + offX) / w, (x * scaleY + offY) / h);
            break;
        default:
            break;
        }
    }
    uvDirty = false;
}

// Tells no user; that is the task of MainThreadCleanup, which has to run first.
Sprite::~Sprite()
{
    m_Users.clear();
}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    if constexpr (TransferFunction::IsReading())
    {
        bool readFailed = false;
        // Transfer types without DidReadFail are taken as having read everything.
        if constexpr (requires { transfer.DidReadFail(); })
            readFailed = transfer.DidReadFail();
        // The vertices have just been replaced, so the GenerateUVs call in WakeAfterLoad must not
        // skip them.
        m_RD.uvDirty = true;
        ValidateGeometry(readFailed);
    }
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Sprite)

void Sprite::ValidateGeometry(bool readFailed)
{
    // Stored geometry is outside input: the renderer indexes the vertices
    // with every index, so a sprite whose arrays do not fit draws nothing.
    m_GeometryValid = true;
    const char* reason = nullptr;
    if (readFailed)
        reason = "has fewer vertices or indices stored than their counts";
    else
    {
        const size_t count = m_RD.vertices.size();
        // An index equal to the vertex count is already out of range: with 4 vertices the highest
        // allowed is 3. An empty index list passes.
        for (uint16_t index : m_RD.indices)
            if (index >= count)
            {
                reason = "has an index beyond its vertices";
                break;
            }
    }
    if (reason == nullptr)
        return;
    RefuseGeometry(*this, reason);
    m_GeometryValid = false;
    // Emptying both arrays protects code that draws from them without asking for the flag.
    m_RD.vertices.clear();
    m_RD.indices.clear();
}

void Sprite::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_RD.GenerateUVs(false, GetPivotInTextureRect(), m_Rect);
}

// The offset is measured from the rectangle's centre and r.x cancels out, leaving 0.5 + offset /
// size. A width of 64 with an offset of 16 gives 0.75. Width and height must not be 0, as both are
// divisors.
Vector2f Sprite::GetPivotInTextureRect() const
{
    const Rectf& r = m_RD.textureRect;
    return Vector2f(((r.x + r.width * 0.5f + m_Offset.x) - r.x) / r.width,
                    ((r.y + r.height * 0.5f + m_Offset.y) - r.y) / r.height);
}

void Sprite::MainThreadCleanup()
{
    // The wait comes before users are told and the base cleans up. Without a device there is
    // nothing to wait on, and the flag is cleared all the same.
    if (m_RenderFencePending)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->WaitOnCPUFence(m_RenderFence);
        m_RenderFencePending = false;
    }
    // A user may drop itself while it hears of the deletion.
    const std::vector<SpriteUser*> users = m_Users;
    // Cleared before the calls, so a RemoveUser from inside OnSpriteDeleted finds an empty list
    // and the loop over the copy is not disturbed.
    m_Users.clear();
    for (SpriteUser* user : users)
        user->OnSpriteDeleted();
    Super::MainThreadCleanup();
}

// Null and repeated users are ignored, so each hears of the deletion once. The sprite does not own
// them: a user that goes away first must call RemoveUser, or a dangling pointer is called later.
void Sprite::AddUser(SpriteUser* user)
{
    if (user != nullptr && std::find(m_Users.begin(), m_Users.end(), user) == m_Users.end())
        m_Users.push_back(user);
}

void Sprite::RemoveUser(SpriteUser* user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), user), m_Users.end());
}

// Converts pixels to units, so m_PixelsToUnits must not be 0. A 100 x 50 rectangle at 100 pixels
// per unit spans 1 x 0.5, and an offset of 10 pixels moves the box 0.1 to the left, since the
// pivot lies that far right of the centre. The small z range gives the flat sprite some depth.
void Sprite::GetBounds(AABB& out, float offsetX, float offsetY) const
{
    const float w = m_Rect.width / m_PixelsToUnits;
    const float h = m_Rect.height / m_PixelsToUnits;
    const float ox = m_Offset.x / m_PixelsToUnits;
    const float oy = m_Offset.y / m_PixelsToUnits;
    MinMaxAABB box;
    box.Init();
    box.Encapsulate(Vector3f(offsetX - w / 2.0f - ox, offsetY - h / 2.0f - oy, -0.1f));
    box.Encapsulate(Vector3f(offsetX + w / 2.0f - ox, offsetY + h / 2.0f - oy, 0.1f));
    out = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

// Left, bottom, right and top as fractions of the texture; without a texture, the full 0 to 1
// range.
Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* tex = m_RD.texture;
    if (tex == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = float(tex->GetDataWidth());
    const float h = float(tex->GetDataHeight());
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h);
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* tex = m_RD.texture;
    if (tex == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const float w = float(tex->GetDataWidth());
    const float h = float(tex->GetDataHeight());
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    // Borders are measured from the edges of m_Rect, but the texture rectangle may be trimmed, so
    // the trimmed part is taken off each border. With a left border of 10 and an offset of 4, the
    // inner edge lies 6 pixels into the texture rectangle.
    const float rightPad = m_Rect.width - (o.x + r.width);
    const float topPad = m_Rect.height - (o.y + r.height);
    return Vector4f((r.x + m_Border.x - o.x) / w, (r.y + m_Border.y - o.y) / h,
                    (r.x + r.width - (m_Border.z - rightPad)) / w, (r.y + r.height - (m_Border.w - topPad)) / h);
}

// The pixels trimmed from m_Rect on the left, bottom, right and top, in that order.
Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

// Null means success; otherwise the result is the message for the script and out is left as it
// was.
const char* Sprite::GetTextureRectForScript(Rectf& out) const
{
    if ((m_RD.settingsRaw & 3u) == 1u)
        return "Sprite is not rectangle-packed. TextureRect is invalid.";
    out = m_RD.textureRect;
    return nullptr;
}

const char* Sprite::GetTextureRectOffsetForScript(Vector2f& out) const
{
    if ((m_RD.settingsRaw & 3u) == 1u)
        return "Sprite is not rectangle-packed. TextureRectOffset is invalid.";
    out = m_RD.textureRectOffset;
    return nullptr;
}

void Sprite::InitializeClass()
{
    SetSpriteFitQuery(&QuerySpriteFit);
}

// Removes the query so that nothing calls into the class after its cleanup.
void Sprite::CleanupClass()
{
    SetSpriteFitQuery(nullptr);
}

uint32_t GetSpriteVertexChannels(uint32_t requested)
{
    // Position, colour and the first texture coordinate are included whatever is asked; normal and
    // tangent only on request, and other bits are dropped. A request of 0x12 gives 0xF: 0x2 stays
    // and 0x10 goes.
    return (requested & (kChannelNormal | kChannelTangent)) | kChannelPosition | kChannelColor | kChannelTexCoord0;
}

// Only sets the flags; the coordinates change when GenerateUVs next runs for each sprite.
void MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites;
    Object::FindObjectsOfType(Sprite::kClassID, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->GetRenderData().uvDirty = true;
}

void RegisterSpriteClass()
{
    RegisterClassInitCallbacks(Sprite::kClassID, &Sprite::RegisterClassWithBases, &Sprite::InitializeClass, nullptr,
                               &Sprite::CleanupClass);
}
