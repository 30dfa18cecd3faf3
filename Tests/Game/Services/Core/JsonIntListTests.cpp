// Json::DeserializeIntList: a JSON array of integers as boxed int32 values,
// null for anything else.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Boxed.h"

#include <gtest/gtest.h>

namespace
{

using Dravik::Json;
using System::String;

TEST(JsonIntList, AnArrayOfIntegersReadsAsBoxedInt32Values)
{
    // 2147483647 is the largest int32, so the upper bound itself must be accepted, and 70000 shows
    // that values beyond 16 bits keep all their digits.
    Dravik::JsonList* list = Json::DeserializeIntList(ZSTR("[1, -2, 2147483647, 70000]"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->get_Count(), 4);
    EXPECT_EQ(zelkor::Unbox<int32_t>(list->get_Item(1)), -2);
    EXPECT_EQ(zelkor::Unbox<int32_t>(list->get_Item(2)), 2147483647);
    EXPECT_EQ(zelkor::Unbox<int32_t>(list->get_Item(3)), 70000);
    // An empty array gives an empty list rather than null, which lets a caller tell it from a text
    // that failed.
    ASSERT_NE(Json::DeserializeIntList(ZSTR("[]")), nullptr);
    EXPECT_EQ(Json::DeserializeIntList(ZSTR("[]"))->get_Count(), 0);
}

TEST(JsonIntList, AnythingButAnArrayOfInt32IntegersReadsAsNull)
{
    // One unsuitable element makes the whole result null: "[1, 2.5]" does not return a list
    // holding 1. 2147483648 is one past the int32 maximum and is refused, not wrapped.
    for (const char* text :
         {"", "[1, 2.5]", "[1, \"2\"]", "[null]", "[2147483648]", "{\"a\": 1}", "7", "[1,", "[[1]]", "nonsense"})
        EXPECT_EQ(Json::DeserializeIntList(String::New(text)), nullptr) << text;
    EXPECT_EQ(Json::DeserializeIntList(nullptr), nullptr);
}

} // namespace
