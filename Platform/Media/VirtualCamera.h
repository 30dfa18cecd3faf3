#pragma once
// Cameras without hardware: devices with formats, frame-rate ranges and the
// session presets they can deliver, device inputs, video data outputs and
// capture sessions joining them, and the capture permission. Tests (and the
// player's fixtures) add cameras and push frames; a pushed frame reaches the
// delegate of every output of every running session fed by that camera, on
// the calling thread.
#include "Platform/Media/PixelBuffer.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace media
{
inline constexpr const char* kCaptureSessionPreset352x288 = "Preset352x288";
inline constexpr const char* kCaptureSessionPreset640x480 = "Preset640x480";
inline constexpr const char* kCaptureSessionPreset1280x720 = "Preset1280x720";
inline constexpr const char* kCaptureSessionPreset1920x1080 = "Preset1920x1080";
inline constexpr const char* kCaptureSessionPresetHigh = "PresetHigh";

// Media time: value / timescale seconds.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};

struct FrameRateRange
{
    float minFrameRate = 0.0f;
    float maxFrameRate = 0.0f;
    // 1 / maximum rate and 1 / minimum rate.
    MediaTime minFrameDuration;
    MediaTime maxFrameDuration;
};
FrameRateRange MakeFrameRateRange(float minRate, float maxRate);

struct CaptureFormat
{
    std::vector<FrameRateRange> ranges;
};

class CaptureDevice
{
public:
    explicit CaptureDevice(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

    // What the camera offers (set up by tests).
    std::set<std::string> presets;
    // Older systems have no active-format property.
    bool hasActiveFormatProperty = true;
    std::unique_ptr<CaptureFormat> activeFormat;
    // Older systems cannot set the active frame durations.
    bool hasFrameDurationProperties = true;
    bool lockable = true;
    bool yieldsInput = true;

    bool LockForConfiguration();
    void UnlockForConfiguration();
    bool IsLocked() const { return m_Locked; }
    // Set only while locked.
    bool SetActiveFrameDurations(MediaTime minimum, MediaTime maximum);
    MediaTime ActiveMinFrameDuration() const { return m_ActiveMin; }
    MediaTime ActiveMaxFrameDuration() const { return m_ActiveMax; }

private:
    std::string m_Name;
    bool m_Locked = false;
    MediaTime m_ActiveMin, m_ActiveMax;
};

class CaptureDeviceInput
{
public:
    explicit CaptureDeviceInput(CaptureDevice* device) : m_Device(device) {}
    CaptureDevice* Device() const { return m_Device; }

private:
    CaptureDevice* m_Device;
};
// Null without a camera, or for one that yields no input.
std::shared_ptr<CaptureDeviceInput> CreateDeviceInput(CaptureDevice* device);

class CaptureVideoDataOutput
{
public:
    using Delegate = std::function<void(PixelBuffer* frame)>;
    bool alwaysDiscardsLateFrames = false;
    MediaTime minFrameDuration;
    uint32_t pixelFormat = 0;
    void SetSampleBufferDelegate(Delegate delegate) { m_Delegate = std::move(delegate); }
    const Delegate& SampleBufferDelegate() const { return m_Delegate; }

private:
    Delegate m_Delegate;
};

class CaptureSession
{
public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;
    void AddInput(std::shared_ptr<CaptureDeviceInput> input);
    void RemoveInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void AddOutput(std::shared_ptr<CaptureVideoDataOutput> output);
    void RemoveOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    // Every camera of the session's inputs offers it (the high preset
    // always).
    bool CanSetSessionPreset(const std::string& preset) const;
    void SetSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& SessionPreset() const { return m_Preset; }
    void StartRunning() { m_Running = true; }
    void StopRunning() { m_Running = false; }
    bool IsRunning() const { return m_Running; }
    const std::vector<std::shared_ptr<CaptureDeviceInput>>& Inputs() const { return m_Inputs; }
    const std::vector<std::shared_ptr<CaptureVideoDataOutput>>& Outputs() const { return m_Outputs; }

private:
    std::vector<std::shared_ptr<CaptureDeviceInput>> m_Inputs;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> m_Outputs;
    std::string m_Preset = kCaptureSessionPresetHigh;
    bool m_Running = false;
};

// Capture permission per kind (1 video, 2 audio): 0 not asked, 1
// authorized (the default), 2 denied or restricted.
int GetCaptureAuthorizationStatus(int kind);
void SetCaptureAuthorizationStatus(int kind, int status);

// Hands the frame to every output of every running session that has an
// input from the camera; the number of outputs reached.
int DeliverCameraFrame(CaptureDevice* camera, PixelBuffer* frame);
} // namespace media
