/*
 * Captures the screen on request and writes it as a PNG on a separate thread. QueueScreenshot
 * fills a single pending slot; CaptureScreenshotNow later empties it, reads the pixels directly or
 * assembles them from several shifted renders, and hands a job to the writer. The job carries its
 * own pixels, path and texture service pointer, so the writer doesn't touch the pending slot. A
 * new capture waits for the previous write to end before it starts its own.
 */
#include "Runtime/Player/ScreenshotCapture.h"

#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Room for one request: queuing another before the capture replaces it. A supersize of 0 or 1
// means a plain capture.
struct PendingRequest
{
    std::string path;
    bool pending = false;
    int supersize = 0;
};

PendingRequest g_Pending;
std::vector<CameraStandIn*> g_Cameras;
Thread* g_Writer = nullptr;

struct ScreenshotJob
{
    std::string path;
    int width;
    int height;
    std::vector<std::uint8_t> rgba; // format 4, bottom row first
    // Taken on the main thread, where services are installed.
    PlayerTextures* textures;
};

Thread& Writer()
{
    // One writer thread object for the process.
    if (g_Writer == nullptr)
        g_Writer = new Thread();
    return *g_Writer;
}

bool ReadBack(int x, int y, int width, int height, std::uint8_t* rgba)
{
    return GetPlayerGraphicsDevice().ReadScreenPixels(x, y, width, height, rgba);
}

void LogCaptureFailed()
{
    LogError("Failed to capture screen shot");
}

void LogStoreFailed()
{
    LogError("Failed to store screen shot");
}

// Takes over the job that CaptureScreenshotNow released, so it's freed on return whether or not
// the write worked.
void* WriteScreenshotThreadMain(void* userData)
{
    std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(userData));
    // Format 3 (alpha dropped), still bottom row first: the encoder writes
    // the last row first, as the PNG stores it.
    const size_t pixels = size_t(job->width) * size_t(job->height);
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
    {
        rgb[i * 3 + 0] = job->rgba[i * 4 + 0];
        rgb[i * 3 + 1] = job->rgba[i * 4 + 1];
        rgb[i * 3 + 2] = job->rgba[i * 4 + 2];
    }
    // Assigning an empty vector gives the RGBA memory back before encoding, where clear would keep
    // the capacity.
    job->rgba = std::vector<std::uint8_t>();
    if (!job->textures->WritePNGFile(rgb.data(), job->width, job->height, 3, job->path.c_str()))
        LogStoreFailed();
    return nullptr;
}
} // namespace

std::vector<CameraStandIn*>& GetScreenshotCameras()
{
    return g_Cameras;
}

void QueueScreenshot(const std::string& fileName, int supersize)
{
    // The name comes from script code: it must stay inside the documents
    // folder.
    if (!IsSafeRelativePath(fileName))
    {
        LogStoreFailed();
        return;
    }
    g_Pending.path = AppendPathName(GetDocumentsPath(), fileName);
    g_Pending.pending = true;
    g_Pending.supersize = std::clamp(supersize, 0, 16);
}

bool IsScreenshotPending()
{
    return g_Pending.pending;
}

int GetPendingScreenshotSupersize()
{
    return g_Pending.supersize;
}

void CancelPendingScreenshot()
{
    g_Pending = PendingRequest();
}

const std::string& GetPendingScreenshotPath()
{
    return g_Pending.path;
}

