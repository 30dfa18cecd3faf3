#include "Runtime/ObjectModel/Objects/TextAsset.h"

#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"

namespace
{
constexpr TransferMetaFlags kScriptTextFlags = TransferMetaFlags(0x4000001);
constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
} // namespace

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kScriptTextFlags);
    transfer.Transfer(m_PathName, "m_PathName", kHidden);
}
ORVEX_IMPLEMENT_TRANSFER(TextAsset)
