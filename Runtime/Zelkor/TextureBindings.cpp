#include "Runtime/Zelkor/TextureBindings.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/WWWBindings.h"

#include <cstring>

namespace
{
// A plain flag without a lock. It starts true, so ReadPixels works until someone calls
// SetScreenReadPermission(false).
bool s_ScreenReadPermission = true;

// Shared by the refusals in Texture2D_CUSTOM_Internal_Create, so a script sees one message whether
// the object was already bound, the handle unknown or the size or format rejected.
constexpr const char* kInvalidParameters = "Failed to create texture because of invalid parameters.";

// Resolves the script object, then checks the readable flag. Callers dereference the result
// without a null test, so they depend on both raises leaving the function.
Texture2D* ReadableTextureOrRaise(ScriptingObjectPtr self)
{
    Texture2D* texture = GetEngineObjectOrRaise<Texture2D>(self);
    if (!texture->IsReadable())
        RaiseOrvexException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture->GetName());
    return texture;
}

// The format of the texture's image when it has one, else the stored one
// (-1 standing for ARGB32).
TextureFormat CurrentFormat(const Texture2D& texture)
{
    if (const SharedTextureData* data = texture.GetSharedTextureData())
        return data->GetFormat();
    const TextureFormat stored = texture.GetTextureFormat();
    return stored == -1 ? kTexFormatARGB32 : stored;
}

// A range test on the enum values, so a format numbered between DXT1 and DXT5 counts as well.
// LoadImage uses it to decide whether the new image is to be compressed.
bool IsDXTFamily(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// Asks the scripting manager first and looks the class up in corlib when there is no manager or it
// has no answer, so EncodeToPNG does not depend on the manager being there.
ScriptingClassPtr ByteClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->CommonClass("System", "Byte") : nullptr;
    return klass ? klass : zelkor_class_from_name(ScriptingGetCorlib(), "System", "Byte");
}
} // namespace

bool GetScreenReadPermission()
{
    return s_ScreenReadPermission;
}

// Takes effect at the next ReadPixels call; pixels already read into a texture are not touched.
void SetScreenReadPermission(bool allowed)
{
    s_ScreenReadPermission = allowed;
}

int Texture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return GetEngineObjectOrRaise<Texture>(texture)->GetDataWidth();
}

int Texture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetEngineObjectOrRaise<Texture>(texture)->GetDataHeight();
}

// The mode is the script's raw integer. No range check is made on this side of the call, and the
// same holds for the wrap mode below.
void Texture_Set_Custom_PropFilterMode(ScriptingObjectPtr self, int mode)
{
    GetEngineObjectOrRaise<Texture>(self)->SetFilterMode(mode);
}

void Texture_Set_Custom_PropWrapMode(ScriptingObjectPtr self, int mode)
{
    GetEngineObjectOrRaise<Texture>(self)->SetWrapMode(mode);
}

