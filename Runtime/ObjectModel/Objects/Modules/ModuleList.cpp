#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"

// One call per engine module, in this order: animation, audio, particle
// systems, legacy particles, 3D physics, 2D physics, text rendering, canvas
// UI, immediate-mode GUI. Each module's folder adds its line when it joins
// the build; an explicit list, because a static registration object in a
// library file that nothing references would never run.
void ModuleRegistry::RegisterModuleList() {}
