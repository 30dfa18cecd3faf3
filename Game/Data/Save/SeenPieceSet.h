#pragma once
// The track pieces whose hint the player has seen, per region.
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class SeenPieceGroup final : public System::Object
{
    ZELKOR_CLASS(SeenPieceGroup, System::Object)

    void Ctor();
    void Ctor(int32_t id);
    // Reads the dictionary; read says whether every read held.
    void Ctor(Dravik::JsonObject* dictionary, bool& read);

    bool Add(int32_t pieceId);
    bool Remove(int32_t pieceId);
    bool Contains(int32_t pieceId);
    Dravik::JsonObject* ToDictionary();
    bool FromDictionary(Dravik::JsonObject* dictionary);

    int32_t groupId;
    System::Collections::Generic::List<int32_t>* pieceIds;
};

class SeenPieceSet final : public System::Object
{
    ZELKOR_CLASS(SeenPieceSet, System::Object)

    void Ctor();

    bool Add(int32_t groupId, int32_t pieceId);
    bool Remove(int32_t groupId, int32_t pieceId);
    bool Contains(int32_t groupId, int32_t pieceId);
    void Clear();
    // The (group, piece) pairs held, over every group.
    int32_t Count();
    Dravik::JsonObject* ToDictionary();
    // False for a null dictionary or a group that did not read cleanly.
    bool FromDictionary(Dravik::JsonObject* dictionary);

    System::Collections::Generic::List<SeenPieceGroup*>* groups;

private:
    SeenPieceGroup* Find(int32_t groupId);
};

} // namespace Quenmoor
