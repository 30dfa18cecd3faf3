/*
 * Lets a test write a controller as nested plain structs, run it and read back what happened.
 * Layers, transitions and tree nodes refer to machines, states and children by index, while
 * parameters are named by string and turned into IDs. BuildController makes the block from these
 * structs, and ControllerRig holds that block with the records needed to evaluate it. During
 * evaluation the state machine code drives RecordingPlayables through its interface, and the test
 * inspects the slots, inputs and counters left there.
 */
#pragma once
// Controller blocks described in a few lines for the memory, blend-tree and
// state-machine tests, and a recording stand-in for the motion playables.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/StateMachine.h"

namespace ctltest
{
using namespace animrt;

// Counts what is still out, so every destroy can be checked.
class CountingAllocator : public Allocator
{
public:
    // Raises small alignments to 16 and rounds the size up to a multiple of 16, because
    // aligned_alloc expects the size to be a multiple of the alignment. A request for 20 bytes
    // takes 32.
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        void* p = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) / 16 * 16);
        m_Live.insert(p);
        return p;
    }
    // Frees just what is still in the live set, so null, a foreign pointer or a second return of
    // the same pointer is ignored.
    void Deallocate(void* pointer) override
    {
        if (pointer != nullptr && m_Live.erase(pointer) == 1)
            std::free(pointer);
    }
    size_t Live() const { return m_Live.size(); }
    // Releases what is left, for instance after a failed ASSERT has ended a test early.
    // Destructors of the objects inside are not run.
    ~CountingAllocator() override
    {
        for (void* p : m_Live)
            std::free(p);
    }

private:
    std::set<void*> m_Live;
};

struct Param
{
    std::string name;
    uint32_t type = kFloatType;
    float value = 0; // the default (bools: non-zero is true)
};

struct Condition
{
    uint32_t mode = 1;
    std::string param;
    float threshold = 0;
};

struct Transition
{
    uint32_t destination = kNoIndex;
    std::vector<Condition> conditions;
    float duration = 0;
    float offset = 0;
    // Copied into the block even when hasExitTime is false.
    float exitTime = 0.9f;
    bool hasExitTime = false;
    bool fixed = false;
    int32_t interruptionSource = 0;
    bool ordered = true;
    bool toSelf = false;
};

// A tree is one flat vector of these nodes, and children holds positions within that vector. One
// struct covers leaves and every blend kind, so most fields stay unused in a given node.
struct TreeNode
{
    uint32_t type = kBlendTree1d;
    std::string x, y;                   // parameters; "" leaves the ID unset
    std::vector<uint32_t> children;     // node indices
    std::vector<float> thresholds;      // 1D
    std::vector<animrt::Vector2f> positions;    // 2D
    std::vector<std::string> directIDs; // direct, "" for none
    bool normalized = false;
    uint32_t clip = kNoIndex; // a leaf when set
    float duration = 1;
    float cycleOffset = 0;
    bool mirror = false;
};

struct State
{
    // The bare name; BuildController adds the prefixes for the path IDs.
    std::string name;
    std::vector<Transition> transitions;
    std::vector<std::vector<TreeNode>> trees; // one per motion set; empty: none
    float speed = 1;
    std::string speedParam;
    bool ikOnFeet = false;
    bool writeDefaults = true;
};

inline State Named(const std::string& name)
{
    State s;
    s.name = name;
    return s;
}

struct Selector
{
    bool entry = true;
    // Used as the full path just as it stands, without the prefixes that state names get.
    std::string name;
    std::vector<std::pair<uint32_t, std::vector<Condition>>> transitions;
};

struct Machine
{
    std::vector<State> states;
    std::vector<Transition> anyState;
    std::vector<Selector> selectors;
    uint32_t defaultState = 0;
    // Also gives the number of sets in the machine's RecordingPlayables.
    uint32_t motionSets = 1;
};

// Layers naming the same machine share its memory and differ in the motion set they read and in
// weight.
struct Layer
{
    uint32_t machine = 0;
    uint32_t motionSet = 0;
    float weight = 1;
};

