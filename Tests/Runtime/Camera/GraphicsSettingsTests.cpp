/*
 * Checks how the graphics settings take in stored data that lacks a newer field, and how they warm
 * up their preloaded shader variants. The first test writes a struct with the older layout and
 * reads it into the live settings object through the converting read. The second fills the preload
 * list by hand. Both use the manager object that the fixture creates anew for each test.
 */
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stored data from before the deferred reflections setting.
struct SettingsWithoutReflections
{
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;

    // The stored type name has to be that of the real class, so that the data is read as an older
    // form of it and not as another type.
    static const char* GetTypeString() { return "GraphicsSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Deferred);
        TRANSFER(m_LegacyDeferred);
        TRANSFER(m_AlwaysIncludedShaders);
        transfer.Align();
        TRANSFER(m_PreloadedShaders);
        transfer.Align();
    }
};

class GraphicsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel(
            {ClassOf<TextAsset>(), ClassOf<Shader>(), ClassOf<ShaderVariantCollection>(), ClassOf<GraphicsSettings>()});
        settings = static_cast<GraphicsSettings*>(CreateGameManager(kClassIDGraphicsSettings));
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override { TearDownObjectModel(); }

    GraphicsSettings* settings = nullptr;
};
} // namespace

TEST_F(GraphicsSettingsTest, DataWithoutDeferredReflectionsLoadsModeOne)
{
    SettingsWithoutReflections old;
    old.m_Deferred.m_Mode = 2;
    old.m_LegacyDeferred.m_Mode = 0;
    // A value that is neither stored nor a default, so that the 1 below can come only from Reset.
    settings->GetDeferredReflections().m_Mode = 7;
    settings->Reset();
    EXPECT_EQ(settings->GetDeferredReflections().m_Mode, 1);
    // The old data has no entry for the reflections, so the read leaves the 1 from Reset in place
    // while the other two modes are overwritten.
    convertingtest::ConvertIntoObject(old, *settings);
    EXPECT_EQ(settings->GetDeferred().m_Mode, 2);
    EXPECT_EQ(settings->GetLegacyDeferred().m_Mode, 0);
    EXPECT_EQ(settings->GetDeferredReflections().m_Mode, 1);
    EXPECT_EQ(settings->GetDeferredReflections().m_Shader.GetInstanceID(), 0);
}

TEST_F(GraphicsSettingsTest, PreloadedCollectionsWarmUpAndMissingOnesAreSkipped)
{
    ShaderVariantCollection* collection = static_cast<ShaderVariantCollection*>(
        Produce(kClassIDShaderVariantCollection, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // An id that no object here has, placed first: the warm-up must pass over it and still reach
    // the real collection behind it.
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>::FromInstanceID(123456));
    settings->GetPreloadedShaders().push_back(PPtr<ShaderVariantCollection>(collection));
    settings->WarmUpPreloadedShaders();
    EXPECT_TRUE(collection->IsWarmedUp());
}
