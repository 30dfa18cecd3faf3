// A remote call's arguments decoded from the stream for a script method:
// every supported kind arrives in order, a method with a parameter type
// outside the table is never invoked, and a block too short for the
// declaration invokes nothing.
#include "Tests/Runtime/Networking/NetworkTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NetworkCallTests
{
// The list is created on first use and shared by all tests in the process, so the fixture clears
// it before and after each one.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Script class whose methods write their arguments as text into the shared list, so one comparison
// checks which methods ran, in what order and with what values.
class RpcTarget : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RpcTarget, OrvexEngine::ZelkorBehaviour)
    void Scalars(bool flag, int32_t count, float scale, System::String* name)
    {
        // std::to_string prints a float with six decimals, so 2.5 is recorded as 2.500000. A null
        // string is recorded as the word null instead of being dereferenced.
        Calls().push_back(std::string("Scalars ") + (flag ? "true " : "false ") + std::to_string(count) + " " +
                          std::to_string(scale) + " " + (name != nullptr ? name->ToUtf8() : "null"));
    }
    void Place(OrvexEngine::Vector3 position)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "Place %g %g %g", position.x, position.y, position.z);
        Calls().push_back(text);
    }
    void Counts(System::Array<int32_t>* values)
    {
        std::string text = "Counts";
        // The null test sits in the loop condition, so a null array is recorded like an empty one,
        // as the bare method name.
        for (int32_t i = 0; values != nullptr && i < values->Length(); ++i)
            text += " " + std::to_string((*values)[i]);
        Calls().push_back(text);
    }
    // Its double parameter is of an unsupported kind, so an entry from this method would mean that
    // a refused call went through.
    void Precise(double value) { Calls().push_back("Precise " + std::to_string(value)); }
};
} // namespace NetworkCallTests

// Makes the class and its methods available to the runtime by name. A method left out here could
// not be found by the Invoke helper.
ZELKOR_REGISTER_CLASS(NetworkCallTests::RpcTarget, "NetworkCallTests", "RpcTarget", "NetworkCallTests")
{
    ZELKOR_METHOD(Scalars);
    ZELKOR_METHOD(Place);
    ZELKOR_METHOD(Counts);
    ZELKOR_METHOD(Precise);
}

using namespace nettest;

namespace
{
// Starts the script runtime once before the first test and shuts it down after the last, so the
// fixture can rely on it without starting it each time.
class ScriptRuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static const char* const argv[] = {"test_networking"};
        ASSERT_TRUE(InitializeScriptRuntime("", "", 1, argv));
    }
    void TearDown() override { CleanupScriptRuntime(); }
};
// Environments must be registered before the tests run, which the initialisation of a global
// guarantees. GoogleTest takes ownership of the object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);

// Builds a small world for each test: the object model, a script manager, a network manager, and a
// game object carrying one RpcTarget. A fatal assertion in SetUp skips the test body, so the tests
// can use the pointers without checking them.
class InvokeCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        netkit::SetDefaultKit(netkit::KitKind::kLoopback);
        BringUpObjectModel({ClassOf<NetworkManager>(&NetworkManager::InitializeClass, &NetworkManager::CleanupClass),
                            ClassOf<NetworkView>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>()});
        m_Scripts =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        m_Scripts->Reset();
        // The assembly names have to be in place before the manager wakes, because the class
        // lookup further down depends on the test assembly being loaded.
        m_Scripts->SetAssemblyNames({"OrvexEngine.dll", "NetworkCallTests.dll"});
        {
            // Keeps whatever is logged while waking out of the test output; the scope ends the
            // capture straight afterwards.
            ConsoleCapture quiet;
            m_Scripts->WakeAfterLoad(kAwakeMadeInCode);
        }
        SetGameManager(kZelkorManager, m_Scripts);
        NetworkCallTests::Calls().clear();
        m_Manager = static_cast<NetworkManager*>(
            Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        m_Manager->Reset();
        m_GameObject = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        m_GameObject->Reset();
        AddComponentToGameObject(*m_GameObject, kClassIDTransform);
        ScriptingClassPtr klass = zelkor_class_from_name(nullptr, "NetworkCallTests", "RpcTarget");
        ASSERT_NE(klass, nullptr);
        ScriptingObjectPtr type =
            ToScripting(reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(klass))));
        ScriptingObjectPtr added = AddComponentByScriptType(*m_GameObject, type);
        // A failed add gives a null behaviour, which the assertion below turns into a clear
        // failure instead of a crash in the test.
        m_Behaviour = added ? static_cast<ZelkorBehaviour*>(ScriptingObjectGetCachedPtr(added)) : nullptr;
        ASSERT_NE(m_Behaviour, nullptr);
    }
    void TearDown() override
    {
        // The registered manager is cleared before the objects are destroyed, so the global slot
        // never points at a dead object.
        SetGameManager(kZelkorManager, nullptr);
        TearDownObjectModel();
        netkit::SetDefaultKit(netkit::KitKind::kEnet);
        NetworkCallTests::Calls().clear();
    }
    bool Invoke(const char* name, netkit::BitStream& stream)
    {
        ScriptingMethodPtr method = FindMethodByName("NetworkCallTests", "NetworkCallTests", "RpcTarget", name);
        // This is EXPECT rather than ASSERT because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_NE(method, nullptr) << name;
        return m_Manager->InvokeCall(*m_Behaviour, method, stream, netkit::SystemAddress(), NetworkViewID(), 0);
    }

    ZelkorManager* m_Scripts = nullptr;
    NetworkManager* m_Manager = nullptr;
    GameObject* m_GameObject = nullptr;
    ZelkorBehaviour* m_Behaviour = nullptr;
};
} // namespace

