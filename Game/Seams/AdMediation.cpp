#include "Game/Seams/AdMediation.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::AdMediationManager, "", "AdMediationManager", "Game")
{
    using Quenmoor::AdMediationManager;
    b.Sealed();
    ZELKOR_FIELD(paused, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(get_Instance);
    ZELKOR_METHOD(SetPaused);
}

namespace Quenmoor
{

AdMediationManager* AdMediationManager::instance = nullptr;

SeamJournal& AdJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

AdMediationManager* AdMediationManager::get_Instance()
{
    if (!instance)
    {
        AdJournal().Record("AdMediationManager.Create");
        instance = zelkor::New<AdMediationManager>();
    }
    return instance;
}

void AdMediationManager::SetPaused(bool value)
{
    AdJournal().Record(std::string("AdMediationManager.SetPaused ") + (value ? "true" : "false"));
    paused = value;
}

} // namespace Quenmoor
