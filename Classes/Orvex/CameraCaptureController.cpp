/*
 * Turns camera frames into engine textures and supplies the engine with a virtual camera that
 * feeds that path. initCapture joins a device input and a BGRA output in a session; a delivered
 * frame then goes through the video sampler to UpdateCameraTexture together with the stored user
 * data. The backend hangs one heap-allocated camera and controller on an engine record, and its
 * Update makes frames from the run loop's virtual time. The user data has to be set before frames
 * flow, and stop undoes what initCapture built.
 */
#include "Classes/Orvex/CameraCaptureController.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"

#include "Platform/OS/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace
{
struct PresetRow
{
    const char* preset;
    int width;
};
// Zero-filled until ReadPresets has run, so it must be called before any row is read. Rows go from
// narrow to wide, which decides ties in pickPresetFromWidth.
PresetRow s_Presets[4];
std::once_flag s_PresetsRead;

void ReadPresets()
{
    std::call_once(s_PresetsRead,
                   []
                   {
                       s_Presets[0] = {media::kCaptureSessionPreset352x288, 352};
                       s_Presets[1] = {media::kCaptureSessionPreset640x480, 640};
                       s_Presets[2] = {media::kCaptureSessionPreset1280x720, 1280};
                       s_Presets[3] = {media::kCaptureSessionPreset1920x1080, 1920};
                   });
}
} // namespace

CameraCaptureController::~CameraCaptureController()
{
    stop();
}

bool CameraCaptureController::initCapture(media::CaptureDevice* camera, int width, int height, float fps)
{
    // Refused before any member is touched, so an earlier state of the controller is left as it
    // was.
    if (GetMediaAuthorizationStatus(1) == 2)
        return false;
    m_CaptureDevice = camera;
    m_CaptureInput = media::CreateDeviceInput(camera);
    m_CaptureOutput = std::make_shared<media::CaptureVideoDataOutput>();
    // Either part failing puts all three members back to null, so start, pause and stop then find
    // nothing to work on.
    if (m_CaptureOutput == nullptr || m_CaptureInput == nullptr)
    {
        m_CaptureDevice = nullptr;
        m_CaptureInput.reset();
        m_CaptureOutput.reset();
        return false;
    }
    m_CaptureOutput->alwaysDiscardsLateFrames = true;
    // When the lock is refused, capture still goes ahead with the frame durations the camera and
    // output already have.
    if (camera->LockForConfiguration())
    {
        // Reads m_CaptureDevice, which is why that is assigned first. fps only decides which range
        // is chosen; the range's own limits are what the camera gets.
        if (const media::FrameRateRange* range = pickFrameRateRange(fps))
            camera->SetActiveFrameDurations(range->minFrameDuration, range->maxFrameDuration);
        else
            m_CaptureOutput->minFrameDuration = media::MediaTime{1, int32_t(fps)};
        camera->UnlockForConfiguration();
    }
    // The lambda holds a bare pointer to this controller, so the controller must outlive
    // deliveries; the destructor calls stop for that reason.
    m_CaptureOutput->SetSampleBufferDelegate([this](media::PixelBuffer* frame)
                                             { captureOutputDidOutputSampleBuffer(frame); });
    m_CaptureOutput->pixelFormat = media::kPixelFormatBGRA;
    m_CaptureSession = std::make_unique<media::CaptureSession>();
    m_CaptureSession->AddInput(m_CaptureInput);
    m_CaptureSession->AddOutput(m_CaptureOutput);
    // The preset choice asks m_CaptureSession what it accepts, so the session has to exist by now.
    m_CaptureSession->SetSessionPreset(pickPresetFromWidth(width, height));
    CMVideoSampling_Initialize(&m_CMVideoSampling);
    // Tells stop that the sampler is initialised, so it is uninitialised once and not at all if
    // initCapture failed early.
    m_Sampling = true;
    m_Width = 0;
    m_Height = 0;
    return true;
}

