#include "Runtime/Camera/Light.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class LightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<Light>()});
        light = static_cast<Light*>(Produce(kClassIDLight, 0, kMemBaseObject, kCreateObjectInsertLocked));
        ASSERT_NE(light, nullptr);
    }
    void TearDown() override { TearDownObjectModel(); }

    Light* light = nullptr;
};

TEST_F(LightTest, IntensityIsClampedAndTheFinalColourFollows)
{
    EXPECT_TRUE(light->IsDerivedFromClass(kClassIDBehaviour));
    EXPECT_STREQ(Object::ClassIDToString(kClassIDLight), "Light");
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    struct Case
    {
        float value;
        float stored;
    };
    const Case cases[] = {{9.0f, 8.0f}, {8.0f, 8.0f},     {-1.0f, 0.0f},    {std::nanf(""), 0.0f},
                          {2.0f, 2.0f}, {INFINITY, 8.0f}, {-INFINITY, 0.0f}};
    for (const Case& c : cases)
    {
        light->ClearChanged();
        light->SetIntensity(c.value);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.value;
        EXPECT_TRUE(light->IsChanged()) << c.value;
        const ColorRGBAf& finalColor = light->GetFinalColor();
        EXPECT_EQ(finalColor.r, 0.5f * c.stored) << c.value;
        EXPECT_EQ(finalColor.b, 1.0f * c.stored) << c.value;
        EXPECT_EQ(finalColor.a, 0.75f) << c.value;
    }

    light->ClearChanged();
    light->SetBounceIntensity(-3.0f); // stored as it is, nothing marked
    EXPECT_EQ(light->GetBounceIntensity(), -3.0f);
    EXPECT_FALSE(light->IsChanged());
    light->SetColor(ColorRGBAf(0, 0, 0, 1));
    EXPECT_TRUE(light->IsChanged());
}
} // namespace
