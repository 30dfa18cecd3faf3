#pragma once
// A node of a playable tree: input ports (weight, source) and output ports
// (target). Ports live in a pooled connection record so a node keeps its
// identity while its record grows.
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class Playable;
struct DirectorFrameData;
namespace animator
{
class AnimationPlayable;
}

// A port's node: null = unconnected, kPlayerMarker = bound to a player.
using PlayablePort = Playable*;
inline Playable* const kPlayerMarker = reinterpret_cast<Playable*>(uintptr_t(2));

inline bool IsPlayableNode(const Playable* p)
{
    return p != nullptr && p != kPlayerMarker;
}

struct PlayableInput
{
    float weight;
    Playable* source;
};

struct PlayableOutput
{
    uint32_t unused;
    Playable* target;
};

// Ports of one direction. The storage normally sits in the record's own
// block (so a walk reads node, record and ports from nearby memory); only a
// top-level record that doubles moves it to a block of its own.
template <class T> class PlayablePorts
{
public:
    PlayablePorts() = default;
    PlayablePorts(const PlayablePorts&) = delete;
    PlayablePorts& operator=(const PlayablePorts&) = delete;
    ~PlayablePorts()
    {
        if (m_Owned)
            delete[] m_Data;
    }
    void Attach(T* storage, size_t capacity)
    {
        m_Data = storage;
        m_Capacity = capacity;
    }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    void clear() { m_Size = 0; }
    void push_back(const T& value)
    {
        if (m_Size == m_Capacity)
            reserve(m_Capacity == 0 ? 4 : m_Capacity * 2);
        m_Data[m_Size++] = value;
    }
    void reserve(size_t capacity)
    {
        if (capacity <= m_Capacity)
            return;
        T* data = new T[capacity];
        for (size_t i = 0; i < m_Size; ++i)
            data[i] = m_Data[i];
        if (m_Owned)
            delete[] m_Data;
        m_Data = data;
        m_Capacity = capacity;
        m_Owned = true;
    }
    void CopyFrom(const PlayablePorts& other)
    {
        reserve(other.m_Size);
        for (size_t i = 0; i < other.m_Size; ++i)
            m_Data[i] = other.m_Data[i];
        m_Size = other.m_Size;
    }

private:
    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    bool m_Owned = false;
};

struct PlayableRecord
{
    PlayableRecord* link = nullptr;
    PlayablePorts<PlayableInput> inputs;
    PlayablePorts<PlayableOutput> outputs;
    int level = 0;
};

// What script callbacks receive.
struct FrameData
{
    int32_t frameCounter;
    double time;
    double previousTime;
    float timeScale;
};

class Playable
{
public:
    // With a script class the node gets a script object of it, held by a
    // pinned handle, and is listed with the director manager at its next
    // phase; its callbacks come from the manager's record of the class.
    // Native nodes may be made on any thread, script ones on the main thread.
    explicit Playable(ScriptingClassPtr scriptClass = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsScriptFree() const { return m_ScriptCallbackIndex == -1; }
    // Animation graphs ask this of every input on every evaluation, where a
    // cross-library dynamic_cast costs more than the blending.
    virtual animator::AnimationPlayable* AsAnimationPlayable() { return nullptr; }
    virtual void PrepareFrame(const DirectorFrameData& frame);
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(int state);
    virtual int GetPlayState() const { return m_PlayState; }
    virtual void ForwardToInputs(void* a, void* b, void* c);
    virtual void ProcessFrame(const DirectorFrameData& frame, void* player, intptr_t outputIndex, void* c);
    virtual void ReleaseScriptHandle();
    virtual bool SetInputConnection(Playable* source, int index);
    virtual bool SetOutputConnection(Playable* target, int index);

    int GetInputCount() const { return int(m_Record->inputs.size()); }
    int GetOutputCount() const { return int(m_Record->outputs.size()); }
    const PlayableInput& GetInput(int i) const { return m_Record->inputs[size_t(i)]; }
    const PlayableOutput& GetOutput(int i) const { return m_Record->outputs[size_t(i)]; }
    const PlayableRecord* GetRecord() const { return m_Record; }
    int16_t GetScriptCallbackIndex() const { return m_ScriptCallbackIndex; }
    // 0 asks for a look-up at the next ProcessFrame.
    void SetScriptCallbackIndex(int16_t index) { m_ScriptCallbackIndex = index; }
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject; }
    ZelkorGCHandle GetScriptHandle() const { return m_ScriptHandle; }

    static bool Connect(Playable* source, Playable* target, int outputIndex, int inputIndex);
    static void DisconnectInput(Playable* node, int index);
    static void SetInputWeight(Playable* node, int index, float weight);
    static float GetInputWeight(const Playable* node, int index);
    static void QueueDestroy(Playable* node);

private:
    friend void DetachPlayable(Playable* node);
    friend void DropLinksInto(Playable* node, const std::unordered_set<const Playable*>& gone);
    // The script method of the node's record for one callback, or null.
    ScriptingMethodPtr ScriptCallback(int callback) const;

    ScriptingObjectPtr m_ScriptObject = nullptr;
    PlayableRecord* m_Record = nullptr;
    int32_t m_PlayState = 1;
    int16_t m_ScriptCallbackIndex = -1;
    ZelkorGCHandle m_ScriptHandle = 0;
};

// Clears the ports on both sides between a node that is being destroyed and
// its neighbours, so no walk reaches it afterwards.
void DetachPlayable(Playable* node);

// Clears the node's own ports that point at any of the nodes in gone. Links
// need not be symmetric (an input replaced in place leaves the old source's
// output as it was), so a batch being destroyed is dropped from every node
// still listed, not only from the neighbours the batch knows.
void DropLinksInto(Playable* node, const std::unordered_set<const Playable*>& gone);

// The depth-first walk over a tree; each node before its inputs.
struct PlayableWalk
{
    using Callback = void (*)(const DirectorFrameData& frame, Playable* node, Playable* parent, void* a, void* b,
                              void* c);
    Callback callback = nullptr;
    uint64_t hash = 0;
    bool scriptFree = true;
    bool visitPlayingInputs = false;
};

void TraversePlayables(PlayableWalk& walk, const DirectorFrameData& frame, Playable* node, Playable* parent, void* a,
                       void* b, void* c, float weight);

// The PrepareFrame walk from a root: its hash, and whether the tree is free of script nodes.
uint64_t PrepareFrameWalk(const DirectorFrameData& frame, Playable* root, bool* scriptFree);
