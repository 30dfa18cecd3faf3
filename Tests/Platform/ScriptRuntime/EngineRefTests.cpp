/*
 * Checks references to engine objects, which count as null when the pointer is null or when the
 * object's m_CachedPtr has been cleared. Comparison goes by instance ID, and access through the
 * arrow raises on a null or destroyed object. The later tests show that the runtime sees such a
 * reference as the plain class, in fields, parameters, lists and arrays. The small classes are
 * registered so that the runtime can create them and look up their members.
 */
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace Tests
{

// Stands in for the scripting API's OrvexEngine.Object.
class EngineThing : public zelkor::EngineObject
{
    // The runtime parent is System::Object although the C++ base is EngineObject, so the runtime's
    // class chain does not show that base.
    ZELKOR_CLASS(EngineThing, System::Object)
    int32_t Id() const { return m_InstanceID; }
};

class Light final : public EngineThing
{
    ZELKOR_CLASS(Light, EngineThing)
    float intensity;
};

class Lamp final : public System::Object
{
    ZELKOR_CLASS(Lamp, System::Object)
    zelkor::EngineRef<Light> m_Light;
    // The arrow checks the reference before the field is read, so a null light raises an exception
    // instead of reading through a null pointer.
    float Brightness(zelkor::EngineRef<Light> light) { return light->intensity; }
};

// Asked for only by the list test below, so its lists' class is made there.
class Bulb final : public EngineThing
{
    ZELKOR_CLASS(Bulb, EngineThing)
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Bulb, "Tests", "Bulb", "Tests") {}

ZELKOR_REGISTER_CLASS(Tests::EngineThing, "Tests", "EngineThing", "Tests")
{
    // Both members are inherited from EngineObject, and they are registered here as fields of
    // EngineThing.
    b.Field("m_InstanceID", &EngineThing::m_InstanceID, zelkor::Private);
    b.Field("m_CachedPtr", &EngineThing::m_CachedPtr, zelkor::Private);
}

ZELKOR_REGISTER_CLASS(Tests::Light, "Tests", "Light", "Tests")
{
    ZELKOR_FIELD(intensity, Public);
}

ZELKOR_REGISTER_CLASS(Tests::Lamp, "Tests", "Lamp", "Tests")
{
    ZELKOR_FIELD(m_Light, Private);
    ZELKOR_METHOD(Brightness);
}

namespace
{

using Tests::Light;
using zelkor::EngineRef;

// Its address is what counts: a non-null m_CachedPtr marks an object as alive, and the value is
// never read.
int g_EngineObject;

Light* Bound(int32_t instanceID)
{
    Light* light = zelkor::New<Light>();
    light->m_InstanceID = instanceID;
    light->m_CachedPtr = &g_EngineObject;
    light->intensity = 0.5f;
    return light;
}

TEST(EngineRefs, NullMeansNullOrDestroyed)
{
    EngineRef<Light> none;
    EngineRef<Light> alive = Bound(12);
    EngineRef<Light> destroyed = Bound(14);
    destroyed.Get()->m_CachedPtr = nullptr; // what the engine does when it destroys the object

    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(alive == nullptr);
    EXPECT_TRUE(alive != nullptr);
    EXPECT_TRUE(destroyed == nullptr);
    EXPECT_TRUE(nullptr == destroyed);
    // Destroyed equals null even though its pointer is still set, as the call to Get below shows.
    // Get makes no check, while the arrow does.
    EXPECT_TRUE(destroyed == none);
    EXPECT_FALSE(static_cast<bool>(destroyed));
    EXPECT_TRUE(static_cast<bool>(alive));
    EXPECT_EQ(destroyed.Get()->Id(), 14); // the instance ID stays readable

    EXPECT_FLOAT_EQ(alive->intensity, 0.5f);
    EXPECT_THROW(destroyed->intensity, zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(none->intensity, zelkor::Thrown<System::NullReferenceException>);
}

TEST(EngineRefs, SameInstanceIDIsTheSameObject)
{
    Light* first = Bound(20);
    Light* second = Bound(20);
    second->m_CachedPtr = nullptr;
    // Both lights carry ID 20, so they are equal although they are separate objects and the second
    // has no m_CachedPtr.
    EXPECT_TRUE(EngineRef<Light>(first) == EngineRef<Light>(second));
    EXPECT_TRUE(EngineRef<Light>(first) == static_cast<zelkor::EngineObject*>(second));
    EXPECT_FALSE(EngineRef<Light>(first) == EngineRef<Light>(Bound(21)));
    EngineRef<Tests::EngineThing> widened = EngineRef<Light>(first);
    EXPECT_TRUE(widened == EngineRef<Light>(first));
    // The cast back goes by the object's run-time class and returns the same pointer. An object
    // that is no Light gives a null reference instead, as the last check shows.
    EXPECT_EQ(zelkor::As<Light>(widened).Get(), first);
    EngineRef<Tests::EngineThing> plain = zelkor::New<Tests::EngineThing>();
    EXPECT_EQ(zelkor::As<Light>(plain).Get(), nullptr);
}

TEST(EngineRefs, FieldsAndParametersAreTheirClass)
{
    ZelkorField* field = zelkor_class_get_field_from_name(zelkor::ClassOf<Tests::Lamp>(), "m_Light");
    // The wrapper is invisible to the runtime: the field's type is Light itself, so code that
    // inspects fields needs no special case.
    EXPECT_EQ(zelkor_class_from_type(zelkor_field_get_type(field)), zelkor::ClassOf<Light>());
    EXPECT_EQ(zelkor_type_get_type(zelkor_field_get_type(field)), ZELKOR_TYPE_CLASS);

    ZelkorMethod* brightness = zelkor_class_get_method_from_name(zelkor::ClassOf<Tests::Lamp>(), "Brightness", 1, 0);
    ZelkorObject* exception = nullptr;
    // An object argument is the pointer itself, not the address of a variable holding it as for a
    // value type.
    void* arguments[] = {Bound(30)};
    ZelkorObject* result = zelkor_runtime_invoke(brightness, zelkor::New<Tests::Lamp>(), arguments, &exception);
    EXPECT_FLOAT_EQ(zelkor::Unbox<float>(result), 0.5f);
    // The null entry arrives as a null reference, so the arrow in Brightness raises and the
    // exception ends up in the slot.
    void* destroyed[] = {nullptr};
    zelkor_runtime_invoke(brightness, zelkor::New<Tests::Lamp>(), destroyed, &exception);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::NullReferenceException>());
}

// The runtime makes an array or list of one class whichever C++ view asked
// for it first: it is the plain-pointer view, which both views read alike.
TEST(EngineRefs, AListOfReferencesAndAListOfPointersAreOneClassTheRuntimeMakesThePlainView)
{
    using System::Collections::Generic::List;
    // The reference view has to ask first, since that is the order in which the runtime could pick
    // the wrong view. No other test uses Bulb, so an earlier request cannot settle the matter.
    ZelkorClass* byReference = List<EngineRef<Tests::Bulb>>::ZelkorStaticClass();
    EXPECT_EQ(byReference, List<Tests::Bulb*>::ZelkorStaticClass());
    System::Object* made = zelkor_object_new(byReference);
    ASSERT_NE(made, nullptr);
    // Both views share one runtime class, so a dynamic_cast is needed to tell which C++ type was
    // really built.
    EXPECT_NE(dynamic_cast<List<Tests::Bulb*>*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<List<EngineRef<Tests::Bulb>>*>(made), nullptr);

    using System::Array;
    ZelkorClass* arrayByReference = Array<EngineRef<Tests::Bulb>>::ZelkorStaticClass();
    EXPECT_EQ(arrayByReference, Array<Tests::Bulb*>::ZelkorStaticClass());
    // The array is requested by element class and length, and it too must come out as the pointer
    // view.
    System::Object* array = zelkor_array_new(zelkor::ClassOf<Tests::Bulb>(), 2);
    ASSERT_NE(array, nullptr);
    EXPECT_NE(dynamic_cast<Array<Tests::Bulb*>*>(array), nullptr);
    EXPECT_EQ(dynamic_cast<Array<EngineRef<Tests::Bulb>>*>(array), nullptr);
}

} // namespace
