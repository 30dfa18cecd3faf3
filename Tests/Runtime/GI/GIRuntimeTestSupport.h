/*
 * Runs a GI runtime manager on a scene that the tests build by hand. AddAtlas and AddSystem fill
 * the scene mapping held by the settings object, Load points the manager at the folder with the
 * system files, and Frame runs one update. The outcome is then read from the atlas textures, from
 * the device's upload counts or from the kit's worker. One small number n names a system or an
 * atlas throughout, as the hashes are all derived from it.
 */
#pragma once
// A scene for the GI runtime manager: the object model with textures and
// light probes, a recording null device, the lightmap settings as the
// level manager, GI files written to a temporary folder, and a manager of
// four processors installed as the module's. Frames run the manager's
// update; the kit's worker has finished with a frame when it returns.
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GI/GITestSupport.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

// Counts uploads by texture ID and reports 0 for each; the pixels are ignored, so texel checks
// have to read the texture's own data.
class GIUploadDevice : public GfxDeviceNull
{
public:
    int UploadTexture2D(int textureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override
    {
        ++uploads[textureID];
        return 0;
    }
    int UploadTextureCube(int textureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override
    {
        ++uploads[textureID];
        return 0;
    }
    std::map<int, int> uploads;
};

class GIRuntimeTest : public GIFilesTest
{
protected:
    void SetUp() override
    {
        // The base set-up notes the kit's block count, so it has to run before the manager is
        // made.
        GIFilesTest::SetUp();
        SetGfxDevice(&m_Device);
        std::vector<ExtraClass> classes = {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                                           ClassOf<Texture2D>(), ClassOf<Cubemap>(), ClassOf<LightProbes>()};
        // A virtual call works here because SetUp runs after construction; from a constructor the
        // derived list would be missed.
        for (const ExtraClass& extra : MoreClasses())
            classes.push_back(extra);
        BringUpObjectModel(classes);
        m_Settings = static_cast<LightmapSettings*>(CreateGameManager(kClassIDLightmapSettings));
        ASSERT_NE(m_Settings, nullptr);
        SetGameManager(kLightmapSettings, m_Settings);
        m_Manager = ORVEX_NEW(kMemGI, GIRuntimeManager, 4);
        SetGIRuntimeManagerForTests(m_Manager);
    }
    // Classes a fixture needs besides these.
    virtual std::vector<ExtraClass> MoreClasses() const { return {}; }

    void TearDown() override
    {
        GIKit::ForceBusyStatus(false);
        SetGIRuntimeManagerForTests(nullptr);
        // Counted only after the manager is uninstalled, as its blocks would otherwise still be
        // there.
        EXPECT_EQ(KitBlocksLeft(), 0) << "the manager leaves nothing of the kit behind";
        SetGameManager(kLightmapSettings, nullptr);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GIFilesTest::TearDown();
    }

    // The fill byte keeps the three kinds of key apart for the same n: Input(1) is 01 41 42 up to
    // 4F, Radiosity(1) is 01 81 82 up to 8F.
    static Hash128 Input(std::uint8_t n) { return GIKey(n, 0x40); }
    static Hash128 Radiosity(std::uint8_t n) { return GIKey(n, 0x80); }
    static Hash128 AtlasKey(std::uint8_t n) { return GIKey(n, 0xC0); }

    // A system of the mapping in atlas atlasIndex; with files, its data of
    // width x height texels is written too.
    void AddSystem(std::uint8_t n, int atlasIndex, int x, int y, int width, int height, bool files = true)
    {
        EnlightenSystemInformation system;
        system.atlasIndex = atlasIndex;
        system.atlasOffsetX = x;
        system.atlasOffsetY = y;
        system.inputSystemHash = Input(n);
        system.radiositySystemHash = Radiosity(n);
        // Systems are appended, so the order of the AddSystem calls decides their indices in the
        // mapping.
        Mapping().m_Systems.push_back(system);
        if (files)
        {
            // A failed write ends only this helper, and the system is already in the mapping by
            // then.
            ASSERT_TRUE(GIFileWriter::WriteSystemFiles(Dir(), Radiosity(n), width, height));
        }
    }
    void AddAtlas(std::uint8_t n, int size, int firstSystem)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = size;
        atlas.atlasHash = AtlasKey(n);
        atlas.firstSystemId = firstSystem;
        Mapping().m_SystemAtlases.push_back(atlas);
    }
    EnlightenSceneMapping& Mapping() { return m_Settings->GetSceneMapping(); }

    void Load() { m_Manager->LoadGI(Dir().c_str()); }
    void Frame() { m_Manager->Update(); }
    // The kit's worker tables, once it has run every command.
    int KitSystemCount()
    {
        GIUpdateManager* updates = m_Manager->GetUpdateManager();
        // -1 tells a missing update manager from a worker that holds no systems.
        if (updates == nullptr)
            return -1;
        updates->FlushCommands();
        return updates->GetWorker().GetSystemCount();
    }

    GIKit::BaseSystem* KitSystem(std::uint8_t n)
    {
        GIUpdateManager* updates = m_Manager->GetUpdateManager();
        if (updates == nullptr)
            return nullptr;
        updates->FlushCommands();
        // The worker knows a system by its input hash, whereas AtlasTexture looks it up by its
        // radiosity hash.
        return updates->GetWorker().FindSystem(GIHashToGuid(Input(n)));
    }
    Texture2D* AtlasTexture(std::uint8_t n, int slot) { return GetSystemAtlasTexture(*m_Manager, Radiosity(n), slot); }
    GIAtlasRecord* Record(std::uint8_t n) { return m_Manager->FindAtlasRecord(AtlasKey(n)); }
    static std::uint32_t Texel(Texture2D* texture, int x, int y)
    {
        const SharedTextureData* data = texture->GetSharedTextureData();
        std::uint32_t texel = 0;
        // Assumes four bytes a texel in rows without padding: at width 8, texel (3, 2) starts at
        // byte (2 * 8 + 3) * 4 = 76. The coordinates are not checked.
        std::memcpy(&texel, data->GetData() + (std::size_t(y) * std::size_t(data->GetWidth()) + std::size_t(x)) * 4, 4);
        return texel;
    }
    // -1 means there is no texture, 0 that it was never uploaded.
    int Uploads(Texture2D* texture) { return texture != nullptr ? m_Device.uploads[texture->GetTextureID()] : -1; }

    GIUploadDevice m_Device;
    LightmapSettings* m_Settings = nullptr;
    GIRuntimeManager* m_Manager = nullptr;
};
