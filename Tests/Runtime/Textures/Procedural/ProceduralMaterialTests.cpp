// The procedural material and texture objects over the real system and the
// object host: stored forms, wake-ups, uploads, pixel reads, animation,
// cloning, the textures' reload and the loading waits.
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Player/ProceduralLoadingWaits.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourcesLoadWait.h"
#include "Runtime/Textures/Procedural/ProceduralArchive.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Textures/TextureReloadHooks.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"
#include "Tools/ProceduralFixtureWriter/ProceduralFixtureWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// One call to the device, kept by value so a test can check it after the caller has freed or
// dropped its pixels.
struct Upload2D
{
    int textureID, dataSize, width, height, format, mips;
    uint32_t flags;
    std::vector<uint8_t> bytes;
};

// Notes each 2D upload and then passes it on to the null device, whose return value goes back
// unchanged. A test can therefore count uploads without altering what the textures see.
class Recording2DDevice : public GfxDeviceNull
{
public:
    int UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                        int format, int mipCount, uint32_t flags, int usageMode, int colorSpace) override
    {
        // At most 16 leading bytes are copied, and the minimum keeps the copy inside smaller
        // buffers: a 1 by 1 texture of four bytes a pixel records 4 bytes, not 16.
        uploads.push_back({textureID, dataSize, width, height, format, mipCount, flags,
                           std::vector<uint8_t>(data, data + std::min(dataSize, 16))});
        return GfxDeviceNull::UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                              flags, usageMode, colorSpace);
    }
    std::vector<Upload2D> uploads;
};

std::vector<ExtraClass> ProceduralClasses()
{
    return {ClassOf<ProceduralArchive>(), ClassOf<ProceduralMaterial>(), ClassOf<ProceduralTexture>()};
}

// Supplies an environment, a recording device and one sample archive. No procedural system is
// installed here, so a test that needs textures generated must call InstallProceduralSystem before
// it wakes or rebuilds a material. The device is declared before the environment that holds its
// address, so it is destroyed after it.
class ProceduralMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env = std::make_unique<ShaderAssetEnvironment>(&device, ProceduralClasses());
        // A fatal failure here ends SetUp and the test body does not run, so tests may use the
        // archive without checking it for null.
        ASSERT_TRUE(env->LoadBuiltins());
        InstallProceduralHooks();
        // The journal and the injected failures belong to the kit and not to the fixture, so what
        // an earlier test left in them must be cleared.
        ProceduralKit::ClearJournal();
        ProceduralKit::ResetFailures();
        archive = CreateProceduralArchive(SampleProceduralPackage(), "package");
    }
    void TearDown() override
    {
        // The system goes first, while the environment and its objects still exist, and the
        // environment goes last. Tests that never installed a system pass through here too.
        UninstallProceduralSystem();
        // These hooks are global and outlive the fixture. Left in place, they would still be
        // called by later tests that did not ask for them.
        SetProceduralLoadingHooks({});
        SetResourcesLoadWait(nullptr);
        SetProceduralMaterialsReload(nullptr);
        env.reset();
    }

    // Builds a material from the first sample graph over the shared archive, but does not wake it,
    // so a test can spoil its data first. Tests rely on the order of the sample inputs: index 2 is
    // "grain", starting at 0.5, and index 3 is "$time".
    ProceduralMaterial* MakeMaterial(const ProceduralFixtureOptions& options = {}, const char* name = "wood")
    {
        return CreateProceduralMaterial(*archive, SampleProceduralPackage().graphs[0], options, name);
    }
    // Textures first, as a loader wakes a file's objects.
    static void Wake(ProceduralMaterial& material)
    {
        // A reference that resolves to no texture is skipped here, so that the material meets the
        // gap in its own wake-up.
        for (ProceduralTexture* texture : ProceduralMaterialTextures(material))
            if (texture != nullptr)
                texture->WakeAfterLoad(kAwakeFromLoader);
        material.WakeAfterLoad(kAwakeFromLoader);
    }
    // Matches uploads by device texture ID, so a placeholder and a later generated image of the
    // same texture both count. Tests compare against an earlier count where more than one upload
    // is possible.
    size_t UploadsOf(const ProceduralTexture& texture) const
    {
        size_t count = 0;
        for (const Upload2D& upload : device.uploads)
            count += upload.textureID == texture.GetTextureID() ? 1 : 0;
        return count;
    }
    // Makes a result such as the system would deliver. The pixels come from the system's own
    // allocator, so the caller must hand the result to FreeOutputResult once.
    static OutputResult Result(int width, int height, int mips, uint8_t fill)
    {
        OutputResult result;
        result.width = uint16_t(width);
        result.height = uint16_t(height);
        result.mipCount = uint8_t(mips);
        // A mip count of 0 stands for the full chain: 256 by 128 gives 9 levels, from 256 down to
        // 1. The size covers all of them, while the result itself still says 0.
        const int levels = mips == 0 ? CalculateMipMapCount3D(width, height, 1) : mips;
        result.size = CalculateMipMapChainSize(width, height, kTexFormatRGBA32, levels);
        result.pixels = static_cast<uint8_t*>(ProceduralSystem::OnMalloc(result.size, 16));
        std::memset(result.pixels, fill, result.size);
        return result;
    }

    Recording2DDevice device;
    std::unique_ptr<ShaderAssetEnvironment> env;
    ProceduralArchive* archive = nullptr;
};

