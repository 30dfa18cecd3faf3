/*
 * Prepares the test program for script field transfers and turns their results into text that
 * tests can compare. Two environments, registered during static initialisation, bring up the
 * script runtime and the GUI natives once for all tests. FillTestCommonTable then gives each
 * fixture's ScriptingManager the classes it looks up, and the remaining helpers print type trees
 * and convert bytes.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Tests/Common/ScriptRuntimeEnvironment.h"

namespace
{
// googletest takes ownership of the environment and runs SetUp in order of registration.
// Initialisers within one file run from top to bottom, so the script runtime is up before the GUI
// natives are registered below.
[[maybe_unused]] ::testing::Environment* const g_Environment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment("ScriptFieldTests"));

// The engine's style and offset handles make their native records through
// the GUI's natives; the test program starts no module to register them.
class GUINativesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { RegisterIMGUIBindings(); }
};
[[maybe_unused]] ::testing::Environment* const g_GUINatives =
    ::testing::AddGlobalTestEnvironment(new GUINativesEnvironment);

constexpr const char* kEngine = "OrvexEngine.dll";
constexpr const char* kTests = "ScriptFieldTests.dll";
constexpr const char* kCorlib = "mscorlib.dll";
constexpr const char* kNs = "OrvexEngine";

const CommonScriptEntry kTestTable[] = {
    {kEngine, kNs, "Object", nullptr, true},
    {kTests, kNs, "ZelkorBehaviour", nullptr, true},
    {kCorlib, "System", "Object", nullptr, true},
    {kCorlib, "System", "MulticastDelegate", nullptr, true},
    {kEngine, kNs, "SerializeField", nullptr, true},
    {kEngine, kNs, "SerializePrivateVariables", nullptr, true},
    {kEngine, kNs, "FormerlySerializedAsAttribute", nullptr, true},
    {kEngine, kNs, "ISerializationCallbackReceiver", nullptr, true},
    {kEngine, kNs, "ISerializationCallbackReceiver", "OnBeforeSerialize", true},
    {kEngine, kNs, "ISerializationCallbackReceiver", "OnAfterDeserialize", true},
    {kEngine, kNs, "Vector3", nullptr, true},
    {kEngine, kNs, "Vector2", nullptr, true},
    {kEngine, kNs, "Vector4", nullptr, true},
    {kEngine, kNs, "Rect", nullptr, true},
    {kEngine, kNs, "Quaternion", nullptr, true},
    {kEngine, kNs, "Matrix4x4", nullptr, true},
    {kEngine, kNs, "Bounds", nullptr, true},
    {kEngine, kNs, "Color", nullptr, true},
    {kEngine, kNs, "Color32", nullptr, true},
    {kEngine, kNs, "LayerMask", nullptr, true},
    {kEngine, kNs, "AnimationCurve", nullptr, true},
    {kEngine, kNs, "Gradient", nullptr, true},
    {kEngine, kNs, "RectOffset", nullptr, true},
    {kEngine, kNs, "GUIStyle", nullptr, true},
};

// Appends the node before its children, so the text reads in tree order. The node must not be
// null.
void Dump(TypeTreeIterator node, int depth, std::string& out)
{
    const TypeTreeNode& data = *node.GetNode();
    char line[256];
    // The empty string padded to depth * 2 makes the indent: depth 2 gives four spaces. A version
    // of 2 adds " v2". The temporary string lives until snprintf returns, so its c_str() stays
    // valid.
    std::snprintf(line, sizeof(line), "%*s%s %s %d %x%s\n", depth * 2, "", node.Name(), node.Type(), data.m_ByteSize,
                  data.m_MetaFlag, data.m_Version != 1 ? (" v" + std::to_string(data.m_Version)).c_str() : "");
    out += line;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        Dump(child, depth + 1, out);
}
} // namespace

namespace fieldtest
{
void FillTestCommonTable(ScriptingManager& manager)
{
    // Lives until the function returns, so it covers whatever the lookup prints.
    ConsoleCapture quiet;
    manager.FillCommonScriptTable(kTestTable, std::size(kTestTable));
}

std::string DumpTree(const TypeTree& tree)
{
    std::string out;
    // Starts below the root, so "Base" is not printed and a script's own fields stand at depth 0.
    // A tree without fields gives an empty string.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        Dump(child, 0, out);
    return out;
}

std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two hex digits, a space and the terminator.
    char digits[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02x ", byte);
        text += digits;
    }
    // Drops the last separator: bytes 10 and 255 give "0a ff". The check is needed because
    // pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

Bytes MakeBytes(std::initializer_list<int> values)
{
    Bytes bytes;
    // Taking ints lets callers write plain literals; the cast keeps the low eight bits, so -1
    // becomes 255.
    for (int value : values)
        bytes.push_back(uint8_t(value));
    return bytes;
}
} // namespace fieldtest
