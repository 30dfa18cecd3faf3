#pragma once
// The GI sample scene, a Data folder of its own (orvex_sample_data --gi):
// one GI system holding a red plane and a white cube, both drawn by a Meta
// pass, under a directional light and flat ambient light, with the system's
// data files written by the GI file writer. The player's GI check runs it.
#include <string>

struct SampleContent;

namespace SampleGI
{
constexpr const char* kPlane = "GIPlane";
constexpr const char* kCube = "GICube";
constexpr const char* kSun = "GISun";
// The system's output is kOutputSize x kOutputSize texels; the plane has
// the left half of it, the cube the right half.
constexpr int kOutputSize = 16;
constexpr float kPlaneColor[3] = {1.0f, 0.0f, 0.0f};
constexpr float kCubeColor[3] = {1.0f, 1.0f, 1.0f};

bool AddGIContent(const std::string& folder, SampleContent& content, std::string* error);
} // namespace SampleGI
