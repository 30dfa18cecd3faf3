#pragma once
#include "Runtime/Serialization/Transfer/TransferFlags.h"

#include <cstdint>

// What every transfer kind shares: the options word and the answers of the
// kinds that hold no stored layout of their own. Only the type-checked read
// sees old data; every other kind reads, writes or describes the current
// layout, so its version queries answer "current".
class TransferBase
{
public:
    explicit TransferBase(uint32_t options) : m_Flags(options) {}

    uint32_t GetFlags() const { return m_Flags; }
    bool HasOption(uint32_t option) const { return (m_Flags & option) != 0; }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }

    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }
    bool IsVersionSmallerOrEqual(int) const { return false; }
    bool DidReadLastField() const { return true; }
    // ORs flags into the node just opened; only the type tree keeps them.
    void AddMetaFlag(TransferMetaFlags) {}

protected:
    uint32_t m_Flags;
};
