/*
 * Draws a textured rectangle in three stages: the vertices and indices are written straight into a
 * chunk of the device's dynamic vertex buffer, the material receives the texture and its scale,
 * and each pass of the material then draws that chunk. The geometry builder touches no device
 * state and depends on nothing but its arguments. The built-in material is looked up on the first
 * draw and shared by later draws through one cache. The chunk must be reserved for the same plain
 * or sliced counts that the builder writes, so both sides decide with borders.Any().
 */
#include "Runtime/RenderLoops/GUITexture.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHideAndDontSave = 61;

float RoundToPixel(float value)
{
    // Halves go up for negative values too: 10.5 gives 11 and -0.5 gives 0. Two rectangles that
    // share an edge coordinate round it to the same pixel, so no gap opens between them.
    return std::floor(value + 0.5f);
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Position, colour bytes and one texture coordinate, as GUITextureVertex.
ChannelInfoLayout GUITextureLayout()
{
    ChannelInfoLayout layout{};
    // The second number of each entry is the byte offset in GUITextureVertex: three floats put the
    // colour at 12, and its four bytes put the texture coordinate at 16. Reordering the struct
    // means changing these as well.
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[2] = {0, 12, 2, 4};
    layout.channels[3] = {0, 16, 0, 2};
    return layout;
}

struct GUITextureMaterialCache
{
    bool tried = false;
    PPtr<Material> material;
    PPtr<Shader> shader;
};
GUITextureMaterialCache g_Cache;
} // namespace

int BuildGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, const GUITextureBorders& borders,
                            uint32_t color, int textureWidth, int textureHeight, GUITextureVertex* vertices,
                            uint16_t* indices)
{
    const float xMin = RoundToPixel(screenRect.x), xMax = RoundToPixel(screenRect.x + screenRect.width);
    const float yMin = RoundToPixel(screenRect.y), yMax = RoundToPixel(screenRect.y + screenRect.height);
    const float uMin = sourceRect.x, uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y, vMax = sourceRect.y + sourceRect.height;

    if (!borders.Any())
    {
        // The yMax corners come first and take vMin, then the yMin corners with vMax. The
        // triangles 0-2-1 and 1-2-3 share the diagonal from vertex 1 to vertex 2.
        vertices[0] = {xMin, yMax, 0.0f, color, uMin, vMin};
        vertices[1] = {xMax, yMax, 0.0f, color, uMax, vMin};
        vertices[2] = {xMin, yMin, 0.0f, color, uMin, vMax};
        vertices[3] = {xMax, yMin, 0.0f, color, uMax, vMax};
        constexpr uint16_t kRect[kGUITextureRectIndices] = {0, 2, 1, 1, 2, 3};
        std::copy(kRect, kRect + kGUITextureRectIndices, indices);
        return kGUITextureRectVertices;
    }

    // A texture without data would divide by zero: its borders take no room
    // in texture space.
    const float w = textureWidth > 0 ? float(textureWidth) : 0.0f;
    const float h = textureHeight > 0 ? float(textureHeight) : 0.0f;
    // Border widths become fractions of the whole texture, not of the source rectangle: 16 pixels
    // of a 64-pixel texture move u by 0.25 whatever sourceRect.width is. On screen the same 16
    // stays 16 pixels, which keeps the borders unscaled.
    const float du0 = w > 0.0f ? float(borders.left) / w : 0.0f, du1 = w > 0.0f ? float(borders.right) / w : 0.0f;
    const float dv0 = h > 0.0f ? float(borders.bottom) / h : 0.0f, dv1 = h > 0.0f ? float(borders.top) / h : 0.0f;
    const float columnX[4] = {xMin, xMin + float(borders.left), xMax - float(borders.right), xMax};
    const float columnU[4] = {uMin, uMin + du0, uMax - du1, uMax};
    const float rowY[4] = {yMax, yMax - float(borders.bottom), yMin + float(borders.top), yMin};
    const float rowV[4] = {vMin, vMin + dv0, vMax - dv1, vMax};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = {columnX[column], rowY[row], 0.0f, color, columnU[column], rowV[row]};
    uint16_t* out = indices;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // The upper-left vertex number of a cell in the 4 by 4 grid, whose next row starts 4
            // further on. Row 1, column 2 gives 6, so its triangles are 6-10-7 and 7-10-11. Nine
            // cells of six indices make the 54 reserved.
            const uint16_t i = uint16_t(4 * row + column);
            const uint16_t cell[6] = {
                i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 5)};
            out = std::copy(cell, cell + 6, out);
        }
    return kGUITextureSlicedVertices;
}

