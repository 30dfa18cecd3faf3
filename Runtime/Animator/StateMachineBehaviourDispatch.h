#pragma once
// Sends one message to the script behaviours of a (state, layer) key: each
// behaviour of the key's range, in order, whose class has the message's
// method, while the host stays valid.
#include "Runtime/Animator/Runtime/BehaviourMessages.h"

namespace animator
{
// The script method of a message code; null for any other code.
const char* BehaviourMessageMethodName(int messageCode);

// True when at least one behaviour method ran to its end without a script
// exception. stateFlag: 1 for state messages (codes 1 to 16), 0 for
// state-machine messages (32, 64).
bool DispatchBehaviourMessage(const animrt::BehaviourHostContext& context, const animrt::StateKey& key,
                              const animrt::BehaviourMessageArguments& arguments, int messageCode, int stateFlag);
} // namespace animator
