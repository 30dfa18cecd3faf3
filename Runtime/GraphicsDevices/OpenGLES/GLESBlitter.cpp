/*
 * Draws a texture over the current render target with one oversized triangle and a small shader
 * pair. Create has to succeed first; until then program stays 0 and every draw returns without
 * effect. Blit, BlitFull and BlitRegion narrow down to BlitGLTexture, which sets the program,
 * buffers, texture and fixed states through the device and the GL wrapper. Those settings stay in
 * place afterwards, so a caller sets its own before its next draw.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GLESBlitter.h"

#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"

#include <cstdio>
#include <string>

namespace
{
// Each vertex packs position in xy and texture coordinate in zw. With offset 0.25 and scale 0.5 in
// u, the visible range 0 to 1 becomes 0.25 to 0.75.
const char kVertexSource[] = "precision mediump float;attribute vec4 vertex;\n"
                             "uniform vec4 uvOffsetAndScale;\n"
                             "varying vec2 texCoord;\n"
                             "void main()\n"
                             "{\n"
                             "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                             "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n"
                             "}\n";

// Create fills %s with the output colour expression: the sampled value as it is, or its rgb with
// alpha forced to 1.
const char kFragmentTemplate[] = "precision mediump float;varying vec2 texCoord;\n"
                                 "uniform sampler2D tex;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    vec4 c = texture2D(tex, texCoord);\n"
                                 "    gl_FragColor = %s;\n"
                                 "}\n";

// Vertices are x, y, u, v. Going from x = -1 to 3, u goes from 0 to 2, so at the right screen
// edge, x = 1, u is exactly 1; v works the same way upwards.
const float kGeometry[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched word
    // cannot loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Core contexts take no unversioned source: the same program in the core
// language, with its version line.
std::string ForCoreProfile(std::string source, bool vertex)
{
    ReplaceAll(source, "attribute ", "in ");
    ReplaceAll(source, "varying ", vertex ? "out " : "in ");
    if (!vertex)
    {
        ReplaceAll(source, "texture2D(", "texture(");
        ReplaceAll(source, "gl_FragColor", "fragColor");
        // The core language has no gl_FragColor, so the renamed output needs its own declaration.
        source = "out vec4 fragColor;\n" + source;
    }
    // Added last because the version directive must come before all other code.
    return "#version 150\n" + source;
}
} // namespace

bool GLESBlitter::Create(GfxDeviceGLES& device, int variant)
{
    // A second call keeps the existing program, even if it asks for another variant.
    if (program != 0)
        return true;
    GLApiGLES& api = device.GetApi();
    const GLEntryPoints& gl = api.gl;
    char fragment[512];
    std::snprintf(fragment, sizeof(fragment), kFragmentTemplate, variant == 1 ? "c" : "vec4(c.rgb, 1.0)");
    std::string vertexText = kVertexSource;
    std::string fragmentText = fragment;
    if (api.IsDesktop())
    {
        vertexText = ForCoreProfile(vertexText, true);
        fragmentText = ForCoreProfile(fragmentText, false);
    }
    GLuint vertexShader = CompileGLShader(api, 0, vertexText.c_str());
    GLuint fragmentShader = CompileGLShader(api, 4, fragmentText.c_str());
    // Both are checked, so a failing vertex shader still has the fragment
    // shader's log printed.
    const bool vertexCompiled = CheckGLShader(api, vertexShader);
    const bool fragmentCompiled = CheckGLShader(api, fragmentShader);
    if (!vertexCompiled || !fragmentCompiled)
    {
        // CheckGLShader has already deleted a failing shader and set its name to -1, which
        // DeleteGLShader skips, so this frees just the one that compiled.
        DeleteGLShader(api, vertexShader);
        DeleteGLShader(api, fragmentShader);
        return false;
    }
    GLuint linked = CreateGLProgram(api, vertexShader, 0, 0, 0, fragmentShader);
    // Attribute locations take effect at link time, so this must precede glLinkProgram. Location 0
    // is the one BlitGLTexture feeds.
    gl.glBindAttribLocation(linked, 0, "vertex");
    gl.glLinkProgram(linked);
    DeleteGLShader(api, vertexShader);
    DeleteGLShader(api, fragmentShader);
    if (!CheckGLProgram(api, linked))
        return false;
    program = linked;
    texLocation = gl.glGetUniformLocation(program, "tex");
    uvLocation = gl.glGetUniformLocation(program, "uvOffsetAndScale");
    vertexBuffer = api.CreateGLBuffer(kGLBufferArray, sizeof(kGeometry), kGeometry, GL_STATIC_DRAW);
    indexBuffer = api.CreateGLBuffer(kGLBufferElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    DepthStateDesc depth{};
    depthState = device.CreateDepthState(depth);
    StencilStateDesc stencil{};
    stencil.readMask = stencil.writeMask = 255;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
    stencilState = device.CreateStencilState(stencil);
    BlendStateDesc blend{};
    blend.writeMask = 15;
    // One and zero make the source replace the target's colour without mixing.
    blend.srcBlend = blend.srcBlendAlpha = kBlendOne;
    blend.dstBlend = blend.dstBlendAlpha = kBlendZero;
    blendState = device.CreateBlendState(blend);
    RasterStateDesc raster{};
    rasterState = device.CreateRasterState(raster);
    return true;
}

void GLESBlitter::Destroy(GfxDeviceGLES& device)
{
    GLApiGLES& api = device.GetApi();
    // DeleteGLProgram leaves -1 in program; the reset at the end restores the 0 that Create and
    // BlitGLTexture test for.
    if (program != 0)
        DeleteGLProgram(api, program);
    if (vertexBuffer != 0)
        api.DeleteGLBuffer(vertexBuffer);
    if (indexBuffer != 0)
        api.DeleteGLBuffer(indexBuffer);
    *this = GLESBlitter();
}

void GLESBlitter::BlitGLTexture(GfxDeviceGLES& device, GLuint texture, const float uvOffsetAndScale[4])
{
    if (program == 0)
        return;
    GLApiGLES& api = device.GetApi();
    const GLEntryPoints& gl = api.gl;
    api.UseGLProgram(program);
    api.SetGLVertexAttribute(0, vertexBuffer, 0, 4, 0, 0, 0);
    api.BindGLElementArrayBuffer(indexBuffer);
    device.BindTextureToUnit(0, texture, 2, 4);
    // Uniform calls write to the program in use, so UseGLProgram has to come first.
    gl.glUniform1i(texLocation, 0);
    gl.glUniform4fv(uvLocation, 1, uvOffsetAndScale);
    device.SetBlendState(blendState);
    device.SetDepthState(depthState);
    device.SetStencilState(stencilState, 0);
    device.SetRasterState(rasterState);
    api.DrawGLElements(kPrimitiveTriangles, 0, 3, 0, 1);
    api.BindGLElementArrayBuffer(0);
}

void GLESBlitter::Blit(GfxDeviceGLES& device, int textureID, const float uvOffsetAndScale[4])
{
    const GLESTexture* texture = FindGLESTexture(textureID);
    // An unknown texture ID still draws, with texture name 0.
    BlitGLTexture(device, texture != nullptr ? texture->name : 0, uvOffsetAndScale);
}

void GLESBlitter::BlitFull(GfxDeviceGLES& device, int textureID)
{
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Blit(device, textureID, full);
}

void GLESBlitter::BlitRegion(GfxDeviceGLES& device, int sourceWidth, int sourceHeight, int textureID, int x, int y,
                             int w, int h, int destX, int destY, int destW, int destH)
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // For a 256 wide source, x = 64 and w = 128 give offset 0.25 and scale 0.5.
    const float uv[4] = {float(x) / float(sourceWidth), float(y) / float(sourceHeight), float(w) / float(sourceWidth),
                         float(h) / float(sourceHeight)};
    const bool scissor = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const RectInt savedViewport = device.GetViewport();
    device.SetViewport(RectInt{destX, destY, destW, destH});
    // A scissor left on would cut the destination rectangle. Viewport and scissor are both set
    // before Prepare, which applies pending framebuffer state ahead of the draw.
    device.DisableScissor();
    device.GetFrameBuffer().Prepare();
    Blit(device, textureID, uv);
    device.SetViewport(savedViewport);
    if (scissor)
        device.SetScissorRect(savedScissor);
}
