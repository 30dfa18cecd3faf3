/*
 * Sets up an input field that can be focused, typed into and read back without a window or a
 * device. SetUp changes process-wide state such as the graphics caps, platform code, clipboard and
 * keyboard functions, so TearDown has to put back what later tests depend on. A test makes a field
 * with NewField, which uses the canvas and font from SetUp, then calls Focus, and reads the result
 * from the field, from Label or from the events collected by Listen. TestKeyboard is not installed
 * here; a fixture that wants it must do so and remove it again.
 */
#pragma once
// The input field's world: the canvas graphics fixture with a monospaced
// dynamic font (Liberation Mono, embedded), an overlay canvas holding a
// field whose text graphic is a child, a keyboard the tests steer, and the
// platform code the field acts for (1, no on-screen keyboard, by default).
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/Platform/iOS/Keyboard.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Tests/Runtime/Text/TestFontCatalog.h"

#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/FontSettings.h"
#include "ScriptingAPI/UI/Controls/InputField.h"

#include "Platform/ScriptRuntime/System/String.h"

#include <string>
#include <vector>

namespace inputfieldtest
{
using namespace uigraphicstest;
using api::CharacterRule;
using api::InputContentKind;
using api::InputEntryKind;
using api::InputField;
using api::LineMode;
using System::String;

// A keyboard that shows whatever the test types into it.
class TestKeyboard final : public KeyboardBackend
{
public:
    // Records what the field asked for, with null text stored as empty. It does not make the
    // keyboard active: isActive changes in show and hide.
    void setKeyboardParams(const KeyboardParams& params) override
    {
        text = params.text != nullptr ? params.text : "";
        secure = params.secure;
        multiline = params.multiline;
        type = params.keyboardType;
        ++opened;
    }
    void show() override { isActive = true; }
    void hide() override { isActive = false; }
    void setText(const std::string& value) override
    {
        text = value;
        // Keeps the field's own writes apart from text, which tests also assign directly to
        // imitate typing.
        written.push_back(value);
    }
    std::string getText() const override { return text; }
    bool active() const override { return isActive; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
    void updateInputHidden() override {}

    std::string text;
    std::vector<std::string> written;
    // isDone and isCanceled are never changed by the keyboard itself; a test sets them to imitate
    // the user closing it.
    bool isActive = false, isDone = false, isCanceled = false, secure = false, multiline = false;
    int type = -1, opened = 0;
};

class InputFieldTest : public CanvasGraphicsTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        CanvasGraphicsTest::AddMoreClasses(classes);
        classes.push_back(ClassOf<TextRenderingPrivate::Font>(&TextRenderingPrivate::Font::InitializeClass,
                                                              &TextRenderingPrivate::Font::CleanupClass));
    }
    void SetUp() override
    {
        // Saved before the first ASSERT, because TearDown runs even when SetUp stops early and
        // would otherwise write back empty caps.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        ASSERT_TRUE(fonttest::UseTestFontCatalog());
        CanvasGraphicsTest::SetUp();
        RegisterTextGeneratorBindings();
        RegisterFontBindings();
        RegisterIMGUIBindings();
        // The tracker and the field class keep static state, which is reset so that nothing from
        // an earlier test carries over.
        api::FontRebuildTracker::ResetForTests();
        InputField::ResetForTests();
        InputField::SetPlatformForTests(1);
        ResetKeyboardFunctions();
        api::GUIUtility::set_systemCopyBuffer(String::Empty());
        canvas = NewCanvas();
        font = NewMonoFont();
    }
    void TearDown() override
    {
        ResetKeyboardFunctions();
        InputField::ResetForTests();
        CanvasGraphicsTest::TearDown();
        // Reset again once the base has torn down its objects, and the caps go back last.
        api::FontRebuildTracker::ResetForTests();
        GetGraphicsCaps() = m_SavedCaps;
    }

    api::Font* NewMonoFont(int size = 20)
    {
        auto* engine = static_cast<TextRenderingPrivate::Font*>(
            Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
        engine->Reset();
        engine->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
        engine->SetFontSize(size);
        engine->SetFontNames({"Liberation Mono"});
        // Static, so the font file is read once and shared by every font made in the run.
        static const std::vector<char> data =
            fonttest::ReadFontFile(fonttest::FontFile(fonttest::kLiberationFolder, "LiberationMono-Regular.ttf"));
        engine->SetFontData(data);
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
        engine->SetTexturePPtr(PPtr<Texture>(texture));
        // Comes last, since waking treats the font as loaded: its names, data and texture have to
        // be in place by then.
        engine->WakeAfterLoad(kAwakeFromLoader);
        return ScriptOf<api::Font>(engine);
    }

    // A field of width x height with a text child filling it, font size 20.
    InputField* NewField(float width = 400, float height = 30, bool withFont = true)
    {
        GameObject* root = NewRect("field", canvas, width, height);
        AddComponentToGameObject(*root, CanvasRenderer::kClassID);
        fieldObject = root;
        // text and fieldObject follow the newest field. After a second NewField, Label reads the
        // second field's text and no longer the first's.
        text = NewGraphic<api::CanvasText>("label", root, width, height);
        // A field without a font keeps its settings but cannot be activated, which is enough for
        // tests of settings.
        if (withFont)
            text->set_font(font);
        text->set_fontSize(20);
        // One unwrapped, unclipped run per line; no markup.
        text->set_horizontalOverflow(1);
        text->set_verticalOverflow(1);
        text->set_supportRichText(false);
        InputField* field = AddScript<InputField>(*root);
        field->set_textGraphic(text);
        // The listeners are added on enable: cycle it as a loaded field is.
        field->set_enabled(false);
        field->set_enabled(true);
        return field;
    }

    // Activation runs in the field's next late update.
    static void Focus(InputField* field)
    {
        field->ActivateField();
        field->LateUpdate();
    }

    // A null string gives a visible marker, so a failed comparison tells null from empty.
    static std::string Utf8(String* s) { return s == nullptr ? "<null>" : s->ToUtf8(); }
    std::string Label() { return Utf8(text->get_text()); }

    // Records every onValueChange and onSubmit of the field, in order.
    void Listen(InputField* field)
    {
        events.clear();
        // The listeners are plain function pointers and cannot capture, so they reach the list
        // through this static. It points at the fixture that called Listen last, and listeners on
        // two fields would write into the same list.
        static std::vector<std::string>* s_Events;
        s_Events = &events;
        field->get_onValueChange()->AddListener(System::Action<String*>::Bind(
            +[](String* value) { s_Events->push_back("change " + Utf8(value)); }));
        field->get_onSubmit()->AddListener(System::Action<String*>::Bind(
            +[](String* value) { s_Events->push_back("submit " + Utf8(value)); }));
    }

    GameObject* canvas = nullptr;
    GameObject* fieldObject = nullptr;
    api::Font* font = nullptr;
    api::CanvasText* text = nullptr;
    std::vector<std::string> events;
    GraphicsCaps m_SavedCaps;
};

} // namespace inputfieldtest
