// Editing an input field with whatever a user, the clipboard or an input
// method can send: input = content kind, line mode, character limit, a
// settings byte (raw out-of-range settings as a data file may hold, then
// repaired as after a load), then a stream of operations: typed UTF-16
// units (unpaired surrogates included), keys with modifiers, pastes,
// compositions, scripts setting the text and the public indices, label and
// caret-mesh rebuilds. After every operation the caret and selection lie
// within the text, typing never grows the text past the limit, and the
// visible window stays ordered.
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/ScriptingAPI/UI/Controls/InputFieldWorld.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Input/Event.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
namespace api = OrvexEngine;
using System::String;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    char16_t Unit()
    {
        const uint8_t low = Byte();
        return char16_t(low | (Byte() << 8));
    }
    String* Units(size_t most)
    {
        std::u16string units(std::min<size_t>(Byte() % (most + 1), (size - at) / 2), u'\0');
        for (char16_t& unit : units)
            unit = Unit();
        return String::FromUtf16(units);
    }
};

constexpr int32_t kKeys[] = {8, 127, 278, 279, 97, 99, 118, 120, 276, 275, 273, 274, 13, 271, 27, 0};

api::Event* KeyEvent(int32_t keyCode, char16_t character, int32_t modifiers)
{
    static api::Event* s_Event = nullptr;
    if (s_Event == nullptr)
        s_Event = zelkor::New<api::Event>();
    s_Event->set_type(api::EventType::KeyDown);
    s_Event->set_keyCode(static_cast<api::KeyCode>(keyCode));
    s_Event->set_character(character);
    s_Event->set_modifiers(static_cast<api::EventModifiers>(modifiers));
    return s_Event;
}

void Key(api::InputField* field, int32_t keyCode, char16_t character, int32_t modifiers)
{
    if (field->HandleKey(KeyEvent(keyCode, character, modifiers)) == api::EditOutcome::EndEditing)
    {
        field->DeactivateField();
        field->ActivateField();
        field->LateUpdate();
    }
}

void CheckIndices(api::InputField* field)
{
    const int32_t length = field->get_text()->Length();
    Check(field->get_caretIndex() >= 0 && field->get_caretIndex() <= length);
    Check(field->get_selectIndex() >= 0 && field->get_selectIndex() <= length);
    Check(field->get_drawStart() >= 0 && field->get_drawStart() <= field->get_drawEnd());
}

