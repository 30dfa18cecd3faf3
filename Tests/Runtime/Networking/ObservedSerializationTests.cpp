/*
 * Checks that a transform written through a state packer is read back unchanged, and that a second
 * write sends only what moved far enough. The writer fills a package with the values it sent and
 * the reader fills one with those it received. The earlier package is then handed to the next
 * writer as the base to compare against.
 */
#include "Kits/NetKit/BitStream.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

namespace
{
class ObservedSerializationTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel(); }
    void TearDown() override { TearDownObjectModel(); }

    static Transform& NewTransform()
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        // Made in code and not loaded, so the object is woken by hand before its transform is
        // used.
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        return *gameObject->GetTransform();
    }
};
} // namespace

TEST_F(ObservedSerializationTest, TransformsTravelAsDeltasWithTheirThresholds)
{
    Transform& source = NewTransform();
    Transform& target = NewTransform();
    source.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(2, 2, 2));

    netkit::BitStream stream;
    std::vector<uint8_t> sent;
    StatePacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeTransform(source, writer));
    // With no earlier package every value is sent: ten floats of 4 bytes, 40 in all.
    EXPECT_EQ(sent.size(), size_t(10 * 4));

    std::vector<uint8_t> received;
    StatePacker reader(stream, &received, nullptr, 0, true);
    SerializeTransform(target, reader);
    EXPECT_TRUE(reader.ok);
    EXPECT_EQ(target.GetLocalPosition().y, 2.0f);
    EXPECT_EQ(target.GetLocalRotation().w, 0.8f);
    EXPECT_EQ(target.GetLocalScale().x, 2.0f);
    EXPECT_EQ(received, sent);

    // A move below the rotation's threshold is not sent; the position's is.
    source.SetLocalTRS(Vector3f(1.0001f, 2, 3), Quaternionf(0, 0.60005f, 0, 0.8f), Vector3f(2, 2, 2));
    netkit::BitStream next;
    std::vector<uint8_t> sentAgain;
    StatePacker second(next, &sentAgain, sent.data(), int(sent.size()), false);
    EXPECT_TRUE(SerializeTransform(source, second));
    // Ten changed-or-not bits, plus one 32-bit float for position x, make 42 bits.
    EXPECT_EQ(next.GetNumberOfBitsUsed(), size_t(10 + 32));
}
