/*
 * Checks how Transform and its nested ChildEnumerator appear in the runtime's metadata, then steps
 * an enumerator that has no transform behind it.
 */
#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

using OrvexEngine::Transform;

TEST(TransformApi, ClassTreeAndTheChildEnumerator)
{
    ZelkorClass* transform = zelkor::ClassOf<Transform>();
    EXPECT_EQ(zelkor_class_get_parent(transform), zelkor::ClassOf<OrvexEngine::Component>());
    EXPECT_TRUE(zelkor_class_is_subclass_of(transform, zelkor::ClassOf<System::Collections::IEnumerable>(), true));

    ZelkorClass* enumerator = zelkor::ClassOf<Transform::ChildEnumerator>();
    EXPECT_EQ(zelkor_class_get_nesting_type(enumerator), transform);
    std::vector<std::string> fields;
    // The iterator starts null and carries the position from one call to the next; a null field
    // ends the loop.
    void* iterator = nullptr;
    while (ZelkorField* field = zelkor_class_get_fields(enumerator, &iterator))
        fields.push_back(zelkor_field_get_name(field));
    // Both the names and their order are compared.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Outer", "m_CurrentIndex"}));

    // Without a transform every step raises; Reset does not look at it.
    auto* orphan = zelkor::New<Transform::ChildEnumerator>(static_cast<Transform*>(nullptr));
    EXPECT_EQ(orphan->m_CurrentIndex, -1);
    EXPECT_THROW(orphan->MoveNext(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(orphan->get_Current(), zelkor::Thrown<System::NullReferenceException>);
    orphan->Reset();
    // Two failed steps have gone before, so the index has to read -1 whatever they did to it.
    EXPECT_EQ(orphan->m_CurrentIndex, -1);
}
