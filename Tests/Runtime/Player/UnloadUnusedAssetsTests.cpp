/*
 * Builds small graphs of live objects, runs the collector over them and checks which instance IDs
 * are still alive. An object with hide flag 32 acts as a root; apart from what the leaf classes
 * list, whatever a root reaches must stay and the rest must go. Tests note the IDs before
 * collecting, because pointers to deleted objects cannot be used afterwards, then look at the
 * console report, the batch sizes, the order of destruction and the calls to the script hooks. The
 * small asset classes at the top each hold their references in a different way, so that marking is
 * tried on each layout.
 */
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Runtime/Player/ObjectLifetimeTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

ORVEX_IMPLEMENT_TRANSFER(lifetimetest::LinkedAsset)
ORVEX_IMPLEMENT_TRANSFER(lifetimetest::PreloadData)

namespace collectortest
{
// Two references and a direct link, all in the object.
class FieldAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(FieldAsset, NamedObject, 340)
public:
    // The raw link goes between the two PPtr fields, so a walk that stopped at the first
    // reference, or knew only one of the two kinds, would lose a target.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_First);
        TransferObjectLink(transfer, m_Link, "m_Link");
        TRANSFER(m_Second);
    }
    PPtr<Object> m_First;
    Object* m_Link = nullptr;
    PPtr<Object> m_Second;
};

// Lives in an allocation of its own, so the address a transfer sees for m_Target is outside the
// owning HeapAsset.
struct HeldReference
{
    static const char* GetTypeString() { return "HeldReference"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Target); }
    PPtr<Object> m_Target;
};

// Its reference lives outside the object.
class HeapAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(HeapAsset, NamedObject, 341)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(*m_Held, "m_Held");
    }
    // Transfer dereferences this without a check, so it is made together with the object and must
    // not be reset.
    std::unique_ptr<HeldReference> m_Held = std::make_unique<HeldReference>();
};

// Its reference reaches the transfer through a copy.
class CopiedAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(CopiedAsset, NamedObject, 342)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // The transfer sees the address of this local, not of m_Target, so it cannot tell where in
        // the object the reference is kept. The value is written back because the transfer may
        // have changed the ID.
        int instanceID = m_Target;
        transfer.TransferObjectReference(instanceID);
        m_Target = instanceID;
    }
    int m_Target = 0;
};
// Its references are in a list.
class ListAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(ListAsset, NamedObject, 343)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_List);
    }
    std::vector<PPtr<Object>> m_List;
};
// Hands its reference to the remapping functor itself.
class FunctorAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(FunctorAsset, NamedObject, 344)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Decided at compile time: for a transfer that does not remap, the functor call is not
        // instantiated and m_Target is passed over. Only a walk that runs this method with a
        // remapping transfer can find the reference.
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            m_Target = transfer.GetGenerateIDFunctor()->TranslateID(m_Target, 0);
    }
    int m_Target = 0;
};
} // namespace collectortest

ORVEX_IMPLEMENT_TRANSFER(collectortest::FieldAsset)
ORVEX_IMPLEMENT_TRANSFER(collectortest::HeapAsset)
ORVEX_IMPLEMENT_TRANSFER(collectortest::CopiedAsset)
ORVEX_IMPLEMENT_TRANSFER(collectortest::ListAsset)
ORVEX_IMPLEMENT_TRANSFER(collectortest::FunctorAsset)

