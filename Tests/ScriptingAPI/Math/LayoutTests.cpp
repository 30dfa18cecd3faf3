// Every maths value type crosses to native code as raw memory, so each
// must match its engine counterpart byte for byte.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/CharacterInfo.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{

using namespace OrvexEngine;

// Compares where the two fields start, not their types; the sizeof checks beside it catch added or
// widened members. Both sides are compile-time constants, so a mismatch stops the build instead of
// corrupting values at run time.
#define SAME_FIELD(A, FA, B, FB) (offsetof(A, FA) == offsetof(B, FB))

static_assert(sizeof(Vector2) == sizeof(Vector2f) && SAME_FIELD(Vector2, x, Vector2f, x) &&
              SAME_FIELD(Vector2, y, Vector2f, y));
static_assert(sizeof(Vector4) == sizeof(Vector4f) && SAME_FIELD(Vector4, x, Vector4f, x) &&
              SAME_FIELD(Vector4, y, Vector4f, y) && SAME_FIELD(Vector4, z, Vector4f, z) &&
              SAME_FIELD(Vector4, w, Vector4f, w));
static_assert(sizeof(Quaternion) == sizeof(Quaternionf) && SAME_FIELD(Quaternion, x, Quaternionf, x) &&
              SAME_FIELD(Quaternion, y, Quaternionf, y) && SAME_FIELD(Quaternion, z, Quaternionf, z) &&
              SAME_FIELD(Quaternion, w, Quaternionf, w));
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && SAME_FIELD(Color, r, ColorRGBAf, r) &&
              SAME_FIELD(Color, g, ColorRGBAf, g) && SAME_FIELD(Color, b, ColorRGBAf, b) &&
              SAME_FIELD(Color, a, ColorRGBAf, a));
// Size alone would not be enough here: swapping two byte channels keeps it the same but exchanges
// colours, which the offsets reveal.
static_assert(sizeof(Color32) == sizeof(ColorRGBA32) && SAME_FIELD(Color32, r, ColorRGBA32, r) &&
              SAME_FIELD(Color32, g, ColorRGBA32, g) && SAME_FIELD(Color32, b, ColorRGBA32, b) &&
              SAME_FIELD(Color32, a, ColorRGBA32, a));
// Pins column-major storage: row 1 of column 2 is element 2 * 4 + 1 = 9. In row-major order m12
// would be element 6.
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f) && offsetof(Matrix4x4, m00) == 0 &&
              offsetof(Matrix4x4, m12) == 9 * sizeof(float) && offsetof(Matrix4x4, m33) == 15 * sizeof(float));
// The names differ but the meaning must agree: both sides hold a centre and half sizes, not a
// minimum and a maximum.
static_assert(sizeof(Bounds) == sizeof(AABB) && SAME_FIELD(Bounds, center, AABB, m_Center) &&
              SAME_FIELD(Bounds, extents, AABB, m_Extent));
// The engine's type of the same name lives in the global namespace, and the using directive above
// makes the plain name ambiguous, so both are written out in full. Plane needs the same.
static_assert(sizeof(OrvexEngine::Ray) == sizeof(::Ray) && SAME_FIELD(OrvexEngine::Ray, origin, ::Ray, m_Origin) &&
              SAME_FIELD(OrvexEngine::Ray, direction, ::Ray, m_Direction));
static_assert(sizeof(OrvexEngine::Plane) == sizeof(::Plane) &&
              SAME_FIELD(OrvexEngine::Plane, normal, ::Plane, normal) &&
              SAME_FIELD(OrvexEngine::Plane, distance, ::Plane, distance));
static_assert(sizeof(Rect) == sizeof(Rectf) && SAME_FIELD(Rect, x, Rectf, x) && SAME_FIELD(Rect, y, Rectf, y) &&
              SAME_FIELD(Rect, width, Rectf, width) && SAME_FIELD(Rect, height, Rectf, height));
// Only the total size is pinned, with no engine type to compare against. Adding, removing or
// widening a field can change it, and then code that copies the whole record has to change too.
static_assert(sizeof(CharacterInfo) == 56);

// Looks each type up by its script name and expects the very class pointer that ClassOf gives, so
// a type bound to the wrong name fails even if its layout matches.
TEST(MathLayout, ValueTypesAreFoundByTheirScriptNames)
{
    // Vector2 supplies the image for all lookups, so every type listed must live in that same
    // image.
    ZelkorImage* image = zelkor_class_get_image(zelkor::ClassOf<Vector2>());
    struct Case
    {
        const char* name;
        ZelkorClass* klass;
    };
    // A new value type that scripts use needs a row here; the name streamed after the check tells
    // which row failed.
    for (const Case& c :
         {Case{"Vector2", zelkor::ClassOf<Vector2>()}, Case{"Vector4", zelkor::ClassOf<Vector4>()},
          Case{"Color", zelkor::ClassOf<Color>()}, Case{"Color32", zelkor::ClassOf<Color32>()},
          Case{"Quaternion", zelkor::ClassOf<Quaternion>()}, Case{"Matrix4x4", zelkor::ClassOf<Matrix4x4>()},
          Case{"Bounds", zelkor::ClassOf<Bounds>()}, Case{"Ray", zelkor::ClassOf<OrvexEngine::Ray>()},
          Case{"Plane", zelkor::ClassOf<OrvexEngine::Plane>()}, Case{"Rect", zelkor::ClassOf<Rect>()},
          Case{"CharacterInfo", zelkor::ClassOf<CharacterInfo>()},
          Case{"WebCamDevice", zelkor::ClassOf<WebCamDevice>()}})
        EXPECT_EQ(zelkor_class_from_name(image, "OrvexEngine", c.name), c.klass) << c.name;
}

} // namespace
