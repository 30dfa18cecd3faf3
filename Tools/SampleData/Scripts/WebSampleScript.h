#pragma once
// The sample's web request: at start it requests the Data folder's
// "Raw/hello.txt" through a "file:" WWW and reads the data asset
// "greeting" through the engine's "res:" files, as a native plug-in would.
// The per-second report shows what arrived.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine
{
class WWW;
}

namespace OrvexSample
{
inline constexpr const char* kWebSampleFile = "Raw/hello.txt";
inline constexpr const char* kWebSampleAsset = "greeting";

class WebFetchCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(WebFetchCounter, OrvexEngine::ZelkorBehaviour)
    void Start();
    void Update();

    OrvexEngine::WWW* request;
    // -1 until the request is done (or the asset read).
    int32_t wwwBytes;
    int32_t resBytes;
    // The request's error, null when none.
    System::String* wwwError;
};
} // namespace OrvexSample