// Gives a new script texture its engine texture. The checks that need no engine object come before
// Produce, so refusing there leaves nothing to undo; afterwards a failed InitTexture has to clean
// up for itself. Binding waits until initialisation has succeeded, so a script object never ends
// up holding a half-made texture.
void Texture2D_CUSTOM_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, bool mipmap,
                                      bool linear, intptr_t nativeTexture)
{
    // Tested by hand because GetEngineObjectOrRaise would refuse here: a script object under
    // construction has no engine object yet, and that is the state this call needs.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    // A script texture stands for one engine texture: binding a second one
    // would leave the first holding a script object that is no longer its.
    if (ScriptingObjectGetCachedPtr(self) != nullptr)
        RaiseOrvexException("%s", kInvalidParameters);
    // Adopting an arbitrary handle would let a script bind any GL name, or
    // one that is deleted later under the texture's feet.
    if (nativeTexture != 0 && Texture::FindTextureByNativeHandle(nativeTexture) == nullptr)
        RaiseOrvexException("%s", kInvalidParameters);
    Texture2D* texture =
        static_cast<Texture2D*>(Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (texture == nullptr)
        RaiseOrvexException("%s", kInvalidParameters);
    texture->Reset();
    // The format is cast from the script's integer and the sizes are passed as given, so the false
    // result of InitTexture is what turns down unusable values.
    if (!texture->InitTexture(width, height, TextureFormat(format), mipmap ? kTextureCreateMipMaps : 0, 1, -1,
                              nativeTexture))
    {
        // Has to come before the raise, which does not return here. Without it the texture would
        // stay alive with no script object bound to it.
        DestroyObjectByID(texture->GetInstanceID());
        RaiseOrvexException("%s", kInvalidParameters);
    }
    // The stored value is the reverse of the argument: linear true stores 0, linear false stores
    // 1.
    texture->SetStoredColorSpace(linear ? 0 : 1);
    // Binding precedes waking, so the texture already has its script object when WakeAfterLoad
    // runs.
    BindScriptObject(self, texture);
    texture->WakeAfterLoad(kAwakeAfterClone);
}

ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture()
{
    return GetOrCreateScriptObjectOf(GetWhiteTexture());
}

// The readable check is repeated on each call, and x and y are handed on unchecked.
void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBAf& color)
{
    ReadableTextureOrRaise(self)->SetPixel(0, x, y, color);
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    return ReadableTextureOrRaise(self)->GetPixelBilinear(0, u, v);
}

// A new texture of the download: the placeholder until it has finished or
// when the body is no image, else the decoded image.
ScriptingObjectPtr WWW_CUSTOM_GetTexture(ScriptingObjectPtr self, bool markNonReadable)
{
    // A disposed request shows up as null and is raised with a message of its own, before a
    // texture is created that nobody would receive.
    WWW* request = GetEngineWWW(self);
    if (request == nullptr)
        RaiseNullReferenceException("WWW class has already been disposed.");
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeAfterClone, kMemTexture);
    // Failing to create the texture is not raised; the script receives null.
    if (texture == nullptr)
        return nullptr;
    // While the download runs, null data of size 0 makes the loader put in the placeholder, and
    // markNonReadable is ignored. This function keeps no link between texture and request, so a
    // script that asked too early must call again after completion, which yields another texture.
    if (!request->IsDone())
    {
        LoadImageIntoTexture(*texture, nullptr, 0, 0, false);
        return GetOrCreateScriptObjectOf(texture);
    }
    bool decoded = false;
    // The lock covers GetData, GetSize and the decoding, since the decoder reads directly from the
    // request's buffer and the pointer must match the size. Do not add an early return before the
    // unlock, or the lock stays held.
    request->LockPartialData();
    LoadImageIntoTexture(*texture, request->GetData(), request->GetSize(), 0, markNonReadable, &decoded);
    request->UnlockPartialData();
    // A body that is no usable image counts as a logged error, not an exception; the texture is
    // still returned.
    if (!decoded)
        LogError("The downloaded data is not a PNG or JPEG image this texture can hold; it shows the placeholder "
                 "image.");
    return GetOrCreateScriptObjectOf(texture);
}

// Replaces the image of an existing texture with one decoded from a script byte array, then
// uploads it. Unlike SetPixel or Apply it does not ask for the readable flag. False means the load
// failed, and in that case no upload is made.
bool Texture2D_CUSTOM_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    Texture2D* texture = GetEngineObjectOrRaise<Texture2D>(self);
    // Read before the load, so it reflects the format the texture had when the call began: a DXT5
    // texture asks for compression, an ARGB32 one does not.
    const bool compress = IsDXTFamily(CurrentFormat(*texture));
    const intptr_t length = ScriptingArrayLength(data);
    // An empty array has no element 0 to take the address of, so it is passed on as a null pointer
    // with length 0.
    const uint8_t* bytes = length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    if (!LoadMemoryBufferIntoTexture(*texture, bytes, size_t(length), compress ? 2 : 0, false))
        return false;
    // A compressed image takes the upload that leaves the mipmaps alone; any other goes through
    // the ordinary one.
    if (compress)
        texture->UpdateImageDataDontTouchMipmap();
    else
        texture->UpdateImageData();
    return true;
}

