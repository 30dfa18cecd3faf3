// The unused-asset collector's walk over script memory: the engine objects
// that scripts can still reach, found through the runtime's liveness walk
// and handed back to the collector as instance IDs.
#include "Runtime/Zelkor/ScriptReferenceWalk.h"

#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/Coroutine.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <vector>

// The state of one walk, made by Begin and destroyed by End. Its address is also the user data
// through which ReportBatch finds it.
struct ScriptReferenceWalk
{
    ZelkorLivenessState* liveness = nullptr;
    ScriptReferenceReport report = nullptr;
    void* userData = nullptr;
    std::vector<int> instanceIDs;
};

namespace
{

// A script object whose engine object is gone still takes a slot, with ID 0, so the reported count
// equals the batch count: three objects with the second destroyed might report 40, 0, 52. The ID
// array is reused, so the receiver may read it only during the call.
void ReportBatch(ZelkorObject** objects, int32_t count, void* userData)
{
    auto* walk = static_cast<ScriptReferenceWalk*>(userData);
    walk->instanceIDs.clear();
    for (int32_t i = 0; i < count; ++i)
        walk->instanceIDs.push_back(ScriptingObjectGetInstanceID(ToScripting(objects[i])));
    walk->report(walk->instanceIDs.data(), count, walk->userData);
}

ScriptReferenceWalk* Begin(int capacity, ScriptReferenceReport report, void* userData)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Without the engine's Object class no script object stands for an
    // engine object.
    ScriptingClassPtr filter = manager != nullptr ? manager->ScriptClassForClassID(0) : nullptr;
    // Nothing has been allocated yet, so a null return needs no End. The other hooks read the walk
    // without a null test, so the caller must stop here.
    if (filter == nullptr || report == nullptr)
        return nullptr;
    auto* walk = new ScriptReferenceWalk;
    walk->report = report;
    walk->userData = userData;
    walk->instanceIDs.reserve(size_t(capacity > 0 ? capacity : 1));
    walk->liveness = zelkor_liveness_begin(filter, capacity, &ReportBatch, walk, nullptr, nullptr);
    return walk;
}

void FromBehaviour(ScriptReferenceWalk* walk, Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        return;
    auto* behaviour = static_cast<ZelkorBehaviour*>(object);
    if (ScriptingObjectPtr instance = behaviour->GetCachedScriptingObject())
        zelkor_liveness_from_root(ToZelkor(instance), walk->liveness);
    // A suspended coroutine's locals live in its enumerator, which the behaviour instance need not
    // refer to, so each enumerator is a root of its own, even when the behaviour has no cached
    // instance.
    for (Coroutine* coroutine = behaviour->FirstCoroutine(); coroutine != nullptr; coroutine = coroutine->next)
        if (coroutine->enumerator != nullptr)
            zelkor_liveness_from_root(ToZelkor(coroutine->enumerator), walk->liveness);
}

void FromStatics(ScriptReferenceWalk* walk)
{
    zelkor_liveness_from_statics(walk->liveness);
}

void End(ScriptReferenceWalk* walk)
{
    // The liveness state was given the walk's address, so it ends before the walk is freed.
    zelkor_liveness_end(walk->liveness);
    delete walk;
}

} // namespace

void InstallScriptReferenceWalk()
{
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.beginScriptReferenceWalk = &Begin;
    hooks.walkBehaviourScriptReferences = &FromBehaviour;
    hooks.walkScriptStaticReferences = &FromStatics;
    hooks.endScriptReferenceWalk = &End;
}
