#pragma once
// The engine's records of textures fed by the platform's players: a movie
// played into a texture and a camera's frames. Each record owns a texture
// ID of the device; the native texture of each new frame is registered for
// that ID as a 2D texture, so the engine binds it like any other. The
// player installs the backends that run movies and cameras; without one
// nothing opens. Main thread only.
#include <cstdint>
#include <string>

struct MovieTextureRecord
{
    intptr_t nativeTexture = 0;
    int textureID = 0;
    // Frames made textures so far.
    uint32_t frames = 0;
    // The backend's playback.
    void* playback = nullptr;
};

struct CameraTextureRecord
{
    intptr_t nativeTexture = 0;
    int textureID = 0;
    // Set to 1 with every frame; the reader clears it.
    uint16_t updated = 0;
    uint32_t frames = 0;
    // The backend's capture.
    void* capture = nullptr;
};

class MovieTextureBackend
{
public:
    virtual ~MovieTextureBackend() = default;
    // Starts playing the movie into the record; false when it cannot.
    virtual bool Open(MovieTextureRecord& record, const std::string& path) = 0;
    // Once per engine frame: the frame at the movie's time.
    virtual void Update(MovieTextureRecord& record) = 0;
    virtual void Close(MovieTextureRecord& record) = 0;
};

class CameraTextureBackend
{
public:
    virtual ~CameraTextureBackend() = default;
    // Starts the camera for the requested width and frame rate; false when
    // it cannot (no camera, permission denied).
    virtual bool Open(CameraTextureRecord& record, int width, int height, float fps) = 0;
    // Once per engine frame: the frames the camera delivered meanwhile.
    virtual void Update(CameraTextureRecord& record) = 0;
    virtual void Close(CameraTextureRecord& record) = 0;
};

void SetMovieTextureBackend(MovieTextureBackend* backend);
void SetCameraTextureBackend(CameraTextureBackend* backend);

// Null without a backend, a device or when the backend cannot open it.
MovieTextureRecord* CreateMovieTexture(const std::string& path);
void UpdateMovieTexture(MovieTextureRecord* record);
void DestroyMovieTexture(MovieTextureRecord* record);
CameraTextureRecord* CreateCameraTexture(int width, int height, float fps);
void UpdateCameraTextureRecord(CameraTextureRecord* record);
void DestroyCameraTexture(CameraTextureRecord* record);

// A movie's new frame: registered for the record's texture ID and counted.
void SetMovieTextureFrame(MovieTextureRecord& record, intptr_t nativeTexture);
// The camera-texture update the capture controller calls with each frame
// (userData: the CameraTextureRecord): the native texture stored, "updated"
// set, registered for the texture ID as 2D.
void UpdateCameraTexture(intptr_t nativeTexture, void* userData);
