/*
 * Tests script fields whose objects are handles to native values: curves, gradients, rect offsets
 * and GUI styles. The tests set up the native value behind a handle, send the script through a
 * write and a read or a converting read, and compare the native values that arrive. They also
 * check the type trees and which object references a remap visits. Style tests take the shared
 * callback journal to show that no callback entry was added.
 */
#include "Tests/Runtime/ScriptingSerialization/FieldTestSupport.h"

#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ScriptingSerialization/ScriptFieldEngineTypeSteps.h"
#include "ScriptingAPI/GUI/GUISkin.h"

using namespace fieldtest;
using FieldTests::EngineValues;
using ScriptCurve = FieldTests::AnimationCurve;
using ScriptGradient = OrvexEngine::Gradient;
using ScriptRectOffset = OrvexEngine::RectOffset;

namespace
{
// Returns the native value itself, so an assignment through the result changes what the handle
// holds. The cast is unchecked: V must be the native type behind this handle, and the handle and
// its m_Ptr must not be null.
template <class V, class Handle> V& ValueOf(Handle* handle)
{
    return *static_cast<V*>(handle->m_Ptr);
}
} // namespace

// Writing a null handle puts a default value into the data but leaves the script unchanged, unlike
// nested script objects, which the write creates in place. After a read the null is gone, because
// the data cannot express it.
TEST_F(ScriptFieldTest, NullHandlesWriteDefaultValuesAndStayNull)
{
    EngineValues* script = zelkor::New<EngineValues>();
    script->curves = ArrayOf<ScriptCurve*>({nullptr});
    Bytes bytes = WriteScript(script);
    EXPECT_EQ(script->curve, nullptr);
    EXPECT_EQ(script->gradient, nullptr);
    EXPECT_EQ((*script->curves)[0], nullptr);
    // An empty curve with wrap modes 2 and 2, first and as the element.
    EXPECT_EQ(Hex(bytes).substr(0, 35), "00 00 00 00 02 00 00 00 02 00 00 00");
    // The array's count of 1, followed by its element: a key count of 0 and the two wrap modes.
    EXPECT_NE(Hex(bytes).find("01 00 00 00 00 00 00 00 02 00 00 00 02 00 00 00"), std::string::npos);

    // Reads put new handles into null fields and elements.
    EngineValues* copy = zelkor::New<EngineValues>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    ASSERT_NE(copy->curve, nullptr);
    // The 2 comes from the default curve that was written for the null field.
    EXPECT_EQ(ValueOf<::AnimationCurve>(copy->curve).m_PostInfinity, 2);
    ASSERT_NE(copy->offsets, nullptr);
    ASSERT_EQ(copy->curves->Length(), 1);
    EXPECT_NE((*copy->curves)[0], nullptr);
}

