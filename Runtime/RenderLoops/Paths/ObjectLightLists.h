#pragma once
// Per-object light lists: for every visible node the active lights that
// touch it, most important first, made on the job queue once per cull.
#include "Runtime/Camera/LightCulling.h"

#include <cstdint>
#include <vector>

struct CameraCullOutput;
struct VisibleNode;

// About this many node-light pairs per job.
constexpr int kObjectLightPairsPerJob = 500;

// Fills entries and offsets (one more offset than nodes); does nothing when
// there are no nodes or no active lights.
void PrepareObjectLightLists(int renderingPath, const VisibleNode* nodes, int nodeCount,
                             const CameraLightSet& activeLights, std::vector<ObjectLightEntry>& entries,
                             std::vector<std::uint32_t>& offsets);
// The lists of a cull output, made on first use.
void EnsureObjectLightLists(CameraCullOutput& cullResults);

// Importance of an active light for a node at a squared distance from it.
float GetObjectLightScore(const CameraLight& light, float distanceSquared);
