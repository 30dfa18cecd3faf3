// Typed, pasted and composed text is the user's. A kit input field (each
// filter, a bad one included, a character limit, plain or masked, with or
// without a validator) on the stand-in scene, which has no widgets (the
// label's side is the engine tests'), runs a stream of edits:
// one frame's typed UTF-16 units (control characters, the arrow keys'
// private codes, unpaired surrogates), backspaces, compositions, pastes,
// caret and selection moves, a script setting the value, submits and
// label refreshes. Input = filter, limit, flags, then operations. After
// every one: no crash, the value passes the field's own filter unchanged,
// keeps within the limit (in characters) and holds no unpaired surrogate.
#include "Game/GameRegistration.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using Quenmoor::CharacterFilter;
using Quenmoor::UICamera;
using Quenmoor::UIInput;
using System::String;

namespace
{

// The frame's typed text and composition, as the event camera reads them.
std::u16string g_Typed;
std::u16string g_Composition;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::u16string Units(size_t most)
    {
        std::u16string units(std::min<size_t>(Byte() % (most + 1), (size - at) / 2), u'\0');
        for (char16_t& unit : units)
        {
            const uint8_t low = Byte();
            unit = char16_t(low | (Byte() << 8));
        }
        return units;
    }
};

String* U16(const std::u16string& s)
{
    return String::FromUtf16(s.data(), int32_t(s.size()));
}

// Rejects 'x', upper-cases 'q' and offers half a pair for 'y': a validator
// that tries to let a lone surrogate in. Upper-casing leaves 'Q' alone, so
// a kept value passes it again unchanged.
char16_t Validator(String*, int32_t, char16_t c)
{
    if (c == u'x')
        return 0;
    if (c == u'q')
        return u'Q';
    if (c == u'y')
        return char16_t(0xD801);
    return c;
}

void CheckValue(UIInput* field)
{
    String* value = field->get_value();
    Check(value != nullptr);
    const std::u16string_view units(value->Chars(), size_t(value->get_Length()));
    int32_t characters = 0;
    for (size_t i = 0; i < units.size(); ++i, ++characters)
    {
        const char16_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            Check(i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF);
            ++i;
        }
        else
            Check(!(c >= 0xDC00 && c <= 0xDFFF));
    }
    if (field->maxCharacters > 0)
        Check(characters <= field->maxCharacters);
    Check(String::Equals(field->FilterText(value), value));
}

void Run(const uint8_t* bytes, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    g_Typed.clear();
    g_Composition.clear();
    UICamera::typedTextSource = UICamera::TextQuery::Create([] { return U16(g_Typed); });
    UICamera::compositionSource = UICamera::TextQuery::Create([] { return U16(g_Composition); });
    // The typed-text road: a platform without an on-screen keyboard.
    UIInput::platformSource = UIInput::PlatformQuery::Create([] { return 0; });

    Reader in{bytes, size};
    OrvexEngine::GameObject* object = fakehierarchy::Make("Field");
    auto* field = object->AddComponent<UIInput>();
    field->characterFilter = CharacterFilter(in.Byte() % 7);
    field->maxCharacters = in.Byte() % 12;
    const uint8_t flags = in.Byte();
    field->entryKind = Quenmoor::EntryKind(flags % 3);
    field->selectAllOnFocus = (flags & 4) != 0;
    if (flags & 8)
        field->characterValidator = Quenmoor::CharacterValidator::Bind(&Validator);
    field->Start();
    UIInput::focusedInput = field;

    int operations = 0;
    while (in.More() && ++operations < 256)
    {
        switch (in.Byte() % 10)
        {
        case 0:
            g_Typed = in.Units(12);
            field->Update();
            g_Typed.clear();
            break;
        case 1:
            field->Backspace();
            break;
        case 2:
            g_Composition = in.Units(4);
            field->Update();
            break;
        case 3:
            field->InsertText(U16(in.Units(24)));
            break;
        case 4:
            field->set_caretIndex(int8_t(in.Byte()));
            break;
        case 5:
            field->set_selectionStartIndex(int8_t(in.Byte()));
            break;
        case 6:
            field->set_value(U16(in.Units(24)));
            break;
        case 7:
            field->SubmitValue();
            break;
        case 8:
            field->RefreshLabel();
            break;
        case 9:
            // Editing ends and starts again; the composition goes with it.
            g_Composition.clear();
            field->OnSelected(false);
            UIInput::focusedInput = field;
            field->Update();
            break;
        }
        CheckValue(field);
        Check(field->TextBeforeSelection() && field->TextAfterSelection() && field->SelectedText());
    }
    g_Composition.clear();
}

std::vector<uint8_t> Seed(uint8_t filter, uint8_t limit, uint8_t flags)
{
    std::vector<uint8_t> seed{filter, limit, flags};
    auto units = [&seed](uint8_t op, std::u16string_view text)
    {
        seed.push_back(op);
        seed.push_back(uint8_t(text.size()));
        for (char16_t unit : text)
            seed.insert(seed.end(), {uint8_t(unit & 0xFF), uint8_t(unit >> 8)});
    };
    units(0, u"jo-1.2 'N\U0001F600\x01\xF700");
    units(0, u"\xD800q\xDC00y x");
    seed.insert(seed.end(), {1, 4, 2, 5, 1});
    units(2, u"ka");
    units(2, u"");
    units(3, u"pasted \U0001F600\U0001F600 text\xDBFF");
    seed.insert(seed.end(), {4, 0xFF, 5, 30, 1, 8, 7});
    units(6, u"Script \xDC00 set 42");
    seed.insert(seed.end(), {9, 1, 1, 1});
    return seed;
}

// The stand-in scene keeps an enabled flag per behaviour; its objects are
// all active.
bool ActiveAndEnabled(OrvexEngine::Behaviour* self)
{
    return fakescene::IsEnabled(self);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("UIInputFuzz");
    gameworld::Install();
    gameworld::Reset();
    zelkor_add_internal_call("OrvexEngine.Behaviour::get_isActiveAndEnabled",
                             reinterpret_cast<const void*>(&ActiveAndEnabled));
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Every filter (and one out of range) with no limit and a limit of five,
    // plain, corrected and masked, and with a validator.
    for (uint8_t filter = 0; filter < 7; ++filter)
        for (uint8_t limit : {0, 5})
            OrvexFuzzAddSeed(corpus, Seed(filter, limit, uint8_t((filter % 3) | (limit ? 4 : 0))));
    OrvexFuzzAddSeed(corpus, Seed(0, 3, 8));
    OrvexFuzzAddSeed(corpus, Seed(5, 4, 8 | 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    try
    {
        Run(data, size);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // A script error would be reported by the engine, not crash it; the
        // field raises none on any input, so one here is a finding.
        std::abort();
    }
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}
