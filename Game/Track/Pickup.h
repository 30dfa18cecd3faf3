#pragma once
// Pickup: a collectable on the track, three coin kinds (0, 1, 2) and seven
// special kinds (3 to 9). The track takes them from their kind's pool and
// places them; each then runs its own frame update: coins are pulled towards
// the runner while it attracts them, a pick-up close enough is collected,
// and a collected coin flies to the screen's coin counter for one second
// before it hides. Visibility goes by layer: the normal pick-up layer while
// visible, the flying layer in flight, the hidden layer otherwise. On the
// track it is the placed object of its piece: shown and hidden with it, its
// child as the piece's shadow, back to its pool when the piece is recycled.
#include "Game/Content/Track/TrackObject.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Component;
class GameObject;
class Material;
class Transform;
} // namespace OrvexEngine

namespace System::Collections::Generic
{
template <class T> class List;
} // namespace System::Collections::Generic

namespace Quenmoor
{

class QMGameRunner;
class RunnerController;

// The kind is the placed object's own (TrackObject::kind).
class Pickup : public TrackObject
{
    ZELKOR_CLASS(Pickup, TrackObject)

    static System::String* PickupBonusText() { return ZSTR("pickupBonusText"); }
    // The pool each kind is spawned from, registered in PoolKit::AllPools().
    // The region manager fills this pool from the region's props list.
    static System::String* PoolName() { return ZSTR("TrackProps"); }
    static constexpr int32_t kKindCount = 10;

    void Ctor();
    void Start();
    void Update();

    // A pick-up of kind from its pool, initialised; null when the pool gives
    // nothing or the object carries no pick-up (then it goes back).
    static Pickup* Spawn(int32_t kind);
    // Whether the scene registers the pick-ups' pool.
    static bool HasPool();
    static void Initialise(Pickup* pickup, int32_t kind);
    virtual void OnSpawned() {}
    void Reset();
    void ResetTransform();
    // Back to the pool; a coin still in flight counts as arrived.
    void Despawn();
    bool IsCoin() { return kind >= 0 && kind <= 2; }
    bool IsFlying() { return flying; }
    void ShowChild(bool show);
    void SetChildPosition(float x, float y, float z);
    void SpinBy(float amount);
    void UpdateLayer(bool show);
    void SetLayer(int32_t value);
    // One fixed step of the runner's pull on a coin at offset (squared
    // length squared): min(step x pull / squared, step x cap) along it; none
    // at the pick-up point itself.
    static OrvexEngine::Vector3 AttractionStep(const OrvexEngine::Vector3& offset, float squared);
    // The squared-distance limit within which the runner collects this.
    float CollectRadius(RunnerController* runner);

    // As the piece's placed object: its layer follows the piece's
    // visibility, the piece's shadow switch is the child's, recycling is
    // Despawn, and it stays active while a collected coin flies. Its frame
    // update is its own Update, so the spawners' per-frame call adds none.
    void SetVisible(bool visible) override { UpdateLayer(visible); }
    void SetShadow(bool on) override { ShowChild(on); }
    void SetLocalOffset(const OrvexEngine::Vector3& offset) override { SetChildPosition(offset.x, offset.y, offset.z); }
    void StartTimer(float) override {}
    void Release() override { Despawn(); }
    void UpdateProp() override {}
    bool IsPropActive() override { return flying; }

    bool spinning;
    int32_t value;
    bool magnetised;
    OrvexEngine::Vector3 spinAxis;
    float spinSpeed;
    zelkor::EngineRef<OrvexEngine::Transform> childTransform;
    zelkor::EngineRef<OrvexEngine::Transform> modelTransform;
    bool showChild;
    System::Collections::Generic::List<OrvexEngine::Component*>* layerTargets;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;
    bool collected;
    bool flying;
    float flightTime;
    OrvexEngine::Vector3 flightStart;
    zelkor::EngineRef<OrvexEngine::GameObject> childObject;
    int32_t layer;
    // The game object and the layer it was last given, kept so that the
    // frame update asks the engine for neither.
    zelkor::EngineRef<OrvexEngine::GameObject> cachedObject;
    int32_t objectLayer;

    static int32_t normalLayer;
    static int32_t flyingLayer;
    static int32_t hiddenLayer;
    static zelkor::EngineRef<OrvexEngine::Transform> counterAnchor;
    static bool flyNext;
    // The prefab each kind is spawned from; the pool set-up fills it.
    static zelkor::EngineRef<OrvexEngine::Transform> kindPrefabs[kKindCount];
    static void ResetForTests();

private:
    // The three layers by name, each while it is still unknown (-1).
    static void LookUpLayers();
    OrvexEngine::Transform* Own();
    OrvexEngine::GameObject* OwnObject();
    static RunnerController* RunnerOf(QMGameRunner* controller);
    void Collect(RunnerController* runner);
    void StartFlight();
    void EndFlight();
    void FlyNextFromDevice();
};

class BasicPickup : public Pickup
{
    ZELKOR_CLASS(BasicPickup, Pickup)
};

class RandomMaterialPickup : public Pickup
{
    ZELKOR_CLASS(RandomMaterialPickup, Pickup)

    void Ctor();
    void OnSpawned() override;

    System::Collections::Generic::List<OrvexEngine::Material*>* materials;
};

} // namespace Quenmoor
