#pragma once
// Two immediate loops that draw outside the pass structure: the depth pass
// (opaque objects into the camera's depth texture with their shaders'
// shadow-caster passes) and the replacement pass (every object with the
// subshader of a replacement shader that a tag picks), each either from the
// culling results' visible renderers or from a render-object list.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"

#include <cstdint>

class Material;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct DepthTextureFootprint;
struct VisibleNode;

struct ImmediateDrawRecord
{
    // Bits 27-31 subshader, 19-26 static-batch identity, 9-18 the top of the
    // sort depth's pattern, 4-8 bits 1-5 of the material's instance ID.
    uint32_t sortKey;
    int32_t subShaderIndex;
    Material* material;
    const VisibleNode* visibleNode;
    Shader* shader;
    int32_t materialIndex;
    uint32_t layeringData;
    uint16_t canvasSortIndex;
};

using ImmediateDrawRecords = dynamic_array<ImmediateDrawRecord>;

uint32_t MakeImmediateSortKey(int subShaderIndex, int staticBatchIndex, float sortDepth, int materialInstanceID);

// Camera-space z of the bounds centre under the render manager's current
// camera: negative in front of it.
float ImmediateSortDepth(const VisibleNode& node, const Matrix4x4f& worldToCamera);

// The render manager's current camera's world-to-camera matrix (identity
// without one).
Matrix4x4f CurrentWorldToCamera();

// --- The depth pass

// Adds nothing for a missing or transparent (queue 2501 and up) material, a
// replacement shader with no matching subshader, or a subshader without a
// shadow-caster pass.
void AddDepthPassRecord(ImmediateDrawRecords& records, Material* material, Shader* replacementShader, int tagID,
                        const VisibleNode& node, int materialIndex, int staticBatchIndex, uint32_t layeringData,
                        float sortDepth);
void DrawDepthPassRecords(const Matrix4x4f& worldToCamera, ImmediateDrawRecords& records, bool noDynamicBatching,
                          PassStateContext& context);
// Renderers that only cast shadows (mode 3) are left out.
void RenderDepthPassFromNodes(const CameraCullOutput& cullResults, Shader* replacementShader, int tagID,
                              bool noDynamicBatching, PassStateContext& context);
void RenderDepthPassFromList(const RenderObjectList& objects, Shader* replacementShader, int tagID,
                             bool noDynamicBatching, PassStateContext& context);

// What the camera's depth texture holds after its depth pass: the part its
// renderers' world bounds reach, the rest the clear value. The camera hook
// records it after the pass, for the active target, when the current camera
// has no command buffers around its depth textures, no scissor is on, the
// viewport is the whole target and no bound reaches behind the camera (else
// the last record is only forgotten). Taking it forgets it: true when it is
// the texture's, its surface unchanged.
void RecordDepthTextureFootprint(const CameraCullOutput& cullResults);
bool TakeDepthTextureFootprint(const RenderTexture& texture, DepthTextureFootprint& footprint);

// --- The replacement pass

// tagValue is the material's value for the tag (-1 without material); a
// missing material draws as the default material.
void AddReplacementRecord(ImmediateDrawRecords& records, Material* material, Shader& shader, int tagID, int tagValue,
                          const VisibleNode& node, int materialIndex, int staticBatchIndex, uint32_t layeringData,
                          uint16_t canvasSortIndex, float sortDepth);
void DrawReplacementRecords(const Matrix4x4f& worldToCamera, ImmediateDrawRecords& records, PassStateContext& context);
// An empty tag name draws every object with subshader 0.
void RenderWithReplacementShader(const CameraCullOutput& cullResults, Shader& shader, const char* tagName,
                                 PassStateContext& context);
void RenderDepthNormalsFromList(const RenderObjectList& objects, Shader& shader, const char* tagName,
                                PassStateContext& context);
