#pragma once
#include "Runtime/Serialization/Transfer/TransferFlags.h"

// Answers the instance ID a visited reference should hold; flags are the
// meta flags accumulated down to the reference.
class GenerateIDFunctor
{
public:
    virtual int TranslateID(int instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