namespace
{
using namespace lifetimetest;
using UnloadUnusedAssetsTest = LifetimeTest;

// Collects quietly; the console text is returned.
std::string Collect()
{
    ConsoleCapture console;
    CollectUnusedAssets(true);
    return console.Text();
}

// Tries several kinds of root: a scene object with its transform and component, hide flag 32,
// asset bundles whether persistent or not, and a manager. A reference in m_TexEnvs holds its
// target just as one in m_Shader does, while two assets that point only at each other both go.
TEST_F(UnloadUnusedAssetsTest, WhatNothingReachesGoesAndWhatIsReachedStays)
{
    GameObject& scene = Make("Scene");
    MeshFilter* filter = AddComponent<MeshFilter>(scene);

    LinkedAsset* unused = NewObject<LinkedAsset>();
    LinkedAsset* kept = NewObject<LinkedAsset>();
    kept->SetHideFlags(32);
    Texture2D* shader = NewObject<Texture2D>();
    Texture2D* weaklyHeld = NewObject<Texture2D>();
    kept->m_Shader = shader;
    kept->m_TexEnvs.push_back(PPtr<Object>(weaklyHeld));
    Mesh* throughComponent = NewObject<Mesh>();
    filter->SetSharedMesh(PPtr<Mesh>(throughComponent));
    LinkedAsset* cycleA = NewObject<LinkedAsset>();
    LinkedAsset* cycleB = NewObject<LinkedAsset>();
    cycleA->m_Shader = cycleB;
    cycleB->m_Shader = cycleA;
    AssetBundle* bundle = NewObject<AssetBundle>();
    bundle->SetIsPersistent(true);
    AssetBundle* runtimeBundle = NewObject<AssetBundle>();

    // Leaves: what only the resource manager or preload data list goes.
    ResourceManager* resources = static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
    // The manager itself stays, but its container keeps nothing alive: the texture listed as coin
    // must go.
    SetGameManager(kResourceManager, resources);
    Texture2D* listedOnly = NewObject<Texture2D>();
    resources->GetContainer().insert({"coin", PPtr<Object>(listedOnly)});
    PreloadData* preload = NewObject<PreloadData>();
    preload->SetHideFlags(32);
    Texture2D* preloadedOnly = NewObject<Texture2D>();
    preload->m_Assets.push_back(PPtr<Object>(preloadedOnly));
    // A leaf reached through a reference, not a root, is not traced either.
    PreloadData* reachedPreload = NewObject<PreloadData>();
    kept->m_TexEnvs.push_back(PPtr<Object>(reachedPreload));
    Texture2D* reachedPreloadOnly = NewObject<Texture2D>();
    reachedPreload->m_Assets.push_back(PPtr<Object>(reachedPreloadOnly));

    const struct
    {
        Object* object;
        bool survives;
    } cases[] = {
        {&scene, true},         {scene.GetTransform(), true},
        {filter, true},         {throughComponent, true},
        {unused, false},        {kept, true},
        {shader, true},         {weaklyHeld, true},
        {cycleA, false},        {cycleB, false},
        {bundle, true},         {runtimeBundle, true},
        {resources, true},      {listedOnly, false},
        {preload, true},        {preloadedOnly, false},
        {reachedPreload, true}, {reachedPreloadOnly, false},
    };
    // Copied out first, since six of the object pointers in the table dangle after the collection
    // and must not be followed then.
    std::vector<int> ids;
    for (const auto& c : cases)
        ids.push_back(c.object->GetInstanceID());
    const std::string text = Collect();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(IsAlive(ids[i]), cases[i].survives) << "case " << i;
    // The six are unused, cycleA, cycleB, listedOnly, preloadedOnly and reachedPreloadOnly.
    EXPECT_NE(text.find("\nUnloading 6 unused Assets to reduce memory usage. Loaded Objects now: "), std::string::npos)
        << text;
}

TEST_F(UnloadUnusedAssetsTest, ManyUnusedObjectsGoInBatchesAndAnEmptyRunStillReports)
{
    for (int i = 0; i < 600; ++i)
        NewObject<LinkedAsset>();
    Collect();
    // A batch holds no more than 256 objects here, so 600 go as 256, 256 and the remaining 88.
    EXPECT_EQ(batches, (std::vector<uint32_t>{256, 256, 88}));

    // Emptied so that only the second run counts. It finds nothing to delete and must report no
    // batch at all, not one of size 0, yet still print the summary with its timings.
    batches.clear();
    const std::string text = Collect();
    EXPECT_TRUE(batches.empty());
    EXPECT_NE(text.find("\nUnloading 0 unused Assets to reduce memory usage. Loaded Objects now: "), std::string::npos);
    EXPECT_NE(text.find("Total: "), std::string::npos);
    EXPECT_NE(text.find(" ms (FindLiveObjects: "), std::string::npos);
}

// IDs far apart (objects from files amid run-time ones) are collected like
// close ones; the candidates' map is kept between runs, so a reference left
// to an object deleted by the last run must not reach anything in the next.
TEST_F(UnloadUnusedAssetsTest, ScatteredInstanceIDsAreCollectedAlike)
{
    const auto make = [](int instanceID)
    {
        return static_cast<LinkedAsset*>(
            Produce(LinkedAsset::kClassID, instanceID, kMemBaseObject, kCreateObjectInsertLocked));
    };
    LinkedAsset* kept = make(1 << 24);
    kept->SetHideFlags(32);
    LinkedAsset* reached = make(1 << 26);
    kept->m_TexEnvs.push_back(PPtr<Object>(reached));
    LinkedAsset* unused = make((1 << 28) + 2);
    LinkedAsset* nearby = NewObject<LinkedAsset>();
    const int ids[] = {kept->GetInstanceID(), reached->GetInstanceID(), unused->GetInstanceID(),
                       nearby->GetInstanceID()};
    Collect();
    EXPECT_TRUE(IsAlive(ids[0]));
    EXPECT_TRUE(IsAlive(ids[1]));
    EXPECT_FALSE(IsAlive(ids[2]));
    EXPECT_FALSE(IsAlive(ids[3]));

    // The first run deleted the objects of these two IDs. Were their entries still in the
    // candidates' map, kept would lead the marking to objects that are gone. The new objects in
    // later have IDs of their own and nothing refers to them, so they must go.
    kept->m_TexEnvs.push_back(PPtr<Object>::FromInstanceID(ids[2]));
    kept->m_TexEnvs.push_back(PPtr<Object>::FromInstanceID(ids[3]));
    const int later[] = {make((1 << 28) + 4)->GetInstanceID(), NewObject<LinkedAsset>()->GetInstanceID()};
    Collect();
    EXPECT_TRUE(IsAlive(ids[0]));
    EXPECT_TRUE(IsAlive(ids[1]));
    EXPECT_FALSE(IsAlive(later[0]));
    EXPECT_FALSE(IsAlive(later[1]));
}

// IDs one apart and IDs whose low bits agree compete for the same slots of
// the candidates' table: each must still be found on its own, and a lookup
// of one that is absent must stop.
TEST_F(UnloadUnusedAssetsTest, InstanceIDsCompetingForSlotsAreToldApart)
{
    const auto make = [](int instanceID)
    {
        return static_cast<LinkedAsset*>(
            Produce(LinkedAsset::kClassID, instanceID, kMemBaseObject, kCreateObjectInsertLocked));
    };
    LinkedAsset* kept = make(6);
    kept->SetHideFlags(32);
    std::vector<int> reached;
    std::vector<int> unused;
    // Shifting by 22 leaves the low 22 bits at 100 or 101 for all 48 objects: the two of a round
    // are one apart, and from round to round only the high bits differ.
    for (int i = 1; i <= 24; ++i)
    {
        for (const int instanceID : {100 + (i << 22), 101 + (i << 22)})
        {
            LinkedAsset* material = make(instanceID);
            // 1 << 22 leaves remainder 1 when divided by 3, so i = 1 keeps the first of its pair,
            // i = 2 the second and i = 3 neither. Over 24 rounds that makes 16 reached and 32
            // unused, with both outcomes among the competing IDs.
            if ((i + instanceID) % 3 == 0)
            {
                kept->m_TexEnvs.push_back(PPtr<Object>(material));
                reached.push_back(instanceID);
            }
            else
            {
                unused.push_back(instanceID);
            }
        }
    }
    // Never made: looked up, found missing.
    kept->m_TexEnvs.push_back(PPtr<Object>::FromInstanceID(102 + (25 << 22)));
    Collect();
    EXPECT_TRUE(IsAlive(6));
    for (const int instanceID : reached)
        EXPECT_TRUE(IsAlive(instanceID)) << instanceID;
    for (const int instanceID : unused)
        EXPECT_FALSE(IsAlive(instanceID)) << instanceID;
}

// Marking follows several roots' references in turn: an object reached
// from more roots than that at once, and a cycle reached from two, are
// each kept once, and what none reaches still goes.
TEST_F(UnloadUnusedAssetsTest, WhatManyRootsReachAtOnceIsKeptOnce)
{
    LinkedAsset* shared = NewObject<LinkedAsset>();
    LinkedAsset* chain = shared;
    std::vector<int> reached{shared->GetInstanceID()};
    for (int i = 0; i < 20; ++i)
    {
        LinkedAsset* next = NewObject<LinkedAsset>();
        chain->m_Shader = next;
        chain = next;
        reached.push_back(next->GetInstanceID());
    }
    LinkedAsset* cycleA = NewObject<LinkedAsset>();
    LinkedAsset* cycleB = NewObject<LinkedAsset>();
    cycleA->m_Shader = cycleB;
    cycleB->m_Shader = cycleA;
    reached.push_back(cycleA->GetInstanceID());
    reached.push_back(cycleB->GetInstanceID());
    // Each of the nine roots refers to the head of the chain, one member of the cycle and the tail
    // of the chain. Even rounds take cycleA and odd ones cycleB, so the cycle is entered from both
    // sides.
    for (int i = 0; i < 9; ++i)
    {
        LinkedAsset* root = NewObject<LinkedAsset>();
        root->SetHideFlags(32);
        root->m_Shader = shared;
        root->m_TexEnvs.push_back(PPtr<Object>(i % 2 == 0 ? cycleA : cycleB));
        root->m_TexEnvs.push_back(PPtr<Object>(chain));
        reached.push_back(root->GetInstanceID());
    }
    std::vector<int> unused;
    // These point at an asset that is kept, but nothing points at them: a reference keeps its
    // target, not its holder.
    for (int i = 0; i < 7; ++i)
    {
        LinkedAsset* material = NewObject<LinkedAsset>();
        material->m_Shader = shared;
        unused.push_back(material->GetInstanceID());
    }
    const std::string text = Collect();
    for (const int instanceID : reached)
        EXPECT_TRUE(IsAlive(instanceID)) << instanceID;
    for (const int instanceID : unused)
        EXPECT_FALSE(IsAlive(instanceID)) << instanceID;
    EXPECT_NE(text.find("\nUnloading 7 unused Assets to reduce memory usage."), std::string::npos) << text;
}

// Called as an object is destroyed, while its ID can still be read. The first argument is the
// vector handed to AddEvent, which therefore has to outlive the objects it was registered on.
void RecordDestruction(void* order, Object* object, int)
{
    static_cast<std::vector<int>*>(order)->push_back(object->GetInstanceID());
}

// The objects go in the order of the ID map's buckets, with the entries of
// scene objects (never deleted) filled from the end of the list; erased
// buckets are skipped.
TEST_F(UnloadUnusedAssetsTest, UnusedObjectsGoInTheMapsOrder)
{
    std::vector<int> order;
    for (int i = 0; i < 40; ++i)
    {
        LinkedAsset* material = NewObject<LinkedAsset>();
        if (i % 7 == 3)
            Make("Scene");
        // Made and destroyed at once, which leaves an erased bucket among the living ones.
        if (i % 5 == 1)
            DestroyOneObject(NewObject<LinkedAsset>());
        Object::AddEvent(material, &RecordDestruction, &order);
    }
    std::vector<std::pair<int, bool>> entries;
    for (const auto& [instanceID, object] : *GetGlobalIDToObjectMap())
        entries.push_back({instanceID, object->GetClassID() == LinkedAsset::kClassID});
    // j stays put after a removal, because the entry brought in from the end may itself be a scene
    // object. With scene objects S1 and S2, the list S1, A, B, S2 first becomes S2, A, B and then
    // B, A.
    for (size_t j = 0; j < entries.size();)
    {
        const int classID = FindLiveObject(entries[j].first)->GetClassID();
        if (classID == kClassIDGameObject || classID == kClassIDTransform)
        {
            entries[j] = entries.back();
            entries.pop_back();
            continue;
        }
        ++j;
    }
    std::vector<int> expected;
    for (const auto& [instanceID, isMaterial] : entries)
    {
        // Objects of other classes are dropped only now. They hold places in the list while it is
        // compacted, so leaving them out earlier would move different entries into the gaps and
        // change the expected order.
        if (isMaterial)
            expected.push_back(instanceID);
    }
    ASSERT_EQ(expected.size(), 40u);
    Collect();
    EXPECT_EQ(order, expected);
}

// The hook receives nothing but the behaviour, so what it records and which object it destroys
// have to go through these globals. The test sets both before it installs the hook.
std::vector<int> s_ToldScripts;
int s_DestroyWhenTold = 0;

void RecordScriptUnload(Object* behaviour)
{
    s_ToldScripts.push_back(behaviour->GetInstanceID());
    if (Object* other = FindLiveObject(s_DestroyWhenTold))
        DestroyOneObject(other);
}

// A script behaviour on no game object is a candidate like any asset: an
// unused one is told before it goes, and what the notification destroys is
// skipped by the deletion.
TEST_F(UnloadUnusedAssetsTest, UnusedScriptsAreToldAndWhatTheyDestroyIsSkipped)
{
    LinkedAsset* kept = NewObject<LinkedAsset>();
    kept->SetHideFlags(32);
    ZelkorBehaviour* usedScript = NewObject<ZelkorBehaviour>();
    kept->m_TexEnvs.push_back(PPtr<Object>(usedScript));
    ZelkorBehaviour* unusedScript = NewObject<ZelkorBehaviour>();
    LinkedAsset* goneWhenTold = NewObject<LinkedAsset>();
    LinkedAsset* unused = NewObject<LinkedAsset>();
    const int ids[] = {usedScript->GetInstanceID(), unusedScript->GetInstanceID(), goneWhenTold->GetInstanceID(),
                       unused->GetInstanceID()};
    s_ToldScripts.clear();
    s_DestroyWhenTold = ids[2];
    GetScriptBridgeHooks().prepareScriptForUnload = &RecordScriptUnload;
    const std::string text = Collect();
    ResetScriptBridgeHooks();
    EXPECT_EQ(s_ToldScripts, std::vector<int>{ids[1]});
    EXPECT_TRUE(IsAlive(ids[0]));
    EXPECT_FALSE(IsAlive(ids[1]));
    EXPECT_FALSE(IsAlive(ids[2]));
    EXPECT_FALSE(IsAlive(ids[3]));
    // goneWhenTold is dead before the deletion reaches it, yet it stays in the counts:
    // unusedScript, goneWhenTold and unused make one batch of 3.
    EXPECT_EQ(batches, std::vector<uint32_t>{3});
    EXPECT_NE(text.find("\nUnloading 3 unused Assets to reduce memory usage."), std::string::npos) << text;
}

// The script bridge's walk as the collector sees it: the statics reach one
// asset, the scene's script behaviour another (through its instance); each
// is marked and traced like any reference.
struct FakeScriptWalk
{
    // The test fills the first three fields by position, so their order matters. The begin hook
    // stores report and userData for the walks that follow it, and the last two count the begin
    // and end calls.
    int fromStatics = 0;
    int fromBehaviour = 0;
    int behaviour = 0;
    ScriptReferenceReport report = nullptr;
    void* userData = nullptr;
    int begun = 0;
    int ended = 0;
};
FakeScriptWalk s_Walk;

// Keeps the callback for the later hooks and hands out the address of s_Walk as an opaque handle;
// the other hooks ignore the handle and use s_Walk directly.
ScriptReferenceWalk* BeginFakeWalk(int, ScriptReferenceReport report, void* userData)
{
    s_Walk.report = report;
    s_Walk.userData = userData;
    ++s_Walk.begun;
    return reinterpret_cast<ScriptReferenceWalk*>(&s_Walk);
}
// Reports for the current round's behaviour alone, so one left alive by an earlier round does not
// bring in this round's asset.
void FakeWalkFromBehaviour(ScriptReferenceWalk*, Object* behaviour)
{
    if (behaviour->GetInstanceID() == s_Walk.behaviour)
        s_Walk.report(&s_Walk.fromBehaviour, 1, s_Walk.userData);
}
void FakeWalkFromStatics(ScriptReferenceWalk*)
{
    // The trailing 0 puts an empty entry among the reported IDs, so marking is tried on a list
    // that is not all real objects.
    const int ids[] = {s_Walk.fromStatics, 0};
    s_Walk.report(ids, 2, s_Walk.userData);
}
void EndFakeWalk(ScriptReferenceWalk*)
{
    ++s_Walk.ended;
}

TEST_F(UnloadUnusedAssetsTest, WhatScriptsReachIsKeptOnlyWhenScriptReferencesAreIncluded)
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.beginScriptReferenceWalk = &BeginFakeWalk;
    hooks.walkBehaviourScriptReferences = &FakeWalkFromBehaviour;
    hooks.walkScriptStaticReferences = &FakeWalkFromStatics;
    hooks.endScriptReferenceWalk = &EndFakeWalk;
    // The scene and behaviour of the first round are still alive in the second. Assigning s_Walk
    // anew in each round sets both counters back to 0.
    for (bool included : {false, true})
    {
        GameObject& scene = Make("Scene");
        ZelkorBehaviour* behaviour = AddComponent<ZelkorBehaviour>(scene);
        LinkedAsset* heldByStatic = NewObject<LinkedAsset>();
        Texture2D* throughHeld = NewObject<Texture2D>();
        heldByStatic->m_Shader = throughHeld;
        Texture2D* heldByInstance = NewObject<Texture2D>();
        Texture2D* unused = NewObject<Texture2D>();
        s_Walk =
            FakeScriptWalk{heldByStatic->GetInstanceID(), heldByInstance->GetInstanceID(), behaviour->GetInstanceID()};
        const int ids[] = {heldByStatic->GetInstanceID(), throughHeld->GetInstanceID(), heldByInstance->GetInstanceID(),
                           unused->GetInstanceID()};
        ConsoleCapture console;
        CollectUnusedAssets(included);
        EXPECT_EQ(IsAlive(ids[0]), included);
        // The walk never reports throughHeld; it survives only because heldByStatic, once marked,
        // is traced in turn.
        EXPECT_EQ(IsAlive(ids[1]), included);
        EXPECT_EQ(IsAlive(ids[2]), included);
        EXPECT_FALSE(IsAlive(ids[3]));
        EXPECT_EQ(s_Walk.begun, included ? 1 : 0);
        EXPECT_EQ(s_Walk.ended, s_Walk.begun);
    }
    ResetScriptBridgeHooks();
}

