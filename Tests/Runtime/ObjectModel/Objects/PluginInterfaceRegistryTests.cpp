/*
 * Takes the plugin interface registry through its whole life in one child process: lookups before
 * creation, registration through the access table, the engine's own graphics interface, and
 * destruction. The steps depend on their order, since the access table's functions are set only
 * between creation and destruction.
 */
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/PluginInterfaceRegistry.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
void DeviceEvent() {}
} // namespace

TEST(PluginInterfaceRegistry, FirstRegistrationWinsAndLowWordsOrderEqualHighWords)
{
    RunInChildProcess(
        []
        {
            const PluginInterfaceGUID a{5, 1}, b{5, 2};
            EXPECT_EQ(GetInterface(a), nullptr);
            CreatePluginInterfaceRegistry(nullptr);
            PluginInterfaceRegistryAccess* access = GetPluginInterfaceRegistryAccess();
            ASSERT_NE(access->GetInterface, nullptr);
            EXPECT_EQ(access->GetInterface(a), nullptr);

            int first = 1, second = 2, other = 3;
            access->RegisterInterface(a, &first);
            // The second pointer for the same GUID is ignored, so a plugin that already fetched
            // the first one keeps agreeing with later lookups.
            access->RegisterInterface(a, &second);
            access->RegisterInterface(b, &other);
            EXPECT_EQ(access->GetInterface(a), &first);
            EXPECT_EQ(access->GetInterface(b), &other);
            // The first word decides, and the second only breaks ties: {4, 9} sorts before {5, 1}
            // although 9 is larger than 1.
            EXPECT_TRUE(a < b);
            EXPECT_FALSE(b < a);
            EXPECT_TRUE((PluginInterfaceGUID{4, 9} < a));

            RegisterEngineInterface(nullptr);
            auto* engine = static_cast<EngineGraphicsInterface*>(GetInterface(kEngineGraphicsInterfaceGUID));
            ASSERT_NE(engine, nullptr);
            EXPECT_EQ(engine->GetRenderer(), 4);
            auto& list = EngineCallbackLists::Get().gfxDeviceCreation;
            // Comparing with the count beforehand keeps the check independent of callbacks that
            // are already in the list.
            const uint32_t before = list.GetCount();
            engine->RegisterDeviceEventCallback(&DeviceEvent);
            EXPECT_EQ(list.GetCount(), before + 1);
            engine->UnregisterDeviceEventCallback(&DeviceEvent);
            EXPECT_EQ(list.GetCount(), before);

            DestroyPluginInterfaceRegistry(nullptr);
            EXPECT_EQ(GetInterface(a), nullptr);
            EXPECT_EQ(GetPluginInterfaceRegistryAccess()->GetInterface, nullptr);
            EXPECT_EQ(GetAuthorizationDialogState()->kind, 3);
        });
}
