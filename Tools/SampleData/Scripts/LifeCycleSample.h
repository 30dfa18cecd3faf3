#pragma once
// The sample's life cycle: at start the script forgets the notifications an
// earlier run left under the data root and schedules one an hour ahead,
// which the replay opens; it notes the frames in which it hears of the
// pause and of the resume. The per-second report shows them.
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexSample
{
inline constexpr const char* kLifeCycleNotificationBody = "The cube is waiting";

class LifeCycleSampler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LifeCycleSampler, OrvexEngine::ZelkorBehaviour)
    void Start();
    void Update();
    void OnApplicationPause(bool paused);

    // Time.frameCount at OnApplicationPause(true) and (false); -1 before.
    int32_t pauseFrame;
    int32_t resumeFrame;
    int32_t notificationsReceived;
};
} // namespace OrvexSample
