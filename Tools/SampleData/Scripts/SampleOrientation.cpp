// The sample's orientation request: once the device has turned, the script
// locks the interface to the orientation it turned to, as a game that
// keeps the player's choice would.
#include "Tools/SampleData/Scripts/SampleScripts.h"

#include "Runtime/Textures/ScreenManager.h"

namespace OrvexSample
{
void LockSampleOrientation()
{
    ScreenManager& screen = GetScreenManager();
    screen.RequestOrientation(screen.GetScreenOrientation());
}
} // namespace OrvexSample
