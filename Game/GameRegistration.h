#pragma once
// The game's registration in one place: the classes register themselves
// from their own files (the library is linked whole), and this is where
// every class-wide value of the game goes back to its start, so each test
// (and each fresh start of a level in a tool) begins from the same state.
namespace Quenmoor
{

// The registry's slots, the stand-ins' instances and journals, the
// application root and the controller's class-wide values.
void ResetGameStatics();

} // namespace Quenmoor
