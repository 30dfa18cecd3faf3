/*
 * Checks how an event copies the command name it owns, how a collision report is turned to the
 * side of its receiver, and how UTF-16 property names from scripts map to IDs. The tests share no
 * state; the last one runs in a child process, where it sets up and clears the property name table
 * itself.
 */
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Player/EventRecord.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Event, DefaultsAndCopiesOwnTheirCommandName)
{
    const Event plain;
    EXPECT_EQ(plain.type, 11);
    EXPECT_EQ(plain.commandName, nullptr);
    const Event copy(plain);
    EXPECT_EQ(copy.commandName, nullptr);

    Event named;
    named.type = 4;
    named.keyCode = 13;
    named.commandName = new char[5];
    std::memcpy(named.commandName, "Copy", 5);
    Event target;
    // The target already holds a name, so the assignment has to replace a buffer and not just fill
    // a null pointer.
    target.commandName = new char[6];
    std::memcpy(target.commandName, "Paste", 6);
    target = named;
    EXPECT_EQ(target.type, 4);
    EXPECT_EQ(target.keyCode, 13);
    ASSERT_NE(target.commandName, nullptr);
    EXPECT_NE(target.commandName, named.commandName);
    EXPECT_STREQ(target.commandName, "Copy");
    // Self-assignment: releasing the old name before copying it would read freed memory here.
    target = target;
    EXPECT_STREQ(target.commandName, "Copy");
}

TEST(CollisionToScriptValues, TheReceiverSeesItsOwnSide)
{
    const NativeContact contacts[2] = {
        {{nullptr, nullptr}, Vector3f(1, 2, 3), Vector3f(0, 1, 0)},
        {{nullptr, nullptr}, Vector3f(4, 5, 6), Vector3f(1, 0, 0)},
    };
    // Side 0 flips the velocity, (1, -2, 3) to (-1, 2, -3), and keeps the normals; side 1 below
    // keeps the velocity and flips the normal.
    NativeCollisionReport report{
        0, {nullptr, nullptr}, {nullptr, nullptr}, Vector3f(7, 8, 9), Vector3f(1, -2, 3), contacts, 2};
    CollisionValues first;
    CollisionToScriptValues(report, first);
    EXPECT_TRUE(first.vector == Vector3f(7, 8, 9));
    EXPECT_TRUE(first.relativeVelocity == Vector3f(-1, 2, -3));
    ASSERT_EQ(first.contacts.size(), 2u);
    EXPECT_TRUE(first.contacts[0].normal == Vector3f(0, 1, 0));
    EXPECT_TRUE(first.contacts[1].point == Vector3f(4, 5, 6));
    EXPECT_EQ(first.contacts[0].thisColliderInstanceID, 0);
    EXPECT_EQ(first.otherBody, nullptr);

    report.side = 1;
    CollisionValues second;
    CollisionToScriptValues(report, second);
    EXPECT_TRUE(second.relativeVelocity == Vector3f(1, -2, 3));
    EXPECT_TRUE(second.contacts[0].normal == Vector3f(0, -1, 0));

    // The count decides, not the pointer: the report still points at two contacts.
    report.contactCount = 0;
    CollisionValues none;
    CollisionToScriptValues(report, none);
    EXPECT_EQ(none.contacts.size(), 0u);
}

TEST(PropertyNameIDFromScriptString, NullGivesMinusOneAndTextsGetTheirIDs)
{
    RunInChildProcess(
        []
        {
            InitializeFastPropertyNames(nullptr);
            const size_t before = FastPropertyNameCount();
            EXPECT_EQ(PropertyNameIDFromScriptString(nullptr, 0), -1);
            EXPECT_EQ(FastPropertyNameCount(), before);
            const std::uint16_t time[] = {'_', 'T', 'i', 'm', 'e'};
            EXPECT_EQ(PropertyNameIDFromScriptString(time, 5), 0x40000046);
            // 0x00F6 becomes the two UTF-8 bytes C3 B6, so these five units give a six-byte name.
            const std::uint16_t custom[] = {'_', 'G', 'l', 0x00F6, 'w'};
            const int id = PropertyNameIDFromScriptString(custom, 5);
            EXPECT_EQ(id, FastPropertyName("_Gl\xC3\xB6w").index);
            // Growth by exactly one shows that _Time was registered already and that both lookups
            // of the new name share one entry.
            EXPECT_EQ(FastPropertyNameCount(), before + 1);
            CleanupFastPropertyNames(nullptr);
        });
}
