#pragma once
// Registers the player's classes (the settings and time managers, preload
// data) with the class registry, before RegisterAllClasses, and fills the
// object model's hooks into the player (component rules, clocks, scene
// loading).
void RegisterPlayerClasses();