void GetGUITextureScale(const Texture& texture, float& scaleX, float& scaleY)
{
    scaleX = scaleY = 1.0f;
    const int dataWidth = texture.GetDataWidth(), dataHeight = texture.GetDataHeight();
    if ((IsPowerOfTwo(dataWidth) && IsPowerOfTwo(dataHeight)) || texture.GetDimension() != Shading::kTexDim2D ||
        texture.IsNonPowerOfTwoSupported() || texture.GetUsageMode() == 6)
        return;
    // The shift drops the mip levels the global limit skips, and the clamp keeps it a valid shift
    // for an int. Data 100 wide in a 128-wide texture scales by 100/128 = 0.78125; with a limit of
    // 1 it is 50/64, the same. A size shifted down to 0 leaves the scale at 1.
    const int reduction = texture.HasMipMap() ? std::clamp(Texture::GetMasterTextureLimit(), 0, 31) : 0;
    const int width = texture.GetGLWidth() >> reduction, height = texture.GetGLHeight() >> reduction;
    if (width >= 1)
        scaleX = float(dataWidth >> reduction) / float(width);
    if (height >= 1)
        scaleY = float(dataHeight >> reduction) / float(height);
}

Material* GetGUITextureMaterial()
{
    if (!g_Cache.tried)
    {
        // Set before the lookup, so a failed search is not repeated on later draws; the material
        // then stays null.
        g_Cache.tried = true;
        Object* object = GetBuiltInResourceTable().Find(kClassIDShader, kGUITextureShaderFileName);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDShader))
        {
            Shader* shader = static_cast<Shader*>(object);
            g_Cache.shader = PPtr<Shader>(shader);
            g_Cache.material = PPtr<Material>(Material::CreateMaterial(shader, kHideAndDontSave));
        }
    }
    return g_Cache.material.Dereference();
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, uint32_t color, Material* material)
{
    Material* builtin = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        LogError("DrawGUITexture: texture is null");
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (material == nullptr)
        material = builtin;
    if (device == nullptr || material == nullptr)
        return;

    const GUITextureBorders borders{leftBorder, rightBorder, topBorder, bottomBorder};
    const bool sliced = borders.Any();
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUITextureVertex), sliced ? kGUITextureSlicedVertices : kGUITextureRectVertices,
                      sliced ? kGUITextureSlicedIndices : kGUITextureRectIndices, kPrimitiveTriangles, chunk))
        return;
    const int vertexCount = BuildGUITextureGeometry(
        screenRect, sourceRect, borders, color, texture->GetDataWidth(), texture->GetDataHeight(),
        static_cast<GUITextureVertex*>(chunk.vertexPointer), static_cast<uint16_t*>(chunk.indexPointer));
    // The data is complete here, and the counts given back match the ones reserved above. The
    // passes below can then all draw from this one chunk.
    vbo.ReleaseChunk(chunk, uint32_t(vertexCount), sliced ? kGUITextureSlicedIndices : kGUITextureRectIndices);

    static const FastPropertyName kMainTex{"_MainTex"};
    if (material->GetPropertySheet() == nullptr)
        material->BuildProperties();
    material->MarkStateStale();
    // Texture and scale are written into the material itself and are not put back, so a caller's
    // own material still holds both after the draw.
    material->SetTexture(kMainTex, texture);
    float scaleX = 1.0f, scaleY = 1.0f;
    GetGUITextureScale(*texture, scaleX, scaleY);
    material->SetTextureScale(kMainTex, scaleX, scaleY);

    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    const ChannelInfoLayout layout = GUITextureLayout();
    for (int pass = 0, passes = material->GetPassCount(); pass < passes; ++pass)
        if (const VertexChannelBindings* channels = material->SetPass(pass, *context))
            vbo.DrawChunk(chunk, channels->ToInputMap(), device->GetVertexDeclaration(layout));
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, uint32_t color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder,
                   color, material);
}
