/*
 * Picks the rendering API from an override or the command line, and serves the graphics device its
 * GL contexts, blit program record and present callback. Installed hooks are kept in file-level
 * state without a lock: the display sources feed SurfaceContext, whose answer
 * InitializeMainGLESContext and AcquireGLESContext make current, while the initialiser, releaser
 * and present callback run at device start, blit program release and present.
 * CreateMasterGraphicsContext has to come first, since MakeGLESContextCurrent accepts no handle
 * but the master context and null.
 */
#include "Runtime/Platform/iOS/GLContext.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"

namespace
{
int s_APIOverride = -1;
int s_RefusedLevel = 0;
PresentCallback s_PresentCallback = nullptr;
void* s_PresentUserData = nullptr;
} // namespace

int GetSelectedRenderingAPI()
{
    if (s_APIOverride >= 0)
        return s_APIOverride;
    // The shell's "--renderer" as well as the engine's "-renderer".
    std::string renderer = GetFirstCommandLineValue("-renderer");
    if (renderer.empty())
        renderer = GetFirstCommandLineValue("renderer");
    // An absent or unknown name, like gles3 itself, falls through to 3.
    if (renderer == "gles2")
        return 2;
    if (renderer == "null")
        return 0;
    return 3;
}

void SetSelectedRenderingAPIOverride(int api)
{
    s_APIOverride = api < 0 ? -1 : api;
}

bool CreateMasterGraphicsContext(int api, int glLevel)
{
    // The refusal is tested on the resolved level: with level 1 refused, api 2 and glLevel 0
    // resolve to 1 and fail, while api 3 resolves to 2 and goes on.
    const int level = GetMasterContextLevelForAPI(api, glLevel);
    if (s_RefusedLevel != 0 && level == s_RefusedLevel)
        return false;
    return GLESPlatform::CreateMasterContext(level);
}

int GetMasterContextLevelForAPI(int api, int glLevel)
{
    // A positive glLevel wins over the API: (2, 0) gives 1, (3, 0) gives 2 and (2, 3) gives 3.
    return glLevel > 0 ? glLevel : (api == 2 ? 1 : 2);
}

void SetRefusedGLContextLevel(int glLevel)
{
    s_RefusedLevel = glLevel > 0 ? glLevel : 0;
}

void* GetMainGLESContext()
{
    return GLESPlatform::GetMasterContext();
}

namespace
{
void* s_MainContext = nullptr;
void* s_SurfaceContext = nullptr;
GLESContextSource s_SurfaceSources[2] = {nullptr, nullptr};
void (*s_MainDisplayInitializer)() = nullptr;
GLESBlitProgramRecord s_BlitProgram{};
void (*s_BlitReleaser)(GLESBlitProgramRecord&) = nullptr;

// The surface context once known: the display manager's answer, else the
// main context (every display shares it).
void* SurfaceContext()
{
    // Just a non-null answer is remembered: while the sources answer null they are asked again on
    // later calls, and the main-context fallback below is not cached.
    if (s_SurfaceContext == nullptr)
    {
        if (s_SurfaceSources[0] != nullptr)
            s_SurfaceContext = s_SurfaceSources[0]();
        if (s_SurfaceContext == nullptr && s_SurfaceSources[1] != nullptr)
            s_SurfaceContext = s_SurfaceSources[1]();
    }
    if (s_SurfaceContext != nullptr)
        return s_SurfaceContext;
    return s_MainContext != nullptr ? s_MainContext : GetMainGLESContext();
}
} // namespace

bool InitializeMainGLESContext()
{
    s_MainContext = GetMainGLESContext();
    // Forgotten before the initialiser runs, so the lookup after it does not reuse an earlier
    // start's context.
    s_SurfaceContext = nullptr;
    if (s_MainDisplayInitializer != nullptr)
        s_MainDisplayInitializer();
    if (void* surface = SurfaceContext())
        MakeGLESContextCurrent(surface);
    s_BlitProgram = GLESBlitProgramRecord{};
    return s_MainContext != nullptr;
}

bool IsGLESDeviceValid()
{
    return true;
}

bool HandleGLESInvalidState(int& lost)
{
    lost = 0;
    return true;
}

bool AcquireGLESContext()
{
    void* context = SurfaceContext();
    return context != nullptr && MakeGLESContextCurrent(context);
}

void ReleaseGLESContext()
{
    MakeGLESContextCurrent(nullptr);
}

void PresentGLESFrame(const PresentRecord& record)
{
    NotifyPresent(record);
}

void* GetCurrentGLESContextForDevice()
{
    return GLESPlatform::GetCurrentContext();
}

void* GetMainGLESContextForDevice()
{
    return s_MainContext != nullptr ? s_MainContext : GetMainGLESContext();
}

bool MakeGLESContextCurrent(void* context)
{
    if (context == nullptr)
    {
        GLESPlatform::ClearCurrentContext();
        return true;
    }
    // An unknown handle is refused and the current context stays as it was.
    if (context != GLESPlatform::GetMasterContext())
        return false;
    return GLESPlatform::MakeMasterContextCurrent();
}

void SetMainDisplayGLESContextSources(GLESContextSource first, GLESContextSource second)
{
    s_SurfaceSources[0] = first;
    s_SurfaceSources[1] = second;
    // A context remembered from the former sources must not outlive them.
    s_SurfaceContext = nullptr;
}

void SetMainDisplayRenderingInitializer(void (*initialize)())
{
    s_MainDisplayInitializer = initialize;
}

GLESBlitProgramRecord& GetBlitProgramRecord()
{
    return s_BlitProgram;
}

void ReleaseBlitProgram()
{
    if (s_BlitReleaser != nullptr)
        s_BlitReleaser(s_BlitProgram);
    s_BlitProgram = GLESBlitProgramRecord{};
}

void SetBlitProgramReleaser(void (*release)(GLESBlitProgramRecord& record))
{
    s_BlitReleaser = release;
}

void SetPresentCallback(PresentCallback callback, void* userData)
{
    s_PresentCallback = callback;
    s_PresentUserData = userData;
}

void NotifyPresent(const PresentRecord& record)
{
    if (s_PresentCallback != nullptr)
        s_PresentCallback(record, s_PresentUserData);
}
