#pragma once
// The engine the canvas UI benchmarks run on, brought up once per program
// however many of the folder's benchmarks run: the script runtime, an
// 800 x 600 screen, the null graphics device with shaders and materials,
// textures, sprites and fonts, and the canvas components.
namespace uibench
{
void EnsureEngine();
}
