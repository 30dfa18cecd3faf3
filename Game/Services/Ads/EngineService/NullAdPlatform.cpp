/*
 * Holds the Finished listeners and answers a show by raising that event directly.
 */
#include "Game/Services/Ads/EngineService/NullAdPlatform.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::NullAdPlatform, "OrvexEngine.Advertisements", "NullAdPlatform",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(Finished, Private);
}

namespace OrvexEngine::Advertisements
{

void NullAdPlatform::add_Finished(AdFinishedHandler* handler)
{
    Finished += handler;
}

void NullAdPlatform::remove_Finished(AdFinishedHandler* handler)
{
    Finished -= handler;
}

void NullAdPlatform::Show(System::String* placement)
{
    // No queue or lock is involved: listeners run on the thread that called Show, before it
    // returns, so they must be added beforehand.
    Finished.Raise(this, zelkor::New<AdFinishedArgs>(placement, AdShowOutcome::Failed));
}

} // namespace OrvexEngine::Advertisements
