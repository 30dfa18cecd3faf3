#pragma once
#include <cstdint>

// The options word every transfer starts with. The framework tests these
// bits; all others belong to the caller and the class routines and pass
// through unchanged.
enum TransferOption : uint32_t
{
    kNoTransferOptions = 0,
    // Data of a serialized file: references travel as (file ID, path ID)
    // and are converted from and to instance IDs by the persistent manager.
    OptionFileReferences = 0x1,
    // Type-tree generation leaves nodes flagged MetaUnindexed unnumbered.
    OptionUnindexedFlagged = 0x20,
    // Stored data in the opposite byte order (type-checked read).
    OptionSwapBytes = 0x200,
    // Component and game-object links are skipped (in-memory duplication).
    OptionNoGameObjectLink = 0x4000,
    // Reading on the loading thread: direct links resolve through the
    // persistent manager's loading-thread lookup.
    OptionLoadingThread = 0x800000,
};

// Meta flags of a field. A node's flags are its declared flags OR-ed with
// its parent's, except MetaChildAligns, which is never inherited.
enum TransferMetaFlag : uint32_t
{
    kNoTransferMetaFlags = 0,
    MetaStrongReference = 0x40,
    MetaUnindexed = 0x1000,
    MetaAlignAfter = 0x4000,
    MetaChildAligns = 0x8000,
};

using TransferMetaFlags = uint32_t;
