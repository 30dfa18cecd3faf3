/*
 * Keeps a character's spoken texts and portrait sprite names by situation and hands out a random
 * text or the sprite name for a requested kind. The CharacterLines constructor adds one empty
 * LineSet per kind, so the enum value doubles as the list position, and both getters reach their
 * set through SetFor. Names and enum values are converted through a single table, which the enum
 * registration reads as well.
 */
#include "Game/Content/Lines/CharacterLines.h"

#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Random.h"

namespace
{

// Entry i must name the LineKind with value i, as "Reward" at position 7 does; a changed order
// would alter the registered names and both conversions.
constexpr const char* kLineKindNames[Quenmoor::kLineKindCount] = {
    "Title",  "RunStart", "Death",      "NewBest",       "Purchase", "Upgrade", "MissionDone",
    "Reward", "Idle",     "EventStart", "ChallengeDone", "Gift",     "None"};

} // namespace

ZELKOR_REGISTER_ENUM(Quenmoor::LineKind, "", "LineKind", "Game")
{
    for (int32_t i = 0; i < Quenmoor::kLineKindCount; ++i)
        b.Value(kLineKindNames[i], static_cast<Quenmoor::LineKind>(i));
}

ZELKOR_REGISTER_CLASS(Quenmoor::LineSet, "", "LineSet", "Game")
{
    using Quenmoor::LineSet;
    b.Sealed();
    ZELKOR_FIELD(lineKind, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(lines, Public);
    ZELKOR_METHOD(PickRandomLine);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterLines, "", "CharacterLines", "Game")
{
    using Quenmoor::CharacterLines;
    b.Sealed();
    ZELKOR_FIELD(unused, Private);
    ZELKOR_FIELD(portraitAtlas, Public);
    ZELKOR_FIELD(lineSets, Public);
    ZELKOR_METHOD(CopyFrom);
    ZELKOR_METHOD(GetRandomLine);
    ZELKOR_METHOD(GetSpriteName);
}

namespace Quenmoor
{

using System::String;
using StringList = System::Collections::Generic::List<String*>;

String* LineKindName(LineKind kind)
{
    const auto value = static_cast<int32_t>(kind);
    if (value < 0 || value >= kLineKindCount)
        return nullptr;
    return String::New(kLineKindNames[value]);
}

// kind is written only on success, so a caller can keep its earlier value when the name is null or
// unknown, as LineRecord::Read does.
bool TryParseLineKind(String* name, LineKind& kind)
{
    if (!name)
        return false;
    for (int32_t i = 0; i < kLineKindCount; ++i)
        if (name->Equals(static_cast<const String*>(String::New(kLineKindNames[i]))))
        {
            kind = static_cast<LineKind>(i);
            return true;
        }
    return false;
}

void LineSet::Ctor()
{
    Ctor(LineKind::None);
}

void LineSet::Ctor(LineKind kind)
{
    lineKind = kind;
    spriteName = String::Empty();
    lines = nullptr;
}

String* LineSet::PickRandomLine()
{
    // The check must precede the draw, because an index into the list needs at least one entry. A
    // set starts with null lines, which is treated like an empty list.
    if (!lines || lines->get_Count() == 0)
        return nullptr;
    String* line = (*lines)[OrvexEngine::Random::Range(0, lines->get_Count())];
    OrvexEngine::Debug::Log(String::Concat(PickedLineLog(), line));
    return line;
}

void CharacterLines::Ctor()
{
    ZelkorBehaviour::Ctor();
    lineSets = zelkor::New<System::Collections::Generic::List<LineSet*>>();
    for (int32_t i = 0; i < kLineKindCount; ++i)
        lineSets->Add(zelkor::New<LineSet>(static_cast<LineKind>(i)));
}

// The copies are complete before lineSets is replaced, so passing the object itself also works. A
// null other changes nothing.
void CharacterLines::CopyFrom(CharacterLines* other)
{
    if (!other)
        return;
    portraitAtlas = other->portraitAtlas;
    auto* copies = zelkor::New<System::Collections::Generic::List<LineSet*>>();
    if (other->lineSets)
        for (LineSet* set : *other->lineSets)
        {
            if (!set)
            {
                // The empty place is kept, because dropping it would move every later set away
                // from the index of its kind.
                copies->Add(nullptr);
                continue;
            }
            auto* copy = zelkor::New<LineSet>(set->lineKind);
            copy->spriteName = set->spriteName;
            if (set->lines)
            {
                // A new list is made so that adding lines to one character does not change the
                // other; lines that are null stay null in the copy.
                copy->lines = zelkor::New<StringList>();
                for (String* line : *set->lines)
                    copy->lines->Add(line);
            }
            copies->Add(copy);
        }
    // When other has no list, this becomes an empty one, and SetFor then finds no set for any
    // kind.
    lineSets = copies;
}

// The length is checked against the actual list and not kLineKindCount, since a copied list can be
// shorter. The result can also be a null entry, so both callers test it.
LineSet* CharacterLines::SetFor(LineKind kind)
{
    const auto index = static_cast<int32_t>(kind);
    if (kind == LineKind::None || index < 0 || !lineSets || index >= lineSets->get_Count())
        return nullptr;
    return (*lineSets)[index];
}

String* CharacterLines::GetRandomLine(LineKind kind)
{
    LineSet* set = SetFor(kind);
    return set ? set->PickRandomLine() : nullptr;
}

String* CharacterLines::GetSpriteName(LineKind kind)
{
    LineSet* set = SetFor(kind);
    return set ? set->spriteName : nullptr;
}

} // namespace Quenmoor
