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
    const int level = GetMasterContextLevelForAPI(api, glLevel);
    if (s_RefusedLevel != 0 && level == s_RefusedLevel)
        return false;
    return GLESPlatform::CreateMasterContext(level);
}

int GetMasterContextLevelForAPI(int api, int glLevel)
{
    return glLevel > 0 ? glLevel : (api == 2 ? 1 : 2);
}

void SetRefusedGLContextLevel(int glLevel)
{
    s_RefusedLevel = glLevel > 0 ? glLevel : 0;
}

int MakeRenderContextCurrent()
{
    return GLESPlatform::MakeMasterContextCurrent() ? 1 : 0;
}

void ClearCurrentGLContext()
{
    GLESPlatform::ClearCurrentContext();
}

void* GetCurrentGLContext()
{
    return GLESPlatform::GetCurrentContext();
}

int CheckGLContext(int& recreated)
{
    recreated = 0;
    return 1;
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
