#pragma once
// Texture ID -> the current device's texture record, shared by all devices
// and created when the device is initialised.
#include <cstdint>

namespace TextureIdMap
{
// At least 32 buckets; empty key -1, deleted key -2. Safe to call again.
void Initialize();
void Destroy();
void* Find(int textureID);
void Insert(int textureID, void* record);
// Removes the ID; returns the record it held (null when none).
void* Erase(int textureID);
int Count();
} // namespace TextureIdMap