void CameraCaptureController::captureOutputDidOutputSampleBuffer(media::PixelBuffer* frame)
{
    int width = 0, height = 0;
    const intptr_t texture = CMVideoSampling_SampleBuffer(&m_CMVideoSampling, frame, &width, &height);
    m_Width = unsigned(width);
    m_Height = unsigned(height);
    // m_UserData is passed through untouched; VirtualCameraBackend stores the address of its
    // CameraTextureRecord there.
    UpdateCameraTexture(texture, m_UserData);
}

void CameraCaptureController::start()
{
    if (m_CaptureSession != nullptr)
        m_CaptureSession->StartRunning();
}

void CameraCaptureController::pause()
{
    // The session and its connections are kept, so start can resume it.
    if (m_CaptureSession != nullptr)
        m_CaptureSession->StopRunning();
}

void CameraCaptureController::stop()
{
    // The session is halted and its input and output detached before the references to them are
    // dropped. A second call finds a null session and a cleared m_Sampling and changes nothing.
    if (m_CaptureSession != nullptr)
    {
        m_CaptureSession->StopRunning();
        m_CaptureSession->RemoveInput(m_CaptureInput);
        m_CaptureSession->RemoveOutput(m_CaptureOutput);
    }
    m_CaptureDevice = nullptr;
    m_CaptureSession.reset();
    m_CaptureInput.reset();
    m_CaptureOutput.reset();
    if (m_Sampling)
        CMVideoSampling_Uninitialize(&m_CMVideoSampling);
    m_Sampling = false;
}

// Picks the accepted preset whose width is nearest; the height plays no part. A width of 800 is
// 448 from 352, 160 from 640 and 480 from 1280, so 640 wins. At 960 both 640 and 1280 are 320
// away, and the strict comparison keeps the earlier 640.
std::string CameraCaptureController::pickPresetFromWidth(int width, int)
{
    ReadPresets();
    // Far enough from any ordinary width that the first accepted preset beats it.
    int bestWidth = -10000;
    int best = -1;
    for (int i = 0; i < 4; ++i)
    {
        const PresetRow& row = s_Presets[i];
        if (std::abs(width - row.width) < std::abs(width - bestWidth) && m_CaptureSession != nullptr &&
            m_CaptureSession->CanSetSessionPreset(row.preset))
        {
            best = i;
            bestWidth = row.width;
        }
    }
    if (best < 0)
    {
        LogError("Cannot pick capture preset");
        return media::kCaptureSessionPresetHigh;
    }
    return s_Presets[best].preset;
}

// The result points into the active format's own list, so it is valid only while that format and
// its ranges stay unchanged.
const media::FrameRateRange* CameraCaptureController::pickFrameRateRange(float fps)
{
    if (m_CaptureDevice == nullptr || !m_CaptureDevice->hasActiveFormatProperty ||
        m_CaptureDevice->activeFormat == nullptr)
        return nullptr;
    const std::vector<media::FrameRateRange>& ranges = m_CaptureDevice->activeFormat->ranges;
    const media::FrameRateRange* chosen = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const media::FrameRateRange& range : ranges)
    {
        // The nearest rate to fps inside this range: for 2 to 30, a request of 60 becomes 30
        // (distance 30), 1 becomes 2 (distance 1), and 24 stays 24 (distance 0). Among equal
        // distances the first range is kept.
        const float clamped = fps > range.maxFrameRate   ? range.maxFrameRate
                              : fps > range.minFrameRate ? fps
                                                         : range.minFrameRate;
        const float distance = std::fabs(fps - clamped);
        if (distance < best)
        {
            best = distance;
            chosen = &range;
        }
    }
    // Reached with an empty list, or when fps is NaN or infinite, since no distance then compares
    // below infinity. The first range, if there is one, serves as the fallback.
    if (chosen == nullptr)
    {
        LogError("Cannot pick frame rate range");
        if (!ranges.empty())
            chosen = &ranges.front();
    }
    return chosen;
}

