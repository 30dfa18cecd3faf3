#pragma once
// How the state machines reach the script behaviours of their states: the
// (state, layer) ranges of the controller's behaviour list, the host that
// owns the behaviour instances, and the argument records of the messages.
// The script calls themselves are made by the host's dispatch, which lives
// with the controller playable.
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class Playable;

// Which range of the behaviour list belongs to each (state, layer): kept
// sorted by key for the lookup, every range inside the index list.
struct StateMachineBehaviourVectorDescription
{
    using Range = std::pair<animrt::StateKey, animrt::StateRange>;
    std::vector<Range> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices;

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Sorts ranges stored out of order and drops those reaching past the
    // index list; the number dropped.
    size_t Repair();
    void Clear();
};

namespace animrt
{

// The state a query or a state message describes; the layout of the script
// side's record.
struct AnimatorStateInfo
{
    int32_t nameHash = 0;
    int32_t pathHash = 0;
    int32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    int32_t tagHash = 0;
    int32_t loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36);

// Message codes, one bit each so that callers can pass masks.
enum BehaviourMessage : int
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
};

// The controller side through which the behaviours are reached.
class BehaviourHost
{
public:
    // 1 while messages may still be sent (the controller memory exists).
    virtual int IsValid() const = 0;
    virtual bool HasBehaviours() const = 0;
    // Instance IDs, one per entry of the controller's behaviour list (0
    // where no instance was made).
    virtual const dynamic_array<int32_t>& GetBehaviourInstances() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const = 0;

protected:
    ~BehaviourHost() = default;
};

// What a message passes: the animator (its script object is made when the
// call is built), the state's record for state messages (null for
// state-machine messages), and the layer index or the state machine's
// full-path ID.
struct BehaviourMessageArguments
{
    Object* m_Animator = nullptr;
    const AnimatorStateInfo* m_StateInfo = nullptr;
    int32_t m_Value = 0;
};

struct BehaviourHostContext;
// stateFlag: 1 for state messages, 0 for state-machine messages. True when
// at least one behaviour method ran to its end.
using BehaviourDispatchFunction = bool (*)(const BehaviourHostContext& context, const StateKey& key,
                                           const BehaviourMessageArguments& arguments, int messageCode, int stateFlag);

struct BehaviourHostContext
{
    Object* m_Animator = nullptr;
    // The controller playable that owns the host.
    Playable* m_Playable = nullptr;
    BehaviourHost* m_Host = nullptr;
    // Set by the host's owner; without one no message is sent.
    BehaviourDispatchFunction m_Dispatch = nullptr;
};

// (start, count) of the pair whose key equals key; (0, 0) when none.
StateRange FindBehaviourRange(const std::vector<StateMachineBehaviourVectorDescription::Range>& ranges,
                              const StateKey& key);
// The same over the host's description; (0, 0) without a host or one.
StateRange FindBehaviourRange(const BehaviourHostContext& context, const StateKey& key);
// What the host's IsValid answers; 1 when the context names no host, so
// that an evaluation without behaviours goes on.
int BehaviourHostIsActive(const BehaviourHostContext& context);
// The key is the record's full-path ID (its third word) and the layer.
bool SendStateBehaviourMessage(const BehaviourHostContext& context, const AnimatorStateInfo& info, int32_t layerIndex,
                               int messageCode);
bool SendStateMachineBehaviourMessage(const BehaviourHostContext& context, uint32_t stateMachineID, int32_t layerIndex,
                                      int messageCode);

} // namespace animrt
