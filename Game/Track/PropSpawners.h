#pragma once
// The two scene singletons that spawn the coins and pick-ups the pieces'
// placement asks for, a few per frame so that a freshly built stretch does
// not spawn dozens of props at once, and that let go of a piece's props when
// the piece is recycled. The pick-up spawner also chooses a placement's kind
// by the weights of the run tuning.
#include "Game/Content/Track/TrackObject.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Material;
class Renderer;
} // namespace OrvexEngine

namespace Dravik
{
class SeededRandom;
}

namespace Quenmoor
{

class PieceDefinition;
class TrackManager;
class TrackPiece;
class TrackQueue;
class TutorialPacing;

// The kinds pick-ups and boosts carry; -1 is none.
enum class PickupKind : int32_t
{
    None = -1,
    TimedPowerA = 3,
    DistanceBoostA = 4,
    Gems = 5,
    Coins = 6,
    Shield = 7,
    DistanceBoostB = 8,
    ContentPack = 9,
    Score = 10,
};

class PropSpawnRequest final : public System::Object
{
    ZELKOR_CLASS(PropSpawnRequest, System::Object)

    int32_t Kind;
    OrvexEngine::Vector3 Position;
    OrvexEngine::Quaternion Rotation;
    float Height;
    zelkor::EngineRef<TrackPiece> Piece;
    float Time;
};

class ActiveProp final : public System::Object
{
    ZELKOR_CLASS(ActiveProp, System::Object)

    zelkor::EngineRef<TrackObject> Prop;
    zelkor::EngineRef<TrackPiece> Piece;
};

class PickupWeight final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(PickupWeight, System::Object)

    void Ctor();
    void Ctor(int32_t kind, int32_t weight);
    // An unknown kind name reads as -1; whether the weight key was there.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    int32_t Kind;
    int32_t Weight;

    static System::String* KindKey() { return ZSTR("kind"); }
    static System::String* WeightKey() { return ZSTR("weight"); }
};

using PropRequestList = System::Collections::Generic::List<PropSpawnRequest*>;
using ActivePropList = System::Collections::Generic::List<ActiveProp*>;
using PickupWeightList = System::Collections::Generic::List<PickupWeight*>;

class CoinPropSpawner : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CoinPropSpawner, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kPerFrame = 5;

    void Ctor();
    static CoinPropSpawner* GetInstance() { return Instance.Get(); }
    static int32_t GetRaycastMask() { return RaycastMask; }
    static void SetRaycastMask(int32_t mask) { RaycastMask = mask; }

    void Awake();
    void OnDestroy();
    void Update() { RunFrame(); }
    void LateUpdate() { RunFrame(); }
    void RunFrame();

    // False, and nothing queued, for a null piece.
    bool QueueRequest(int32_t kind, const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                      float height, TrackPiece* piece, float time);
    // Up to max waiting requests (all of them for max below 1).
    void ProcessRequests(int32_t max);
    void UpdateActive();
    void CleanUpRetiring();
    void ClearAll();
    void OnPieceRecycled(TrackPiece* piece);
    void OnPieceHidden(TrackPiece* piece);

    // The class-wide forms the pieces call; nothing without a spawner.
    // Recycling lets go of everything; clearing drops the coins that may go
    // early (OnPieceHidden).
    static void ReleaseOnPiece(TrackPiece* piece);
    static void ClearCoins(TrackPiece* piece);

    PropRequestList* Requests;
    ActivePropList* Active;
    System::Collections::Generic::List<zelkor::EngineRef<TrackObject>>* Retiring;

    static zelkor::EngineRef<CoinPropSpawner> Instance;
    static int32_t RaycastMask;
    static System::String* LogTag() { return ZSTR("Props"); }
    static void ResetForTests();
};

class PickupPropSpawner : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PickupPropSpawner, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kPerFrame = 1;
    // The pack kind's weight only applies while the pack catalogue has room.
    static constexpr int32_t kPackKind = static_cast<int32_t>(PickupKind::ContentPack);

    void Ctor();
    static PickupPropSpawner* GetInstance() { return Instance.Get(); }

    void Awake();
    void OnDestroy();
    void Update();

    bool QueueRequest(int32_t kind, const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                      float height, TrackPiece* piece, float time);
    void ProcessRequests(int32_t max);
    void UpdateActive();
    void OnPieceRecycled(TrackPiece* piece);
    static void ReleaseOnPiece(TrackPiece* piece);

    void Init();
    void RebuildBaseWeights();
    void ResetForRun(PickupWeightList* overrides);
    void ResetWeights();
    void SetWeight(int32_t kind, int32_t weight, bool addIfMissing);
    void RecomputeTotal();
    // -1 for no pick-up; draws the chance, then (with a total) the weight.
    int32_t PickKind();
    // The pack kind's weight now (0 when the catalogue is complete).
    static int32_t PackWeight();

    PickupWeightList* BaseWeights;
    PickupWeightList* Weights;
    float PickupChance;
    int32_t TotalWeight;
    PropRequestList* Requests;
    ActivePropList* Active;

    static zelkor::EngineRef<PickupPropSpawner> Instance;
    static void ResetForTests() { Instance = nullptr; }
};

// The collision layers of the props placed on pieces, set once by the game.
class PiecePropSpawner final : public System::Object
{
    ZELKOR_CLASS(PiecePropSpawner, System::Object)

    static void SetUpCollisionLayers(int32_t layers);

    static int32_t collisionLayers;
    static void ResetForTests() { collisionLayers = 0; }
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PickupKind);
