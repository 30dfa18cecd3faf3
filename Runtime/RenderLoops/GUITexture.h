#pragma once
// One textured screen rectangle, plain or as a nine-slice with fixed pixel
// borders, drawn through the device's dynamic vertex buffer. Screen y grows
// downwards; the lower screen edge takes the source rectangle's vMin.
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>

class Material;
class Texture;

// 24 bytes: position (z = 0), packed colour, texture coordinates.
struct GUITextureVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24);

constexpr int kGUITextureRectVertices = 4;
constexpr int kGUITextureRectIndices = 6;
constexpr int kGUITextureSlicedVertices = 16;
constexpr int kGUITextureSlicedIndices = 54;

struct GUITextureBorders
{
    int left = 0, right = 0, top = 0, bottom = 0;
    bool Any() const { return left != 0 || right != 0 || top != 0 || bottom != 0; }
};

// Writes the rectangle's vertices and indices (room for the sliced counts)
// and returns the vertex count; the index count follows from it. The
// texture's data size sets the sliced texture coordinates.
int BuildGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, const GUITextureBorders& borders,
                            uint32_t color, int textureWidth, int textureHeight, GUITextureVertex* vertices,
                            uint16_t* indices);

// The scale "_MainTex" needs so a padded non-power-of-two texture shows only
// its data.
void GetGUITextureScale(const Texture& texture, float& scaleX, float& scaleY);

// Material null = the built-in GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, uint32_t color, Material* material);
// The full source rectangle (0, 0, 1, 1).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, uint32_t color, Material* material);

// Made once from "Internal-GUITexture.shader", hidden and not saved; null
// when the built-in resources lack it.
Material* GetGUITextureMaterial();
