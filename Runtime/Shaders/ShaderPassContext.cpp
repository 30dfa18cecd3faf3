/*
 * Holds the single pass context behind a file-local pointer: the start-up hook creates it, a
 * repeated create keeps the existing one, and clean-up destroys it and nulls the pointer.
 */
#include "Runtime/Shaders/ShaderPassContext.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"

namespace
{
ShaderPassContext* g_PassContext = nullptr;
StartupCallbackRegistration s_PassContext(&CreateShaderPassContext, &DestroyShaderPassContext, -1);
} // namespace

ShaderPassContext* GetShaderPassContext()
{
    return g_PassContext;
}

void CreateShaderPassContext(void*)
{
    if (g_PassContext == nullptr)
        g_PassContext = ORVEX_NEW(kMemShader, ShaderPassContext);
}

void DestroyShaderPassContext(void*)
{
    ORVEX_DELETE(kMemShader, g_PassContext);
    g_PassContext = nullptr;
}
