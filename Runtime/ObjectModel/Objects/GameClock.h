#pragma once
// The clocks the object model reads (delayed calls), as a table of
// functions that the player fills when it registers its classes. Until then
// every clock reads 0, as it does while no time manager exists.
struct GameClockHooks
{
    double (*currentTime)();
    double (*frameClockTime)();
    double (*fixedClockTime)();
    int (*frameCount)();
};

const GameClockHooks& GetGameClockHooks();
void SetGameClockHooks(const GameClockHooks& hooks);
