#pragma once
// NullAdPlatform: the stand-by when the device platform cannot be made. Not
// supported, never ready, no version; every show ends inside the call with
// its placement finished as failed.
#include "Game/Services/Ads/EngineService/AdService.h"

namespace OrvexEngine::Advertisements
{

class NullAdPlatform final : public AdPlatform
{
    ZELKOR_CLASS(NullAdPlatform, AdPlatform)

    void Ctor() { AdPlatform::Ctor(); }

    void add_Finished(AdFinishedHandler* handler) override;
    void remove_Finished(AdFinishedHandler* handler) override;
    void Show(System::String* placement) override;

    System::Event<void(System::Object*, AdFinishedArgs*)> Finished;
};

} // namespace OrvexEngine::Advertisements
