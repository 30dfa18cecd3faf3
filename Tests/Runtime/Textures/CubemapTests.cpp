/*
 * Checks cube maps from creation through upload and mip rebuilding to reading back their stored
 * form. A recording device takes the place of the graphics device and notes what each upload was
 * given, so the tests can tell whether, how often and with which sizes and flags a cube map was
 * sent. Loading happens in two steps, reading the bytes and then waking the object, and only the
 * second one uploads. Capabilities, device and master texture limit are global and are reset
 * around each test.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// The arguments of one cube upload, without the pixel pointer. The recorder fills it by position,
// so the order of the fields must match the order there.
struct CubeUpload
{
    int textureID, dataSize, faceDataSize, size, format, mips;
    uint32_t flags;
};

// A null device that keeps each cube upload in order, counts the 2D uploads and remembers the last
// texture parameters. Nothing is copied from the pixels, so only sizes and flags can be checked
// through it.
class CubeRecordingDevice : public GfxDeviceNull
{
public:
    int UploadTextureCube(int textureID, const uint8_t*, int dataSize, int faceDataSize, int size, int format, int mips,
                          uint32_t flags, int) override
    {
        uploads.push_back({textureID, dataSize, faceDataSize, size, format, mips, flags});
        return 0;
    }
    // Counted because a cube map is also a Texture2D and must not go through the plain 2D upload.
    int UploadTexture2D(int, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override
    {
        ++planeUploads;
        return 0;
    }
    void SetTextureParams(int, int dimension, int, int wrap, int, float, bool, int) override
    {
        lastDimension = dimension;
        lastWrap = wrap;
    }
    std::vector<CubeUpload> uploads;
    int planeUploads = 0;
    int lastDimension = -1, lastWrap = -1;
};

class CubemapTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        // Kept below the 64 used in the upload test, so that a size check applied to cube maps
        // would show there.
        GetGraphicsCaps().maxTextureSize = 16;
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Cubemap>(), ClassOf<Texture3D>()});
        RegisterBasicTypeConverters();
        // The limit is static and outlives a test, so it is reset here and again in TearDown.
        // Passing false changes it without reloading the textures.
        Texture::SetMasterTextureLimit(0, false);
    }
    void TearDown() override
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        Texture::SetMasterTextureLimit(0, false);
    }
    static Cubemap* Make() { return Cubemap::CreateCubemapFromCode(AwakeFromLoadMode(4), kMemTexture); }
    // Write and Read go through the same object serialization as a stored asset, in memory. Read
    // alone does not wake the object.
    template <class T> static Bytes Write(T& texture) { return WriteObjectBytes(texture); }
    static void Read(Texture2D& texture, Bytes& bytes) { ReadObjectBytes(texture, bytes); }

    GraphicsCaps m_SavedCaps;
    CubeRecordingDevice m_Device;
};
} // namespace

// One image is asked for and six are made, each 64 * 64 * 4 = 16384 bytes. A refused size must
// leave the earlier store in place, down to the same pointer.
TEST_F(CubemapTests, InitTextureMakesSixSquarePowerOfTwoFaces)
{
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, 0, 1, -1, 0));
    const SharedTextureData* store = cube->GetSharedTextureData();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetImageCount(), 6) << "the image count argument is ignored";
    EXPECT_EQ(store->GetWidth(), 64);
    EXPECT_EQ(store->GetHeight(), 64);
    EXPECT_EQ(store->GetImageSize(), 64 * 64 * 4);
    EXPECT_EQ(cube->GetDimension(), 4);

    // Each row breaks just one rule: 64 x 32 has powers of two but is not square, 48 x 48 is
    // square but not a power of two. The latter is refused although the fixture reports full
    // support for such sizes.
    const struct
    {
        int width, height;
        const char* message;
    } refused[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}};
    for (const auto& r : refused)
    {
        // A new capture for each row, so the messages of one case are not counted in the next.
        ConsoleCapture console;
        EXPECT_FALSE(cube->InitTexture(r.width, r.height, kTexFormatRGBA32, 0, 6, -1, 0));
        EXPECT_EQ(console.CountOf(r.message), 1u) << r.message;
        EXPECT_EQ(cube->GetSharedTextureData(), store) << "nothing changed";
    }
}

TEST_F(CubemapTests, UploadsAllFacesClampedWithoutTheLimits)
{
    // A limit of 2 would take a 2D texture from 64 down to 16; the cube map has to stay at 64.
    Texture::SetMasterTextureLimit(2, false);
    Cubemap* cube = Make();
    // Larger than the device's 2D maximum: cube maps are not checked.
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, kTextureCreateMipMaps, 6, -1, 0));
    // Set to a repeating mode on purpose: the upload has to turn it into clamping, both in the
    // settings and in what the device is told.
    cube->GetSettingsForWrite().m_WrapMode = 0;
    cube->UpdateImageData();
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    const CubeUpload& first = m_Device.uploads[0];
    // One face with all its levels: 5461 texels of four bytes, 21844 bytes. The upload carries six
    // of these one after the other.
    const int faceSize = int(CalculateImageSizeWithMipMaps(64, 64, kTexFormatRGBA32));
    EXPECT_EQ(first.faceDataSize, faceSize);
    EXPECT_EQ(first.dataSize, 6 * faceSize);
    EXPECT_EQ(first.size, 64) << "the master limit does not shrink cube maps";
    // The levels 64, 32, 16, 8, 4, 2 and 1.
    EXPECT_EQ(first.mips, 7);
    EXPECT_EQ(first.flags, 3u);
    EXPECT_EQ(m_Device.planeUploads, 0);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(m_Device.lastWrap, 1);
    EXPECT_EQ(m_Device.lastDimension, 4);
    EXPECT_EQ(Texture::FindTextureByID(cube->GetTextureID()), cube);

    cube->UpdateImageDataDontTouchMipmap();
    // Compared with the full update, only the flag with value 2 is missing.
    EXPECT_EQ(m_Device.uploads.back().flags, 1u);
    // Reloading for a new limit uploads the whole cube again.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(m_Device.uploads.back().flags, 3u);
    EXPECT_EQ(m_Device.uploads.back().size, 64);

    // Dropping the readable state does not free the pixels by itself here; the check comes after
    // the next upload, when the store must be gone.
    cube->SetIsReadable(false);
    cube->UpdateImageDataDontTouchMipmap();
    EXPECT_EQ(cube->GetSharedTextureData(), nullptr) << "an unreadable cube keeps no store";
}

// Each face is filled with a value of its own, from 0 to 200. Averaging equal texels keeps that
// value, so the single texel of level 2 must still match its face; a wrong offset or a mix of two
// faces would show.
TEST_F(CubemapTests, MipRebuildRunsOverTheSixFaces)
{
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatAlpha8, kTextureCreateMipMaps, 6, -1, 0));
    SharedTextureData* store = cube->GetSharedTextureData();
    for (int face = 0; face < 6; ++face)
        std::memset(store->GetData() + store->MipOffset(face, 0), 40 * face, 16);
    cube->RebuildMipMap();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(store->GetData()[store->MipOffset(face, 2)], 40 * face) << face;

    // Compressed blocks cannot be averaged like texels, so the rebuild reports that and does
    // nothing more that is checked here.
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatDXT1, kTextureCreateMipMaps, 6, -1, 0));
    ConsoleCapture console;
    cube->RebuildMipMap();
    EXPECT_EQ(console.CountOf("Rebuilding mipmaps of compressed textures is not supported"), 1u);
}

TEST_F(CubemapTests, StoredFormKeepsTheSourcesAndOneFaceIsNotUploaded)
{
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    Texture2D* source = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    cube->GetSourceTextures()[2] = PPtr<Texture2D>::FromInstanceID(source->GetInstanceID());
    // A face is 4 * 4 * 4 = 64 bytes without mipmaps, so this is the first byte of the last face.
    // It shows that the stored form reaches to the end of the data.
    cube->GetSharedTextureData()->GetData()[5 * 64] = 77;
    Bytes stored = Write(*cube);
    Cubemap* copy = Make();
    Read(*copy, stored);
    ASSERT_NE(copy->GetSharedTextureData(), nullptr);
    EXPECT_EQ(copy->GetSharedTextureData()->GetImageCount(), 6);
    EXPECT_EQ(copy->GetSharedTextureData()->GetData()[5 * 64], 77);
    ASSERT_EQ(copy->GetSourceTextures().size(), 6u);
    EXPECT_EQ(copy->GetSourceTextures()[2].GetInstanceID(), source->GetInstanceID());
    copy->WakeAfterLoad(AwakeFromLoadMode(0));
    // The first cube was never updated, so the one upload comes from waking the copy.
    EXPECT_EQ(m_Device.uploads.size(), 1u);

    // A plain one-image texture's stored form followed by no sources.
    Texture2D* plane = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(plane->InitTexture(4, 4, kTexFormatRGBA32));
    Bytes oneFace = Write(*plane);
    // A cube map's stored form is that of a 2D texture followed by its list of sources. These four
    // zero bytes are the list's count, an empty list.
    for (int i = 0; i < 4; ++i)
        oneFace.push_back(0);
    Cubemap* single = Make();
    Read(*single, oneFace);
    ASSERT_NE(single->GetSharedTextureData(), nullptr);
    ConsoleCapture console;
    single->WakeAfterLoad(AwakeFromLoadMode(0));
    // The single image is read without complaint; it is the wake-up that refuses it, with a
    // message and without an upload.
    EXPECT_EQ(console.CountOf("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"), 1u);
    EXPECT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_FALSE(single->IsUploaded());

    // Six 3 x 3 faces on a device that pads to 4 x 4: cube maps get no
    // padding, so they are refused rather than read past their ends.
    GetGraphicsCaps().npotTextureSupport = 0;
    // Six images, so that only the padding can be the cause of the refusal: the stored faces hold
    // 3 * 3 texels while the device would expect 4 * 4.
    ASSERT_TRUE(plane->InitTexture(3, 3, kTexFormatRGBA32, 0, 6));
    Bytes padded = Write(*plane);
    for (int i = 0; i < 4; ++i)
        padded.push_back(0);
    Cubemap* odd = Make();
    Read(*odd, padded);
    ASSERT_NE(odd->GetSharedTextureData(), nullptr);
    EXPECT_EQ(odd->GetGLWidth(), 4);
    odd->WakeAfterLoad(AwakeFromLoadMode(0));
    // The capture has been running since the first refusal, so the second one brings the count to
    // 2.
    EXPECT_EQ(console.CountOf("GetGLWidth() != GetGLHeight() || GetImageCount() != 6"), 2u);
    EXPECT_EQ(m_Device.uploads.size(), 1u);
}

// Writes a cube map and a volume in the form each read kind expects, reads them into new objects
// and compares the bytes. A difference in one kind means that its reading path disagrees with the
// writer.
TEST_F(CubemapTests, EveryReadKindReadsTheWrittenVolumeAndCube)
{
    Cubemap* cube = Make();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, kTextureCreateMipMaps, 6, -1, 0));
    SharedTextureData* store = cube->GetSharedTextureData();
    for (size_t i = 0; i < store->GetDataSize(); ++i)
        store->GetData()[i] = uint8_t(i * 11);
    Texture3D* volume = Texture3D::CreateTexture3DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(volume->InitTexture(2, 4, 8, kTexFormatRGBA32, true));
    for (uint32_t i = 0; i < volume->GetImageDataSize(); ++i)
        volume->GetImageDataPointer()[i] = uint8_t(i * 5);
    // Steps through the kinds by number, so a new kind is covered only if it lies between these
    // two.
    for (int kind = fuzzobjects::kStream; kind <= fuzzobjects::kConvertingSwapped; ++kind)
    {
        for (Object* written : {static_cast<Object*>(cube), static_cast<Object*>(volume)})
        {
            const std::vector<uint8_t> input = fuzzobjects::ObjectSeed(*written, 0, kind);
            TypeTree tree;
            dynamic_array<uint8_t> bytes;
            // The input holds the type tree and the object's data in one block; this takes them
            // apart for the read below.
            ASSERT_TRUE(fuzzobjects::SplitObjectInput(input.data(), input.size(), kind, tree, bytes));
            Object* read = Produce(written->GetClassID(), 0, kMemTexture, kCreateObjectInsertLocked);
            read->Reset();
            // Created before the read, so that a message logged while reading fails the test even
            // when the bytes agree.
            ConsoleCapture console;
            fuzzobjects::ReadObjectWithKind(*read, kind, tree, bytes);
            EXPECT_TRUE(console.Entries().empty()) << kind << console.Text();
            if (written == cube)
            {
                const SharedTextureData* copy = static_cast<Cubemap*>(read)->GetSharedTextureData();
                ASSERT_NE(copy, nullptr) << kind;
                // The sizes have to agree first, as the comparison below reads the same length
                // from both.
                ASSERT_EQ(copy->GetDataSize(), store->GetDataSize());
                EXPECT_EQ(std::memcmp(copy->GetData(), store->GetData(), store->GetImageSize() * 6), 0) << kind;
                EXPECT_EQ(static_cast<Cubemap*>(read)->GetSourceTextures().size(), 6u);
            }
            else
            {
                auto* copy = static_cast<Texture3D*>(read);
                ASSERT_EQ(copy->GetImageDataSize(), volume->GetImageDataSize()) << kind;
                EXPECT_EQ(
                    std::memcmp(copy->GetImageDataPointer(), volume->GetImageDataPointer(), volume->GetImageDataSize()),
                    0)
                    << kind;
                // The largest side, 8, sets the chain: 8, 4, 2 and 1.
                EXPECT_EQ(copy->CountMipmaps(), 4);
            }
            // Destroyed in each round, so that the objects read do not pile up over the kinds.
            DestroyOneObject(read);
        }
    }
}
