#pragma once
// A profile's saved members in order, into either of the save's sinks (the
// dictionary of PlayerProfile::ToDictionary or the save file's text).
namespace Quenmoor
{

class PlayerProfile;
class SaveDictionarySink;
class SaveTextSink;

void WriteProfileMembers(PlayerProfile* profile, SaveDictionarySink& out);
void WriteProfileMembers(PlayerProfile* profile, SaveTextSink& out);

} // namespace Quenmoor
