// A 2D texture loaded from a data file as scenes load: read on the preload
// thread, uploaded by the player's texture-upload step on the main thread.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Player/LoadOperation.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Gives each test a file system, a null device, the 2D texture classes and a temporary folder. The
// folder is a member, so it exists before SetUp and outlasts TearDown, when the file system has
// already been destroyed.
class TextureLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        // These limits are set here so that loading does not depend on what an earlier test left
        // in the global capabilities.
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        CreateFileSystem();
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
        RegisterTexturesModule();
    }
    void TearDown() override
    {
        // The player's texture hooks and its upload step are global and would outlive the fixture,
        // so they are cleared first, while the objects and the device still exist.
        SetPlayerTextures(nullptr, nullptr);
        GetPlayerSteps().Empty(PlayerStep::kTextureUploads);
        GetPersistentManager()->ForgetFileReferences();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        DestroyFileSystem();
        GetGraphicsCaps() = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
    GfxDeviceNull device;
    TemporaryDataRoot folder;
};

// Thread entry point. The argument must be a LoadOperation pointer, since the cast is unchecked,
// and the operation must live until the thread has ended.
void* LoadOnPreloadThread(void* operation)
{
    static_cast<LoadOperation*>(operation)->LoadOnPreloadThread();
    return nullptr;
}

TEST_F(TextureLoadingTest, ATextureReadOnThePreloadThreadIsOnTheDeviceAfterTheUploadStep)
{
    // The file: one 8 x 8 texture with mip maps, written and forgotten.
    const std::string path = folder.Folder() + "/textures.assets";
    {
        // The inner block makes sure the source object is destroyed before loading starts, so what
        // is found later under the instance ID was read from the file.
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipMaps));
        texture->SetName("Stripes");
        std::memset(texture->GetSharedTextureData()->GetData(), 0x5A, texture->GetSharedTextureData()->GetDataSize());
        SerializedFileWriter writer;
        // The local ID 1 given here is the one the instance ID is later looked up with; the two
        // must agree.
        ASSERT_TRUE(writer.AddObject(*texture, 1));
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        GetPersistentManager()->ForgetFileReferences();
        DestroyObjectHighLevel(texture);
    }
    // Creating, filling and writing the texture put nothing on the device, so any later count
    // comes from the load.
    ASSERT_EQ(device.GetUploadedTextureCount(), 0);
    const int instanceID = GetPersistentManager()->InstanceIDForPathAndLocalID(path, 1);

    LoadOperation operation;
    operation.GetInstanceIDs().push_back(instanceID);
    Thread preload;
    preload.Run(&LoadOnPreloadThread, &operation);
    // Joining here keeps the operation on the stack valid for the thread and makes the zero count
    // below certain: reading has finished, yet nothing has been uploaded.
    preload.WaitForExit(false);
    EXPECT_EQ(device.GetUploadedTextureCount(), 0) << "the preload thread only queues the upload";

    // Runs the step by hand on this thread, in place of the player loop. It comes before
    // integration, so the pixels are on the device by the time the object is woken.
    CallPlayerStep(PlayerStep::kTextureUploads);
    EXPECT_EQ(device.GetUploadedTextureCount(), 1);
    // The load has to finish within this one call, because the test does not loop; the object is
    // looked up after FinishOnMainThread.
    ASSERT_TRUE(operation.IntegrateWithinBudget(1000));
    operation.FinishOnMainThread();
    auto* loaded = dynamic_cast<Texture2D*>(FindLiveObject(instanceID));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), std::string("Stripes"));
    // 8, 4, 2 and 1 texels a side give four levels, so the mip maps survived the trip through the
    // file.
    EXPECT_EQ(loaded->CountMipmaps(), 4);
    EXPECT_TRUE(loaded->IsUploaded());
    EXPECT_TRUE(device.IsTextureUploaded(loaded->GetTextureID()));
    EXPECT_EQ(device.GetUploadedTextureCount(), 1) << "waking the loaded texture does not upload it again";

    // The next step has nothing left to upload; a destroyed texture leaves
    // the device.
    CallPlayerStep(PlayerStep::kTextureUploads);
    EXPECT_EQ(device.GetUploadedTextureCount(), 1);
    // The ID is copied first because the texture cannot be asked for it once destroyed.
    const int textureID = loaded->GetTextureID();
    DestroyObjectHighLevel(loaded);
    EXPECT_FALSE(device.IsTextureUploaded(textureID));
    EXPECT_EQ(device.GetUploadedTextureCount(), 0);
}

TEST_F(TextureLoadingTest, AnUnreadableTextureGoesBackToTheDeviceFromItsFileWithItsSettings)
{
    const std::string path = folder.Folder() + "/unreadable.assets";
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
        // Set before writing, so the flag is stored in the file and applies to the loaded copy.
        texture->SetIsReadable(false);
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.AddObject(*texture, 1));
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));
        GetPersistentManager()->ForgetFileReferences();
        DestroyObjectHighLevel(texture);
    }
    // This lookup loads the object directly on the calling thread. No preload thread or upload
    // step runs here, yet the texture is expected on the device when the call returns.
    auto* loaded = dynamic_cast<Texture2D*>(
        LookupObjectByInstanceID(GetPersistentManager()->InstanceIDForPathAndLocalID(path, 1)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsUploaded());
    ASSERT_EQ(loaded->GetSharedTextureData(), nullptr) << "an unreadable texture keeps no pixels";

    // From here neither the device nor the object holds the pixels, which leaves the file as their
    // source. It must therefore still be in place for the upload below.
    loaded->UnloadFromGfxDevice(false);
    EXPECT_FALSE(device.IsTextureUploaded(loaded->GetTextureID()));
    // Changed after the load and before the upload, so that reading the file again could expose an
    // overwrite of the live settings by the stored ones.
    loaded->GetSettingsForWrite().m_WrapMode = 1;
    loaded->UploadToGfxDevice();
    EXPECT_TRUE(loaded->IsUploaded());
    EXPECT_TRUE(device.IsTextureUploaded(loaded->GetTextureID()));
    EXPECT_EQ(loaded->GetSettings().m_WrapMode, 1) << "the settings changed since the load stay";
    // Pixels fetched for the upload are not kept afterwards, so the texture is as unreadable as it
    // was after the first load.
    EXPECT_EQ(loaded->GetSharedTextureData(), nullptr);
    DestroyObjectHighLevel(loaded);
}
} // namespace
