#pragma once
// The engine's GI system: what every system the update manager makes is, so
// that a system's output can land in the engine's lightmap atlases. Only the
// class exists so far; its atlas placement comes with the atlas textures.
#include "Kits/GIKit/GIKit.h"

class AtlasedSystem : public GIKit::CpuSystem
{
};
