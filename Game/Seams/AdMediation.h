#pragma once
// Stand-in for the ad mediation manager (subsystem 21) until it is built:
// the instance, made on first use, and the pause state it is told. Journal:
// AdJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

SeamJournal& AdJournal();

class AdMediationManager final : public System::Object
{
    ZELKOR_CLASS(AdMediationManager, System::Object)

    static AdMediationManager* get_Instance();
    void SetPaused(bool paused);

    bool paused;
    static AdMediationManager* instance;
    static void ResetForTests() { instance = nullptr; }
};

} // namespace Quenmoor
