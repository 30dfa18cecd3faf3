/*
 * Drives a script-side light through its setters and getters and checks the engine light behind
 * it. The fixture attaches one engine light to a game object and fetches the script object bound
 * to it, so both pointers stand for the same light. Values written on one side are read on the
 * other, and destroying the game object then shows what the surviving script object does.
 */
#include "BridgeTestSupport.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Light.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using objecttest::AddComponent;
using objecttest::NewGameObject;

// The bridge test with the light class registered before the bridge builds
// its class table, so class 108 maps to OrvexEngine.Light.
class LightBindingTest : public bridgetest::BridgeTest
{
protected:
    void AddClasses(std::vector<ExtraClass>& classes) override { classes.push_back(ClassOf<Light>()); }
    void SetUp() override
    {
        BridgeTest::SetUp();
        light = AddComponent<Light>(*NewGameObject("Lamp"));
        ASSERT_NE(light, nullptr);
        script = static_cast<OrvexEngine::Light*>(ToZelkor(GetOrCreateScriptObjectOf(light)));
        ASSERT_NE(script, nullptr);
    }

    Light* light = nullptr;
    OrvexEngine::Light* script = nullptr;
};

TEST_F(LightBindingTest, ScriptsSetColourAndIntensities)
{
    EXPECT_EQ(script->GetClass(), zelkor::ClassOf<OrvexEngine::Light>());

    // Cleared first, so the check below passes only if the setter itself marks the light changed.
    light->ClearChanged();
    script->set_color(OrvexEngine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(light->IsChanged());
    const ColorRGBAf stored = light->GetColor();
    EXPECT_EQ(stored.r, 0.1f);
    EXPECT_EQ(stored.g, 0.2f);
    EXPECT_EQ(stored.b, 0.3f);
    EXPECT_EQ(stored.a, 0.4f);
    light->SetColor(ColorRGBAf(0.9f, 0.8f, 0.7f, 0.6f));
    const OrvexEngine::Color read = script->get_color();
    EXPECT_EQ(read.r, 0.9f);
    EXPECT_EQ(read.a, 0.6f);

    struct Case
    {
        float value;
        float stored;
    };
    // Intensity is held to 0 through 8: 9 is stored as 8, -1 and NaN as 0, and 4.5 passes
    // unchanged.
    for (const Case& c : {Case{9.0f, 8.0f}, Case{-1.0f, 0.0f}, Case{std::nanf(""), 0.0f}, Case{4.5f, 4.5f}})
    {
        light->ClearChanged();
        script->set_intensity(c.value);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.value;
        EXPECT_TRUE(light->IsChanged()) << c.value;
    }
    // Bounce intensity is not cut at 8; 12 is stored as 12.
    script->set_bounceIntensity(12.0f);
    EXPECT_EQ(light->GetBounceIntensity(), 12.0f);
}

TEST_F(LightBindingTest, AnUnboundOrDestroyedLightRaises)
{
    auto* unbound = static_cast<OrvexEngine::Light*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::Light>()));
    EXPECT_THROW(unbound->set_intensity(1.0f), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(unbound->get_color(), zelkor::Thrown<System::NullReferenceException>);

    // The light goes with its game object, while the script object stays usable as a pointer and
    // must raise.
    DestroyObjectHighLevel(light->GetGameObjectPtr());
    EXPECT_THROW(script->set_color(OrvexEngine::Color(1, 1, 1, 1)), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(script->set_bounceIntensity(1.0f), zelkor::Thrown<System::NullReferenceException>);
}
} // namespace