// Marking finds a class's references from the first of its objects it
// traces (here holding nothing), or walks every object's transfer when the
// references are not all in the object; either way what the others hold
// stays and nothing else does.
class UnloadReferenceLayoutTest : public LifetimeTest
{
protected:
    // Takes the place of the base set-up and does not call it, because the extra classes have to
    // be in the list handed to StartObjectEngine. It therefore has to install the batch listener
    // itself.
    void SetUp() override
    {
        ResetComponentRequirementTables();
        std::vector<ExtraClass> classes = LifetimeTestClasses();
        classes.push_back(ClassOf<collectortest::FieldAsset>());
        classes.push_back(ClassOf<collectortest::HeapAsset>());
        classes.push_back(ClassOf<collectortest::CopiedAsset>());
        classes.push_back(ClassOf<collectortest::ListAsset>());
        classes.push_back(ClassOf<collectortest::FunctorAsset>());
        StartObjectEngine(classes);
        SetDeleteBatchListener(&RecordBatch, this);
    }
};

TEST_F(UnloadReferenceLayoutTest, EveryObjectsReferencesAreFollowedWhereverTheClassKeepsThem)
{
    using namespace collectortest;
    std::vector<int> reached;
    std::vector<int> unused;
    const auto target = [&](bool keep) -> LinkedAsset*
    {
        LinkedAsset* material = NewObject<LinkedAsset>();
        (keep ? reached : unused).push_back(material->GetInstanceID());
        return material;
    };
    // The roots of earlier rounds stay alive with their targets, but the cleared lists mean that
    // only this round's IDs are checked. Each round adds 24 reached assets, 8 for each of the
    // three filled sets of roots, and 7 unused objects: 4 from the inner loop, lost and its two
    // targets.
    for (int round = 0; round < 3; ++round)
    {
        reached.clear();
        unused.clear();
        // The first root of each class traced (the last made) holds nothing.
        for (int i = 0; i < 4; ++i)
        {
            const bool empty = i == 3;
            FieldAsset* fields = NewObject<FieldAsset>();
            fields->SetHideFlags(32);
            if (!empty)
            {
                fields->m_First = target(true);
                fields->m_Link = target(true);
                fields->m_Second = target(true);
            }
            HeapAsset* heap = NewObject<HeapAsset>();
            heap->SetHideFlags(32);
            if (!empty)
                heap->m_Held->m_Target = target(true);
            CopiedAsset* copied = NewObject<CopiedAsset>();
            copied->SetHideFlags(32);
            if (!empty)
                copied->m_Target = target(true)->GetInstanceID();
            FunctorAsset* direct = NewObject<FunctorAsset>();
            direct->SetHideFlags(32);
            if (!empty)
                direct->m_Target = target(true)->GetInstanceID();
            ListAsset* list = NewObject<ListAsset>();
            list->SetHideFlags(32);
            if (!empty)
            {
                list->m_List.push_back(PPtr<Object>(target(true)));
                list->m_List.push_back(PPtr<Object>(target(true)));
            }
            target(false);
        }
        // Unreached, with references of their own.
        FieldAsset* lost = NewObject<FieldAsset>();
        lost->m_First = target(false);
        lost->m_Link = target(false);
        unused.push_back(lost->GetInstanceID());
        Collect();
        for (const int instanceID : reached)
            EXPECT_TRUE(IsAlive(instanceID)) << round << " " << instanceID;
        for (const int instanceID : unused)
            EXPECT_FALSE(IsAlive(instanceID)) << round << " " << instanceID;
    }
}