// Sends the same values through a plain read and a converting read, then checks the tree that
// describes them.
TEST_F(ScriptFieldTest, EngineValuesRoundTripInEveryKind)
{
    EngineValues* script = zelkor::New<EngineValues>();
    script->curve = zelkor::New<ScriptCurve>();
    ValueOf<::AnimationCurve>(script->curve).AddKey(Keyframe(0.0f, 1.0f));
    ValueOf<::AnimationCurve>(script->curve).AddKey(Keyframe(1.0f, 3.0f));
    script->gradient = zelkor::New<ScriptGradient>();
    ValueOf<::Gradient>(script->gradient).m_NumColorKeys = 3;
    script->offsets = zelkor::New<ScriptRectOffset>();
    // The order is left, right, top, bottom, as the checks below show: left is 1, right 2, top 3
    // and bottom 4.
    ValueOf<scriptsteps::RectOffsetValue>(script->offsets) = {1, 2, 3, 4};
    script->offsetList = zelkor::New<System::Collections::Generic::List<ScriptRectOffset*>>();
    // The list shares its handle with the field above. The data holds values and not handles, so
    // after the read the field and the list element each have their own copy of 1, 2, 3, 4.
    script->offsetList->Add(script->offsets);
    Bytes bytes = WriteScript(script);

    EngineValues* copy = zelkor::New<EngineValues>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    EXPECT_EQ(ValueOf<::AnimationCurve>(copy->curve).GetKeyCount(), 2);
    // Key 1 is the second one added, at time 1 with value 3.
    EXPECT_EQ(ValueOf<::AnimationCurve>(copy->curve).GetKey(1).value, 3.0f);
    EXPECT_EQ(ValueOf<::Gradient>(copy->gradient).m_NumColorKeys, 3);
    EXPECT_EQ(ValueOf<scriptsteps::RectOffsetValue>(copy->offsets).bottom, 4);
    ASSERT_EQ(copy->offsetList->get_Count(), 1);
    EXPECT_NE(copy->offsetList->get_Item(0), script->offsets); // its own handle
    EXPECT_EQ(ValueOf<scriptsteps::RectOffsetValue>(copy->offsetList->get_Item(0)).top, 3);

    EngineValues* converted = zelkor::New<EngineValues>();
    ConvertScript(script, converted);
    EXPECT_EQ(ValueOf<::AnimationCurve>(converted->curve).GetKeyCount(), 2);
    EXPECT_EQ(ValueOf<::Gradient>(converted->gradient).m_NumColorKeys, 3);
    EXPECT_EQ(ValueOf<scriptsteps::RectOffsetValue>(converted->offsets).left, 1);
    EXPECT_EQ(ValueOf<scriptsteps::RectOffsetValue>(converted->offsetList->get_Item(0)).right, 2);

    TypeTree tree;
    TreeOfScript(script, tree);
    const std::string dump = DumpTree(tree);
    EXPECT_NE(dump.find("curve AnimationCurve -1 800 v2\n  m_Curve vector"), std::string::npos) << dump;
    EXPECT_NE(dump.find("gradient GradientNEW "), std::string::npos);
    // Four integers of 4 bytes make the 16 of the whole value.
    EXPECT_NE(dump.find("offsets RectOffset 16 800\n  m_Left int 4 800\n  m_Right int 4 800\n"
                        "  m_Top int 4 800\n  m_Bottom int 4 800\n"),
              std::string::npos);
    // No curve was put into this array by the test, yet the tree describes the element: it depends
    // on the declared type.
    EXPECT_NE(dump.find("curves vector -1 800\n  Array Array -1 800\n    size int 4 800\n"
                        "    data AnimationCurve -1 800 v2\n"),
              std::string::npos);
    // None of them holds a reference: nothing in the remap's list.
    SerializationCommandQueue remap;
    BuildSerializationCommandsForClass<PPtrRemapTransfer>(zelkor::ClassOf<EngineValues>(), remap);
    EXPECT_EQ(remap.commands.size(), 0u);
}

