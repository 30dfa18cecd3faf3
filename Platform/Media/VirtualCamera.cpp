/*
 * Simulates cameras: devices with configuration locks, sessions joining inputs to outputs, and
 * permission states. Each CaptureSession lists itself in a global list while it lives, and
 * DeliverCameraFrame walks that list to find the outputs a camera feeds. A single mutex guards the
 * list and the permission table, and it is not held while delegates run.
 */
#include "Platform/Media/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace media
{
namespace
{
std::mutex s_Lock;
std::vector<CaptureSession*> s_Sessions;
// Indexed by kind; only kinds 1 and 2 are read or changed, so slot 0 just keeps the indices
// direct.
int s_Authorization[3] = {2, 1, 1};

// 1 / rate at a timescale of 600 ticks, as cameras report their durations.
MediaTime Duration(float rate)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative rates;
    // all give a default MediaTime.
    if (!(rate > 0.0f))
        return MediaTime{};
    // 30 frames per second give 20/600, 24 give 25/600, and 29.97 rounds to 20/600 as well.
    return MediaTime{int64_t(std::lround(600.0 / double(rate))), 600};
}
} // namespace

FrameRateRange MakeFrameRateRange(float minRate, float maxRate)
{
    FrameRateRange range;
    range.minFrameRate = minRate;
    range.maxFrameRate = maxRate;
    // The limits cross over: the highest rate has the shortest duration. A range of 15 to 30 gives
    // 20/600 as minimum and 40/600 as maximum.
    range.minFrameDuration = Duration(maxRate);
    range.maxFrameDuration = Duration(minRate);
    return range;
}

// The lock is a flag, not a mutex: it does not block, and locking again while locked succeeds.
bool CaptureDevice::LockForConfiguration()
{
    if (!lockable)
        return false;
    m_Locked = true;
    return true;
}

void CaptureDevice::UnlockForConfiguration()
{
    m_Locked = false;
}

// Refused outside LockForConfiguration and UnlockForConfiguration. The values are stored as given,
// without comparing them to a frame rate range.
bool CaptureDevice::SetActiveFrameDurations(MediaTime minimum, MediaTime maximum)
{
    if (!m_Locked || !hasFrameDurationProperties)
        return false;
    m_ActiveMin = minimum;
    m_ActiveMax = maximum;
    return true;
}

std::shared_ptr<CaptureDeviceInput> CreateDeviceInput(CaptureDevice* device)
{
    if (device == nullptr || !device->yieldsInput)
        return nullptr;
    return std::make_shared<CaptureDeviceInput>(device);
}

CaptureSession::CaptureSession()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Sessions.push_back(this);
}

CaptureSession::~CaptureSession()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // Taking the lock means a session cannot leave the list while DeliverCameraFrame is reading
    // it.
    s_Sessions.erase(std::remove(s_Sessions.begin(), s_Sessions.end(), this), s_Sessions.end());
}

void CaptureSession::AddInput(std::shared_ptr<CaptureDeviceInput> input)
{
    if (input != nullptr)
        m_Inputs.push_back(std::move(input));
}

void CaptureSession::RemoveInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    // Removes every entry for this input, so one added twice is gone after one call.
    m_Inputs.erase(std::remove(m_Inputs.begin(), m_Inputs.end(), input), m_Inputs.end());
}

void CaptureSession::AddOutput(std::shared_ptr<CaptureVideoDataOutput> output)
{
    if (output != nullptr)
        m_Outputs.push_back(std::move(output));
}

void CaptureSession::RemoveOutput(const std::shared_ptr<CaptureVideoDataOutput>& output)
{
    m_Outputs.erase(std::remove(m_Outputs.begin(), m_Outputs.end(), output), m_Outputs.end());
}

bool CaptureSession::CanSetSessionPreset(const std::string& preset) const
{
    if (preset == kCaptureSessionPresetHigh)
        return true;
    // Every input's device must list the preset; with no inputs, any preset is accepted.
    for (const auto& input : m_Inputs)
        if (input->Device()->presets.count(preset) == 0)
            return false;
    return true;
}

int GetCaptureAuthorizationStatus(int kind)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // An unknown kind reports 2 instead of reading outside the table.
    return kind == 1 || kind == 2 ? s_Authorization[kind] : 2;
}

void SetCaptureAuthorizationStatus(int kind, int status)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    // An unknown kind or a status outside 0 to 2 is ignored, and the old value stays.
    if ((kind == 1 || kind == 2) && status >= 0 && status <= 2)
        s_Authorization[kind] = status;
}

// Hands the frame to the delegate of each output in each running session fed by this camera, on
// the calling thread, and returns how many calls were made.
int DeliverCameraFrame(CaptureDevice* camera, PixelBuffer* frame)
{
    // The delegates may stop sessions: the receivers are gathered first.
    std::vector<CaptureVideoDataOutput::Delegate> receivers;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        for (CaptureSession* session : s_Sessions)
        {
            if (!session->IsRunning())
                continue;
            // any_of asks only whether the camera is present, so a camera added twice still
            // delivers once per output.
            const bool fed = std::any_of(session->Inputs().begin(), session->Inputs().end(),
                                         [camera](const auto& input) { return input->Device() == camera; });
            if (!fed)
                continue;
            for (const auto& output : session->Outputs())
                if (output->SampleBufferDelegate())
                    receivers.push_back(output->SampleBufferDelegate());
        }
    }
    // Runs on copies with the lock released: a delegate that creates or destroys a session takes
    // s_Lock itself and would otherwise deadlock.
    for (const auto& receiver : receivers)
        receiver(frame);
    return int(receivers.size());
}
} // namespace media
