#pragma once
// A node of a playable tree: input ports (weight, source) and output ports
// (target). Ports live in a pooled connection record so a node keeps its
// identity while its record grows.
#include <cstddef>
#include <cstdint>
#include <vector>

class Playable;
struct DirectorFrameData;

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

struct PlayableRecord
{
    PlayableRecord* link = nullptr;
    std::vector<PlayableInput> inputs;
    std::vector<PlayableOutput> outputs;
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
    Playable();
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsScriptFree() const { return m_ScriptCallbackIndex == -1; }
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
    // Script-backed nodes are made by the bridge; until then a test or a
    // derived node may mark itself as carrying callbacks.
    void SetScriptCallbackIndex(int16_t index) { m_ScriptCallbackIndex = index; }

    static bool Connect(Playable* source, Playable* target, int outputIndex, int inputIndex);
    static void DisconnectInput(Playable* node, int index);
    static void SetInputWeight(Playable* node, int index, float weight);
    static float GetInputWeight(const Playable* node, int index);
    static void QueueDestroy(Playable* node);

private:
    void* m_ScriptObject = nullptr;
    PlayableRecord* m_Record = nullptr;
    int32_t m_PlayState = 1;
    int16_t m_ScriptCallbackIndex = -1;
    uintptr_t m_ScriptHandle = 0;
};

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