void Texture2D_CUSTOM_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // Apply needs the readable flag itself, so once that flag is cleared the texture cannot be
    // applied again through this call.
    ReadableTextureOrRaise(self)->Apply(updateMipmaps, makeNoLongerReadable);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf& source, int destX, int destY,
                                               bool recalculateMipMaps)
{
    // The target is checked before the permission: an unreadable texture raises OrvexException
    // even while screen reading is forbidden.
    Texture2D* texture = ReadableTextureOrRaise(self);
    if (!s_ScreenReadPermission)
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    // A plain cast of NaN or of a float beyond the int range would be undefined behaviour. Through
    // FloatToInt a width of 1e20 becomes 2147483647 and NaN becomes 0.
    const int x = zelkor::FloatToInt<int>(source.x);
    const int y = zelkor::FloatToInt<int>(source.y);
    const int width = zelkor::FloatToInt<int>(source.width);
    const int height = zelkor::FloatToInt<int>(source.height);
    GfxDevice* device = GetUncheckedGfxDevice();
    // Without a device there is no flip, and the call still goes on to the texture.
    const bool flip = device != nullptr && device->GetInvertProjectionMatrix();
    texture->ReadPixels(0, x, y, width, height, destX, destY, flip, recalculateMipMaps);
}

// Encodes into a native temporary buffer first, because the length of the PNG is known only
// afterwards, then copies it into a script array of exactly that size. A failed encoding gives
// null, not an exception.
ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(ScriptingObjectPtr self)
{
    Texture2D* texture = ReadableTextureOrRaise(self);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    if (!texture->EncodeToPNG(buffer))
        return nullptr;
    ScriptingArrayPtr bytes = ScriptingArrayNew(ByteClass(), intptr_t(buffer.size()));
    // Both tests are needed: the allocation may yield null, and an empty array has no element 0 to
    // address.
    if (bytes != nullptr && !buffer.empty())
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), buffer.data(), buffer.size());
    return bytes;
}

// Quieter than the Texture2D creation: an object that is already bound is left as it is, and a
// failed Produce returns with the script object still unbound, so later calls on it raise.
void RenderTexture_CUSTOM_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    if (ScriptingObjectGetCachedPtr(self) != nullptr)
        return; // already stands for a render texture
    RenderTexture* texture =
        static_cast<RenderTexture*>(Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (texture == nullptr)
        return;
    // Marked first, so that both Reset and WakeAfterLoad run with the mark in place. Size, depth
    // and format stay as Reset leaves them until the script uses the setters below.
    texture->SetCreatedFromScript(true);
    texture->Reset();
    BindScriptObject(self, texture);
    texture->WakeAfterLoad(kAwakeAfterClone);
}

int RenderTexture_CUSTOM_Internal_GetWidth(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<RenderTexture>(self)->GetWidth();
}

int RenderTexture_CUSTOM_Internal_GetHeight(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<RenderTexture>(self)->GetHeight();
}

// The value goes on unchecked, zero and negatives included.
void RenderTexture_CUSTOM_Internal_SetWidth(ScriptingObjectPtr self, int value)
{
    GetEngineObjectOrRaise<RenderTexture>(self)->SetWidth(value);
}

void RenderTexture_CUSTOM_Internal_SetHeight(ScriptingObjectPtr self, int value)
{
    GetEngineObjectOrRaise<RenderTexture>(self)->SetHeight(value);
}

void RenderTexture_CUSTOM_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB)
{
    GetEngineObjectOrRaise<RenderTexture>(self)->SetSRGBReadWrite(sRGB);
}

// Turns a number of bits into one of three depth settings: below 1 gives 0, 1 to 16 gives 1,
// anything higher gives 2. So -8 and 0 give 0, 16 gives 1, and 24 and 32 both give 2.
void RenderTexture_Set_Custom_PropDepth(ScriptingObjectPtr self, int bits)
{
    RenderTexture* texture = GetEngineObjectOrRaise<RenderTexture>(self);
    texture->SetDepthFormat(bits < 1 ? 0 : bits <= 16 ? 1 : 2);
}