// Flattens the type tree to one "type name" line per node, so a field's type and name can be
// looked for together as one substring, such as "int m_Width".
std::string TypeNames(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::string names;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        names += std::string(TypeTreeIterator(&tree, i).Type()) + " " + TypeTreeIterator(&tree, i).Name() + "\n";
    return names;
}

// Writes the version 2 layout, which has a single size field, so that the real class can be asked
// to read it through the converting path.
struct OldProceduralMaterial
{
    int32_t m_MaximumSize = 10;
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_MaximumSize);
    }
};
} // namespace

// Stored names differ from the class names: the ProceduralArchive reference is written as
// PPtr<SubstanceArchive>. They are part of the file format, so renaming a C++ class must not
// change them.
TEST_F(ProceduralMaterialTest, StoredFormsKeepTheirTypeNamesAndReadRules)
{
    ProceduralFixtureOptions options;
    // Adds a last input with two enumeration items. Without it the tree would lack the item type
    // looked for below, and the read-back would have no items to count.
    options.withEnumeration = true;
    ProceduralMaterial* material = MakeMaterial(options, "stone");
    material->GetData().flags = kProceduralReadable | kProceduralBypassCache;
    material->GetData().prototypeName.clear();
    // Every hash byte holds its own index, so a shifted or shortened read shows up in the last
    // byte.
    for (uint8_t i = 0; i < 16; ++i)
        material->GetData().hash[i] = i;
    const std::string names = TypeNames(*material);
    for (const char* expected :
         {"PPtr<ProceduralTexture> data", "PPtr<SubstanceArchive> m_SubstancePackage", "SubstanceInput data",
          "SubstanceValue value", "PPtr<Texture2D> texture", "SubstanceEnumItem data", "Hash128 m_Hash",
          "int m_Width", "vector alteredTexturesUID"})
        EXPECT_NE(names.find(expected), std::string::npos) << expected << "\n" << names;

    dynamic_array<uint8_t> bytes = WriteObjectBytes(*material);
    // The target has another name and no enumeration, so values that match afterwards must have
    // come from the bytes. The prototype becomes "stone" and not "readback", which shows that the
    // stored name is in place before the empty prototype is filled.
    ProceduralMaterial* read = MakeMaterial({}, "readback");
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetData().flags, uint32_t(kProceduralReadable)) << "0x20000 is cleared after every read";
    EXPECT_EQ(read->GetData().prototypeName, "stone") << "an empty prototype takes the material's name";
    ASSERT_EQ(read->GetData().inputs.size(), material->GetData().inputs.size());
    EXPECT_EQ(read->GetData().inputs[2].alteredTexturesUID, material->GetData().inputs[2].alteredTexturesUID);
    EXPECT_EQ(read->GetData().inputs.back().enumValues.size(), 2u);
    EXPECT_EQ(read->GetData().hash[15], 15);
    EXPECT_EQ(read->GetTextures().size(), 2u);
    EXPECT_EQ(read->GetPackageInstanceID(), archive->GetInstanceID());

    ProceduralMaterial* old = MakeMaterial({}, "old");
    OldProceduralMaterial stored;
    convertingtest::ConvertIntoObject(stored, *old);
    EXPECT_EQ(old->GetWidth(), 10);
    EXPECT_EQ(old->GetHeight(), 10) << "version 2 has one maximum size for both";

    ProceduralTexture* texture = ProceduralMaterialTextures(*material)[0];
    const std::string textureNames = TypeNames(*texture);
    for (const char* expected : {"PPtr<ProceduralMaterial> m_SubstanceMaterial", "UInt64 m_SubstanceTextureUID",
                                 "TextureParameters m_BakedParameters", "int Format", "int m_LightmapFormat"})
        EXPECT_NE(textureNames.find(expected), std::string::npos) << expected << "\n" << textureNames;
    // Formats 7 and 4 lie above the highest kept value and read back as 0, while 3 and 1 survive.
    // The record is set again on each pass because the read changes the same object.
    for (int format : {7, 4, 3, 1})
    {
        texture->GetOutputRecordForWrite().format = format;
        dynamic_array<uint8_t> stored = WriteObjectBytes(*texture);
        ReadObjectBytes(*texture, stored);
        EXPECT_EQ(texture->GetOutputRecord().format, format > 3 ? 0 : format) << format;
    }
}

