#pragma once
// A camera's frames as textures for the engine: a capture session set up for
// a requested width and frame rate delivers BGRA frames on the main thread,
// each made a texture and handed to the engine's camera-texture update with
// the engine's record for this camera.
#include "Classes/Orvex/CMVideoSampling.h"
#include "Platform/Media/VirtualCamera.h"
#include "Runtime/Textures/VideoTextures.h"

#include <memory>
#include <string>

// Makes the player's cameras the engine's camera textures: the virtual
// camera, delivering solid frames at its active frame rate on the run
// loop's virtual clock.
void InstallCameraTextureBackend();

class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    bool initCapture(media::CaptureDevice* camera, int width, int height, float fps);
    // The output's delegate: the frame becomes the camera's texture.
    void captureOutputDidOutputSampleBuffer(media::PixelBuffer* frame);
    void start();
    void pause();
    void stop();
    std::string pickPresetFromWidth(int width, int height);
    // Null when the camera has no active format or the choice fails without
    // a range to fall back on.
    const media::FrameRateRange* pickFrameRateRange(float fps);

    media::CaptureDevice* captureDevice() const { return m_CaptureDevice; }
    media::CaptureSession* captureSession() const { return m_CaptureSession.get(); }
    const std::shared_ptr<media::CaptureDeviceInput>& captureInput() const { return m_CaptureInput; }
    const std::shared_ptr<media::CaptureVideoDataOutput>& captureOutput() const { return m_CaptureOutput; }
    void setUserData(void* userData) { m_UserData = userData; }
    unsigned width() const { return m_Width; }
    unsigned height() const { return m_Height; }

private:
    media::CaptureDevice* m_CaptureDevice = nullptr;
    std::unique_ptr<media::CaptureSession> m_CaptureSession;
    std::shared_ptr<media::CaptureDeviceInput> m_CaptureInput;
    std::shared_ptr<media::CaptureVideoDataOutput> m_CaptureOutput;
    CMVideoSampling m_CMVideoSampling{};
    bool m_Sampling = false;
    void* m_UserData = nullptr;
    unsigned m_Width = 0, m_Height = 0;
};
