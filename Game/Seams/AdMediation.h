#pragma once
// Stand-in for the ad mediation manager (subsystem 21) until it is built:
// the instance, made on first use, the pause state it is told, and the
// availability query and show request of an ad ("AdMediationManager.Show
// true placement 2"); what is available is set by tests. Journal:
// AdJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& AdJournal();

class AdMediationManager final : public System::Object
{
    ZELKOR_CLASS(AdMediationManager, System::Object)

    static AdMediationManager* get_Instance();
    void SetPaused(bool paused);
    // Whether an ad of the kind (2: interstitial) can be shown now.
    bool CanShow(System::String* placement, int32_t kind);
    void Show(bool flag, System::String* placement, int32_t kind);

    bool paused;
    bool available;
    static AdMediationManager* instance;
    static void ResetForTests() { instance = nullptr; }
};

} // namespace Quenmoor
