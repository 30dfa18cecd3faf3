#pragma once
// Work that static data needs done at engine start and undone at shut-down.
// Registrations happen during static initialisation; the player's start-up
// runs the init pass (sorted by order, lower first) and its clean-up runs the
// clean-up pass in reverse table order. Single-threaded: no lock.

using StartupCallback = void (*)(void* userData);

constexpr int kMaxStartupCallbacks = 350;

// Appends an entry and returns the new count. The entry after the last one
// the table holds is a programming error that stops the process.
int RegisterStartupCallbacks(StartupCallback init, StartupCallback cleanup, int order, void* userData = nullptr);

// The same registration as a static object:
//   static StartupCallbackRegistration s_Registration(&Create, &Destroy, 0);
struct StartupCallbackRegistration
{
    StartupCallbackRegistration(StartupCallback init, StartupCallback cleanup, int order, void* userData = nullptr);
};

// Sorts the table and runs every init that has not run yet, including those
// registered by an init during the pass.
void RunStartupInitPass();
// Runs every clean-up from the last entry to the first, whether or not its
// init ran.
void RunStartupCleanupPass();