namespace
{
// A virtual camera offering every preset at 2 to 30 frames a second, and
// the controller it feeds. Frame k is due k active frame durations after
// the start; each is solid, its blue channel the frame's number.
struct VirtualCameraCapture
{
    // Declared before the controller and so destroyed after it: the controller's destructor stops
    // the session while the camera still exists.
    media::CaptureDevice camera{"Virtual camera"};
    CameraCaptureController controller;
    double startSeconds = 0.0;
    double frameSeconds = 0.0;
    // The number of the newest frame handled, not a count: skipped frames raise it too.
    uint32_t delivered = 0;
    int width = 0, height = 0;
};

// Reads the size out of the preset's name, so "Preset640x480" gives 640 and 480; a name of another
// form returns false.
bool PresetSize(const std::string& preset, int& width, int& height)
{
    return std::sscanf(preset.c_str(), "Preset%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

class VirtualCameraBackend final : public CameraTextureBackend
{
public:
    bool Open(CameraTextureRecord& record, int width, int height, float fps) override
    {
        auto capture = std::make_unique<VirtualCameraCapture>();
        // Presets and rate range must be in place before initCapture, which chooses from both.
        for (const char* preset : {media::kCaptureSessionPreset352x288, media::kCaptureSessionPreset640x480,
                                   media::kCaptureSessionPreset1280x720, media::kCaptureSessionPreset1920x1080})
            capture->camera.presets.insert(preset);
        capture->camera.activeFormat = std::make_unique<media::CaptureFormat>();
        capture->camera.activeFormat->ranges.push_back(media::MakeFrameRateRange(2.0f, 30.0f));
        capture->controller.setUserData(&record);
        if (!capture->controller.initCapture(&capture->camera, width, height, fps))
            return false;
        const media::MediaTime frame = capture->camera.ActiveMinFrameDuration();
        // frameSeconds is a divisor in Update, so a zero or negative duration is turned away here.
        // On failure the unique_ptr frees the capture and record.capture is not touched.
        if (frame.value <= 0 || frame.timescale <= 0 ||
            !PresetSize(capture->controller.captureSession()->SessionPreset(), capture->width, capture->height))
            return false;
        capture->frameSeconds = double(frame.value) / double(frame.timescale);
        capture->startSeconds = RunLoop::GetVirtualTime();
        capture->controller.start();
        // Ownership passes to the record until Close deletes it.
        record.capture = capture.release();
        return true;
    }
    void Update(CameraTextureRecord& record) override
    {
        auto* capture = static_cast<VirtualCameraCapture*>(record.capture);
        if (capture == nullptr)
            return;
        const double elapsed = RunLoop::GetVirtualTime() - capture->startSeconds;
        // The number of the newest frame due, starting at 1 when no time has passed. At 1/30
        // second a frame, 0.1 seconds gives 3 + 1 = 4; the small addend keeps a quotient just
        // under 3 from being floored to 2.
        const auto due = uint32_t(std::floor(elapsed / capture->frameSeconds + 1e-9)) + 1;
        // One frame a call at most: a late camera drops frames.
        if (capture->delivered >= due)
            return;
        // Set before the buffer is made, so a frame whose buffer cannot be created is skipped
        // rather than tried again.
        capture->delivered = due;
        media::PixelBuffer* frame = nullptr;
        if (media::CreatePixelBuffer(capture->width, capture->height, media::kPixelFormatBGRA, nullptr, &frame) != 0)
            return;
        for (int y = 0; y < capture->height; ++y)
        {
            // Rows are stepped by the buffer's own stride, which may be larger than 4 * width.
            uint8_t* row = frame->BaseAddress() + size_t(y) * frame->BytesPerRow();
            for (int x = 0; x < capture->width; ++x)
            {
                // Only the low byte of the number fits in blue, so frame 257 looks like frame 1.
                const uint8_t bgra[4] = {uint8_t(due), 0x80, 0x40, 0xFF};
                std::memcpy(row + 4 * x, bgra, 4);
            }
        }
        media::DeliverCameraFrame(&capture->camera, frame);
        media::MediaRelease(frame);
    }
    void Close(CameraTextureRecord& record) override
    {
        // Destroying the controller stops the capture. The null stored afterwards makes a later
        // Update return at once and a second Close harmless.
        delete static_cast<VirtualCameraCapture*>(record.capture);
        record.capture = nullptr;
    }
};
} // namespace

void InstallCameraTextureBackend()
{
    // The engine is handed a bare pointer, so the backend has static storage and outlasts this
    // call.
    static VirtualCameraBackend backend;
    SetCameraTextureBackend(&backend);
}