struct Controller
{
    std::vector<Param> params;
    std::vector<Machine> machines;
    std::vector<Layer> layers;
};

// One leaf node playing clip.
inline std::vector<TreeNode> Leaf(uint32_t clip, float duration = 1)
{
    TreeNode n;
    n.clip = clip;
    n.duration = duration;
    // Returned as a whole tree, so it can be used directly as an entry of State::trees.
    return {n};
}

// An empty name skips the hash and gives 0.
inline uint32_t ID(const std::string& name)
{
    return name.empty() ? 0 : ValueNameID(name.c_str());
}

ControllerConstant* BuildController(const Controller& description, Allocator& allocator);
Blend1dDataConstant* Build1d(const std::vector<float>& thresholds, Allocator& allocator);
Blend2dDataConstant* Build2d(const std::vector<animrt::Vector2f>& positions, Allocator& allocator);

// The motion playables as plain lists: per motion set two slots, each an
// empty slot, a pose, or a mixer of inputs.
class RecordingPlayables : public StateMachinePlayables
{
public:
    enum class Kind
    {
        None,
        Mixer,
        Pose
    };
    struct Input
    {
        uint32_t clip = kNoIndex; // kNoIndex: a pose input
        bool empty = false;       // a leaf whose clip is missing
        float weight = 0;
        uint32_t flags = kClipEventsNone;
        LeafClipSetup setup;
        ClipStateUpdate update;
    };
    struct Slot
    {
        Kind kind = Kind::None;
        float weight = 0;
        std::vector<Input> inputs;
    };

    // Clips are indices into clipDurations. By default clips 0 to 3 exist and last 1 each, so
    // adding clip 4 gives an input marked empty.
    explicit RecordingPlayables(uint32_t motionSets, std::vector<float> clipDurations = {1, 1, 1, 1})
        : m_Sets(motionSets), m_ClipDurations(std::move(clipDurations))
    {
    }

    // The side is used directly as an index into the two slots of a set.
    Slot& At(uint32_t set, StateSide side) { return m_Sets[set].slots[side]; }
    const Slot& At(uint32_t set, StateSide side) const { return m_Sets[set].slots[side]; }

    bool HasStatePlayable(uint32_t set, StateSide side) const override { return At(set, side).kind != Kind::None; }
    void SetStatePlayableWeight(uint32_t set, StateSide side, float weight) override { At(set, side).weight = weight; }
    // Resets kind, weight and inputs. The counter goes up even if the slot was already empty.
    void DestroyStatePlayable(uint32_t set, StateSide side) override
    {
        At(set, side) = Slot();
        ++destroyed;
    }
    // Replaces whatever the slot held, without counting that as destroyed. Inputs are added
    // afterwards.
    void CreateStateMixer(uint32_t set, StateSide side) override
    {
        At(set, side) = Slot();
        At(set, side).kind = Kind::Mixer;
        ++mixersBuilt;
    }
    // Inputs are numbered in the order they are added, pose inputs included; the index i in the
    // methods below is that number.
    void AddLeafClip(uint32_t set, StateSide side, uint32_t clip) override
    {
        Input input;
        input.clip = clip;
        input.empty = clip >= m_ClipDurations.size();
        At(set, side).inputs.push_back(input);
    }
    void AddPoseInput(uint32_t set, StateSide side) override { At(set, side).inputs.push_back(Input()); }
    // A pose slot has no inputs, so GetStateInputCount returns 0 for it.
    void ConnectPosePlayable(uint32_t set, StateSide side) override
    {
        At(set, side) = Slot();
        At(set, side).kind = Kind::Pose;
    }
    void PromoteNextState(uint32_t set) override
    {
        // With nothing in the next slot, the current one stays as it is.
        if (At(set, kNextStateSide).kind == Kind::None)
            return;
        // The copy takes weight and inputs along and must come before the next slot is cleared.
        // Neither counter changes.
        At(set, kCurrentStateSide) = At(set, kNextStateSide);
        At(set, kNextStateSide) = Slot();
    }
    uint32_t GetStateInputCount(uint32_t set, StateSide side) const override
    {
        return uint32_t(At(set, side).inputs.size());
    }
    float GetStateInputWeight(uint32_t set, StateSide side, uint32_t i) const override
    {
        return At(set, side).inputs[i].weight;
    }
    void SetStateInputWeight(uint32_t set, StateSide side, uint32_t i, float weight) override
    {
        At(set, side).inputs[i].weight = weight;
    }
    uint32_t GetClipEventFlags(uint32_t set, StateSide side, uint32_t i) const override
    {
        return At(set, side).inputs[i].flags;
    }
    void SetClipEventFlags(uint32_t set, StateSide side, uint32_t i, uint32_t flags) override
    {
        At(set, side).inputs[i].flags = flags;
    }
    void SetupLeafClip(uint32_t set, StateSide side, uint32_t i, const LeafClipSetup& setup) override
    {
        At(set, side).inputs[i].setup = setup;
    }
    bool GetClipAverageDuration(uint32_t set, StateSide side, uint32_t i, float& duration) const override
    {
        const Input& input = At(set, side).inputs[i];
        // Has to come before the lookup, since these inputs have no entry in m_ClipDurations. The
        // duration argument is left untouched.
        if (input.clip == kNoIndex || input.empty)
            return false;
        duration = m_ClipDurations[input.clip];
        return true;
    }
    void UpdateClipState(uint32_t set, StateSide side, uint32_t i, const ClipStateUpdate& update) override
    {
        At(set, side).inputs[i].update = update;
        // Copied so that GetClipEventFlags returns the latest flags, whether they came from an
        // update or from SetClipEventFlags.
        At(set, side).inputs[i].flags = update.m_EventFlags;
    }

