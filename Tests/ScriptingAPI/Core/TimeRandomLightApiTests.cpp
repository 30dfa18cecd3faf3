/*
 * Checks the script-facing Time, Random and Light wrappers against the runtime's class metadata,
 * then follows two calls down to the engine boundary. Local functions are registered under the
 * internal call names, so the wrappers run for real while the engine side is played by this test.
 */
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace
{
// The start value of -1 differs from the zero the test expects later, so the zero checks pass only
// if AnswerColor ran and stored what it was given.
OrvexEngine::Color s_Incoming(-1, -1, -1, -1);

// Records what the wrapper hands over and answers a fixed colour.
void AnswerColor(OrvexEngine::Light*, OrvexEngine::Color& value)
{
    s_Incoming = value;
    value = OrvexEngine::Color(0.25f, 0.5f, 0.75f, 1.0f);
}

int32_t s_RangeIntCalls = 0;
int32_t CountRangeInt(int32_t min, int32_t max)
{
    ++s_RangeIntCalls;
    // Min and max weigh differently so the order shows: 3 and 7 give 307, swapped they would give
    // 703.
    return min * 100 + max;
}
} // namespace

TEST(TimeRandomLightApi, ClassesAndTheirEngineCalls)
{
    using namespace OrvexEngine;
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Light>()), zelkor::ClassOf<Behaviour>());
    for (ZelkorClass* klass : {zelkor::ClassOf<Time>(), zelkor::ClassOf<Random>(), zelkor::ClassOf<Light>()})
        EXPECT_STREQ(zelkor_class_get_namespace(klass), "OrvexEngine");
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<Time>(), "get_realtimeSinceStartup", 0, 0), nullptr);
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<Random>(), "Range", 2, 0), nullptr);
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<Light>(), "set_intensity", 1, 0), nullptr);

    // The colour getter passes a zero-filled colour and returns what the
    // engine wrote into it.
    zelkor_add_internal_call("OrvexEngine.Light::INTERNAL_get_color", reinterpret_cast<const void*>(&AnswerColor));
    // The calls must be registered before they are made, as the getter ends in AnswerColor.
    auto* light = reinterpret_cast<Light*>(zelkor_object_new(zelkor::ClassOf<Light>()));
    const Color color = light->get_color();
    EXPECT_EQ(s_Incoming.r, 0.0f);
    EXPECT_EQ(s_Incoming.a, 0.0f);
    EXPECT_EQ(color.g, 0.5f);
    EXPECT_EQ(color.a, 1.0f);

    // The integer range goes to its own internal call.
    zelkor_add_internal_call("OrvexEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&CountRangeInt));
    EXPECT_EQ(Random::Range(3, 7), 307);
    EXPECT_EQ(s_RangeIntCalls, 1);
}
