#pragma once
// The native side of OrvexEngine.Texture, Texture2D and RenderTexture. Pixel
// access on a texture whose readable flag is clear raises OrvexException
// (it never logs and goes on); a null or dead target raises the empty
// NullReferenceException before anything changes.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

int Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture);
int Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture);
void Texture_Set_Custom_PropFilterMode(ScriptingObjectPtr self, int mode);
void Texture_Set_Custom_PropWrapMode(ScriptingObjectPtr self, int mode);

// A native handle is accepted only when it is a texture the device made;
// any refusal leaves no engine object behind.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, bool mipmap,
                                      bool linear, intptr_t nativeTexture);
ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture();
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBAf& color);
ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(ScriptingObjectPtr self, float u, float v);
bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data);
void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable);
// The rectangle's floats become integers through zelkor::FloatToInt
// (NaN 0, saturating); the texture then checks the rectangle itself.
void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf& source, int destX, int destY,
                                               bool recalculateMipMaps);
ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self);

void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self);
int RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self);
int RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self);
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr self, int value);
void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr self, int value);
void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB);
void RenderTexture_Set_Custom_PropDepth(ScriptingObjectPtr self, int bits);
void RenderTexture_Set_Custom_PropFormat(ScriptingObjectPtr self, int format);
void RenderTexture_Set_Custom_PropActive(ScriptingObjectPtr texture);

// The process-wide permission to read the screen's pixels (ReadPixels);
// on from the start.
bool GetScreenReadPermission();
void SetScreenReadPermission(bool allowed);

void RegisterTextureBindings();