void Run(Reader& in, inputfieldworld::Field& made, InputManager& input)
{
    api::InputField* field = made.field;
    field->set_contentKind(static_cast<api::InputContentKind>(in.Byte() % 10));
    field->set_lineMode(static_cast<api::LineMode>(in.Byte() % 3));
    field->set_characterLimit(in.Byte() % 24);
    if (in.Byte() % 2 == 1)
    {
        // Raw settings, the kind last so its coupling leaves the rest.
        field->set_lineMode(static_cast<api::LineMode>(int8_t(in.Byte())));
        field->set_inputType(static_cast<api::InputEntryKind>(int8_t(in.Byte())));
        field->set_validation(static_cast<api::CharacterRule>(int8_t(in.Byte())));
        field->set_contentKind(static_cast<api::InputContentKind>(int8_t(in.Byte())));
        field->set_characterLimit(int8_t(in.Byte()));
        field->OnAfterDeserialize();
        Check(int32_t(field->get_contentKind()) >= 0 && int32_t(field->get_contentKind()) <= 9);
        Check(int32_t(field->get_lineMode()) >= 0 && int32_t(field->get_lineMode()) <= 2);
        Check(int32_t(field->get_inputType()) >= 0 && int32_t(field->get_inputType()) <= 2);
        Check(int32_t(field->get_validation()) >= 0 && int32_t(field->get_validation()) <= 5);
        Check(field->get_characterLimit() >= 0);
    }
    field->ActivateField();
    field->LateUpdate();
    Check(field->get_focused());

    int operations = 0;
    while (in.More() && ++operations < 256)
    {
        const int32_t before = field->get_text()->Length();
        const int32_t limit = field->get_characterLimit();
        bool grows = true; // may the operation lengthen the text past the limit
        switch (in.Byte() % 12)
        {
        case 0:
            Key(field, 0, in.Unit(), 0);
            break;
        case 1:
        {
            const int32_t code = kKeys[in.Byte() % std::size(kKeys)];
            Key(field, code, char16_t(code < 128 ? code : 0), in.Byte() % 16);
            grows = code != 27; // escape restores the text from before the edit
            break;
        }
        case 2:
            api::GUIUtility::set_systemCopyBuffer(in.Units(40));
            Key(field, 118, u'v', 8);
            break;
        case 3:
        {
            std::string composition(in.Byte() % 4, 'k');
            for (char& c : composition)
                c = char('a' + in.Byte() % 26);
            input.compositionString = composition;
            break;
        }
        case 4:
            field->set_text(in.Units(40)); // a script: no rules, no limit
            grows = false;
            break;
        case 5:
            field->set_caretEndPosition(int8_t(in.Byte()));
            break;
        case 6:
            field->set_selectEndPosition(int8_t(in.Byte()));
            break;
        case 7:
            field->RefreshLabel();
            field->BuildCaretMesh(field->get_caretMesh());
            break;
        case 8:
            field->TypeString(in.Units(40));
            break;
        case 9:
            field->set_characterLimit(in.Byte() % 24);
            break;
        case 10:
            field->set_contentKind(static_cast<api::InputContentKind>(in.Byte() % 10));
            break;
        case 11:
        {
            const uint8_t how = in.Byte();
            if (how % 2 == 0)
                field->MoveCaretUp((how & 2) != 0, (how & 4) != 0);
            else
                field->MoveCaretDown((how & 2) != 0, (how & 4) != 0);
            break;
        }
        }
        CheckIndices(field);
        const int32_t after = field->get_text()->Length();
        if (grows && limit > 0 && after > before)
            Check(after <= limit);
    }
    input.compositionString.clear();
    field->RefreshLabel();
    CheckIndices(field);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    inputfieldworld::TheWorld("fuzz_InputFieldEditing", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    inputfieldworld::World& world = inputfieldworld::TheWorld("fuzz_InputFieldEditing", true);
    InputManager* input = GetInputManager();
    inputfieldworld::Field made = inputfieldworld::NewField(world, 120, 30);
    Reader in{data, size};
    try
    {
        Run(in, made, *input);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // A script error is reported, not a crash.
    }
    input->compositionString.clear();
    DestroyObjectHighLevel(made.root);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // One per content kind and line mode: type a word with a surrogate pair
    // and a lone surrogate, paste, compose, select and delete.
    for (uint8_t kind = 0; kind < 10; ++kind)
    {
        std::vector<uint8_t> seed{kind, uint8_t(kind % 3), uint8_t(kind % 2 ? 6 : 0), 0};
        for (char16_t unit : std::u16string(u"Ab1-.@' \U0001F600\xD800x"))
        {
            seed.insert(seed.end(), {0, uint8_t(unit & 0xFF), uint8_t(unit >> 8)});
        }
        seed.insert(seed.end(), {2, 3, 'q', 0, '2', 0, '-', 0});                // paste "q2-"
        seed.insert(seed.end(), {3, 2, 1, 2, 0, 'z', 0, 7, 3, 0});               // compose, type, draw, clear
        seed.insert(seed.end(), {1, 8, 1, 1, 0, 0, 7, 4, 2, 'a', 0, 'b', 0, 5}); // shift-left, backspace, text
        seed.insert(seed.end(), {200, 11, 6, 7});
        OrvexFuzzAddSeed(corpus, seed);
    }
    std::vector<uint8_t> loaded{0, 0, 0, 1, 0x7F, 0xF0, 9, 0xC8, 0x80};
    OrvexFuzzAddSeed(corpus, loaded);
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}
