#pragma once
// What the sprite fit of RectTransform reads of a sprite. Sprite (213) lives
// in the textures above the transforms, so the sprite class installs the
// query when it starts up and removes it when it shuts down.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

struct SpriteFitValues
{
    Rectf rect;          // pixels of the source texture
    float pixelsToUnits; // pixels per world unit
    AABB bounds;         // local bounds at offset (0, 0)
};

// Fills out for the sprite of the instance ID; false when it does not resolve.
using SpriteFitQuery = bool (*)(int spriteInstanceID, SpriteFitValues& out);
void SetSpriteFitQuery(SpriteFitQuery query);

class Component;
// Class 212 (SpriteRenderer) lives in the meshes above the transforms: it
// installs how its sprite's instance ID is read.
constexpr int kSpriteRendererClassID = 212;
using SpriteRendererSpriteQuery = int (*)(const Component& spriteRenderer);
void SetSpriteRendererSpriteQuery(SpriteRendererSpriteQuery query);
