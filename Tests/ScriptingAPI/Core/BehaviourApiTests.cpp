#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/ScriptableObject.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> FieldsOf(ZelkorClass* klass)
{
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (ZelkorField* field = zelkor_class_get_fields(klass, &iterator))
        names.push_back(zelkor_field_get_name(field));
    return names;
}

struct StartCall
{
    System::String* name = nullptr;
    System::Object* value = nullptr;
    int calls = 0;
};
StartCall s_Start;

OrvexEngine::Coroutine* RecordStart(OrvexEngine::ZelkorBehaviour*, System::String* name, System::Object* value)
{
    s_Start.name = name;
    s_Start.value = value;
    ++s_Start.calls;
    return nullptr;
}
} // namespace

TEST(BehaviourApi, ClassTreeAndFields)
{
    using namespace OrvexEngine;
    struct Case
    {
        ZelkorClass* klass;
        ZelkorClass* base;
    };
    const Case cases[] = {
        {zelkor::ClassOf<Component>(), zelkor::ClassOf<Object>()},
        {zelkor::ClassOf<Behaviour>(), zelkor::ClassOf<Component>()},
        {zelkor::ClassOf<ZelkorBehaviour>(), zelkor::ClassOf<Behaviour>()},
        {zelkor::ClassOf<ScriptableObject>(), zelkor::ClassOf<Object>()},
        {zelkor::ClassOf<Coroutine>(), zelkor::ClassOf<YieldInstruction>()},
        {zelkor::ClassOf<WaitForSeconds>(), zelkor::ClassOf<YieldInstruction>()},
        {zelkor::ClassOf<WaitForEndOfFrame>(), zelkor::ClassOf<YieldInstruction>()},
        {zelkor::ClassOf<WaitForFixedUpdate>(), zelkor::ClassOf<YieldInstruction>()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(zelkor_class_get_parent(c.klass), c.base) << zelkor_class_get_name(c.klass);
        EXPECT_STREQ(zelkor_class_get_namespace(c.klass), "OrvexEngine");
    }
    EXPECT_TRUE(FieldsOf(zelkor::ClassOf<YieldInstruction>()).empty());
    EXPECT_TRUE(FieldsOf(zelkor::ClassOf<Behaviour>()).empty());
    EXPECT_EQ(FieldsOf(zelkor::ClassOf<Coroutine>()).size(), 1u);
    EXPECT_EQ(FieldsOf(zelkor::ClassOf<WaitForSeconds>()).size(), 1u);

    WaitForSeconds* wait = zelkor::New<WaitForSeconds>(0.5f);
    void* iterator = nullptr;
    float seconds = 0.0f;
    zelkor_field_get_value(wait, zelkor_class_get_fields(zelkor::ClassOf<WaitForSeconds>(), &iterator), &seconds);
    EXPECT_EQ(seconds, 0.5f);
}

TEST(BehaviourApi, StartCoroutineByNamePassesANullValue)
{
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StartCoroutine",
                             reinterpret_cast<const void*>(&RecordStart));
    auto* behaviour = reinterpret_cast<OrvexEngine::ZelkorBehaviour*>(
        zelkor_object_new(zelkor::ClassOf<OrvexEngine::ZelkorBehaviour>()));
    s_Start.value = behaviour;
    EXPECT_EQ(behaviour->StartCoroutine(ZSTR("Run")), nullptr);
    EXPECT_EQ(s_Start.calls, 1);
    EXPECT_EQ(s_Start.value, nullptr);
    ASSERT_NE(s_Start.name, nullptr);
    EXPECT_EQ(s_Start.name->ToUtf8(), "Run");
}
