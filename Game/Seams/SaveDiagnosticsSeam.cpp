/*
 * Notes each request to back up a save file as one journal line and copies no file; a null path
 * leaves the line ending in a space.
 */
#include "Game/Seams/SaveDiagnosticsSeam.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::SaveDiagnostics, "", "SaveDiagnostics", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& SaveDiagnosticsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SaveDiagnostics::BackupSaveFile(System::String* path)
{
    SaveDiagnosticsJournal().Record("SaveDiagnostics.BackupSaveFile " + (path ? path->ToUtf8() : std::string()));
}

} // namespace Quenmoor
