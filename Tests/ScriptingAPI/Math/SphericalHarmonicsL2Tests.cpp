/*
 * Checks the script-side spherical harmonics value, 3 colour channels of 9 coefficients, against
 * both its own rules and the engine's type of the same name. The leading :: selects the engine's
 * type; the unqualified name is the script one. Counting fills a value with distinct numbers for
 * index, equality and arithmetic checks. Lights add to the value they are called on, so the
 * comparisons start from a cleared or new one. Comparison is exact throughout, without a
 * tolerance, so the inputs are chosen to give exact results.
 */
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "ScriptingAPI/Math/SphericalHarmonicsL2.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
using OrvexEngine::Color;
using OrvexEngine::Vector3;
using OrvexEngine::Rendering::SphericalHarmonicsL2;

// The memcmp against the engine's value further down needs both types to be equally large.
static_assert(sizeof(SphericalHarmonicsL2) == sizeof(::SphericalHarmonicsL2));

// Element 9 * c + i holds its own index, 0 to 26, so a wrong channel or coefficient shows up as a
// wrong number.
SphericalHarmonicsL2 Counting()
{
    SphericalHarmonicsL2 sh;
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 9; ++i)
            sh.set_Item(c, i, float(9 * c + i));
    return sh;
}

TEST(SphericalHarmonicsL2Api, TheValueTypeSitsInTheRenderingNamespace)
{
    ZelkorClass* klass = zelkor::ClassOf<SphericalHarmonicsL2>();
    EXPECT_TRUE(zelkor_class_is_valuetype(klass));
    EXPECT_STREQ(zelkor_class_get_namespace(klass), "OrvexEngine.Rendering");
    EXPECT_STREQ(zelkor_class_get_name(klass), "SphericalHarmonicsL2");
    int32_t fields = 0;
    // The iterator must start at null; each call advances it, and a null field ends the walk at 3
    // * 9 = 27.
    void* iterator = nullptr;
    while (zelkor_class_get_fields(klass, &iterator))
        ++fields;
    EXPECT_EQ(fields, 27);
}

TEST(SphericalHarmonicsL2Api, ElementsByChannelAndCoefficient)
{
    SphericalHarmonicsL2 sh = Counting();
    EXPECT_EQ(sh.get_Item(2, 8), 26.0f);
    EXPECT_EQ(sh.b8, 26.0f) << "element 26 is the last field";
    EXPECT_EQ(sh.get_Item(1, 0), 9.0f);
    EXPECT_EQ(sh.g0, 9.0f);
    // The sum is what is checked: channel 1, coefficient -1 is element 8.
    EXPECT_EQ(sh.get_Item(1, -1), 8.0f);
    // These land on elements 27, 27, -1 and -9, all outside 0..26.
    for (const auto& [rgb, coefficient] : {std::pair{3, 0}, std::pair{0, 27}, std::pair{0, -1}, std::pair{-1, 0}})
    {
        EXPECT_THROW(sh.get_Item(rgb, coefficient), zelkor::Thrown<System::IndexOutOfRangeException>)
            << rgb << ", " << coefficient;
        EXPECT_THROW(sh.set_Item(rgb, coefficient, 1.0f), zelkor::Thrown<System::IndexOutOfRangeException>);
    }
    EXPECT_TRUE(sh == Counting()) << "a refused write changes nothing";
}

TEST(SphericalHarmonicsL2Api, ClearAndLightsGoThroughTheEngine)
{
    SphericalHarmonicsL2 sh = Counting();
    sh.Clear();
    EXPECT_TRUE(sh == SphericalHarmonicsL2());

    // Ambient on a cleared value: red coefficient 0 only.
    sh.AddAmbientLight(Color(1, 0, 0, 1));
    for (int32_t i = 0; i < 27; ++i)
        EXPECT_EQ(sh.Element(i), i == 0 ? 1.0f : 0.0f) << i;
    SphericalHarmonicsL2 viaStatic;
    // The static form adds into the value passed by reference.
    SphericalHarmonicsL2::AddAmbientLightInternal(Color(1, 0, 0, 1), viaStatic);
    EXPECT_TRUE(viaStatic == sh);

    // The instance form scales by 2 x intensity; the static one does not.
    const Vector3 direction(0.0f, 0.6f, 0.8f);
    SphericalHarmonicsL2 scaled;
    // An intensity of 0.5 makes the factor 2 * 0.5 = 1, so the scaled and unscaled forms can be
    // compared exactly.
    scaled.AddDirectionalLight(direction, Color(0.5f, 0.25f, 1.0f, 1.0f), 0.5f);
    SphericalHarmonicsL2 unscaled;
    SphericalHarmonicsL2::AddDirectionalLightInternal(direction, Color(0.5f, 0.25f, 1.0f, 1.0f), unscaled);
    EXPECT_TRUE(scaled == unscaled);
    // Guards against the equality above holding merely because both are zero.
    EXPECT_NE(unscaled.get_Item(2, 0), 0.0f);
    // And that is the engine's own projection, bit for bit.
    ::SphericalHarmonicsL2 engine;
    engine.Clear();
    engine.AddDirectionalLight(Vector3f(0.0f, 0.6f, 0.8f), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    // Stricter than ==, since a byte comparison also tells 0 from -0.
    EXPECT_EQ(std::memcmp(&engine, &unscaled, sizeof engine), 0);

    SphericalHarmonicsL2 twice;
    twice.AddDirectionalLight(direction, Color(0.5f, 0.25f, 1.0f, 1.0f), 1.0f);
    // Doubling a float only raises its exponent, so no rounding can upset the exact comparison.
    EXPECT_TRUE(twice == unscaled * 2.0f);
}

TEST(SphericalHarmonicsL2Api, EqualityHashAndArithmetic)
{
    const SphericalHarmonicsL2 zero;
    // Pins the hash of the all-zero value, so a changed formula fails here even if equal values
    // still hash alike.
    EXPECT_EQ(zero.GetHashCode(), -196692169);
    SphericalHarmonicsL2 one;
    one.set_Item(0, 0, 1.0f);
    EXPECT_NE(one.GetHashCode(), zero.GetHashCode());

    SphericalHarmonicsL2 nan = Counting();
    nan.set_Item(1, 4, std::nanf(""));
    // One NaN makes the whole value unequal to itself, for Equals as well as ==, while != stays
    // the plain negation.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan.Equals(zelkor::Box(nan)));
    EXPECT_TRUE(Counting().Equals(zelkor::Box(Counting())));
    // A box of another type is unequal, not an error, and so is null.
    EXPECT_FALSE(Counting().Equals(zelkor::Box(Color(0, 1, 2, 3))));
    EXPECT_FALSE(Counting().Equals(nullptr));
    EXPECT_TRUE(zero == SphericalHarmonicsL2() * -1.0f) << "0 equals -0";

    const SphericalHarmonicsL2 sum = Counting() + Counting();
    const SphericalHarmonicsL2 doubled = 2.0f * Counting();
    EXPECT_TRUE(sum == doubled);
    EXPECT_TRUE(sum == Counting() * 2.0f);
    // Element 26 of both operands: 26 + 26.
    EXPECT_EQ(sum.get_Item(2, 8), 52.0f);
}
} // namespace
