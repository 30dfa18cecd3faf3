#pragma once
// Stand-in for the save diagnostics the support work builds: keeping a copy
// of a save file that failed to load. Journaled in SaveDiagnosticsJournal()
// as "SaveDiagnostics.BackupSaveFile path".
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& SaveDiagnosticsJournal();

class SaveDiagnostics final : public System::Object
{
    ZELKOR_CLASS(SaveDiagnostics, System::Object)

    static void BackupSaveFile(System::String* path);
};

} // namespace Quenmoor
