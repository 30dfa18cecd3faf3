/*
 * Links nodes into a tree through the ports in their pooled records and carries frames, times and
 * play states from a node down to its inputs. Connect is the entry that refuses loops; the
 * recursive walks and setters rely on that to end. A node made with a script class also forwards
 * these calls to script methods, found through a callback index into the director manager's
 * records. Destruction is in steps: QueueDestroy cuts the script object off and queues the node,
 * and DetachPlayable or DropLinksInto clear the ports that still point at it.
 */
#include "Runtime/Director/Playable.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
// A script playable's first field holds its node: script code reads a
// null one as a dead reference.
void SetNativeLink(ScriptingObjectPtr scriptObject, Playable* node)
{
    // The class test comes before the write because the first field of an unrelated class holds
    // something else, which the copy would overwrite.
    auto* object = reinterpret_cast<ZelkorObject*>(scriptObject);
    ScriptingClassPtr base = GetScriptPlayableBaseClass();
    if (object == nullptr || base == nullptr ||
        !zelkor_class_is_subclass_of(zelkor_object_get_class(object), base, false))
        return;
    std::memcpy(reinterpret_cast<char*>(object) + ZELKOR_OBJECT_HEADER_SIZE, &node, sizeof(node));
}

FrameData ScriptFrameData(const DirectorFrameData& frame)
{
    return FrameData{frame.frameCounter, frame.time, frame.previousTime, frame.timeScale};
}

// Script code may destroy objects from a callback; that waits until the
// walk is over.
void InvokeScriptCallback(ScriptingMethodPtr method, ScriptingObjectPtr target, void** arguments)
{
    // The old setting is restored rather than set to false, so a callback that leads to another
    // callback does not re-enable immediate destruction for the outer one.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    // A script exception is reported as unhandled by the runtime.
    zelkor_runtime_invoke(method, target, arguments, nullptr);
    SetDisableImmediateDestruction(disabled);
}
} // namespace

// A node starts with one unconnected output port. The callback index stays -1 for a native node,
// and also when the script object cannot be created, so both count as script free.
Playable::Playable(ScriptingClassPtr scriptClass)
{
    m_Record = GetPlayableRecordPool().Get(0);
    m_Record->outputs.push_back(PlayableOutput{0, nullptr});
    if (scriptClass == nullptr)
        return;
    m_ScriptObject = reinterpret_cast<ScriptingObjectPtr>(zelkor_object_new(scriptClass));
    if (m_ScriptObject == nullptr)
        return;
    // m_ScriptObject is a raw pointer, so the object must neither move nor be collected while the
    // node uses it; the pinned handle ensures that until ReleaseScriptHandle.
    m_ScriptHandle = ScriptingGCHandleNewPinned(m_ScriptObject);
    SetNativeLink(m_ScriptObject, this);
    DirectorManager& manager = DirectorManager::Get();
    manager.QueueCreated(this);
    m_ScriptCallbackIndex = int16_t(manager.GetScriptCallbacks(scriptClass));
}

Playable::~Playable()
{
    GetPlayableRecordPool().Release(m_Record);
}

ScriptingMethodPtr Playable::ScriptCallback(int callback) const
{
    // An index of -1 means no script callbacks and 0 means a look-up is pending. After a reset to
    // 0 the other callbacks are therefore skipped until ProcessFrame has resolved the class again.
    if (m_ScriptCallbackIndex <= 0 || m_ScriptObject == nullptr)
        return nullptr;
    const ScriptCallbackRecord* record = DirectorManager::Get().GetScriptCallbackRecord(m_ScriptCallbackIndex);
    return record != nullptr ? record->entries[callback].method : nullptr;
}

void Playable::PrepareFrame(const DirectorFrameData& frame)
{
    if (ScriptingMethodPtr method = ScriptCallback(kScriptPrepareFrame))
    {
        FrameData data = ScriptFrameData(frame);
        void* arguments[] = {&data};
        InvokeScriptCallback(method, m_ScriptObject, arguments);
    }
}

