#pragma once
// Stand-in for what the track uses of the game's content that nothing
// builds: TrackObject, an object placed on a piece.
// Journal: PooledObjectsJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

SeamJournal& PooledObjectsJournal();

class TrackObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackObject, OrvexEngine::ZelkorBehaviour)

    void SetVisible(bool visible);
    void SetShadow(bool on);
    void SetLocalOffset(const OrvexEngine::Vector3& offset);
    void StartTimer(float time);
    void Release();

    // A prop of kind from the props pool (a fresh object here); null when a
    // test has spawning fail.
    static TrackObject* Spawn(int32_t kind);
    // The prop's per-frame update, whether it still runs (a collected coin
    // flying off), and whether it may go before its piece is recycled.
    void UpdateProp();
    bool IsPropActive() { return active; }
    bool AllowsEarlyRemoval() { return earlyRemoval; }

    int32_t kind;
    bool active;
    bool earlyRemoval;
    bool released;
    static bool failSpawns;
    static void ResetForTests() { failSpawns = false; }
};

} // namespace Quenmoor