void RenderTexture_Set_Custom_PropFormat(ScriptingObjectPtr self, int format)
{
    GetEngineObjectOrRaise<RenderTexture>(self)->SetColorFormat(format);
}

ScriptingObjectPtr RenderTexture_Get_Custom_PropActive()
{
    return GetOrCreateScriptObjectOf(RenderTexture::GetActive());
}

// Null is a legal argument here, so the cached pointer is taken without the raising lookup; a null
// or destroyed object clears the active texture. The cast is unchecked and relies on the script
// side passing a RenderTexture.
void RenderTexture_Set_Custom_PropActive(ScriptingObjectPtr texture)
{
    RenderTexture::SetActive(static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(texture)), 0, -1, 0);
}

// Each string is the script class and method name and must match the script declaration exactly.
// Property accessors carry the get_ or set_ prefix. Renaming a C++ function is harmless, but its
// parameters have to keep matching the script method's.
void RegisterTextureBindings()
{
    RegisterInternalCall("OrvexEngine.Texture::Internal_GetWidth", &Texture_CUSTOM_Internal_GetWidth);
    RegisterInternalCall("OrvexEngine.Texture::Internal_GetHeight", &Texture_CUSTOM_Internal_GetHeight);
    RegisterInternalCall("OrvexEngine.Texture::set_filterMode", &Texture_Set_Custom_PropFilterMode);
    RegisterInternalCall("OrvexEngine.Texture::set_wrapMode", &Texture_Set_Custom_PropWrapMode);
    RegisterInternalCall("OrvexEngine.Texture2D::Internal_Create", &Texture2D_CUSTOM_Internal_Create);
    RegisterInternalCall("OrvexEngine.Texture2D::get_whiteTexture", &Texture2D_Get_Custom_PropWhiteTexture);
    RegisterInternalCall("OrvexEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_CUSTOM_INTERNAL_CALL_SetPixel);
    RegisterInternalCall("OrvexEngine.Texture2D::GetPixelBilinear", &Texture2D_CUSTOM_GetPixelBilinear);
    RegisterInternalCall("OrvexEngine.Texture2D::LoadImage", &Texture2D_CUSTOM_LoadImage);
    RegisterInternalCall("OrvexEngine.WWW::GetTexture", &WWW_CUSTOM_GetTexture);
    RegisterInternalCall("OrvexEngine.Texture2D::Apply", &Texture2D_CUSTOM_Apply);
    RegisterInternalCall("OrvexEngine.Texture2D::INTERNAL_CALL_ReadPixels", &Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels);
    RegisterInternalCall("OrvexEngine.Texture2D::EncodeToPNG", &Texture2D_CUSTOM_EncodeToPNG);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_CreateRenderTexture",
                         &RenderTexture_CUSTOM_Internal_CreateRenderTexture);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_GetWidth", &RenderTexture_CUSTOM_Internal_GetWidth);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_GetHeight", &RenderTexture_CUSTOM_Internal_GetHeight);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_SetWidth", &RenderTexture_CUSTOM_Internal_SetWidth);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_SetHeight", &RenderTexture_CUSTOM_Internal_SetHeight);
    RegisterInternalCall("OrvexEngine.RenderTexture::Internal_SetSRGBReadWrite",
                         &RenderTexture_CUSTOM_Internal_SetSRGBReadWrite);
    RegisterInternalCall("OrvexEngine.RenderTexture::set_depth", &RenderTexture_Set_Custom_PropDepth);
    RegisterInternalCall("OrvexEngine.RenderTexture::set_format", &RenderTexture_Set_Custom_PropFormat);
    RegisterInternalCall("OrvexEngine.RenderTexture::get_active", &RenderTexture_Get_Custom_PropActive);
    RegisterInternalCall("OrvexEngine.RenderTexture::set_active", &RenderTexture_Set_Custom_PropActive);
}