void Playable::SetTime(double time)
{
    if (ScriptingMethodPtr method = ScriptCallback(kScriptOnSetTime))
    {
        // The script method takes a float, while the inputs below receive the time in full double
        // precision.
        float narrowed = float(time);
        void* arguments[] = {&narrowed};
        InvokeScriptCallback(method, m_ScriptObject, arguments);
    }
    // m_Record is read after the callback: if script code added an input there, the record may
    // have been replaced by a grown one.
    for (const PlayableInput& in : m_Record->inputs)
        if (IsPlayableNode(in.source))
            in.source->SetTime(time);
}

void Playable::SetPlayState(int state)
{
    // Stored before the callback runs, so script code that asks for the state already sees the new
    // one. State 1 is what the PrepareFrame walk treats as playing.
    m_PlayState = state;
    if (ScriptingMethodPtr method = ScriptCallback(kScriptOnSetPlayState))
    {
        int32_t value = state;
        void* arguments[] = {&value};
        InvokeScriptCallback(method, m_ScriptObject, arguments);
    }
    for (const PlayableInput& in : m_Record->inputs)
        if (IsPlayableNode(in.source))
            in.source->SetPlayState(state);
}

void Playable::ForwardToInputs(void* a, void* b, void* c)
{
    for (const PlayableInput& in : m_Record->inputs)
        if (IsPlayableNode(in.source))
            in.source->ForwardToInputs(a, b, c);
}

// Handles this node alone and does not pass the call on to the inputs, unlike SetTime and
// SetPlayState.
void Playable::ProcessFrame(const DirectorFrameData& frame, void*, intptr_t, void*)
{
    if (m_ScriptCallbackIndex == 0 && m_ScriptObject != nullptr)
    {
        ScriptingClassPtr klass = zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(m_ScriptObject));
        m_ScriptCallbackIndex = int16_t(DirectorManager::Get().GetScriptCallbacks(klass));
    }
    if (ScriptingMethodPtr method = ScriptCallback(kScriptProcessFrame))
    {
        FrameData data = ScriptFrameData(frame);
        void* arguments[] = {&data, frame.playerData};
        InvokeScriptCallback(method, m_ScriptObject, arguments);
    }
}

// Clearing both fields makes a second call harmless and makes ScriptCallback return null from then
// on, whatever the callback index holds.
void Playable::ReleaseScriptHandle()
{
    if (m_ScriptHandle != 0)
        ScriptingGCHandleFree(m_ScriptHandle);
    m_ScriptHandle = 0;
    m_ScriptObject = nullptr;
}

bool Playable::SetInputConnection(Playable* source, int index)
{
    PlayablePorts<PlayableInput>& inputs = m_Record->inputs;
    if (index == -1)
    {
        // Grows one step early, so a slot stays free after the append: with capacity 4 the third
        // input fits (2 + 1 < 4), but the fourth grows the record first (3 + 1 >= 4). The push
        // goes through m_Record because the inputs reference still names the old record.
        if (inputs.size() + 1 >= inputs.capacity())
            m_Record = GetPlayableRecordPool().Grow(m_Record);
        m_Record->inputs.push_back(PlayableInput{1.0f, source});
        return true;
    }
    if (index < 0 || index >= int(inputs.size()))
        return false;
    if (inputs[size_t(index)].source == kPlayerMarker)
        return false;
    // Only the source changes; the port keeps its weight.
    inputs[size_t(index)].source = source;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int index)
{
    // Unlike on the input side, -1 adds no port here but means the first one.
    if (index == -1)
        index = 0;
    PlayablePorts<PlayableOutput>& outputs = m_Record->outputs;
    if (index < 0 || index >= int(outputs.size()))
    {
        LogError("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    Playable*& port = outputs[size_t(index)].target;
    // A port bound to a player may be taken over, but one that holds a node must be disconnected
    // first, even if the new target is null.
    if (port != nullptr && port != kPlayerMarker)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Cannot connect output %d, it is already connected, the tree topology will be invalid. "
                      "Disconnect it first",
                      index);
        LogError(message);
        return false;
    }
    port = target;
    return true;
}

