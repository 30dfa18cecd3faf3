#include "Platform/OS/AudioRoute.h"

#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/ViewControllers.h"

#include <string>

void PostAudioRouteChange(int reason)
{
    const std::any info = reason;
    JournalInterface("audio route " + std::to_string(reason));
    NotificationCenter::Default().Post(kAudioSessionRouteChangeNotification, nullptr, &info);
}
