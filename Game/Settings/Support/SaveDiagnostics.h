#pragma once
// SaveDiagnostics: what the save loader keeps for support when a save could
// not be used. The backup copies the save file before anything can write
// over it; a rejected document (a local one that failed its digest, a cloud
// one that did not read) is kept as it came, beside the save, in one file
// per origin whose name is fixed ("<save>_rejected_local.txt",
// "<save>_rejected_cloud.txt"): a later rejection replaces the earlier one,
// so outside data can never pick the name or fill the folder.
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class SaveDiagnostics final : public System::Object
{
    ZELKOR_CLASS(SaveDiagnostics, System::Object)

    static void BackupSaveFile();
    static void StoreRejectedSave(System::String* text);
    static void StoreRejectedCloudSave(System::String* text);
    // Null without a data manager or a data folder.
    static System::String* RejectedSavePath(bool fromCloud);

    static System::String* LogTag() { return ZSTR("SaveDiagnostics"); }

private:
    static void Store(System::String* text, bool fromCloud);
};

} // namespace Quenmoor