TEST_F(ProceduralMaterialTest, TexturesUploadPlaceholderBakedDataOrResults)
{
    ProceduralFixtureOptions baked;
    baked.bakedSize = 8;
    // With behaviour 3 no generation is requested, so the upload states checked after waking come
    // from the wake-up alone.
    baked.loadingBehavior = 3;
    ProceduralMaterial* material = MakeMaterial(baked);
    std::vector<ProceduralTexture*> textures = ProceduralMaterialTextures(*material);
    // The first texture's parameters say width 0: its data is not used.
    textures[0]->GetBakedParameters().width = 0;
    // The second texture's parameters claim more data than it holds.
    ProceduralMaterial* lying = MakeMaterial(baked, "lying");
    ProceduralTexture* lyingTexture = ProceduralMaterialTextures(*lying)[0];
    // The data was made for a width of 8, so a claimed width of 64 asks for more bytes than there
    // are. The texture must report this and fall back to the placeholder instead of reading past
    // the end.
    lyingTexture->GetBakedParameters().width = 64;
    Wake(*material);
    {
        ConsoleCapture console;
        Wake(*lying);
        EXPECT_EQ(console.CountOf("Procedural texture lying_1 has baked data that does not match its parameters"), 1u);
    }

    ASSERT_EQ(UploadsOf(*textures[0]), 1u);
    // This points into the device's vector, and the next recorded upload may move its storage. It
    // is therefore used up before any result is uploaded below.
    const Upload2D* placeholder = nullptr;
    for (const Upload2D& upload : device.uploads)
        if (upload.textureID == textures[0]->GetTextureID())
            placeholder = &upload;
    EXPECT_EQ(placeholder->width, 1);
    EXPECT_EQ(placeholder->format, int(kTexFormatARGB32));
    // In ARGB order these are alpha 255, red 0, green 0 and blue 255: one opaque blue pixel.
    EXPECT_EQ(placeholder->bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(textures[0]->GetOutputRecord().uploadState, int(kUploadPlaceholder));
    EXPECT_EQ(textures[1]->GetOutputRecord().uploadState, int(kUploadBaked));
    EXPECT_EQ(textures[1]->GetDataWidth(), 8);
    EXPECT_TRUE(textures[1]->GetBakedData().empty()) << "baked data is dropped after its upload";
    EXPECT_EQ(lyingTexture->GetOutputRecord().uploadState, int(kUploadPlaceholder));
    EXPECT_EQ(material->GetInFlightCount(), 0) << "behaviour 3 asks for no generation";

    // Generated results: a new size creates the texture (flags 2), the same
    // size, mips and format again updates it in place (flags 0).
    ProceduralTexture* texture = textures[0];
    // The rows run in order on one texture, and the expected flags depend on the row before. Row
    // two asks for 9 levels outright and matches the 9 that row one derived from 0, so it updates
    // in place. Row three changes just the mip count and row four just the size, and either is
    // enough to create the texture anew.
    const struct
    {
        int width, height, mips;
        int uploadedMips;
        uint32_t flags;
    } cases[] = {{256, 128, 0, 9, 2}, {256, 128, 9, 9, 0}, {256, 128, 1, 1, 2}, {64, 64, 1, 1, 2}};
    for (const auto& c : cases)
    {
        OutputResult result = Result(c.width, c.height, c.mips, 0x40);
        texture->UploadResult(result);
        // UploadResult leaves the buffer with the caller, so it is freed here after each upload
        // and the texture must not keep a pointer into it.
        FreeOutputResult(result);
        EXPECT_EQ(device.uploads.back().mips, c.uploadedMips) << c.width << " " << c.mips;
        EXPECT_EQ(device.uploads.back().flags, c.flags) << c.width << " " << c.mips;
        EXPECT_EQ(texture->CountMipmaps(), c.uploadedMips);
        EXPECT_EQ(texture->GetOutputRecord().uploadState, int(kUploadGenerated));
    }

    // A result shorter than its size says is refused, not read.
    OutputResult shortResult = Result(64, 64, 1, 0);
    // One byte less than the 16384 that 64 by 64 RGBA pixels need. The buffer itself keeps its
    // full length and is freed as usual after the refusal.
    shortResult.size -= 1;
    const size_t before = device.uploads.size();
    {
        ConsoleCapture console;
        texture->UploadResult(shortResult);
        EXPECT_EQ(console.CountOf("received a result smaller than its size"), 1u);
    }
    FreeOutputResult(shortResult);
    EXPECT_EQ(device.uploads.size(), before);
}

TEST_F(ProceduralMaterialTest, BakedTextureGoesBackToTheDeviceFromItsFile)
{
    ProceduralFixtureOptions baked;
    baked.bakedSize = 8;
    baked.loadingBehavior = 3;
    ProceduralMaterial* material = MakeMaterial(baked);
    ProceduralTexture* source = ProceduralMaterialTextures(*material)[0];
    SerializedFileWriter writer;
    // The texture is written before it is woken, since waking uploads the baked data and drops it.
    // Written later, the file would hold no pixels to reload.
    ASSERT_TRUE(writer.AddObject(*source, 1));
    const std::string path = env->Folder() + "/baked.assets";
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    PersistentManager& manager = *GetPersistentManager();
    manager.ForgetFileReferences();
    // Local ID 1 is the one given to AddObject above. The lookup brings the object in from the
    // file, wakes included, so it is already uploaded when it is returned.
    auto* texture =
        dynamic_cast<ProceduralTexture*>(LookupObjectByInstanceID(manager.InstanceIDForPathAndLocalID(path, 1)));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetOutputRecord().uploadState, int(kUploadBaked));
    ASSERT_TRUE(texture->GetBakedData().empty());

    // The upload dropped the baked data: the reload reads it again.
    const size_t uploads = UploadsOf(*texture);
    texture->UnloadFromGfxDevice(false);
    texture->UploadToGfxDevice();
    EXPECT_EQ(UploadsOf(*texture), uploads + 1);
    // A width of 8 tells the baked image from the 1 by 1 placeholder. The memory copy was already
    // empty, so the pixels can come from nowhere but the file.
    EXPECT_EQ(device.uploads.back().width, 8);
    EXPECT_EQ(texture->GetOutputRecord().uploadState, int(kUploadBaked));
    EXPECT_TRUE(texture->GetBakedData().empty());

    // One made in code has no file to read: it stays off the device.
    Wake(*material);
    // The data must be gone before the next upload is tried. If the texture still held it, that
    // upload could succeed without a file and the check would prove nothing.
    ASSERT_TRUE(source->GetBakedData().empty());
    source->UnloadFromGfxDevice(false);
    ConsoleCapture console;
    source->UploadToGfxDevice();
    EXPECT_EQ(console.CountOf("Trying to reload asset from disk that is not stored on disk"), 1u);
    EXPECT_EQ(source->GetOutputRecord().uploadState, int(kUploadNothing));
}

