#pragma once
// Registers the player's classes (the settings and time managers, preload
// data) with the class registry, before RegisterAllClasses.
void RegisterPlayerClasses();