namespace
{
// Whether node is source itself or lies below it through inputs. Walked on
// an explicit stack with a visited set, so any connected shape ends.
bool FeedsInto(Playable* source, Playable* node)
{
    std::vector<Playable*> pending{source};
    std::unordered_set<Playable*> seen;
    while (!pending.empty())
    {
        Playable* at = pending.back();
        pending.pop_back();
        if (at == node)
            return true;
        if (!IsPlayableNode(at) || !seen.insert(at).second)
            continue;
        for (int k = 0; k < at->GetInputCount(); ++k)
            pending.push_back(at->GetInput(k).source);
    }
    return false;
}
} // namespace

// Example: A reads B and B reads C. Connecting A as a source of C is refused, since the search
// from A reaches C through B. Connecting a node to itself is refused at the first step.
bool Playable::Connect(Playable* source, Playable* target, int outputIndex, int inputIndex)
{
    // The walks recurse along inputs: a connection closing a loop would
    // never end them.
    if (IsPlayableNode(source) && IsPlayableNode(target) && FeedsInto(source, target))
    {
        LogError("Cannot connect the playables: the connection would close a loop in the tree");
        return false;
    }
    // The input side goes first, so a bad input index returns before the source's output port is
    // touched. A null source is allowed and leaves the input port empty.
    if (IsPlayableNode(target) && !target->SetInputConnection(source, inputIndex))
        return false;
    if (source != nullptr && !source->SetOutputConnection(target, outputIndex))
        return false;
    return true;
}

void Playable::DisconnectInput(Playable* node, int index)
{
    if (node == nullptr)
        return;
    PlayablePorts<PlayableInput>& inputs = node->m_Record->inputs;
    if (index < 0 || index >= int(inputs.size()))
    {
        char message[80];
        std::snprintf(message, sizeof(message), "Attempt to disconnect invalid input (%d)", index);
        LogError(message);
        return;
    }
    Playable* source = inputs[size_t(index)].source;
    if (IsPlayableNode(source) && source->GetOutputCount() > 0)
        source->m_Record->outputs[0].target = nullptr;
    // The port stays in place, empty and with its weight, so the indices of later inputs do not
    // shift.
    inputs[size_t(index)].source = nullptr;
}

void Playable::SetInputWeight(Playable* node, int index, float weight)
{
    if (node == nullptr || weight < 0.0f || index < 0 || index >= node->GetInputCount())
        return;
    node->m_Record->inputs[size_t(index)].weight = weight;
}

float Playable::GetInputWeight(const Playable* node, int index)
{
    // -1 cannot be confused with a stored weight, because SetInputWeight ignores negative values
    // and new ports start at 1.
    if (node == nullptr || index < 0 || index >= node->GetInputCount())
        return -1.0f;
    return node->m_Record->inputs[size_t(index)].weight;
}

void Playable::QueueDestroy(Playable* node)
{
    if (node == nullptr)
        return;
    // Script code sees a dead reference at once, although the node itself lives on until the
    // manager handles its queue.
    SetNativeLink(node->m_ScriptObject, nullptr);
    DirectorManager::Get().QueueDestroyed(node);
}

void DetachPlayable(Playable* node)
{
    if (!IsPlayableNode(node))
        return;
    PlayableRecord* record = node->m_Record;
    for (PlayableOutput& out : record->outputs)
    {
        if (!IsPlayableNode(out.target))
            continue;
        // Goes through all ports without stopping at the first match, as one node may feed several
        // inputs of the same target.
        for (PlayableInput& in : out.target->m_Record->inputs)
            if (in.source == node)
                in.source = nullptr;
        out.target = nullptr;
    }
    for (PlayableInput& in : record->inputs)
    {
        if (IsPlayableNode(in.source))
            for (PlayableOutput& out : in.source->m_Record->outputs)
                if (out.target == node)
                    out.target = nullptr;
        in.source = nullptr;
    }
}

