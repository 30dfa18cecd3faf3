#include "Runtime/Player/ScreenshotCapture.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/Platform.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace
{
struct PendingRequest
{
    std::string path;
    bool pending = false;
    int supersize = 0;
};

PendingRequest g_Pending;
ScreenshotHost g_Host;
Thread* g_Writer = nullptr;

struct ScreenshotJob
{
    std::string path;
    int width;
    int height;
    std::vector<std::uint8_t> rgba; // format 4, bottom row first
};

Thread& Writer()
{
    // One writer thread object for the process.
    if (g_Writer == nullptr)
        g_Writer = new Thread();
    return *g_Writer;
}

ScreenshotReadBack g_DeviceReadBack = nullptr;

bool DeviceReadBack(int x, int y, int width, int height, std::uint8_t* rgba)
{
    return g_DeviceReadBack != nullptr && g_DeviceReadBack(x, y, width, height, rgba);
}

void LogCaptureFailed()
{
    LogError("Failed to capture screen shot");
}

void LogStoreFailed()
{
    LogError("Failed to store screen shot");
}

void* WriteScreenshotThreadMain(void* userData)
{
    std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(userData));
    // Format 3 (alpha dropped), top row first as the PNG stores it.
    const size_t w = size_t(job->width), h = size_t(job->height);
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (size_t y = 0; y < h; ++y)
    {
        const std::uint8_t* source = job->rgba.data() + (h - 1 - y) * w * 4;
        std::uint8_t* target = rgb.data() + y * w * 3;
        for (size_t x = 0; x < w; ++x)
        {
            target[x * 3 + 0] = source[x * 4 + 0];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 2];
        }
    }
    job->rgba = std::vector<std::uint8_t>();
    std::vector<std::uint8_t> png;
    png.reserve(4096);
    if (!EncodePNGRGB(rgb.data(), job->width, job->height, png) || !WriteBytesToFile(png.data(), png.size(), job->path))
        LogStoreFailed();
    return nullptr;
}

struct PNGMemory
{
    std::vector<std::uint8_t>* out;
};

void WritePNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    PNGMemory* memory = static_cast<PNGMemory*>(png_get_io_ptr(png));
    memory->out->insert(memory->out->end(), data, data + length);
}

void FlushPNG(png_structp) {}

// Only plain data crosses the longjmp: nothing here has a destructor.
bool EncodeRows(png_structp png, png_infop info, png_bytep* rows, int width, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}
} // namespace

bool EncodePNGRGB(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& out)
{
    if (width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PNGMemory memory{&out};
    png_set_write_fn(png, &memory, &WritePNGBytes, &FlushPNG);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgb + size_t(y) * size_t(width) * 3);
    const bool ok = EncodeRows(png, info, rows.data(), width, height);
    png_destroy_write_struct(&png, &info);
    return ok;
}

void SetDeviceScreenshotReadBack(ScreenshotReadBack readBack)
{
    g_DeviceReadBack = readBack;
}

ScreenshotHost& GetScreenshotHost()
{
    return g_Host;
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
    bytes = std::uint64_t(width) * std::uint64_t(m) * std::uint64_t(height) * std::uint64_t(m) * 4;
    return bytes <= kMaxScreenshotBytes;
}

void ApplyTextureSettings(TextureStandIn& texture)
{
    ++texture.appliedCount;
}

bool CaptureTiles(int x, int y, int w, int h, int m, std::vector<std::uint8_t>& result)
{
    ScreenshotHost& host = g_Host;
    auto readBack = host.readBack != nullptr ? host.readBack : &DeviceReadBack;
    std::vector<std::uint8_t> tile(size_t(w) * size_t(h) * 4);
    const size_t resultWidth = size_t(w) * size_t(m);

    struct SavedCamera
    {
        CameraStandIn* camera;
        float viewport[4];
    };
    std::vector<SavedCamera> cameras;
    for (CameraStandIn* camera : host.cameras)
        if (camera != nullptr)
        {
            SavedCamera saved{camera, {}};
            std::memcpy(saved.viewport, camera->viewport, sizeof saved.viewport);
            cameras.push_back(saved);
        }
    std::vector<std::pair<TextureStandIn*, float>> textures;
    const float biasDrop = 1.0f + std::log2(float(m));
    for (TextureStandIn* texture : host.textures)
    {
        if (texture == nullptr)
            continue;
        textures.emplace_back(texture, texture->mipmapBias);
        if (texture->hasMipmaps && texture->dimension == 2)
        {
            texture->mipmapBias -= biasDrop;
            ApplyTextureSettings(*texture);
        }
    }
    int anisoMin = 0, anisoMax = 0;
    if (host.getAnisoLimits != nullptr)
        host.getAnisoLimits(anisoMin, anisoMax);
    if (host.setAnisoLimits != nullptr)
        host.setAnisoLimits(16, 16);

    bool ok = true;
    for (int K = 0; K < m && ok; ++K)
    {
        for (int M = 0; M < m && ok; ++M)
        {
            const float ox = float(M) / float(m) - 0.5f, oy = float(K) / float(m) - 0.5f;
            for (SavedCamera& saved : cameras)
            {
                CameraStandIn& camera = *saved.camera;
                camera.implicitProjection = true;
                Matrix4x4f p = camera.projection;
                const float dx = camera.pixelWidth > 0 ? ox / (float(camera.pixelWidth) * 0.5f) : 0.0f;
                const float dy = camera.pixelHeight > 0 ? oy / (float(camera.pixelHeight) * 0.5f) : 0.0f;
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
            if (host.renderAllCameras != nullptr)
                host.renderAllCameras();
            if (!readBack(x, y, w, h, tile.data()))
            {
                ok = false;
                break;
            }
            for (int ty = 0; ty < h; ++ty)
                for (int tx = 0; tx < w; ++tx)
                {
                    const size_t from = (size_t(ty) * size_t(w) + size_t(tx)) * 4;
                    const size_t to =
                        ((size_t(ty) * size_t(m) + size_t(K)) * resultWidth + size_t(tx) * size_t(m) + size_t(M)) * 4;
                    std::memcpy(result.data() + to, tile.data() + from, 4);
                }
        }
    }

    if (host.setAnisoLimits != nullptr)
        host.setAnisoLimits(anisoMin, anisoMax);
    for (auto& [texture, bias] : textures)
    {
        texture->mipmapBias = bias;
        ApplyTextureSettings(*texture);
    }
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

    ScreenshotHost& host = g_Host;
    const int x = 0, y = 0;
    const int w = host.screenWidth != nullptr ? host.screenWidth() : 0;
    const int h = host.screenHeight != nullptr ? host.screenHeight() : 0;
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
    bool ok;
    if (factor == 1)
    {
        auto readBack = host.readBack != nullptr ? host.readBack : &DeviceReadBack;
        ok = readBack(x, y, w, h, job->rgba.data());
    }
    else
        ok = CaptureTiles(x, y, w, h, factor, job->rgba);
    if (!ok)
    {
        LogCaptureFailed();
        return;
    }
    Thread& writer = Writer();
    writer.WaitForExit(true);
    writer.Run(&WriteScreenshotThreadMain, job.release());
}

void WaitForScreenshotWriter()
{
    if (g_Writer != nullptr)
        g_Writer->WaitForExit(true);
}