    // Running totals over all sets and both sides.
    int mixersBuilt = 0;
    int destroyed = 0;

private:
    struct Set
    {
        Slot slots[2];
    };
    std::vector<Set> m_Sets;
    std::vector<float> m_ClipDurations;
};

// One controller instance: block, memory, workspace, input and playables,
// evaluated one frame at a time like the controller playable does.
class ControllerRig
{
public:
    explicit ControllerRig(const Controller& description);
    ~ControllerRig();
    // The rig holds raw pointers that its destructor gives back, so a copy would release them
    // twice.
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Evaluates every state machine with dt, then resets consumed triggers.
    void Step(float dt);
    // Evaluates one state machine only, leaving trigger flags for the caller.
    void EvaluateMachine(uint32_t machine, float dt);
    // Needed after direct calls to EvaluateMachine; Step already does it.
    void ResetConsumedTriggers();

    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetInt(const std::string& name, int32_t value);
    bool GetBool(const std::string& name) const;
    // A play request on the layer.
    void Play(uint32_t layer, const std::string& state, float normalizedTime = 0, float duration = 0);

    StateMachineMemory& Memory(uint32_t machine = 0);
    StateMachineOutput& Output(uint32_t machine = 0);
    RecordingPlayables& Playables(uint32_t machine = 0) { return *m_Playables[machine]; }

    // Holds the block alone, so allocator.Live() reflects just memory, workspace and input.
    ChainedAllocator blockAllocator;
    CountingAllocator allocator;
    ControllerConstant* constant = nullptr;
    ControllerMemory* memory = nullptr;
    ControllerWorkspace* workspace = nullptr;
    ControllerInput* input = nullptr;
    // Not owned; handed to each evaluation as it is, null included.
    StateMachineMessageHost* host = nullptr;
    // Passed on unchanged and not reset by Step, so a test that wants later frames to differ must
    // change it itself.
    uint32_t firstEval = 1;
    float speed = 1;
    // While empty, m_DefaultTiming is used instead.
    std::vector<float> timing; // per motion set, at least the largest count

private:
    // One per machine, in machine order, deleted by the destructor.
    std::vector<RecordingPlayables*> m_Playables;
    std::vector<float> m_DefaultTiming;
};
} // namespace ctltest