// The members of gone are only compared by address, never dereferenced; node itself must still be
// alive.
void DropLinksInto(Playable* node, const std::unordered_set<const Playable*>& gone)
{
    if (!IsPlayableNode(node))
        return;
    for (PlayableOutput& out : node->m_Record->outputs)
        if (gone.count(out.target) != 0)
            out.target = nullptr;
    for (PlayableInput& in : node->m_Record->inputs)
        if (gone.count(in.source) != 0)
            in.source = nullptr;
}

namespace
{
constexpr uint64_t kHashMultiplier = 0x106689D45497FDB5ull;

uint64_t Rotl64(uint64_t v, unsigned r)
{
    // Input 63 asks for a rotation by 64, which the mask turns into 0. That case returns early
    // because shifting a 64-bit value by 64 is undefined.
    r &= 63u;
    return r == 0 ? v : (v << r) | (v >> (64u - r));
}

// One walk for both passes; the callback is a template argument so the
// per-frame PrepareFrame walk makes no indirect call of its own.
template <class Visit> void Walk(PlayableWalk& walk, const Visit& visit, Playable* node, Playable* parent, float weight)
{
    if (!IsPlayableNode(node))
        return;
    // Only the outermost call has no parent, so the results are reset once per walk. A caller that
    // passes a parent adds to the results already in walk.
    if (parent == nullptr)
    {
        walk.hash = 0;
        walk.scriptFree = true;
    }
    if (walk.scriptFree && !node->IsScriptFree())
        walk.scriptFree = false;
    // The weight is the product along the path: 0.5 under 0.5 arrives as 0.25. A playing input of
    // weight 0 is entered but not visited, nor is anything below it; its subtree still counts for
    // the hash and scriptFree.
    if (weight > 0.0f)
        visit(node, parent);
    const PlayableRecord& record = *node->GetRecord();
    const size_t count = record.inputs.size();
    // The inputs are separate allocations: start fetching them all at once.
    for (size_t k = 0; k < count; ++k)
        __builtin_prefetch(record.inputs[k].source);
    for (size_t k = 0; k < count; ++k)
    {
        const PlayableInput in = record.inputs[k];
        // The rotation depends on the port, so swapping two different sources normally changes the
        // hash. Inputs that are not entered are hashed too, weights are not, and a null source
        // adds nothing.
        walk.hash ^= Rotl64(uint64_t(reinterpret_cast<uintptr_t>(in.source)) * kHashMultiplier, unsigned(k + 1));
        const bool playing = walk.visitPlayingInputs && IsPlayableNode(in.source) && in.source->GetPlayState() == 1;
        if (playing || in.weight > 0.0f)
            Walk(walk, visit, in.source, node, weight * in.weight);
    }
}
} // namespace

void TraversePlayables(PlayableWalk& walk, const DirectorFrameData& frame, Playable* node, Playable* parent, void* a,
                       void* b, void* c, float weight)
{
    // walk.callback must be set before the call; visitPlayingInputs is taken as the caller left
    // it.
    Walk(
        walk, [&](Playable* n, Playable* p) { walk.callback(frame, n, p, a, b, c); }, node, parent, weight);
}

// A root that is null or the player marker yields hash 0 and scriptFree true, the defaults of the
// walk.
uint64_t PrepareFrameWalk(const DirectorFrameData& frame, Playable* root, bool* scriptFree)
{
    PlayableWalk walk;
    walk.visitPlayingInputs = true;
    Walk(
        walk, [&frame](Playable* n, Playable*) { n->PrepareFrame(frame); }, root, nullptr, 1.0f);
    if (scriptFree != nullptr)
        *scriptFree = walk.scriptFree;
    return walk.hash;
}
