#pragma once
// What characters say: LineKind names the situation (None, 12, says
// nothing), a LineSet holds a situation's portrait sprite and alternative
// texts, and CharacterLines, on a character prefab, holds one set per kind
// at the index of the kind's value, with the atlas its sprites come from.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace Quenmoor
{

class UIAtlas;

enum class LineKind : int32_t
{
    Title = 0,
    RunStart = 1,
    Death = 2,
    NewBest = 3,
    Purchase = 4,
    Upgrade = 5,
    MissionDone = 6,
    Reward = 7,
    Idle = 8,
    EventStart = 9,
    ChallengeDone = 10,
    Gift = 11,
    None = 12,
};

constexpr int32_t kLineKindCount = 13;

// The member's name, null for a value outside the enumeration.
System::String* LineKindName(LineKind kind);
// True, with the member, when name is one of the names exactly.
bool TryParseLineKind(System::String* name, LineKind& kind);

class LineSet final : public System::Object
{
    ZELKOR_CLASS(LineSet, System::Object)

    void Ctor();
    void Ctor(LineKind kind);
    // One of the lines, chosen uniformly by the engine's random range and
    // logged; null without lines.
    System::String* PickRandomLine();

    static System::String* PickedLineLog() { return ZSTR("Character line: "); }

    LineKind lineKind;
    System::String* spriteName;
    System::Collections::Generic::List<System::String*>* lines;
};

class CharacterLines final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterLines, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    // A deep copy of other's sets; the atlas is shared.
    void CopyFrom(CharacterLines* other);
    System::String* GetRandomLine(LineKind kind);
    System::String* GetSpriteName(LineKind kind);

    System::Object* unused;
    zelkor::EngineRef<UIAtlas> portraitAtlas;
    System::Collections::Generic::List<LineSet*>* lineSets;

private:
    LineSet* SetFor(LineKind kind);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::LineKind);
