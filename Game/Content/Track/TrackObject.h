#pragma once
// Stand-in for what the track uses of the game's content that nothing
// builds: TrackObject, an object placed on a piece.
// Journal: PooledObjectsJournal().
#include "Game/Data/SeamJournal.h"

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

    // Overridden by the pick-ups (Pickup), which the spawners place where
    // the scene registers their pool.
    virtual void SetVisible(bool visible);
    virtual void SetShadow(bool on);
    virtual void SetLocalOffset(const OrvexEngine::Vector3& offset);
    virtual void StartTimer(float time);
    virtual void Release();

    // A prop of kind from the props pool (a fresh object here); null when a
    // test has spawning fail.
    static TrackObject* Spawn(int32_t kind);
    // The prop's per-frame update, whether it still runs (a collected coin
    // flying off), and whether it may go before its piece is recycled.
    virtual void UpdateProp();
    virtual bool IsPropActive() { return active; }
    virtual bool AllowsEarlyRemoval() { return earlyRemoval; }

    int32_t kind;
    bool active;
    bool earlyRemoval;
    bool released;
    static bool failSpawns;
    static void ResetForTests() { failSpawns = false; }
};

} // namespace Quenmoor