TEST_F(ProceduralMaterialTest, GetPixels32NeedsARawOutputOfAReadableMaterial)
{
    ProceduralMaterial* material = MakeMaterial();
    ProceduralTexture* texture = ProceduralMaterialTextures(*material)[0];
    texture->WakeAfterLoad(kAwakeFromLoader);
    // The owner is set by hand because the material is never woken here. The texture needs it both
    // to test the readable flag and to name "wood" in its warnings.
    texture->SetOwner(material);
    Image image(4, 4, kTexFormatRGBA32);
    {
        ConsoleCapture console;
        EXPECT_FALSE(texture->ExtractImage(image));
        const std::string text = console.Text();
        const size_t warning = text.find("The isReadable property of Substance wood should be set to true in order to "
                                         "use GetPixels32 on its texture outputs.");
        ASSERT_NE(warning, std::string::npos) << text;
        // The search starts at the warning's position, so this also checks the order: the reason
        // comes before the general failure.
        EXPECT_NE(text.find("Texture data not accessible.", warning), std::string::npos) << text;
    }
    texture->GetOutputRecordForWrite().format = 0;
    {
        ConsoleCapture console;
        EXPECT_FALSE(texture->ExtractImage(image));
        EXPECT_EQ(console.CountOf("Substance wood should be set to RAW in order to use GetPixels32 on its texture "
                                  "outputs."),
                  1u);
    }
    texture->GetOutputRecordForWrite().format = 1;
    texture->UpdateFormat();
    // The flag has to be set before the upload below, because that is when a readable material's
    // pixels are kept. ExtractImage later reads that kept copy.
    material->SetFlags(kProceduralReadable);
    OutputResult result = Result(4, 4, 1, 0);
    // The 64 bytes of a 4 by 4 image hold 0 to 63, so no two are alike and a swapped channel is
    // seen. The first RGBA pixel is 0, 1, 2, 3, which in ARGB order becomes 3, 0, 1, 2.
    for (size_t i = 0; i < result.size; ++i)
        result.pixels[i] = uint8_t(i);
    texture->UploadResult(result);
    Image argb(4, 4, kTexFormatARGB32);
    ASSERT_TRUE(texture->ExtractImage(argb)) << "kept RGBA32 pixels convert to other formats";
    ASSERT_TRUE(texture->ExtractImage(image));
    EXPECT_EQ(std::memcmp(image.GetImageData(), result.pixels, 64), 0);
    EXPECT_EQ(argb.GetImageData()[0], 3) << "alpha first";
    FreeOutputResult(result);
}

