/*
 * Tests sprites from creation to deletion: texture coordinates made from vertex positions, bounds
 * and borders, the stored form, and the clean-up. The render data holds positions, a texture and a
 * pixel transform; GenerateUVs turns these into coordinates when they are marked dirty, which a
 * wake-up triggers and a texture reload asks for again. Coordinates are not stored, so a sprite
 * that has been read needs its wake-up before they are valid. The fixture replaces the global
 * device and capabilities, and its teardown puts them back.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Records the fence and returns at once, so a test can see that the sprite waited without any GPU
// work behind it.
class FenceRecordingDevice : public GfxDeviceNull
{
public:
    void WaitOnCPUFence(uint32_t fence) override { waited.push_back(fence); }
    std::vector<uint32_t> waited;
};

// A count and not a flag, so that a user told twice would be noticed.
struct RecordingUser : SpriteUser
{
    int deletions = 0;
    void OnSpriteDeleted() override { ++deletions; }
};

// The stored vertex of old data: the position and its texture coordinate.
struct OldSpriteVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 1, while the current vertex is stored as version 2 (see TheStoredLayout). The
        // type name is the same, so the version and the extra uv field are what set old data
        // apart.
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

class SpriteTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so they are copied before the change and written back in
        // TearDown; otherwise these values would leak into other tests.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        // The device is set before any object exists and removed after the last one is gone,
        // because deleting a sprite may wait for a fence on it.
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass)});
    }
    void TearDown() override
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Produces the object and resets it, so tests start from the defaults: 100 pixels per unit and
    // an identity UV transform.
    static Sprite* MakeSprite()
    {
        Sprite* sprite = static_cast<Sprite*>(Produce(Sprite::kClassID, 0, kMemSprites, kCreateObjectInsertLocked));
        sprite->Reset();
        return sprite;
    }
    static Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        texture->InitTexture(width, height, kTexFormatRGBA32);
        return texture;
    }
    // A 40 x 30 sprite at 100 pixels per unit whose pivot (its centre) lies
    // at pixel (60, 40) of a 200 x 100 texture; vertices at the lower-left
    // corner and at (0.1, 0.05).
    Sprite* MakePlacedSprite()
    {
        Sprite* sprite = MakeSprite();
        sprite->SetRect(Rectf(0.0f, 0.0f, 40.0f, 30.0f));
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = MakeTexture(200, 100);
        rd.textureRect = Rectf(40.0f, 25.0f, 40.0f, 30.0f);
        // Scale and offset for x, then for y, from units to texture pixels. The first vertex gives
        // -0.2 * 100 + 60 = 40 and -0.15 * 100 + 40 = 25, the corner of textureRect; divided by
        // 200 x 100 that is (0.2, 0.25). The second gives (70, 45), so (0.35, 0.45). Many
        // expectations below rest on these numbers.
        rd.uvTransform = Vector4f(100.0f, 60.0f, 100.0f, 40.0f);
        rd.vertices.resize(2);
        rd.vertices[0].pos = Vector3f(-0.2f, -0.15f, 0.0f);
        rd.vertices[1].pos = Vector3f(0.1f, 0.05f, 0.0f);
        return sprite;
    }

    static Bytes Write(Sprite& sprite) { return WriteObjectBytes(sprite); }
    static void Read(Sprite& sprite, Bytes& bytes) { ReadObjectBytes(sprite, bytes); }

    GraphicsCaps m_SavedCaps;
    FenceRecordingDevice m_Device;
};

void ExpectUV(const SpriteVertex& vertex, float u, float v, const char* what)
{
    EXPECT_FLOAT_EQ(vertex.uv.x, u) << what;
    EXPECT_FLOAT_EQ(vertex.uv.y, v) << what;
}

TEST_F(SpriteTests, WithoutTextureTheWakeUpKeepsTheUVsAndTheUVRectanglesAreWhole)
{
    Sprite* sprite = MakeSprite();
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_EQ(rd.uvTransform, Vector4f(1.0f, 0.0f, 1.0f, 0.0f));
    rd.vertices.resize(1);
    rd.vertices[0].uv = Vector2f(0.3f, 0.7f);
    sprite->WakeAfterLoad(AwakeFromLoadMode(0));
    // With no texture there is no size to divide by, so the coordinates stay as they are and the
    // flag stays set for a later attempt.
    EXPECT_TRUE(rd.uvDirty);
    EXPECT_EQ(rd.vertices[0].uv, Vector2f(0.3f, 0.7f));
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(SpriteTests, GenerateUVsByPackingRotation)
{
    // The packed area spans u 0.2 .. 0.4 and v 0.25 .. 0.55; the vertices'
    // unrotated coordinates are (0.2, 0.25) and (0.35, 0.45).
    const struct
    {
        uint32_t rotation;
        float u0, v0, u1, v1;
    } cases[] = {
        {0, 0.2f, 0.25f, 0.35f, 0.45f}, {1, 0.4f, 0.25f, 0.25f, 0.45f},  {2, 0.2f, 0.55f, 0.35f, 0.35f},
        {3, 0.4f, 0.55f, 0.25f, 0.35f}, {4, 0.225f, 0.2f, 0.325f, 0.5f}, {5, 7.0f, 7.0f, 7.0f, 7.0f},
        {15, 7.0f, 7.0f, 7.0f, 7.0f},
    };
    Sprite* sprite = MakePlacedSprite();
    SpriteRenderData& rd = sprite->GetRenderData();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        // Bit 0 marks the sprite as packed, and the rotation starts at bit 2.
        rd.settingsRaw = 1u | (c.rotation << 2);
        // A coordinate of 7 lies outside the texture, so no rotation can produce it; finding it
        // afterwards means that nothing was written.
        rd.vertices[0].uv = rd.vertices[1].uv = Vector2f(7.0f, 7.0f);
        rd.uvDirty = true;
        rd.GenerateUVs(false, Vector2f(0.5f, 0.5f), sprite->GetRect());
        // The flag is cleared even for the rotations that write nothing.
        EXPECT_FALSE(rd.uvDirty);
        ExpectUV(rd.vertices[0], c.u0, c.v0, "lower-left corner");
        ExpectUV(rd.vertices[1], c.u1, c.v1, "inner vertex");
    }

    // Clean coordinates stay unless forced.
    rd.settingsRaw = 0;
    rd.vertices[0].uv = Vector2f(7.0f, 7.0f);
    rd.GenerateUVs(false, Vector2f(0.5f, 0.5f), sprite->GetRect());
    ExpectUV(rd.vertices[0], 7.0f, 7.0f, "not dirty");
    // Forcing overrides the clean flag. With settings of 0 there is no rotation, so the plain
    // (0.2, 0.25) comes back.
    rd.GenerateUVs(true, Vector2f(0.5f, 0.5f), sprite->GetRect());
    ExpectUV(rd.vertices[0], 0.2f, 0.25f, "forced");
}

TEST_F(SpriteTests, WakeUpTakesThePivotFromTheTextureRectangle)
{
    Sprite* sprite = MakePlacedSprite();
    EXPECT_EQ(sprite->GetPivotInTextureRect(), Vector2f(0.5f, 0.5f));
    sprite->SetOffset(Vector2f(10.0f, -3.0f));
    // The offset is taken as a share of the 40 x 30 rectangle and added to the centre: 0.5 + 10 /
    // 40 = 0.75 and 0.5 - 3 / 30 = 0.4.
    EXPECT_FLOAT_EQ(sprite->GetPivotInTextureRect().x, 0.75f);
    EXPECT_FLOAT_EQ(sprite->GetPivotInTextureRect().y, 0.4f);
    sprite->SetOffset(Vector2f(0.0f, 0.0f));
    sprite->WakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_FALSE(sprite->GetRenderData().uvDirty);
    ExpectUV(sprite->GetRenderData().vertices[1], 0.35f, 0.45f, "after the wake-up");

    // A reload of the textures marks every sprite again.
    Texture::ReloadAll(false, false);
    EXPECT_TRUE(sprite->GetRenderData().uvDirty);
    // Cleared by hand, so that the next check can only pass through MarkAllSpritesDirty itself and
    // not through the reload before it.
    sprite->GetRenderData().uvDirty = false;
    MarkAllSpritesDirty();
    EXPECT_TRUE(sprite->GetRenderData().uvDirty);
}

TEST_F(SpriteTests, BoundsUVRectanglesPaddingAndMinimumSize)
{
    Sprite* sprite = MakeSprite();
    sprite->SetRect(Rectf(0.0f, 0.0f, 100.0f, 50.0f));
    AABB bounds;
    sprite->GetBounds(bounds, 0.0f, 0.0f);
    EXPECT_EQ(bounds.m_Center, Vector3f(0.0f, 0.0f, 0.0f));
    // At 100 pixels per unit, 100 x 50 pixels are 1 x 0.5 units, and the extent is half of that.
    // The 0.1 in z gives the flat sprite some depth.
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.25f, 0.1f));
    sprite->SetOffset(Vector2f(10.0f, -5.0f));
    sprite->GetBounds(bounds, 1.0f, 2.0f);
    // The offset is converted to units and subtracted from the position: 1 - 10 / 100 = 0.9 and 2
    // + 5 / 100 = 2.05.
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 0.9f);
    EXPECT_FLOAT_EQ(bounds.m_Center.y, 2.05f);
    EXPECT_EQ(bounds.m_Center.z, 0.0f);

    // A 50 x 40 sprite trimmed to 40 x 30 at (4, 6) inside its rectangle,
    // placed at (40, 20) of a 200 x 100 texture.
    sprite->SetRect(Rectf(0.0f, 0.0f, 50.0f, 40.0f));
    sprite->SetBorder(Vector4f(10.0f, 8.0f, 12.0f, 9.0f));
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = MakeTexture(200, 100);
    rd.textureRect = Rectf(40.0f, 20.0f, 40.0f, 30.0f);
    rd.textureRectOffset = Vector2f(4.0f, 6.0f);
    const Vector4f outer = sprite->GetOuterUV();
    // The edges of textureRect over the texture size: 40 / 200, 20 / 100, 80 / 200 and 50 / 100.
    EXPECT_FLOAT_EQ(outer.x, 0.2f);
    EXPECT_FLOAT_EQ(outer.y, 0.2f);
    EXPECT_FLOAT_EQ(outer.z, 0.4f);
    EXPECT_FLOAT_EQ(outer.w, 0.5f);
    const Vector4f inner = sprite->GetInnerUV();
    // Borders (left, bottom, right, top) count from the untrimmed rectangle, so the trim offset
    // comes off again. Left is 40 + 10 - 4 = 46, or 0.23; right is 40 + (50 - 12) - 4 = 74, or
    // 0.37. Likewise the bottom is 22 and the top 45 pixels of 100.
    EXPECT_FLOAT_EQ(inner.x, 0.23f);
    EXPECT_FLOAT_EQ(inner.y, 0.22f);
    EXPECT_FLOAT_EQ(inner.z, 0.37f);
    EXPECT_FLOAT_EQ(inner.w, 0.45f);
    // What was trimmed on the left, bottom, right and top: 4, 6, then 50 - 40 - 4 = 6 and 40 - 30
    // - 6 = 4.
    EXPECT_EQ(sprite->GetPadding(), Vector4f(4.0f, 6.0f, 6.0f, 4.0f));
    // Opposite borders added up: 10 + 12 and 8 + 9. A smaller sprite would make them overlap.
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(22.0f, 17.0f));
}

TEST_F(SpriteTests, TheTextureRectangleOfATightlyPackedSpriteIsInvalid)
{
    const struct
    {
        uint32_t settings;
        bool valid;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {1u | (4u << 2), false}};
    Sprite* sprite = MakeSprite();
    sprite->GetRenderData().textureRect = Rectf(1.0f, 2.0f, 3.0f, 4.0f);
    sprite->GetRenderData().textureRectOffset = Vector2f(5.0f, 6.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        sprite->GetRenderData().settingsRaw = c.settings;
        Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
        Vector2f offset(0.0f, 0.0f);
        // The result is the error text, or null on success. The caller has to check it, because on
        // an error the zero rectangle passed in is left untouched.
        const char* rectError = sprite->GetTextureRectForScript(rect);
        const char* offsetError = sprite->GetTextureRectOffsetForScript(offset);
        if (c.valid)
        {
            EXPECT_EQ(rectError, nullptr);
            EXPECT_EQ(offsetError, nullptr);
            EXPECT_EQ(rect, Rectf(1.0f, 2.0f, 3.0f, 4.0f));
            EXPECT_EQ(offset, Vector2f(5.0f, 6.0f));
        }
        else
        {
            EXPECT_STREQ(rectError, "Sprite is not rectangle-packed. TextureRect is invalid.");
            EXPECT_STREQ(offsetError, "Sprite is not rectangle-packed. TextureRectOffset is invalid.");
            EXPECT_EQ(rect, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

TEST_F(SpriteTests, StoredFormRoundTripsAndRegeneratesTheUVs)
{
    Sprite* source = MakePlacedSprite();
    source->SetBorder(Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    source->SetPixelsToUnits(32.0f);
    SpriteRenderData& rd = source->GetRenderData();
    // The indices stay below the two vertices; otherwise the read would refuse the geometry.
    rd.indices = {0, 1, 0};
    rd.settingsRaw = 3;
    rd.textureRectOffset = Vector2f(2.0f, 1.0f);
    // A value that the wake-up would never generate: if coordinates were stored, the 9s would turn
    // up in the copy.
    rd.vertices[0].uv = Vector2f(9.0f, 9.0f);
    Bytes bytes = Write(*source);

    Sprite* copy = MakeSprite();
    Read(*copy, bytes);
    // A reference, not a copy, so the check after the wake-up sees the coordinates generated
    // there.
    const SpriteRenderData& read = copy->GetRenderData();
    EXPECT_TRUE(copy->HasValidGeometry());
    EXPECT_EQ(copy->GetRect(), source->GetRect());
    EXPECT_EQ(copy->GetBorder(), Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(copy->GetPixelsToUnits(), 32.0f);
    EXPECT_EQ(read.texture, rd.texture);
    ASSERT_EQ(read.vertices.size(), 2u);
    EXPECT_EQ(read.vertices[1].pos, rd.vertices[1].pos);
    EXPECT_EQ(read.vertices[0].uv, Vector2f(0.0f, 0.0f)) << "texture coordinates are not stored";
    EXPECT_EQ(read.indices, rd.indices);
    EXPECT_EQ(read.textureRect, rd.textureRect);
    EXPECT_EQ(read.textureRectOffset, rd.textureRectOffset);
    EXPECT_EQ(read.settingsRaw, 3u);
    EXPECT_EQ(read.uvTransform, rd.uvTransform);
    // Reading leaves the flag set, and this is what makes the wake-up generate the missing
    // coordinates.
    EXPECT_TRUE(read.uvDirty);
    copy->WakeAfterLoad(AwakeFromLoadMode(0));
    ExpectUV(read.vertices[1], 0.35f, 0.45f, "generated at the wake-up");
}

TEST_F(SpriteTests, StoredGeometryThatDoesNotFitIsRefused)
{
    Sprite* source = MakePlacedSprite();
    source->SetName("Coin");
    SpriteRenderData& rd = source->GetRenderData();
    rd.vertices.resize(100);
    rd.indices = {0, 1, 2};

    {
        ConsoleCapture console;
        Sprite* copy = MakeSprite();
        Bytes bytes = Write(*source);
        Read(*copy, bytes);
        EXPECT_TRUE(copy->HasValidGeometry());
        EXPECT_EQ(copy->GetRenderData().vertices.size(), 100u);
        EXPECT_EQ(console.Text(), "");
    }

    // An index at the vertex count.
    rd.vertices.resize(3);
    // With three vertices the highest valid index is 2, so 3 is the smallest one that has to be
    // refused.
    rd.indices = {0, 1, 3};
    {
        ConsoleCapture console;
        Sprite* copy = MakeSprite();
        Bytes bytes = Write(*source);
        Read(*copy, bytes);
        EXPECT_FALSE(copy->HasValidGeometry());
        // Both arrays are emptied, not just the bad index, so nothing can draw a half-valid mesh.
        EXPECT_TRUE(copy->GetRenderData().vertices.empty());
        EXPECT_TRUE(copy->GetRenderData().indices.empty());
        // The copy was never named by the test; the message takes "Coin" from the data being read.
        EXPECT_EQ(console.CountOf("Sprite 'Coin' has an index beyond its vertices; it is not drawn"), 1u);
    }

    // Data that ends inside the vertices: the stored count is more than
    // the vertices there are.
    rd.vertices.resize(100);
    rd.indices = {0, 1, 2};
    {
        ConsoleCapture console;
        Sprite* copy = MakeSprite();
        Bytes bytes = Write(*source);
        // Behind the vertices lie 56 bytes: the index count (4), three 2-byte indices padded to 8,
        // then 16 + 8 + 4 + 16 for the rectangle, its offset, the settings and the UV transform.
        // Cutting those and 50 vertices of 12 bytes leaves a count of 100 with 50 vertices behind
        // it. A change to the stored fields has to update this number.
        bytes.resize(bytes.size() - 56 - 12 * 50);
        Read(*copy, bytes);
        EXPECT_FALSE(copy->HasValidGeometry());
        EXPECT_TRUE(copy->GetRenderData().vertices.empty());
        EXPECT_EQ(console.CountOf("has fewer vertices or indices stored than their counts; it is not drawn"), 1u);
    }
}

TEST_F(SpriteTests, OldVerticesKeepTheirStoredTextureCoordinates)
{
    OldSpriteVertex old{Vector3f(1.0f, 2.0f, 3.0f), Vector2f(0.25f, 0.75f)};
    SpriteVertex current;
    // The uv has to survive the conversion here, although the current version no longer stores
    // one.
    convertingtest::ConvertValue(old, current);
    EXPECT_EQ(current.pos, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(current.uv, Vector2f(0.25f, 0.75f));
}

TEST_F(SpriteTests, CleanupWaitsForTheRenderFenceAndTellsTheUsers)
{
    Sprite* sprite = MakeSprite();
    RecordingUser first, second;
    sprite->AddUser(&first);
    sprite->AddUser(&second);
    // Added a second time on purpose: the single deletion expected below shows that a duplicate is
    // not told twice.
    sprite->AddUser(&first);
    sprite->RemoveUser(&second);
    sprite->SetRenderFence(42);
    // The users live on the stack and outlast the sprite, which calls back into those still
    // registered during its clean-up.
    DestroyOneObject(sprite);
    EXPECT_EQ(m_Device.waited, std::vector<uint32_t>{42});
    EXPECT_EQ(first.deletions, 1);
    EXPECT_EQ(second.deletions, 0);

    // No fence pending: nothing to wait for.
    m_Device.waited.clear();
    DestroyOneObject(MakeSprite());
    EXPECT_TRUE(m_Device.waited.empty());
}

TEST_F(SpriteTests, VertexChannels)
{
    // The bits 0x1, 0x4 and 0x8 are there even when nothing is asked for. Of the requested bits
    // 0x2 and 0x80 are added, and the rest of the full mask is dropped.
    EXPECT_EQ(GetSpriteVertexChannels(0), 0x1u | 0x4u | 0x8u);
    EXPECT_EQ(GetSpriteVertexChannels(0x2u), 0x1u | 0x2u | 0x4u | 0x8u);
    EXPECT_EQ(GetSpriteVertexChannels(0xFFFFFFFFu), 0x1u | 0x2u | 0x4u | 0x8u | 0x80u);
}
} // namespace

namespace
{
TEST(SpriteClass, TheTexturesRegisterItOnNamedObject)
{
    // Uses no fixture, because the order itself is under test: the object system first, then the
    // base classes, then the textures' classes that derive from them, and the callbacks once
    // everything is registered. The end runs the clean-up callbacks while the object system still
    // exists.
    InitializeObjectSystem();
    RegisterObjectModelClasses();
    RegisterTexturesClasses();
    RegisterAllClasses();
    CallInitializeClassCallbacks();
    EXPECT_STREQ(Object::ClassIDToString(Sprite::kClassID), "Sprite");
    EXPECT_EQ(Object::GetSuperClassID(Sprite::kClassID), 130);
    EXPECT_EQ(Object::GetSuperClassID(Texture2D::kClassID), Texture::kClassID);
    CallCleanupClassCallbacks();
    CleanupObjectSystem();
}
} // namespace

namespace
{
TEST_F(SpriteTests, TheStoredLayout)
{
    const std::vector<std::string> tree = transfertest::TreeOf(*MakeSprite());
    std::vector<std::string> top, renderData;
    for (const std::string& line : tree)
    {
        // Each line starts with its depth. At depth 2 the float members of the rectangles and
        // vectors and the name's array would mix with the render data's own fields, so they are
        // filtered out.
        if (line.rfind("1 ", 0) == 0)
            top.push_back(line);
        else if (line.rfind("2 ", 0) == 0 && line.find(" Array ") == std::string::npos &&
                 line.find(" float ") == std::string::npos)
            renderData.push_back(line);
    }
    // Each entry is depth, name, type, size in bytes (-1 when variable), flags and version. Saved
    // data depends on this order and these versions, so a mismatch here means that existing data
    // would be read through conversion.
    EXPECT_EQ(top, (std::vector<std::string>{"1 m_Name string -1 0x8001 v1", "1 m_Rect Rectf 16 0x0 v2",
                                             "1 m_Offset Vector2f 8 0x200000 v1", "1 m_Border Vector4f 16 0x200000 v1",
                                             "1 m_PixelsToUnits float 4 0x0 v1", "1 m_Extrude unsigned int 4 0x0 v1",
                                             "1 m_RD SpriteRenderData -1 0xc000 v1"}));
    EXPECT_EQ(renderData, (std::vector<std::string>{
                              "2 texture PPtr<Texture2D> 12 0x0 v1", "2 alphaTexture PPtr<Texture2D> 12 0x0 v1",
                              "2 vertices vector -1 0x0 v1", "2 indices vector -1 0x4000 v1",
                              "2 textureRect Rectf 16 0x0 v2", "2 textureRectOffset Vector2f 8 0x200000 v1",
                              "2 settingsRaw unsigned int 4 0x0 v1", "2 uvTransform Vector4f 16 0x200000 v1"}));
    // A stored vertex is its position only.
    const auto vertex = std::find(tree.begin(), tree.end(), "4 data SpriteVertex 12 0x0 v2");
    ASSERT_NE(vertex, tree.end());
    EXPECT_EQ(*(vertex + 1), "5 pos Vector3f 12 0x200000 v1");
    // After the vertex come pos and its three floats, so the fifth line is back at depth 2. A
    // stored uv would push it further down.
    EXPECT_EQ((vertex + 5)->substr(0, 2), "2 ");
}
} // namespace
