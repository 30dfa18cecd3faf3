#pragma once
// The graphics device as the player sees it (its PlayerGraphicsDevice
// service) over whatever device is current: answers as the null service
// does while no device exists.
void InstallGfxDeviceForPlayer();