void RecordNamedDestruction(void* order, Object* object, int)
{
    static_cast<std::vector<int>*>(order)->push_back(object->GetInstanceID());
}

std::vector<int> s_ToldInOrder;

void RecordToldScript(Object* behaviour)
{
    s_ToldInOrder.push_back(behaviour->GetInstanceID());
}

struct OrderCase
{
    int objects;
    // Per mille of the objects made among them: scene game objects (never
    // deleted), kept assets, script behaviours on no game object.
    int scenes;
    int kept;
    int scripts;
};

// Many objects, scene objects among them in every part of the map, some
// destroyed before: the deletion (and with scripts, the notification)
// goes in the order of the map's buckets, with the entries of scene
// objects filled from the end of the list.
TEST_F(UnloadUnusedAssetsTest, UnusedObjectsGoInTheMapsOrderWhateverSurrounds)
{
    // One draw from 0 to 999 decides what is made: scenes take the low end, scripts come next and
    // kept takes the high end. For {2000, 300, 300, 50} that is 0 to 299 a scene, 300 to 349 a
    // script, 350 to 699 an unkept asset and 700 to 999 a kept one. Shares adding up to more than
    // 1000 would overlap.
    const OrderCase cases[] = {
        {3000, 0, 100, 0}, {3000, 150, 200, 0}, {3000, 500, 0, 0}, {2000, 300, 300, 50}, {500, 900, 0, 0},
    };
    // The C++ standard fixes the sequence mt19937 gives for a seed, and the plain modulo keeps the
    // draws the same everywhere, where a distribution class may differ between libraries. A
    // failing case can thus be repeated.
    std::mt19937 random(7);
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.objects);
        // Objects made in this case are given the address of this vector, so they must all be gone
        // by its end; a later destruction would write to a vector that no longer exists.
        std::vector<int> destroyed;
        std::vector<int> told;
        for (int i = 0; i < c.objects; ++i)
        {
            const int pick = int(random() % 1000);
            if (pick < c.scenes)
            {
                GameObject& scene = Make("Scene");
                // About one scene in four is destroyed at once, as is about one in eight of the
                // unkept assets and scripts below, to leave erased buckets in the map.
                if (random() % 4 == 0)
                    DestroyGameObjectHierarchy(scene);
                continue;
            }
            Object* object = pick < c.scenes + c.scripts ? static_cast<Object*>(NewObject<ZelkorBehaviour>())
                                                         : static_cast<Object*>(NewObject<LinkedAsset>());
            if (pick >= 1000 - c.kept)
                object->SetHideFlags(32);
            else if (random() % 8 == 0)
                DestroyOneObject(object);
            else
                Object::AddEvent(object, &RecordNamedDestruction, &destroyed);
        }
        std::vector<std::pair<int, int>> entries;
        // Kept objects and those left over from earlier cases are listed as well, since they hold
        // places in the list while it is compacted.
        for (const auto& [instanceID, object] : *GetGlobalIDToObjectMap())
            entries.push_back({instanceID, object->GetClassID()});
        for (size_t j = 0; j < entries.size();)
        {
            if (entries[j].second == kClassIDGameObject || entries[j].second == kClassIDTransform)
            {
                entries[j] = entries.back();
                entries.pop_back();
                continue;
            }
            ++j;
        }
        std::vector<int> expected;
        std::vector<int> expectedTold;
        for (const auto& [instanceID, classID] : entries)
        {
            Object* object = FindLiveObject(instanceID);
            if ((object->GetHideFlags() & 32) != 0)
                continue;
            if (classID != LinkedAsset::kClassID && classID != ZelkorBehaviour::kClassID)
                continue;
            expected.push_back(instanceID);
            if (classID == ZelkorBehaviour::kClassID)
                expectedTold.push_back(instanceID);
        }
        s_ToldInOrder.clear();
        GetScriptBridgeHooks().prepareScriptForUnload = &RecordToldScript;
        Collect();
        ResetScriptBridgeHooks();
        EXPECT_EQ(destroyed, expected);
        EXPECT_EQ(s_ToldInOrder, expectedTold);
    }
}