// No system is installed, so the failed flag checked here comes from the wake-up itself and not
// from a failed link or computation.
TEST_F(ProceduralMaterialTest, MissingPackageOrTextureFailsTheMaterial)
{
    ProceduralMaterial* material = MakeMaterial();
    material->SetPackage(nullptr);
    Wake(*material);
    EXPECT_TRUE(material->GetFlags() & kProceduralFailed);
    // 0.25 differs from the starting 0.5, so an input change that got through would be seen.
    const float values[4] = {0.25f, 0, 0, 0};
    material->SetInputByName("grain", values);
    EXPECT_EQ(material->GetData().inputs[2].value.scalar[0], 0.5f) << "a failed material ignores input changes";

    ProceduralFixtureOptions baked;
    baked.loadingBehavior = 3;
    ProceduralMaterial* bakedOnly = MakeMaterial(baked, "baked");
    bakedOnly->SetPackage(nullptr);
    Wake(*bakedOnly);
    EXPECT_FALSE(bakedOnly->GetFlags() & kProceduralFailed) << "behaviour 3 needs no package";

    ProceduralMaterial* lost = MakeMaterial({}, "lost");
    // An instance ID of 0 names no object, which leaves the material with one of its two textures
    // missing.
    lost->GetTextures()[1].SetInstanceID(0);
    Wake(*lost);
    EXPECT_TRUE(lost->GetFlags() & kProceduralFailed);
}

