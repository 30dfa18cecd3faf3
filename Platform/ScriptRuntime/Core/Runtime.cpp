// Lifetime, the domain, threads and the runtime's own log.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gc/gc.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct ZelkorDomain
{
    std::string m_Name;
};

struct ZelkorThread
{
    bool m_RegisteredByUs = false; // attach registered it with the collector, so detach unregisters it
    int32_t m_Attachments = 0;
};

namespace
{

std::atomic<ZelkorLogCallback> g_LogCallback{nullptr};
ZelkorDomain* g_Domain = nullptr;
std::string g_AssemblyDir;
std::string g_ConfigDir;
std::vector<std::string> g_CommandLine;
// Holds no script reference: the collector does not see thread_local storage.
thread_local ZelkorThread* t_Thread = nullptr;

} // namespace

namespace zelkor::detail
{

void Log(int32_t level, const std::string& message)
{
    if (ZelkorLogCallback callback = g_LogCallback.load(std::memory_order_acquire))
        callback(level, message.c_str());
    else
        std::fprintf(stderr, "%s%s\n", level >= 2 ? "error: " : (level == 1 ? "warning: " : ""), message.c_str());
}

} // namespace zelkor::detail

void zelkor_set_log_callback(ZelkorLogCallback callback)
{
    g_LogCallback.store(callback, std::memory_order_release);
}

void zelkor_set_dirs(const char* assemblyDir, const char* configDir)
{
    g_AssemblyDir = assemblyDir ? assemblyDir : "";
    g_ConfigDir = configDir ? configDir : "";
}

void zelkor_set_commandline(int argc, const char* const* argv)
{
    g_CommandLine.clear();
    for (int i = 0; argv && i < argc; ++i)
        g_CommandLine.emplace_back(argv[i] ? argv[i] : "");
}

ZelkorDomain* zelkor_init(const char* rootDomainName)
{
    if (g_Domain)
        return g_Domain;
    if (!GC_is_init_called())
    {
        zelkor::detail::Log(2, "The collector must be started (GC_INIT) before the script runtime");
        return nullptr;
    }
    // Finalizers run only in the engine's finalize step, never inside an
    // allocation or on a collector thread.
    GC_set_finalize_on_demand(1);
    GC_set_java_finalization(1);
    if (!GC_get_all_interior_pointers())
        for (size_t offset = sizeof(void*); offset <= 8 * sizeof(void*); offset += sizeof(void*))
            GC_register_displacement(offset); // interface pointers point into their object
    GC_allow_register_threads();
    zelkor::detail::InstallFaultHandlers();
    // Start with a heap of some size: on a tiny one every few thousand small
    // allocations would cost a whole collection.
    constexpr size_t kInitialHeapBytes = size_t{16} << 20;
    if (GC_get_heap_size() < kInitialHeapBytes)
        GC_expand_hp(kInitialHeapBytes - GC_get_heap_size());

    if (const char* stress = std::getenv("ORVEX_GC_STRESS"))
    {
        // A test aid: a full collection every N script allocations.
        char* end = nullptr;
        unsigned long every = std::strtoul(stress, &end, 10);
        if (end != stress && *end == '\0' && every > 0 && every <= UINT32_MAX)
        {
            zelkor::detail::SetCollectorStress(static_cast<uint32_t>(every));
            zelkor::detail::Log(0,
                                "Collector stress: a full collection every " + std::to_string(every) + " allocations");
        }
        else if (*stress)
            zelkor::detail::Log(1, std::string("ORVEX_GC_STRESS is not a positive count: ") + stress);
    }

    zelkor::detail::InitializeMetadata();
    g_Domain = new ZelkorDomain{rootDomainName ? rootDomainName : ""};
    zelkor_thread_attach(g_Domain);
    zelkor::detail::InitializeCoreLibrary(g_Domain->m_Name.c_str());
    return g_Domain;
}

void zelkor_cleanup(ZelkorDomain* domain)
{
    if (!domain || domain != g_Domain)
        return;
    zelkor_gc_collect();
    zelkor_gc_run_finalizers();
}

ZelkorDomain* zelkor_domain_get()
{
    return g_Domain;
}

const char* zelkor_domain_get_name(ZelkorDomain* domain)
{
    return domain ? domain->m_Name.c_str() : nullptr;
}

ZelkorThread* zelkor_thread_attach(ZelkorDomain* domain)
{
    if (!domain)
        return nullptr;
    if (!t_Thread)
    {
        t_Thread = new ZelkorThread;
        GC_stack_base base;
        if (GC_get_stack_base(&base) == GC_SUCCESS && GC_register_my_thread(&base) == GC_SUCCESS)
            t_Thread->m_RegisteredByUs = true; // GC_DUPLICATE: the collector made or knows the thread
    }
    ++t_Thread->m_Attachments;
    return t_Thread;
}

void zelkor_thread_detach(ZelkorThread* thread)
{
    if (!thread || thread != t_Thread || --thread->m_Attachments > 0)
        return;
    zelkor::detail::ReleaseThreadCache();
    if (thread->m_RegisteredByUs)
        GC_unregister_my_thread();
    delete thread;
    t_Thread = nullptr;
}

bool zelkor_thread_is_attached()
{
    return t_Thread != nullptr;
}

ZelkorThread* zelkor_thread_current()
{
    return t_Thread;
}
