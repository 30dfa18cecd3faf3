// The README's worked example, used the way the engine side uses a class.
#include "Tests/Platform/ScriptRuntime/Example/Player.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace
{

float NativeScale(Example::Player*, float speed)
{
    return speed * 10.0f;
}

TEST(Example, PlayerThroughTheEngineOperations)
{
    ZelkorImage* image = zelkor_assembly_open(zelkor_domain_get(), "Game.dll");
    ZelkorClass* klass = zelkor_class_from_name(image, "Example", "Player");
    ASSERT_EQ(klass, zelkor::ClassOf<Example::Player>());

    // Fields in declaration order; the private serialized one carries the attribute.
    const char* expected[] = {"name", "score", "m_Speed", "m_Frames"};
    void* iterator = nullptr;
    for (const char* name : expected)
    {
        ZelkorField* field = zelkor_class_get_fields(klass, &iterator);
        ASSERT_NE(field, nullptr);
        EXPECT_STREQ(zelkor_field_get_name(field), name);
    }
    ZelkorClass* serializeField = zelkor::ClassOf<Example::SerializeField>();
    EXPECT_TRUE(zelkor_field_has_attribute(zelkor_class_get_field_from_name(klass, "m_Speed"), serializeField));
    EXPECT_FALSE(zelkor_field_has_attribute(zelkor_class_get_field_from_name(klass, "m_Frames"), serializeField));
    EXPECT_EQ(zelkor_field_get_flags(zelkor_class_get_field_from_name(klass, "m_Speed")) &
                  ZELKOR_FIELD_ATTR_ACCESS_MASK,
              ZELKOR_FIELD_ATTR_PRIVATE);

    // Allocated then constructed, as a behaviour's script object is.
    ZelkorObject* player = zelkor_object_new(klass);
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(player, &exception);
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<Example::Player*>(player)->name, ZSTR("Ada"));

    // A method by name through the uniform invoker.
    ZelkorMethod* addScore = zelkor_class_get_method_from_name(klass, "AddScore", 1, 0);
    ASSERT_NE(addScore, nullptr);
    int32_t points = 7;
    void* arguments[] = {&points};
    ZelkorObject* result = zelkor_runtime_invoke(addScore, player, arguments, &exception);
    EXPECT_EQ(zelkor::Unbox<int32_t>(result), 7);

    // The message method, found at registration without being listed.
    ZelkorMethod* update = zelkor_class_get_method_from_name(klass, "Update", 0, ZELKOR_FIND_NO_PARAMETERS);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(zelkor_runtime_invoke(update, player, nullptr, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);

    // The internal call, registered without its parameter list.
    zelkor_add_internal_call("Example.Player::INTERNAL_Scale", reinterpret_cast<const void*>(&NativeScale));
    EXPECT_FLOAT_EQ(static_cast<Example::Player*>(player)->ScaledSpeed(), 25.0f);
}

} // namespace
