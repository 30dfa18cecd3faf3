/*
 * Runs a pick-up on the track from its spawn out of a pool to its collection by the runner. Spawn
 * takes an object from the pool and Initialise resets it before giving it a kind; Update then
 * spins it, pulls coins towards a magnet and calls Collect once the runner is close enough.
 * Collected coins either fly to the coin counter or arrive at once, and other kinds are hidden.
 * The collected, flying and magnetised flags decide what Update does, while the layer numbers,
 * counter anchor, prefabs and fly-or-not switch are shared by the whole class. Layers must be
 * looked up before they are set.
 */
#include "Game/Track/Pickup.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::Pickup, "", "Pickup", "Game")
{
    using Quenmoor::Pickup;
    ZELKOR_FIELD(spinning, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(magnetised, Public);
    ZELKOR_FIELD(spinAxis, Public);
    ZELKOR_FIELD(spinSpeed, Public);
    ZELKOR_FIELD(childTransform, Public);
    ZELKOR_FIELD(modelTransform, Public);
    ZELKOR_FIELD(showChild, Public);
    ZELKOR_FIELD(layerTargets, Public);
    ZELKOR_FIELD(cachedTransform, Private);
    ZELKOR_FIELD(collected, Private);
    ZELKOR_FIELD(flying, Private);
    ZELKOR_FIELD(flightTime, Private);
    ZELKOR_FIELD(flightStart, Private);
    ZELKOR_FIELD(childObject, Private);
    ZELKOR_FIELD(layer, Private);
    // Neither this nor objectLayer needs storing: OwnObject fetches the two together when the
    // cached object is not usable.
    ZELKOR_FIELD(cachedObject, Private).NotSerialized();
    ZELKOR_FIELD(objectLayer, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(normalLayer, Public);
    ZELKOR_STATIC_FIELD(flyingLayer, Public);
    ZELKOR_STATIC_FIELD(hiddenLayer, Public);
    ZELKOR_STATIC_FIELD(counterAnchor, Public);
    ZELKOR_STATIC_FIELD(flyNext, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(ResetTransform);
    ZELKOR_METHOD(Despawn);
    ZELKOR_METHOD(IsCoin);
    ZELKOR_METHOD(IsFlying);
    ZELKOR_METHOD(ShowChild);
    ZELKOR_METHOD(SetChildPosition);
    ZELKOR_METHOD(SpinBy);
    ZELKOR_METHOD(UpdateLayer);
    ZELKOR_METHOD(SetLayer);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BasicPickup, "", "BasicPickup", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::RandomMaterialPickup, "", "RandomMaterialPickup", "Game")
{
    using Quenmoor::RandomMaterialPickup;
    ZELKOR_FIELD(materials, Public);
}

namespace Quenmoor
{

namespace
{

constexpr int32_t kSoundGems = 0;
constexpr int32_t kSoundPickup = 2;
constexpr int32_t kSoundCoinBag = 13;

void PlayPickupSound(int32_t id)
{
    // Without a sound manager the pick-up is collected silently.
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(id, 1.0f, 1.0f, nullptr);
}

// Uses the engine's own object test instead of comparing the pointer with null, so cached
// references are checked by the engine's rule before they are used again.
template <class T> bool Alive(T* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

} // namespace

// -1 means both not looked up yet and a name the build does not have. LookUpLayers asks again
// while a number is -1, and SetLayer ignores it.
int32_t Pickup::normalLayer = -1;
int32_t Pickup::flyingLayer = -1;
int32_t Pickup::hiddenLayer = -1;
zelkor::EngineRef<OrvexEngine::Transform> Pickup::counterAnchor;
bool Pickup::flyNext = true;
zelkor::EngineRef<OrvexEngine::Transform> Pickup::kindPrefabs[Pickup::kKindCount];

// Puts the class statics back to the values they are defined with above, so one test's layers,
// anchor and prefabs do not reach the next.
void Pickup::ResetForTests()
{
    normalLayer = -1;
    flyingLayer = -1;
    hiddenLayer = -1;
    counterAnchor = nullptr;
    flyNext = true;
    for (auto& prefab : kindPrefabs)
        prefab = nullptr;
}

void Pickup::Ctor()
{
    TrackObject::Ctor();
    // No kind yet; Spawn refuses numbers below 0, so -1 cannot clash with a real one.
    kind = -1;
    spinAxis = OrvexEngine::Vector3::get_up();
    showChild = true;
    // This may still be -1 if no layer has been looked up; Start and ResetTransform assign it
    // again later.
    layer = normalLayer;
}

OrvexEngine::Transform* Pickup::Own()
{
    if (!Alive(cachedTransform.Get()))
        cachedTransform = get_transform();
    return cachedTransform.Get();
}

// Also fills objectLayer, which Update compares with the hidden layer. After that only SetLayer
// keeps the number current, so a layer set directly on the game object goes unnoticed here.
OrvexEngine::GameObject* Pickup::OwnObject()
{
    if (!Alive(cachedObject.Get()))
    {
        cachedObject = get_gameObject();
        objectLayer = cachedObject->get_layer();
    }
    return cachedObject.Get();
}

RunnerController* Pickup::RunnerOf(QMGameRunner* controller)
{
    // Every pick-up asks each frame; the cast is taken once per runner.
    static zelkor::EngineRef<OrvexEngine::Component> s_Source;
    static zelkor::EngineRef<RunnerController> s_Runner;
    OrvexEngine::Component* source = controller->runner.Get();
    // The cached runner is taken again when the controller points to another component or the
    // cached one is no longer alive. The controller is used unchecked, so callers test it first.
    if (source != s_Source.Get() || !Alive(s_Runner.Get()))
    {
        s_Source = source;
        s_Runner = controller->GetRunnerController();
    }
    return s_Runner.Get();
}

void Pickup::Start()
{
    cachedTransform = get_transform();
    // A list that already has entries is kept. Otherwise the child transforms are gathered,
    // without the pick-up's own, since SetLayer handles its own object separately.
    if (!layerTargets || layerTargets->get_Count() == 0)
    {
        if (!layerTargets)
            layerTargets = zelkor::New<System::Collections::Generic::List<OrvexEngine::Component*>>();
        OrvexEngine::Transform* own = cachedTransform.Get();
        for (OrvexEngine::Transform* child : *get_gameObject()->GetComponentsInChildren<OrvexEngine::Transform>(false))
            if (child != own)
                layerTargets->Add(child);
    }
    LookUpLayers();
    layer = normalLayer;
    SetLayer(normalLayer);
}

void Pickup::LookUpLayers()
{
    if (normalLayer == -1)
        normalLayer = OrvexEngine::LayerMask::NameToLayer(ZSTR("PickupLayer"));
    if (flyingLayer == -1)
        flyingLayer = OrvexEngine::LayerMask::NameToLayer(ZSTR("PickupFlyLayer"));
    if (hiddenLayer == -1)
        hiddenLayer = OrvexEngine::LayerMask::NameToLayer(ZSTR("PickupHiddenLayer"));
}

Pickup* Pickup::Spawn(int32_t kind)
{
    Dravik::SpawnPool* pool = nullptr;
    // The range test comes first because kind indexes kindPrefabs at the end of the same
    // condition. A bad kind, a missing pool and a missing prefab all give null without a log
    // entry.
    if (kind < 0 || kind >= kKindCount || !Dravik::PoolKit::AllPools()->TryGetValue(PoolName(), pool) || !Alive(pool) ||
        !Alive(kindPrefabs[kind].Get()))
        return nullptr;
    // The position passed here does not last: Initialise resets the pick-up to (1, 1, 1), so the
    // caller has to place it after Spawn returns.
    OrvexEngine::Transform* spawned = pool->Spawn(kindPrefabs[kind].Get(), OrvexEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                  OrvexEngine::Quaternion::get_identity(), true, true);
    if (!Alive(spawned))
        return nullptr;
    OrvexEngine::GameObject* object = spawned->get_gameObject();
    // Kind 9 must carry a RandomMaterialPickup; a plain Pickup on its prefab does not count and
    // ends in the error below.
    Pickup* pickup = kind == 9 ? object->GetComponent<RandomMaterialPickup>() : object->GetComponent<Pickup>();
    if (!Alive(pickup))
    {
        Dravik::DravikLog::LogError(PickupBonusText(), ZSTR("Pooled pick-up of kind {0} has no pick-up component"),
                                    kind);
        // The object goes back to the pool, or it would stay spawned with nobody holding it.
        pool->Despawn(spawned);
        return nullptr;
    }
    Initialise(pickup, kind);
    return pickup;
}

// Lets a caller tell a missing pool from the other reasons for which Spawn returns null.
bool Pickup::HasPool()
{
    Dravik::SpawnPool* pool = nullptr;
    return Dravik::PoolKit::AllPools()->TryGetValue(PoolName(), pool) && Alive(pool);
}

void Pickup::Initialise(Pickup* pickup, int32_t kind)
{
    // The first pick-ups of a level are spawned and placed before any of
    // them has started: their layers are looked up here too.
    LookUpLayers();
    // Reset has to come before the kind is set, because it puts kind back to -1 and value to 0.
    // Kinds that are not coins keep that value of 0.
    pickup->Reset();
    pickup->kind = kind;
    if (pickup->IsCoin())
    {
        // The value grows with the kind: a coin of kind 0 is worth 5, one of kind 1 is worth 10.
        pickup->value = 5 * (kind + 1);
        pickup->spinSpeed = -300.0f;
        pickup->spinning = true;
    }
    pickup->get_gameObject()->SetActive(true);
    pickup->set_enabled(true);
    // Called last, so an override finds the object active, enabled and with its kind set.
    pickup->OnSpawned();
}

void Pickup::Reset()
{
    kind = -1;
    value = 0;
    magnetised = false;
    spinAxis = OrvexEngine::Vector3::get_up();
    // The spinning flag is not cleared here. The zero speed is what keeps a reused coin from
    // turning as another kind, because Update asks for both.
    spinSpeed = 0.0f;
    collected = false;
    flying = false;
    showChild = true;
    ResetTransform();
    if (Alive(modelTransform.Get()))
        modelTransform->set_localScale(OrvexEngine::Vector3::get_one());
}

void Pickup::ResetTransform()
{
    OrvexEngine::Transform* own = Own();
    own->set_localScale(OrvexEngine::Vector3::get_one());
    own->set_localRotation(OrvexEngine::Quaternion::get_identity());
    own->set_position(OrvexEngine::Vector3(1.0f, 1.0f, 1.0f));
    SetLayer(normalLayer);
    // A coin that flew still has the flying layer stored; without this line UpdateLayer would show
    // its next use on that layer.
    layer = normalLayer;
}

void Pickup::Despawn()
{
    Dravik::SpawnPool* pool = nullptr;
    if (Dravik::PoolKit::AllPools()->TryGetValue(PoolName(), pool) && Alive(pool))
        pool->Despawn(Own());
    // A coin despawned in mid-flight still reports its arrival, as EndFlight will not run for it.
    // Clearing the flag keeps it from being reported twice.
    if (flying)
    {
        flying = false;
        if (QMGameRunner* controller = QMGameRunner::Current().Get(); Alive(controller))
            if (RunnerController* runner = controller->GetRunnerController(); Alive(runner))
                runner->CoinArrived();
    }
    ResetTransform();
}

// Just records the wish, which UpdateLayer applies. The child stays off once the pick-up is
// collected, when there is no child, or when the device's extra detail is not on.
void Pickup::ShowChild(bool show)
{
    if (collected || !Alive(childTransform.Get()))
        showChild = false;
    else
        showChild = DeviceSettings::GetExtraDetail() == DetailSwitch::On && show;
}

void Pickup::SetChildPosition(float x, float y, float z)
{
    if (Alive(childTransform.Get()))
        childTransform->set_localPosition(OrvexEngine::Vector3(x, y, z));
}

void Pickup::SpinBy(float amount)
{
    // The coins of a frame all turn by the same angle: its rotation is made
    // once, not once per coin.
    static float s_Angle = 0.0f;
    static OrvexEngine::Quaternion s_Step = OrvexEngine::Quaternion::get_identity();
    const float angle = amount * spinSpeed;
    // With a speed of -300 and a frame of 0.02 seconds the angle is -6, and further coins with
    // that speed reuse the rotation. A different angle simply replaces the cached one.
    if (angle != s_Angle)
    {
        s_Angle = angle;
        s_Step = OrvexEngine::Quaternion::Euler(OrvexEngine::Vector3(0.0f, angle, 0.0f));
    }
    OrvexEngine::Transform* own = Own();
    own->set_localRotation(own->get_localRotation() * s_Step);
}

void Pickup::SetLayer(int32_t value)
{
    // A layer the build does not name (-1) is no layer: the objects stay
    // where they are.
    if (value < 0)
        return;
    OwnObject()->set_layer(value);
    objectLayer = value;
    if (!layerTargets)
        return;
    for (OrvexEngine::Component* target : *layerTargets)
        if (Alive(target))
            target->get_gameObject()->set_layer(value);
}

void Pickup::UpdateLayer(bool show)
{
    bool visible = show;
    // Once collected, the caller's wish no longer counts: the pick-up is visible only while it
    // flies, and its child is off.
    if (collected)
    {
        visible = flying;
        showChild = false;
    }
    SetLayer(visible ? layer : hiddenLayer);
    if (!Alive(childObject.Get()) && Alive(childTransform.Get()))
        childObject = childTransform->get_gameObject();
    // The child comes after SetLayer because it may also be among layerTargets; the other way
    // round, SetLayer would overwrite the child's own choice.
    if (OrvexEngine::GameObject* child = childObject.Get(); Alive(child))
        child->set_layer(showChild ? layer : hiddenLayer);
}

// Gives the move towards the runner for one step. The pull grows as the squared distance shrinks,
// up to a top speed. With a pull of 100, a top speed of 10 and a step of 0.02, a squared distance
// of 4 gives 0.5 from the pull, capped to 0.2. A squared distance that is not a number gives no
// move.
OrvexEngine::Vector3 Pickup::AttractionStep(const OrvexEngine::Vector3& offset, float squared)
{
    // At the pick-up point itself there is no direction to move in, and the
    // pull would divide by zero; the coin is collected where it is.
    if (!(squared > 0.0f))
        return OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    RunTuning* tuning = RunTuning::GetInstance();
    const float step = OrvexEngine::Time::get_fixedDeltaTime();
    const float distance = std::min(step * tuning->magnetPull / squared, step * tuning->magnetMaxSpeed);
    return offset.get_normalized() * distance;
}

// The result is compared with a squared distance, so it is a squared reach: 2.5 stands for about
// 1.58 units and 0.5 for about 0.71. The factor 1.25 therefore lengthens the real reach by about
// 1.12.
float Pickup::CollectRadius(RunnerController* runner)
{
    float radius;
    // While collecting is restricted, a pick-up that is not magnetised gets 0 and is taken only
    // exactly at the pick-up point.
    if (static_cast<int32_t>(runner->GetState()) == 4 && runner->IsCollectRestricted())
        radius = magnetised ? 2.5f : 0.0f;
    else if (!IsCoin())
        radius = 1.75f;
    else
        radius = magnetised ? 2.5f : 0.5f;
    if (runner->HasEffect(4))
        radius *= 1.25f;
    return radius;
}

void Pickup::Update()
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    // The layer is the one this pick-up last set (SetLayer), read without
    // asking the engine.
    OwnObject();
    // A build that names no hidden layer (-1) has no pick-up on it.
    const bool hidden = hiddenLayer != -1 && objectLayer == hiddenLayer;
    if (!Alive(controller) || controller->IsPaused() || !controller->IsRunActive() || hidden)
        return;
    RunnerController* runner = RunnerOf(controller);
    if (!Alive(runner))
        return;
    if (static_cast<int32_t>(runner->GetState()) == 1)
    {
        // A coin caught in flight is dropped at once. The flag is cleared before UpdateLayer,
        // which would otherwise keep a collected coin visible.
        if (flying)
        {
            flying = false;
            ResetTransform();
            if (Alive(modelTransform.Get()))
                modelTransform->set_localScale(OrvexEngine::Vector3::get_one());
            UpdateLayer(false);
        }
        return;
    }
    if (flying)
    {
        // The time in seconds is used directly as the blend factor, so at 0.5 the coin is halfway
        // and the flight ends in the first frame past one second.
        flightTime += OrvexEngine::Time::get_deltaTime();
        Own()->set_localPosition(
            OrvexEngine::Vector3::Lerp(flightStart, controller->GetCounterTarget(), flightTime));
        if (flightTime > 1.0f)
            EndFlight();
        return;
    }
    if (collected)
        return;

    OrvexEngine::Transform* own = Own();
    if (spinning && spinSpeed != 0.0f)
        SpinBy(OrvexEngine::Time::get_deltaTime());
    const OrvexEngine::Vector3 offset = runner->GetPickupPoint() - own->get_position();
    const float squared = offset.get_sqrMagnitude();
    // A magnetised coin stays attracted after the runner's magnet has gone, but it moves only
    // while it is within the magnet range.
    if (IsCoin() && (runner->HasMagnet() || magnetised))
    {
        if (squared <= RunTuning::GetInstance()->magnetRangeSquared)
        {
            own->set_position(own->get_position() + AttractionStep(offset, squared));
            magnetised = true;
        }
    }
    // The distance was measured before the pull, but the magnetised flag may just have been set. A
    // coin at squared distance 2 is beyond the usual 0.5, yet once pulled it falls under 2.5 and
    // is collected in the same frame.
    if (squared <= CollectRadius(runner))
        Collect(runner);
}

// Expects a live runner and controller; Update has checked both just before.
void Pickup::Collect(RunnerController* runner)
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    runner->AddPickupValue(value);
    controller->CountPickup(kind);
    // Coins choose their effect by kind, starting at 1; 0 is left for the other kinds.
    runner->PlayCoinEffect(IsCoin() ? kind + 1 : 0);
    switch (kind)
    {
    case 3:
    case 4:
    case 7:
        runner->ActivatePickup(kind);
        PlayPickupSound(kSoundPickup);
        break;
    case 5:
        controller->AddGems(1, PickupBonusText());
        PlayPickupSound(kSoundPickup);
        PlayPickupSound(kSoundGems);
        runner->PlayPickupEffect();
        break;
    case 6:
        PlayPickupSound(kSoundPickup);
        PlayPickupSound(kSoundCoinBag);
        runner->ActivatePickup(kind);
        PlayPickupSound(kSoundPickup);
        runner->PlayPickupEffect();
        break;
    case 9:
        runner->SpecialPickupAction();
        PlayPickupSound(kSoundPickup);
        PlayPickupSound(kSoundGems);
        runner->PlayPickupEffect();
        break;
    // Kinds without a case, coins among them, get nothing beyond the value, count and effect
    // above.
    default:
        break;
    }
    // Set before UpdateLayer, which reads it and hides the pick-up because it is not flying.
    collected = true;
    if (!IsCoin())
    {
        UpdateLayer(false);
        return;
    }
    flying = true;
    layer = flyingLayer;
    SetLayer(flyingLayer);
    // Both branches lead to CoinArrived, after the flight or immediately, so the runner hears of a
    // coin that skips its flight too.
    if (flyNext)
        StartFlight();
    else
        EndFlight();
    // The switch is worked out after use, so it applies to the next coin collected, whichever
    // pick-up that is.
    FlyNextFromDevice();
}

void Pickup::StartFlight()
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    RunnerController* runner = controller->GetRunnerController();
    // The flight starts from the runner's position converted to counter space, not from where the
    // coin lay.
    const OrvexEngine::Vector3 screen = controller->ToCounterSpace(runner->get_transform()->get_position());
    // The counter is searched for only while no live anchor is cached; later coins share it.
    if (!Alive(counterAnchor.Get()))
        if (ScreenManagerBase* ui = GameRegistry::uiManager.Get(); Alive(ui))
            counterAnchor = ui->FindCoinCounter();
    OrvexEngine::Transform* anchor = counterAnchor.Get();
    if (!Alive(anchor))
    {
        // No coin counter on screen: nothing to fly to.
        EndFlight();
        return;
    }
    OrvexEngine::Transform* own = Own();
    own->SetParent(anchor, true);
    own->set_localScale(OrvexEngine::Vector3(100.0f, 100.0f, 100.0f));
    own->set_position(OrvexEngine::Vector3(screen.x, screen.y, 1.0f));
    // Read after the parent and position are set, so the start is local to the anchor, and Update
    // blends it as a local position.
    flightStart = own->get_localPosition();
    flightTime = 0.0f;
}

void Pickup::EndFlight()
{
    if (QMGameRunner* controller = QMGameRunner::Current().Get(); Alive(controller))
        if (RunnerController* runner = controller->GetRunnerController(); Alive(runner))
            runner->CoinArrived();
    flying = false;
    // ResetTransform puts the coin back on the normal layer, so UpdateLayer has to follow to hide
    // it. It relies on flying being false already.
    ResetTransform();
    if (Alive(modelTransform.Get()))
        modelTransform->set_localScale(OrvexEngine::Vector3::get_one());
    UpdateLayer(false);
}

// From 1 upwards each coin flies, at 0 or below none does, and in between every second one does:
// 0.1 and 0.9 both give the same alternation.
void Pickup::FlyNextFromDevice()
{
    const float level = DeviceSettings::GetEffectAmount();
    if (level >= 1.0f)
        flyNext = true;
    else if (level > 0.0f)
        flyNext = !flyNext;
    else
        flyNext = false;
}

void RandomMaterialPickup::Ctor()
{
    Pickup::Ctor();
}

void RandomMaterialPickup::OnSpawned()
{
    if (!materials || materials->get_Count() == 0 || !layerTargets || layerTargets->get_Count() == 0)
        return;
    OrvexEngine::Material* material = (*materials)[OrvexEngine::Random::Range(0, materials->get_Count())];
    // The material goes to the first layer target, and only if that is a Renderer. A list filled
    // by Start holds transforms, so the renderer has to be listed first beforehand for the
    // material to change.
    auto* renderer = zelkor::As<OrvexEngine::Renderer>((*layerTargets)[0]);
    if (Alive(material) && Alive(renderer))
        renderer->set_material(material);
}

} // namespace Quenmoor