TEST_F(ProceduralMaterialTest, AnimationStepsByItsRate)
{
    InstallProceduralSystem();
    ProceduralMaterial* material = MakeMaterial();
    Wake(*material);
    // Finishes the generation started by waking. Otherwise the first step could not tell an
    // animation rebuild from that earlier request.
    GetProceduralSystem()->WaitForCompletion();
    EXPECT_EQ(material->GetInFlightCount(), 0);
    // The last update time starts at 0. At 0.03 too little time has passed, and 0.05 updates. 0.06
    // is just 0.01 later and does not. 0.01 lies before the last update, and a clock that has gone
    // back updates at once instead of waiting to catch up.
    const struct
    {
        float time;
        bool updates;
    } steps[] = {{0.03f, false}, {0.05f, true}, {0.06f, false}, {0.01f, true}};
    float expected = 0;
    for (const auto& step : steps)
    {
        material->UpdateAnimation(step.time);
        expected = step.updates ? step.time : expected;
        EXPECT_EQ(material->GetLastAnimationTime(), expected) << step.time;
        EXPECT_EQ(material->GetData().inputs[3].value.scalar[0], expected) << "\"$time\" follows " << step.time;
        // An idle material is expected at the first step alone. The loop never waits, so the
        // request made at 0.05 may still be in flight when 0.06 is tried.
        if (step.time == 0.03f)
        {
            EXPECT_EQ(material->GetInFlightCount(), 0) << "no rebuild before the rate";
        }
        else if (step.updates)
        {
            EXPECT_GT(material->GetInFlightCount(), 0) << "an update rebuilds";
        }
    }
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(5.0f);
    EXPECT_EQ(material->GetLastAnimationTime(), expected) << "rate 0 disables animation";
    // Requests from the loop are still open here and must end before TearDown removes the system.
    GetProceduralSystem()->WaitForCompletion();
    EXPECT_EQ(material->GetInFlightCount(), 0);
}

