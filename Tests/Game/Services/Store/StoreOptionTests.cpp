// The store option: kept by the store service whether or not an instance
// lives, and handed to the live one (through to the platform binding's
// logging switch).
#include "Tests/Game/Services/Store/StoreTestSupport.h"

namespace
{

using Dravik::StoreKitManager;
using Dravik::StoreManager;

class StoreOptionTest : public storetest::StoreTest
{
};

TEST_F(StoreOptionTest, TheStoreOptionIsKeptWithoutAnInstanceAndHandedToTheLiveOne)
{
    StoreManager::SetOption(true);
    EXPECT_TRUE(StoreManager::option);
    EXPECT_EQ(StoreManager::instance.Get(), nullptr) << "the option made an instance";
    EXPECT_FALSE(StoreKitManager::loggingEnabled);

    ASSERT_NE(StoreManager::GetInstance(), nullptr);
    StoreManager::SetOption(true);
    EXPECT_TRUE(StoreKitManager::loggingEnabled);
    StoreManager::SetOption(false);
    EXPECT_FALSE(StoreManager::option);
    EXPECT_FALSE(StoreKitManager::loggingEnabled);
}

} // namespace