TEST_F(UnloadUnusedAssetsTest, AnUnloadedFileAssetIsReadAgainUnderItsID)
{
    ScopedFileSystem fileSystem;
    SerializedFileWriter writer;
    TestAsset* written = NewObject<TestAsset>();
    written->SetName("Stored");
    ASSERT_TRUE(writer.AddObject(*written, 7));
    Bytes bytes;
    ASSERT_TRUE(writer.Write(bytes));
    const TemporaryFile file(bytes);
    // The original has to go before the file is read, so that the object found under the new ID
    // can only have come from the file.
    DestroyOneObject(written);
    PersistentManager& manager = *GetPersistentManager();
    manager.ForgetFileReferences();

    const int id = manager.InstanceIDForPathAndLocalID(file.Path(), 7);
    ASSERT_NE(LookupObjectByInstanceID(id), nullptr);
    StartBatchDeleteThread();
    Collect();
    // IsAlive does not load anything, which is how it can tell that the object is gone.
    // LookupObjectByInstanceID on the next line reads it from the file again, under the same ID.
    EXPECT_FALSE(IsAlive(id));
    Object* again = LookupObjectByInstanceID(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), id);
    EXPECT_STREQ(again->GetName(), "Stored");
    // Done while the temporary file still exists; it is destroyed at the end of this scope.
    manager.ForgetFileReferences();
}
} // namespace