TEST_F(ProceduralMaterialTest, LoadedMaterialGeneratesItsTexturesThroughTheSystem)
{
    // The system must be there before the material wakes, as it is the wake-up that queues the
    // first generation.
    InstallProceduralSystem();
    ProceduralFixtureOptions options;
    options.flags = kProceduralReadable;
    ProceduralMaterial* material = MakeMaterial(options);
    Wake(*material);
    // One request covers both textures, so the count is 1 and not 2.
    EXPECT_EQ(material->GetInFlightCount(), 1);
    EXPECT_TRUE(ProceduralWorkPending()) << "loading waits while the system works";
    GetProceduralSystem()->WaitForCompletion();
    EXPECT_FALSE(ProceduralWorkPending());
    EXPECT_EQ(material->GetInFlightCount(), 0);
    EXPECT_NE(material->GetData().linked, nullptr);
    for (ProceduralTexture* texture : ProceduralMaterialTextures(*material))
    {
        EXPECT_EQ(texture->GetOutputRecord().uploadState, int(kUploadGenerated));
        EXPECT_EQ(texture->GetDataWidth(), 8) << "$outputsize 3 is 8 pixels";
        EXPECT_EQ(texture->GetBakedData().size(), 8u * 8u * 4u) << "a readable material keeps the pixels";
    }

    // The same pixels as the kit computes for the graph directly.
    ProceduralTexture* first = ProceduralMaterialTextures(*material)[0];
    Image pixels(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(first->GetPixels32(pixels));
    // Copied out because the same image object is overwritten by the second read below.
    const std::vector<uint8_t> kept(pixels.GetImageData(), pixels.GetImageData() + 256);

    // A changed input regenerates; a destroyed material between request and
    // upload gets nothing and leaves the system idle.
    const float grain[4] = {0.9f, 0, 0, 0};
    material->SetInputByName("grain", grain);
    material->RebuildTextures();
    GetProceduralSystem()->WaitForCompletion();
    ASSERT_TRUE(first->GetPixels32(pixels));
    EXPECT_NE(std::vector<uint8_t>(pixels.GetImageData(), pixels.GetImageData() + 256), kept);

    material->SetInputByName("grain", grain);
    const float other[4] = {0.1f, 0, 0, 0};
    // Moves grain from 0.9 to 0.1, so the rebuild has real work to throw away. With the value
    // unchanged there might be no result at all, and the upload check would pass for the wrong
    // reason.
    material->SetInputByName("grain", other);
    const size_t uploadsBefore = device.uploads.size();
    material->RebuildTextures();
    // The material pointer must not be used from here on. The remaining checks ask just the device
    // and the system.
    DestroyObjectByID(material->GetInstanceID());
    GetProceduralSystem()->WaitForCompletion();
    EXPECT_EQ(device.uploads.size(), uploadsBefore);
    // A result without a material must still be counted off, or waits on the system would go on
    // seeing pending work.
    EXPECT_EQ(GetProceduralSystem()->GetPendingUploads(), 0);
    EXPECT_FALSE(GetProceduralSystem()->IsProcessing());
}

TEST_F(ProceduralMaterialTest, ClonesMakeTheirOwnTexturesAndShareLinkedData)
{
    InstallProceduralSystem();
    ProceduralMaterial* material = MakeMaterial();
    Wake(*material);
    GetProceduralSystem()->WaitForCompletion();
    const std::vector<ProceduralTexture*> sources = ProceduralMaterialTextures(*material);

    ProceduralMaterial* first = material->Clone();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetFlags() & kProceduralClone);
    EXPECT_EQ(first->GetData().prototypeName, "wood");
    first->RebuildTextures();
    GetProceduralSystem()->WaitForCompletion();
    // The clone's textures are fetched after the wait, when they have been made and filled. They
    // must be new objects owned by the clone, each remembering the device texture of its source.
    const std::vector<ProceduralTexture*> cloned = ProceduralMaterialTextures(*first);
    ASSERT_EQ(cloned.size(), 2u);
    for (size_t i = 0; i < cloned.size(); ++i)
    {
        ASSERT_NE(cloned[i], nullptr);
        EXPECT_NE(cloned[i], sources[i]);
        EXPECT_EQ(cloned[i]->GetOwner(), first);
        EXPECT_EQ(cloned[i]->GetSourceTextureID(), sources[i]->GetTextureID());
        EXPECT_EQ(cloned[i]->GetOutputRecord().uploadState, int(kUploadGenerated));
        EXPECT_FALSE(cloned[i]->GetOutputRecord().stateFlags & kOutputCloneWaiting);
        EXPECT_STREQ(cloned[i]->GetName(), sources[i]->GetName());
    }
    EXPECT_EQ(first->GetInFlightCount(), 0);
    EXPECT_TRUE(archive->GetPackageData()->HasLinkedData("wood")) << "a clone linked alone keeps its data";

    // The journal already holds the links made for the original and the first clone, so the second
    // clone is measured against this count and not against zero.
    const size_t links = ProceduralKit::JournalCount("LinkerLink");
    ProceduralMaterial* second = material->Clone();
    second->RebuildTextures();
    GetProceduralSystem()->WaitForCompletion();
    EXPECT_EQ(ProceduralKit::JournalCount("LinkerLink"), links) << "a second clone reuses the package's linked data";
    EXPECT_EQ(ProceduralMaterialTextures(*second)[0]->GetOutputRecord().uploadState, int(kUploadGenerated));
}

