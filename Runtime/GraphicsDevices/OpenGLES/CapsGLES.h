#pragma once
// Capability detection for the OpenGL ES device: strings, limits,
// extensions, vendor flags and the render-texture format probe.
class GLApiGLES;
struct GraphicsCaps;
struct GlesCaps;

void InitGLESCaps(GLApiGLES& api, GraphicsCaps& caps, int level);
void InitRenderTextureFormatCaps(GLApiGLES& api, GraphicsCaps& caps);
// The GLES section of the current device's record.
const GlesCaps& GetGlesCaps();
