// The shared resource provider and the cloud operation status record.
#include "Game/Services/Cloud/CloudOperationStatus.h"
#include "Game/Services/Platform/SharedResourceProvider.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

namespace
{

using Dravik::CloudOperationStatus;
using Dravik::SharedResourceProvider;

// Resets before and after each test, because the provider is held in statics that would otherwise
// carry over into the next one.
class SharedResourceProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        SharedResourceProvider::ResetForTests();
    }
    void TearDown() override { SharedResourceProvider::ResetForTests(); }
};

TEST_F(SharedResourceProviderTest, CreateMakesTheProviderOnceAndANewObjectEachCall)
{
    System::Object* first = SharedResourceProvider::Create(0);
    ASSERT_NE(first, nullptr);
    SharedResourceProvider* provider = SharedResourceProvider::instance.Get();
    ASSERT_NE(provider, nullptr);
    System::Object* second = SharedResourceProvider::Create(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(SharedResourceProvider::instance.Get(), provider);
    // Both calls were counted by the same provider, which shows that the second did not replace
    // it.
    EXPECT_EQ(provider->created, 2);
}

TEST_F(SharedResourceProviderTest, ADestroyedProviderIsReplacedAtTheNextCall)
{
    ASSERT_NE(SharedResourceProvider::Create(0), nullptr);
    Dravik::DestroyServiceObject(SharedResourceProvider::instanceObject.Get());
    // Nothing assigned null here: the reference reads as empty because the object behind it is
    // gone.
    EXPECT_FALSE(SharedResourceProvider::instance);
    ASSERT_NE(SharedResourceProvider::Create(0), nullptr);
    // The count lives in the provider, so the replacement starts at 0 and reads 1 after one call,
    // not 2.
    EXPECT_EQ(SharedResourceProvider::instance->created, 1);
}

TEST_F(SharedResourceProviderTest, ACloudOperationStatusStartsEmptyAndTakesTheAnswer)
{
    auto* status = zelkor::New<CloudOperationStatus>();
    EXPECT_FALSE(status->isPending);
    EXPECT_FALSE(status->succeeded);
    EXPECT_EQ(status->statusText->ToUtf8(), "");
    // Set by hand to stand for a running operation; Complete has to clear it.
    status->isPending = true;
    status->Complete(true, ZSTR("stored"));
    EXPECT_FALSE(status->isPending);
    EXPECT_TRUE(status->succeeded);
    EXPECT_EQ(status->statusText->ToUtf8(), "stored");
    // A null text is stored as an empty string, so readers can use statusText without a null
    // check.
    status->Complete(false, nullptr);
    EXPECT_FALSE(status->succeeded);
    EXPECT_EQ(status->statusText->ToUtf8(), "");
}

} // namespace