TEST_F(ProceduralMaterialTest, AnInstantiatedCopyIsAProceduralClone)
{
    InstallProceduralSystem();
    ProceduralMaterial* material = MakeMaterial();
    Wake(*material);
    GetProceduralSystem()->WaitForCompletion();
    Material* copy = Material::GetInstantiatedMaterial(material, *archive, true);
    ASSERT_NE(copy, nullptr);
    // The class is checked first because the static_cast below does no check of its own, and
    // GetInstantiatedMaterial returns the base type.
    ASSERT_EQ(copy->GetClassID(), ProceduralMaterial::kClassID);
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(copy);
    EXPECT_TRUE(clone->GetFlags() & kProceduralClone);
    EXPECT_STREQ(clone->GetName(), (std::string(material->GetName()) + " (Instance)").c_str());
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, *archive, true), copy) << "its owner's copy is itself";
}

TEST_F(ProceduralMaterialTest, TextureReloadRegeneratesMaterials)
{
    InstallProceduralSystem();
    ProceduralMaterial* material = MakeMaterial();
    Wake(*material);
    GetProceduralSystem()->WaitForCompletion();
    ProceduralTexture* texture = ProceduralMaterialTextures(*material)[0];
    const size_t before = UploadsOf(*texture);
    // No wait follows this call, so the checks below hold just because the reload itself finishes
    // the work. The count rises by exactly one, which rules out a placeholder upload in between.
    Texture::ReloadAll();
    EXPECT_TRUE(material->GetFlags() & kProceduralReloaded);
    EXPECT_EQ(UploadsOf(*texture), before + 1) << "regenerated by the reload, which waits for it";
    EXPECT_EQ(texture->GetOutputRecord().uploadState, int(kUploadGenerated));
    EXPECT_FALSE(GetProceduralSystem()->IsProcessing());
}

// The first half calls the hooks with no system, where they must return at once and leave the
// placeholder alone. The second half installs one late and shows that a material woken without it
// can still be generated.
TEST_F(ProceduralMaterialTest, LoadingWaitsDoNothingWithoutASystem)
{
    ProceduralMaterial* material = MakeMaterial();
    Wake(*material);
    EXPECT_FALSE(ProceduralWorkPending());
    WaitForResourcesLoadWork();
    GetProceduralLoadingHooks().countLoad();
    GetProceduralLoadingHooks().finish();
    EXPECT_EQ(ProceduralMaterialTextures(*material)[0]->GetOutputRecord().uploadState, int(kUploadPlaceholder));

    InstallProceduralSystem();
    // Counting a load raises the system's number of running loads, which without a system had
    // nowhere to go.
    GetProceduralLoadingHooks().countLoad();
    EXPECT_EQ(GetProceduralSystem()->GetRunningLoads(), 1);
    material->RebuildTextures();
    EXPECT_TRUE(ProceduralWorkPending());
    WaitForResourcesLoadWork();
    EXPECT_FALSE(ProceduralWorkPending()) << "the resources load returns after the pending work";
    EXPECT_EQ(ProceduralMaterialTextures(*material)[0]->GetOutputRecord().uploadState, int(kUploadGenerated));
}
