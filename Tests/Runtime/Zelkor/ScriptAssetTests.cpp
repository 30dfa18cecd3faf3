/*
 * Checks that script assets and the script manager survive being stored and read back. One test
 * converts an earlier layout, one writes and rereads the present layout, and one reads hand-built
 * big-endian bytes through the swapping reader. OldScript stands in for stored data in the first,
 * and BigEndian makes the stream for the last. Reads go through the object's own transfer code,
 * and names are resolved to a class only when the object is woken afterwards.
 */
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

using namespace scriptmanagertest;

namespace
{
// The first stored layout of a script: one assembly identifier.
struct OldScript
{
    EngineString m_Name;
    // This value and the two names below are what the conversion test expects to find again in the
    // new object.
    int32_t m_ExecutionOrder = 3;
    Hash128 m_PropertiesHash;
    EngineString m_ClassName = "Player";
    EngineString m_Namespace = "Game";
    EngineString m_AssemblyIdentifier;
    bool m_IsEditorScript = false;

    // Gives the same type name as the present script class, so the data is taken as an earlier
    // version of that type.
    static const char* GetTypeString() { return "ZelkorScript"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the data as version 1, which tells the reader that it holds the single identifier
        // and needs converting.
        transfer.SetVersion(1);
        TRANSFER(m_Name);
        TRANSFER(m_ExecutionOrder);
        TRANSFER(m_PropertiesHash);
        TRANSFER(m_ClassName);
        TRANSFER(m_Namespace);
        TRANSFER(m_AssemblyIdentifier);
        TRANSFER(m_IsEditorScript);
    }
};

// Big-endian stream bytes, built by hand.
struct BigEndian
{
    Bytes bytes;
    // Appends the highest byte first, so 7 becomes 00 00 00 07. Returns itself so that calls can
    // be chained.
    BigEndian& U32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
        return *this;
    }
    // Writes the length, then the characters, then zeros up to a multiple of four. "Runner" takes
    // 4 + 6 bytes and 2 of padding. The padding goes by the size of the whole buffer, so it also
    // makes up for anything unaligned before it.
    BigEndian& Text(const std::string& text)
    {
        U32(uint32_t(text.size()));
        for (char c : text)
            bytes.push_back(uint8_t(c));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
};
} // namespace

TEST_F(ScriptManagerTest, FirstLayoutAssemblyIdentifiersConvert)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The two engine identifiers replace the stored namespace "Game" with their own. Another
    // identifier keeps the namespace and is wrapped into a file name, as "Game Scripts" becomes
    // "Assembly - Game Scripts.dll".
    const Case cases[] = {
        {"Orvex Engine Special", "OrvexEngine.dll", "OrvexEngine"},
        {"Orvex Editor Special", "OrvexEditor.dll", "OrvexEditor"},
        {"Game Scripts", "Assembly - Game Scripts.dll", "Game"},
    };
    for (const Case& c : cases)
    {
        OldScript old;
        old.m_AssemblyIdentifier = c.identifier;
        ZelkorScript* script = objecttest::NewObject<ZelkorScript>();
        convertingtest::ConvertIntoObject(old, *script);
        EXPECT_STREQ(script->GetAssemblyName().c_str(), c.assembly) << c.identifier;
        EXPECT_STREQ(script->GetNamespace().c_str(), c.nameSpace) << c.identifier;
        // The class name and the execution order pass through the conversion unchanged.
        EXPECT_STREQ(script->GetClassName().c_str(), "Player");
        EXPECT_EQ(script->GetExecutionOrder(), 3);
    }
}

TEST_F(ScriptManagerTest, ScriptsAndTheManagerRoundTripThroughTheStream)
{
    ZelkorScript* script = objecttest::NewObject<ZelkorScript>();
    script->SetNames("Lifecycle", "BridgeTests", "ZelkorBridgeTests.dll");
    script->SetExecutionOrder(-20);
    Bytes bytes = WriteWith([&](StreamWriteTransfer& transfer) { script->VirtualTransfer(transfer); });
    ZelkorScript* copy = objecttest::NewObject<ZelkorScript>();
    // The count read must equal the count written, so a field that only one side handles shows up
    // here.
    ASSERT_EQ(ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& t) { copy->VirtualTransfer(t); }),
              bytes.size());
    // Waking looks up the class by the names just read; the class and script type checks below
    // need it.
    copy->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(copy->GetExecutionOrder(), -20);
    EXPECT_EQ(copy->GetClass(), TestClass("Lifecycle"));
    EXPECT_EQ(copy->GetScriptType(), kScriptTypeZelkorBehaviour);

    // A class missing from the assemblies still gives a cache, of no class.
    ZelkorScript* missing = objecttest::NewObject<ZelkorScript>();
    missing->SetNames("Gone", "BridgeTests", "ZelkorBridgeTests.dll");
    missing->WakeAfterLoad(kAwakeMadeInCode);
    ASSERT_NE(missing->GetScriptCache(), nullptr);
    EXPECT_EQ(missing->GetClass(), nullptr);
    EXPECT_EQ(missing->GetScriptType(), kScriptTypeMissing);

    // The copy is added twice around the other script, yet the manager read back holds 2 scripts,
    // so a repeated script is not stored again.
    manager->AddScript(copy);
    manager->AddScript(script);
    manager->AddScript(copy);
    Bytes managerBytes = WriteWith([&](StreamWriteTransfer& transfer) { manager->VirtualTransfer(transfer); });
    ZelkorManager* read = nullptr;
    {
        ConsoleCapture refused; // a second script manager
        read = objecttest::NewObject<ZelkorManager>();
    }
    ASSERT_EQ(ReadWith<StreamReadTransfer>(managerBytes, [&](StreamReadTransfer& t) { read->VirtualTransfer(t); }),
              managerBytes.size());
    EXPECT_EQ(read->GetScripts().size(), 2u);
    EXPECT_EQ(read->GetAssemblyNames(), manager->GetAssemblyNames());
    // Removes the second manager before the fixture tears down its own.
    DestroyObjectHighLevel(read);
}

TEST_F(ScriptManagerTest, SwappedReadKeepsTheHashBytesInFileOrder)
{
    BigEndian data;
    // The fields must follow the order in which the script reads them: name, execution order, 16
    // hash bytes, class name, namespace, assembly name and a one-byte flag.
    data.Text("Runner").U32(7);
    // The bytes 0 to 15 go in as they are. If the reader swapped the hash like four integers, it
    // would start 3, 2, 1, 0 and the comparison below would fail.
    for (int i = 0; i < 16; ++i)
        data.bytes.push_back(uint8_t(i));
    data.Text("Lifecycle").Text("BridgeTests").Text("ZelkorBridgeTests.dll");
    data.bytes.push_back(1);
    ZelkorScript* script = objecttest::NewObject<ZelkorScript>();
    // Only a failed read is ruled out here, by its value size_t(-1); the number of bytes used is
    // not compared.
    ASSERT_NE(ReadWith<SwappedStreamReadTransfer>(data.bytes,
                                                  [&](SwappedStreamReadTransfer& t) { script->VirtualTransfer(t); }),
              size_t(-1));
    EXPECT_STREQ(script->GetName(), "Runner");
    EXPECT_EQ(script->GetExecutionOrder(), 7);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(script->GetPropertiesHash().hashData.bytes[i], i);
    EXPECT_STREQ(script->GetAssemblyName().c_str(), "ZelkorBridgeTests.dll");
}