namespace
{
using ScriptStyle = OrvexEngine::GUIStyle;
using scriptsteps::GUIStyleValue;

// Sets the name in the native value directly, which relies on New leaving a value behind the
// handle.
ScriptStyle* NamedStyle(const char* name)
{
    ScriptStyle* style = zelkor::New<ScriptStyle>();
    ValueOf<GUIStyleValue>(style).name = name;
    return style;
}

// Empties the journal as it reads it, so an empty result means that no callback was recorded since
// the last call.
std::string TakeJournal()
{
    std::string text;
    for (const std::string& entry : FieldTests::CallbackJournal())
        text += entry + "; ";
    FieldTests::CallbackJournal().clear();
    return text;
}

// Notes the IDs in the order they are asked for, with their flags, and answers with the ID plus
// 1000. A replaced ID can thus be told from the original: 200 becomes 1200.
class Recorder : public GenerateIDFunctor
{
public:
    std::vector<std::pair<int, uint32_t>> asked;
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override
    {
        asked.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
};
} // namespace

// The engine's style has no after-read method: the reads find none and call
// nothing, and the values still arrive in the handles.
TEST_F(ScriptFieldTest, StylesReadIntoTheEngineStyleHandles)
{
    FieldTests::Styled* script = zelkor::New<FieldTests::Styled>();
    script->style = NamedStyle("box");
    ValueOf<GUIStyleValue>(script->style).fontSize = 13;
    // Three different names make a mixed-up or shared element visible after the read.
    script->styles = ArrayOf<ScriptStyle*>({NamedStyle("a"), NamedStyle("b"), NamedStyle("c")});
    Bytes bytes = WriteScript(script);
    EXPECT_EQ(TakeJournal(), ""); // never on a write

    FieldTests::Styled* copy = zelkor::New<FieldTests::Styled>();
    ASSERT_TRUE(ReadScript<StreamReadTransfer>(bytes, copy));
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_EQ(ValueOf<GUIStyleValue>(copy->style).fontSize, 13);
    ASSERT_EQ(copy->styles->Length(), 3);
    EXPECT_EQ(ValueOf<GUIStyleValue>((*copy->styles)[2]).name, "c");
    // Shows that the script side sees the value the read stored in the native style.
    EXPECT_EQ((*copy->styles)[1]->get_name()->ToUtf8(), "b"); // through the style's own getter
    FieldTests::Styled* converted = zelkor::New<FieldTests::Styled>();
    ConvertScript(script, converted);
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_EQ(ValueOf<GUIStyleValue>(converted->style).name, "box");
    EXPECT_EQ(ValueOf<GUIStyleValue>((*converted->styles)[0]).name, "a");

    TypeTree tree;
    TreeOfScript(script, tree);
    const std::string dump = DumpTree(tree);
    EXPECT_NE(dump.find("style GUIStyle -1 8800\n  m_Name string -1 8800\n"), std::string::npos) << dump;
    // The state's 28 bytes include the 12 of its background reference.
    EXPECT_NE(dump.find("  m_Normal GUIStyleState 28 800\n    m_Background PPtr<Texture2D> 12 800\n"),
              std::string::npos);
    EXPECT_NE(dump.find("  m_Font PPtr<Font> 12 800\n"), std::string::npos);
}

// A remap goes over the live object and needs no bytes. It asks for each reference in field order
// and stores the answer only when write-back is on.
TEST_F(ScriptFieldTest, StyleRemapVisitsTheEightBackgroundsThenTheFont)
{
    for (bool writeBack : {false, true})
    {
        // A new script for each pass keeps the IDs and the null array untouched by the other pass.
        FieldTests::Styled* script = zelkor::New<FieldTests::Styled>();
        script->style = NamedStyle("s");
        GUIStyleValue& value = ValueOf<GUIStyleValue>(script->style);
        // Backgrounds get 100 to 107, all different, so the recorded list proves the order as well
        // as the count.
        for (int i = 0; i < 8; ++i)
            value.states[i].background.instanceID = 100 + i;
        value.font.instanceID = 200;
        Recorder recorder;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&recorder);
        GetScriptFieldTransferHooks().pptrRemap(transfer, ToScripting(script), zelkor::ClassOf<FieldTests::Styled>(),
                                                nullptr);
        // Eight backgrounds and one font. The null styles array adds nothing.
        ASSERT_EQ(recorder.asked.size(), 9u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(recorder.asked[size_t(i)], (std::pair<int, uint32_t>(100 + i, 0x800)));
        EXPECT_EQ(recorder.asked[8].first, 200);
        // The IDs change only with write-back. The null array becomes an
        // empty one only then.
        EXPECT_EQ(TakeJournal(), "");
        EXPECT_EQ(ValueOf<GUIStyleValue>(script->style).font.instanceID, writeBack ? 1200 : 200);
        EXPECT_EQ(script->styles != nullptr, writeBack);
    }
}

// The old layout stores its styles as "customStyles", while the skin's field is called
// m_CustomStyles. The read has to find the data under the earlier name.
TEST_F(ScriptFieldTest, ASkinsCustomStylesLoadFromTheirEarlierName)
{
    FieldTests::OldSkinLayout* old = zelkor::New<FieldTests::OldSkinLayout>();
    old->customStyles = ArrayOf<ScriptStyle*>({NamedStyle("first"), NamedStyle("second")});
    // The skin as its constructor leaves it (no engine object is needed to
    // carry its fields).
    OrvexEngine::GUISkin* skin = zelkor::Allocate<OrvexEngine::GUISkin>();
    // Starts with one null element, so a length of 2 afterwards can only come from the stored
    // data.
    skin->m_CustomStyles = ArrayOf<ScriptStyle*>({nullptr});
    ConvertScript(old, skin);
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    ASSERT_EQ(skin->m_CustomStyles->Length(), 2);
    EXPECT_EQ(ValueOf<GUIStyleValue>((*skin->m_CustomStyles)[1]).name, "second");
}
