/*
 * Ties movie and camera playback to device textures through two replaceable backends. Creating a
 * record reserves a texture ID and then lets the backend open it. Updates go to the backend, and
 * new frames come back through SetMovieTextureFrame or UpdateCameraTexture, which bind the native
 * texture to the record's ID. Destroying closes the backend before the ID and the record are
 * released.
 */
#include "Runtime/Textures/VideoTextures.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"

namespace
{
// Both backends are borrowed: nothing here deletes them, so the installer keeps them alive while
// they are set.
MovieTextureBackend* s_MovieBackend = nullptr;
CameraTextureBackend* s_CameraBackend = nullptr;

constexpr int kTexture2D = 2;

void Register(int textureID, intptr_t nativeTexture)
{
    // Without a device the registration is skipped, though the callers still store and count the
    // frame.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->RegisterNativeTexture(textureID, nativeTexture, kTexture2D);
}

int NewTextureID()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // 0 stands for "no ID", and both create functions treat it as failure.
    return device != nullptr ? device->CreateTextureID() : 0;
}

void FreeTexture(int textureID)
{
    if (GfxDevice* device = GetUncheckedGfxDevice(); device != nullptr && textureID != 0)
    {
        // Unregistered while the ID is still held, so a freed ID does not keep an old native
        // texture attached.
        device->UnregisterTexture(textureID);
        device->FreeTextureID(textureID);
    }
}
} // namespace

void SetMovieTextureBackend(MovieTextureBackend* backend)
{
    s_MovieBackend = backend;
}

void SetCameraTextureBackend(CameraTextureBackend* backend)
{
    s_CameraBackend = backend;
}

MovieTextureRecord* CreateMovieTexture(const std::string& path)
{
    if (s_MovieBackend == nullptr)
        return nullptr;
    auto* record = new MovieTextureRecord;
    record->textureID = NewTextureID();
    // Open runs only with a valid ID. When it fails, Close is not called, so a backend must undo
    // its own partial work before returning false.
    if (record->textureID == 0 || !s_MovieBackend->Open(*record, path))
    {
        FreeTexture(record->textureID);
        delete record;
        return nullptr;
    }
    return record;
}

void UpdateMovieTexture(MovieTextureRecord* record)
{
    if (record != nullptr && s_MovieBackend != nullptr)
        s_MovieBackend->Update(*record);
}

void DestroyMovieTexture(MovieTextureRecord* record)
{
    if (record == nullptr)
        return;
    // Closed first, while the record and its texture ID are still valid for the backend to use.
    if (s_MovieBackend != nullptr)
        s_MovieBackend->Close(*record);
    FreeTexture(record->textureID);
    delete record;
}

CameraTextureRecord* CreateCameraTexture(int width, int height, float fps)
{
    if (s_CameraBackend == nullptr)
        return nullptr;
    auto* record = new CameraTextureRecord;
    record->textureID = NewTextureID();
    if (record->textureID == 0 || !s_CameraBackend->Open(*record, width, height, fps))
    {
        FreeTexture(record->textureID);
        delete record;
        return nullptr;
    }
    return record;
}

void UpdateCameraTextureRecord(CameraTextureRecord* record)
{
    if (record != nullptr && s_CameraBackend != nullptr)
        s_CameraBackend->Update(*record);
}

void DestroyCameraTexture(CameraTextureRecord* record)
{
    if (record == nullptr)
        return;
    if (s_CameraBackend != nullptr)
        s_CameraBackend->Close(*record);
    FreeTexture(record->textureID);
    delete record;
}

void SetMovieTextureFrame(MovieTextureRecord& record, intptr_t nativeTexture)
{
    record.nativeTexture = nativeTexture;
    record.frames += 1;
    Register(record.textureID, nativeTexture);
}

void UpdateCameraTexture(intptr_t nativeTexture, void* userData)
{
    auto* record = static_cast<CameraTextureRecord*>(userData);
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    // A flag, not a count: two frames between reads leave it at 1, while the frame counter rises
    // by 2.
    record->updated = 1;
    record->frames += 1;
    Register(record->textureID, nativeTexture);
}
