/*
 * Checks that script handles derived from `TrackedReference` compare by the native pointer they
 * hold, and that a handle whose pointer is null compares equal to null. `StateAt` builds the
 * handles, and the addresses of local integers serve as native pointers.
 */
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Animation/TrackedReference.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::AnimationState;
using OrvexEngine::TrackedReference;

// Makes a new handle on each call, so two calls with one pointer give distinct objects that share
// an engine state. The tests need only distinct, non-null addresses.
AnimationState* StateAt(void* pointer)
{
    auto* state = zelkor::New<AnimationState>();
    state->m_Ptr = pointer;
    return state;
}

TEST(TrackedReference, AnimationStatesCompareByTheirNativePointer)
{
    int native = 0;
    int other = 0;
    AnimationState* a = StateAt(&native);
    AnimationState* b = StateAt(&native);
    AnimationState* c = StateAt(&other);
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<AnimationState>()), zelkor::ClassOf<TrackedReference>());

    // Two handles of one engine state are equal; the pointer, not the handle,
    // decides, and the hash follows it.
    EXPECT_TRUE(TrackedReference::op_Equality(a, b));
    EXPECT_FALSE(TrackedReference::op_Inequality(a, b));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(TrackedReference::op_Equality(a, c));
    EXPECT_TRUE(TrackedReference::op_Inequality(a, c));
    EXPECT_FALSE(a->Equals(c));
}

TEST(TrackedReference, AClearedHandleEqualsNullAndALiveOneDoesNot)
{
    int native = 0;
    AnimationState* live = StateAt(&native);
    // The handle object exists but its pointer is null, which is what makes it equal to null in
    // either operand position.
    AnimationState* cleared = StateAt(nullptr);

    EXPECT_TRUE(TrackedReference::op_Equality(cleared, nullptr));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, cleared));
    EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
    EXPECT_TRUE(TrackedReference::op_Inequality(live, nullptr));
    EXPECT_FALSE(TrackedReference::IsAlive(cleared));
    EXPECT_TRUE(TrackedReference::IsAlive(live));
    // Equals takes anything that is no tracked reference as null.
    EXPECT_TRUE(cleared->Equals(nullptr));
    // The string counts as null here and the cleared handle equals null, so the answer is true
    // even though the argument is a real object.
    EXPECT_TRUE(cleared->Equals(System::String::New("state")));
    EXPECT_FALSE(live->Equals(nullptr));
}

} // namespace