TEST_F(InvokeCallTest, EverySupportedKindArrivesInOrder)
{
    netkit::BitStream scalars;
    {
        // Passing false makes the packer write. Serialize takes its values from named variables,
        // and they must follow the parameter order of the method: flag, count, then scale.
        StatePacker packer(scalars, false);
        bool flag = true;
        int32_t count = -7;
        float scale = 2.5f;
        packer.Serialize(flag);
        packer.Serialize(count);
        packer.Serialize(scale);
    }
    // The string is written directly to the stream and comes last, as the name does in the
    // declaration.
    scalars.WriteCompressedString("hello");
    EXPECT_TRUE(Invoke("Scalars", scalars));

    netkit::BitStream place;
    {
        StatePacker packer(place, false);
        Vector3f position(1.0f, -2.0f, 0.5f);
        packer.Serialize(position);
    }
    EXPECT_TRUE(Invoke("Place", place));

    netkit::BitStream counts;
    {
        StatePacker packer(counts, false);
        // An array travels as its length followed by its elements, here 3 and then three raw
        // 4-byte integers.
        int32_t length = 3;
        packer.Serialize(length);
    }
    for (int32_t value : {4, 0, -9})
        counts.WriteBytes(&value, 4);
    EXPECT_TRUE(Invoke("Counts", counts));

    EXPECT_EQ(NetworkCallTests::Calls(),
              (std::vector<std::string>{"Scalars true -7 2.500000 hello", "Place 1 -2 0.5", "Counts 4 0 -9"}));
}

TEST_F(InvokeCallTest, UnsupportedOrShortParametersInvokeNothing)
{
    struct Case
    {
        const char* method;
        std::vector<uint8_t> bytes;
    };
    // The eight bytes for Precise would be enough for a double, so that case fails on the type and
    // not on the length. In the first short block, 0x80 supplies the flag as one bit, which leaves
    // 23 bits for a 32-bit count. The two lengths are 2147483647, with no element bytes behind it,
    // and -1; both must be refused before an array of that size is made.
    const Case cases[] = {
        {"Precise", {0, 0, 0, 0, 0, 0, 0, 0}}, // double is outside the table
        {"Scalars", {0x80, 0, 0}},             // cut inside the count
        {"Counts", {0x7F, 0xFF, 0xFF, 0xFF}},  // more elements than bytes
        {"Counts", {0xFF, 0xFF, 0xFF, 0xFF}},  // a negative length
    };
    for (const Case& c : cases)
    {
        // A new capture for each case makes the expected count of 1 apply to that case alone.
        ConsoleCapture console;
        netkit::BitStream stream(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(Invoke(c.method, stream)) << c.method;
        EXPECT_EQ(console.CountOf("Failed to invoke arriving RPC method because the parameters didn't match"), 1u)
            << c.method;
    }
    // A refused call must not run the method with partly decoded arguments, so the list stays
    // empty after all the cases.
    EXPECT_TRUE(NetworkCallTests::Calls().empty());
}
