#pragma once
// The texts of the built-in shaders, compiled in from
// Runtime/Shaders/BuiltinShaders/: the data writer puts them into the
// built-in resources, tests read them.
#include <string_view>
#include <vector>

struct BuiltinShaderText
{
    const char* fileName; // "Internal-ErrorShader.shader"
    std::string_view text;
};

const std::vector<BuiltinShaderText>& GetBuiltinShaderTexts();
// Empty for a name that is not built in.
std::string_view FindBuiltinShaderText(std::string_view fileName);

// Where the built-in resources file keeps each shader (local IDs), as the
// built-in resource table registers them.
constexpr long long kErrorShaderLocalID = 17;
constexpr long long kClearShaderLocalID = 68;
constexpr const char* kFlareShaderFileName = "Internal-Flare.shader"; // "Hidden/Internal-Flare"
constexpr const char* kHaloShaderFileName = "Internal-Halo.shader";   // "Hidden/Internal-Halo"
constexpr long long kFlareShaderLocalID = 102;
constexpr long long kHaloShaderLocalID = 105;
// GUI textures (`DrawGUITexture`).
constexpr const char* kGUITextureShaderFileName = "Internal-GUITexture.shader"; // "Hidden/Internal-GUITexture"
constexpr long long kGUITextureShaderLocalID = 9002;
// The immediate-mode GUI's backgrounds and images, and its text.
constexpr const char* kGUIClipShaderFileName = "Internal-GUITextureClip.shader"; // "Hidden/Internal-GUITextureClip"
constexpr long long kGUIClipShaderLocalID = 9000;
constexpr const char* kGUIClipTextShaderFileName =
    "Internal-GUITextureClipText.shader"; // "Hidden/Internal-GUITextureClipText"
constexpr long long kGUIClipTextShaderLocalID = 9001;

// Shaders the table does not list: found by the name inside their text
// through the shader name map, which the data writer fills with them.
constexpr const char* kDiffuseShaderFileName = "Normal-Diffuse.shader";     // "Legacy Shaders/Diffuse"
constexpr const char* kSkybox6SidedShaderFileName = "Skybox-6Sided.shader"; // "Skybox/6 Sided"
constexpr long long kDiffuseShaderLocalID = 70;
constexpr long long kSkybox6SidedShaderLocalID = 71;
// A projector material's shader.
constexpr const char* kProjectorMultiplyShaderFileName = "Projector-Multiply.shader"; // "Projector/Multiply"
constexpr long long kProjectorMultiplyShaderLocalID = 73;
// The reflection probes' cube filters ("Hidden/CubeBlur", "Hidden/CubeCopy",
// "Hidden/CubeBlend").
constexpr const char* kCubeBlurShaderFileName = "CubeBlur.shader";
constexpr const char* kCubeCopyShaderFileName = "CubeCopy.shader";
constexpr const char* kCubeBlendShaderFileName = "CubeBlend.shader";
constexpr long long kCubeBlurShaderLocalID = 90;
constexpr long long kCubeCopyShaderLocalID = 91;
constexpr long long kCubeBlendShaderLocalID = 92;
// Graphics.Blit's copy material ("Hidden/BlitCopy").
constexpr const char* kBlitCopyShaderFileName = "BlitCopy.shader";
constexpr long long kBlitCopyShaderLocalID = 120;
// The deferred paths' stencil marking of light volumes
// ("Hidden/Internal-StencilWrite").
constexpr const char* kStencilWriteShaderFileName = "Internal-StencilWrite.shader";
constexpr long long kStencilWriteShaderLocalID = 9244;
// The screen-space shadow collector ("Hidden/Internal-PrePassCollectShadows").
constexpr const char* kCollectShadowsShaderFileName = "Internal-PrePassCollectShadows.shader";
constexpr long long kCollectShadowsShaderLocalID = 64;
// Sprites ("Sprites/Default") and the material that draws them.
constexpr const char* kSpritesDefaultShaderFileName = "Sprites-Default.shader";
constexpr long long kSpritesDefaultShaderLocalID = 10753;
constexpr long long kSpritesDefaultMaterialLocalID = 10754;
// Canvas graphics ("UI/Default"), the canvas's default material's shader.
constexpr const char* kUIDefaultShaderFileName = "UI-Default.shader";
constexpr long long kUIDefaultShaderLocalID = 10770;
// The vertex-lit path's shader ("Legacy Shaders/VertexLit"), whose caster
// pass the shaders falling back to it share, and the camera's depth-normals
// replacement shader ("Hidden/Camera-DepthNormalTexture").
constexpr const char* kVertexLitShaderFileName = "Normal-VertexLit.shader";
constexpr const char* kDepthNormalTextureShaderFileName = "Camera-DepthNormalTexture.shader";
constexpr long long kVertexLitShaderLocalID = 6840;
constexpr long long kDepthNormalTextureShaderLocalID = 6841;
// The render paths' lighting shaders, which the graphics settings name
// (mode 1): deferred shading's lights and final pass, its reflections, and
// the light pre-pass's lights.
constexpr const char* kDeferredShadingShaderFileName = "Internal-DeferredShading.shader";
constexpr const char* kDeferredReflectionsShaderFileName = "Internal-DeferredReflections.shader";
constexpr const char* kPrePassLightingShaderFileName = "Internal-PrePassLighting.shader";
constexpr long long kDeferredShadingShaderLocalID = 9240;
constexpr long long kDeferredReflectionsShaderLocalID = 9241;
constexpr long long kPrePassLightingShaderLocalID = 9242;
// The deferred paths' depth-normals texture from their buffers.
constexpr const char* kCombineDepthNormalsShaderFileName = "Internal-CombineDepthNormals.shader";
constexpr long long kCombineDepthNormalsShaderLocalID = 9243;
