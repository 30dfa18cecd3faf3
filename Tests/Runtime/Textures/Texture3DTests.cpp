/*
 * Checks volume textures against a device that records uploads instead of drawing, so sizes, flags
 * and refusals can be read back as plain numbers. The fixture switches volume support on in the
 * global capabilities, installs its own device and brings up the object model for each test. One
 * test sizes buffers and tries bad arguments, the next follows pixel data from the texture to the
 * recorded uploads, and the last writes a texture to bytes, damages one stored field at a time and
 * reads the result back.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

struct VolumeUpload
{
    // The order matters: the recorder fills this aggregate by position, and since these are all
    // ints, two swapped members would still compile and record wrong values.
    int textureID, dataSize, width, height, depth, format, mips;
    uint32_t flags;
};

class VolumeRecordingDevice : public GfxDeviceNull
{
public:
    // Keeps the arguments but drops the pixel pointer, so tests can check the size of an upload
    // but not its contents.
    int UploadTexture3D(int textureID, const uint8_t*, int dataSize, int width, int height, int depth, int format,
                        int mips, uint32_t flags) override
    {
        uploads.push_back({textureID, dataSize, width, height, depth, format, mips, flags});
        return 0;
    }
    std::vector<VolumeUpload> uploads;
};

class Texture3DTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so a copy is kept for TearDown; a test may change them
        // freely, as the upload test does when it turns volume support off.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().has3DTextures = 1;
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture3D>()});
    }
    void TearDown() override
    {
        // Objects go while the recording device is still installed, the reverse of the order in
        // SetUp.
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    static Texture3D* Make() { return Texture3D::CreateTexture3DFromCode(AwakeFromLoadMode(4), kMemTexture); }
    static Bytes Write(Texture3D& texture) { return WriteObjectBytes(texture); }
    static void Read(Texture3D& texture, Bytes& bytes) { ReadObjectBytes(texture, bytes); }
    // Overwrites four bytes in place with no bounds check, so offset + 4 must lie within the
    // array. memcpy avoids an unaligned int write.
    static void PutInt(Bytes& bytes, size_t offset, int32_t value) { std::memcpy(&bytes[offset], &value, 4); }

    GraphicsCaps m_SavedCaps;
    VolumeRecordingDevice m_Device;
};
} // namespace

TEST_F(Texture3DTests, InitTextureSizesTheBufferAndRefusesBadSizesAndFormats)
{
    Texture3D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, 16, kTexFormatAlpha8, false));
    // 4 * 4 * 16 texels of one byte make 256, so index 256 below lies one past the reported size.
    EXPECT_EQ(texture->GetImageDataSize(), 256u);
    EXPECT_EQ(texture->CountMipmaps(), 1);
    // The trailing pixel is there and filled like the rest.
    EXPECT_EQ(texture->GetImageDataPointer()[0], 0xCD);
    EXPECT_EQ(texture->GetImageDataPointer()[256], 0xCD);
    EXPECT_EQ(texture->GetDimension(), 3);

    // The last row passes the per-side limit that 4096 breaks, but 2048 * 2048 * 2048 * 4 bytes is
    // 2^35, more than a 32-bit size can hold.
    const struct
    {
        int width, height, depth;
        TextureFormat format;
        const char* message;
    } refused[] = {
        {3, 4, 4, kTexFormatRGBA32, "Texture3D has non-power of two size"},
        {4096, 1, 1, kTexFormatRGBA32, "Texture3D has out of range width / height / depth"},
        {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, kTexFormatRGBAFloat, "Invalid texture format for Texture3D"},
        {2048, 2048, 2048, kTexFormatRGBA32, "Texture3D is too large"},
    };
    for (const auto& r : refused)
    {
        // A new capture for each row, so the count of one message belongs to this call alone.
        ConsoleCapture console;
        EXPECT_FALSE(texture->InitTexture(r.width, r.height, r.depth, r.format, false)) << r.message;
        EXPECT_EQ(console.CountOf(r.message), 1u) << r.message;
        // None of the refused rows has a depth of 16, so a depth stored before the checks would
        // show here.
        EXPECT_EQ(texture->GetDepth(), 16) << "a refusal changes nothing";
        EXPECT_EQ(texture->GetImageDataSize(), 256u);
    }

    ASSERT_TRUE(texture->InitTexture(8, 4, 2, kTexFormatRGBA32, true));
    EXPECT_EQ(texture->CountMipmaps(), 4);
    // 8x4x2 + 4x2x1 + 2x1x1 + 1x1x1 texels of 4 bytes.
    EXPECT_EQ(texture->GetImageDataSize(), uint32_t((64 + 8 + 2 + 1) * 4));
}

TEST_F(Texture3DTests, UploadFlagsAndTheDeviceWithoutVolumes)
{
    Texture3D* texture = Make();
    EXPECT_TRUE(m_Device.uploads.empty()) << "no data, no upload at wake-up";
    ASSERT_TRUE(texture->InitTexture(4, 2, 8, kTexFormatRGBA32, true));
    texture->UpdateImageData(true);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    // This refers into the vector, and a later upload may move its elements, so it is read before
    // the next upload call.
    const VolumeUpload& first = m_Device.uploads[0];
    EXPECT_EQ(first.flags, 2u);
    EXPECT_EQ(first.textureID, texture->GetTextureID());
    EXPECT_EQ(first.dataSize, int(texture->GetImageDataSize()));
    EXPECT_EQ(first.width, 4);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.depth, 8);
    // The deepest side sets the count: 4x2x8, 2x1x4, 1x1x2, 1x1x1.
    EXPECT_EQ(first.mips, 4);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);

    EXPECT_TRUE(texture->UploadTexture(false));
    EXPECT_EQ(m_Device.uploads.back().flags, 0u);
    texture->UploadToGfxDevice();
    EXPECT_EQ(m_Device.uploads.back().flags, 2u);
    texture->WakeAfterLoad(AwakeFromLoadMode(0));
    // The four are UpdateImageData, UploadTexture, UploadToGfxDevice and this wake-up.
    EXPECT_EQ(m_Device.uploads.size(), 4u) << "a loaded texture uploads at wake-up";

    // Without volume support the upload reports failure and must not reach the device, so the
    // count stays at four.
    GetGraphicsCaps().has3DTextures = 0;
    EXPECT_FALSE(texture->UploadTexture(true));
    EXPECT_EQ(m_Device.uploads.size(), 4u);
}

TEST_F(Texture3DTests, StoredFormRoundTripsAndBadStoredSizesKeepNoData)
{
    Texture3D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, 2, kTexFormatRGB24, true));
    // The 4x4x2, 2x2x1 and 1x1x1 images hold 37 texels, 111 bytes. Multiplying by 7 gives each of
    // them a different value even after wrapping at 256, so shifted data would fail the
    // comparison.
    for (uint32_t i = 0; i < texture->GetImageDataSize(); ++i)
        texture->GetImageDataPointer()[i] = uint8_t(i * 7);
    texture->GetSettingsForWrite().m_WrapMode = 1;
    Bytes stored = Write(*texture);

    Texture3D* copy = Make();
    Read(*copy, stored);
    ASSERT_EQ(copy->GetImageDataSize(), texture->GetImageDataSize());
    EXPECT_EQ(std::memcmp(copy->GetImageDataPointer(), texture->GetImageDataPointer(), copy->GetImageDataSize()), 0);
    EXPECT_EQ(copy->GetDepth(), 2);
    EXPECT_EQ(copy->CountMipmaps(), texture->CountMipmaps());
    EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);

    // After the name (a 4-byte length, "" padded): width, height, depth,
    // format, mip count, data size.
    const size_t fields = 4;
    // Each row replaces one field of a valid stream. With a mip count of 1 the images need 96
    // bytes while 111 are stored; a width of 2048 is in range by itself and fails on the data size
    // instead.
    const struct
    {
        size_t field;
        int32_t value;
        const char* message;
    } cases[] = {
        {0, 4096, "Texture3D has out of range width / height / depth"},
        {2, -1, "Texture3D has out of range width / height / depth"},
        {3, 10, "Invalid texture format for Texture3D"},
        {4, 9, "Texture data has an invalid mip count"},
        {4, 1, "Texture data size does not match its images"},
        {5, 12, "Texture data size does not match its images"},
        {0, 2048, "Texture data size does not match its images"},
    };
    for (const auto& c : cases)
    {
        Bytes bad = stored;
        // Field 5, the data size, lands at byte 4 + 5 * 4 = 24.
        PutInt(bad, fields + c.field * 4, c.value);
        Texture3D* read = Make();
        ConsoleCapture console;
        Read(*read, bad);
        EXPECT_EQ(console.CountOf(c.message), 1u) << c.message << " " << c.field;
        EXPECT_EQ(read->GetImageDataPointer(), nullptr);
        EXPECT_EQ(read->GetImageDataSize(), 0u);
        // Waking a texture whose data was refused has to cope with the null pointer and zero size
        // checked above.
        read->WakeAfterLoad(AwakeFromLoadMode(0));
    }
}
