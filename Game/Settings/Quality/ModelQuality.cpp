/*
 * Registers two model helpers that touch no material and only write their calls, in order, to one
 * shared journal.
 */
#include "Game/Settings/Quality/ModelQuality.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ModelQuality, "", "ModelQuality", "Game")
{
    using Quenmoor::ModelQuality;
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MaterialRefresher, "", "MaterialRefresher", "Game")
{
    using Quenmoor::MaterialRefresher;
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

// A function-local static, so the journal exists before its first use, whichever caller comes
// first.
SeamJournal& ModelViewJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// The materials and the array are never read, so null will do.
bool ModelQuality::ApplyTo(bool refresh, OrvexEngine::Material*, OrvexEngine::Material*, System::Array<int32_t>*)
{
    ModelViewJournal().Record(std::string("ModelQuality.ApplyTo ") + (refresh ? "true" : "false"));
    return false;
}

void MaterialRefresher::Refresh()
{
    ModelViewJournal().Record("MaterialRefresher.Refresh");
}

} // namespace Quenmoor