namespace
{
bool SizeFits(int width, int height, int m, std::uint64_t& bytes)
{
    if (width <= 0 || height <= 0)
        return false;
    // Worked out in 64 bits, since a 32-bit product could overflow. For 1920 by 1080 at factor 4
    // it's 7680 * 4320 * 4 = 132710400 bytes.
    bytes = std::uint64_t(width) * std::uint64_t(m) * std::uint64_t(height) * std::uint64_t(m) * 4;
    return bytes <= kMaxScreenshotBytes;
}

// The steps the player loop runs around camera rendering, in the capture's
// order.
void RenderTile()
{
    CallPlayerStep(PlayerStep::kCanvasPlaceInFrontOfCamera);
    CallPlayerStep(PlayerStep::kCanvasWillRender);
    CallPlayerStep(PlayerStep::kCanvasCullCamera);
    CallPlayerStep(PlayerStep::kRenderCameras);
    CallPlayerStep(PlayerStep::kIMGUIDraw);
    CallPlayerStep(PlayerStep::kCanvasDrawOverlay);
}

// Renders the screen m * m times at normal size, each time shifted by a fraction of a pixel, and
// interleaves the results into an image m times as wide and high. The result vector must already
// hold w * m * h * m * 4 bytes.
bool CaptureTiles(int x, int y, int w, int h, int m, std::vector<std::uint8_t>& result)
{
    PlayerTextures& textures = GetPlayerTextures();
    std::vector<std::uint8_t> tile(size_t(w) * size_t(h) * 4);
    const size_t resultWidth = size_t(w) * size_t(m);

    struct SavedCamera
    {
        CameraStandIn* camera;
        float viewport[4];
    };
    std::vector<SavedCamera> cameras;
    for (CameraStandIn* camera : g_Cameras)
        if (camera != nullptr)
        {
            SavedCamera saved{camera, {}};
            std::memcpy(saved.viewport, camera->viewport, sizeof saved.viewport);
            cameras.push_back(saved);
        }
    // The anisotropy limits go up before the lowered biases are applied, so
    // the applied settings carry both.
    int anisoMin = 0, anisoMax = 0;
    textures.GetGlobalAnisoLimits(anisoMin, anisoMax);
    textures.SetGlobalAnisoLimits(16, 16);
    // Each tile is rendered at screen size only, so textures would use mips too coarse for the
    // larger result. A factor of 4 gives 1 + 2 = 3.
    textures.LowerMipBiasesForCapture(1.0f + std::log2(float(m)));

    bool ok = true;
    for (int K = 0; K < m && ok; ++K)
    {
        for (int M = 0; M < m && ok; ++M)
        {
            // At m = 4 the offsets are -0.5, -0.25, 0 and 0.25 pixels. Clip space is 2 units wide,
            // so dividing by half the pixel width converts them: -0.5 on 1000 pixels becomes
            // -0.001.
            const float ox = float(M) / float(m) - 0.5f, oy = float(K) / float(m) - 0.5f;
            for (SavedCamera& saved : cameras)
            {
                CameraStandIn& camera = *saved.camera;
                camera.implicitProjection = true;
                Matrix4x4f p = camera.projection;
                const float dx = camera.pixelWidth > 0 ? ox / (float(camera.pixelWidth) * 0.5f) : 0.0f;
                const float dy = camera.pixelHeight > 0 ? oy / (float(camera.pixelHeight) * 0.5f) : 0.0f;
                // An orthographic shift goes in the translation column. In perspective it goes in
                // the column multiplied by z, so that it stays constant after the divide by w; the
                // opposite sign fits a w of -z.
                if (camera.orthographic)
                {
                    p.Get(0, 3) -= dx;
                    p.Get(1, 3) -= dy;
                }
                else
                {
                    p.Get(0, 2) += dx;
                    p.Get(1, 2) += dy;
                }
                camera.projection = p;
                camera.implicitProjection = false;
            }
            RenderTile();
            if (!ReadBack(x, y, w, h, tile.data()))
            {
                ok = false;
                break;
            }
            for (int ty = 0; ty < h; ++ty)
                for (int tx = 0; tx < w; ++tx)
                {
                    const size_t from = (size_t(ty) * size_t(w) + size_t(tx)) * 4;
                    // With m = 2, K = 1 and M = 0, tile pixel (3, 1) lands in column 6 of row 3;
                    // at w = 100 that's byte (3 * 200 + 6) * 4 = 2424.
                    const size_t to =
                        ((size_t(ty) * size_t(m) + size_t(K)) * resultWidth + size_t(tx) * size_t(m) + size_t(M)) * 4;
                    std::memcpy(result.data() + to, tile.data() + from, 4);
                }
        }
    }

    // Reached after a failed read too, since the loops break instead of returning, so the saved
    // limits and viewports are put back either way.
    textures.SetGlobalAnisoLimits(anisoMin, anisoMax);
    textures.RestoreMipBiasesAfterCapture();
    for (SavedCamera& saved : cameras)
    {
        std::memcpy(saved.camera->viewport, saved.viewport, sizeof saved.viewport);
        saved.camera->implicitProjection = true;
    }
    return ok;
}
} // namespace

void CaptureScreenshotNow()
{
    if (!g_Pending.pending)
        return;
    const int m = g_Pending.supersize;
    const std::string path = g_Pending.path;
    // The request is consumed whatever happens below.
    g_Pending = PendingRequest();

    PlayerScreen& screen = GetPlayerScreen();
    const int x = 0, y = 0;
    const int w = screen.GetWidth();
    const int h = screen.GetHeight();
    const int factor = m < 2 ? 1 : m;
    std::uint64_t bytes = 0;
    if (!SizeFits(w, h, factor, bytes))
    {
        LogCaptureFailed();
        return;
    }

    auto job = std::make_unique<ScreenshotJob>();
    job->path = path;
    job->width = w * factor;
    job->height = h * factor;
    job->rgba.resize(size_t(bytes));
    job->textures = &GetPlayerTextures();
    bool ok;
    if (factor == 1)
        ok = ReadBack(x, y, w, h, job->rgba.data());
    else
        ok = CaptureTiles(x, y, w, h, factor, job->rgba);
    if (!ok)
    {
        LogCaptureFailed();
        return;
    }
    Thread& writer = Writer();
    // The one thread object is reused, so the previous write has to finish first; a second capture
    // in quick succession blocks the caller here.
    writer.WaitForExit(true);
    writer.Run(&WriteScreenshotThreadMain, job.release());
}

void WaitForScreenshotWriter()
{
    if (g_Writer != nullptr)
        g_Writer->WaitForExit(true);
}
