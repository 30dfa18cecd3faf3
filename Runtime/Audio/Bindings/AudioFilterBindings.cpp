// The script side of script audio filters and clip readers: the exchange
// arrays handed to scripts from the kit's mixer thread, and the call of a
// behaviour's "OnAudioFilterRead".
#include "Runtime/Audio/Bindings/AudioFilterBindings.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include "Platform/ScriptRuntime/System/Array.h"

#include <cstring>
#include <mutex>

namespace
{
using FloatArray = System::Array<float>;

FloatArray* NewFloatArray(size_t n)
{
    return n <= static_cast<size_t>(INT32_MAX) ? FloatArray::New(static_cast<int32_t>(n)) : nullptr;
}

// A script float array kept alive by a strong handle.
class PinnedArray
{
public:
    PinnedArray() = default;
    PinnedArray(const PinnedArray&) = delete;
    PinnedArray& operator=(const PinnedArray&) = delete;
    ~PinnedArray() { Free(); }

    FloatArray* Get(size_t n) const { return n == m_Count ? m_Array : nullptr; }
    FloatArray* Make(size_t n)
    {
        Free();
        m_Array = NewFloatArray(n);
        if (!m_Array)
            return nullptr;
        m_Count = n;
        m_Handle = ScriptingGCHandleNewPinned(reinterpret_cast<ScriptingObjectPtr>(m_Array));
        return m_Array;
    }
    void Free()
    {
        if (m_Handle)
            ScriptingGCHandleFree(m_Handle);
        m_Handle = 0;
        m_Array = nullptr;
        m_Count = 0;
    }

private:
    FloatArray* m_Array = nullptr;
    size_t m_Count = 0;
    ZelkorGCHandle m_Handle = 0;
};

// Script float arrays the mixer thread reuses instead of allocating one per
// block: the reader's and the filter's of the usual length, and the filter's
// of the last other length (a headless mix paced by a clock runs blocks
// shorter than the DSP buffer, 800 frames a 1/60 s frame, every frame).
class ScriptCallBuffer
{
public:
    ScriptCallBuffer() { Allocate(); }

    // The usual length's array is kept (and cleared before each read, so a
    // reader that writes nothing leaves silence); other lengths get a new one.
    FloatArray* ReaderArray(size_t n)
    {
        FloatArray* array = m_Reader.Get(n);
        return array ? array : NewFloatArray(n);
    }
    // A filter's array is overwritten with the block before each call, so
    // one of any length can be kept.
    FloatArray* FilterArray(size_t n)
    {
        if (FloatArray* array = m_Filter.Get(n))
            return array;
        if (FloatArray* array = m_OtherFilter.Get(n))
            return array;
        return m_OtherFilter.Make(n);
    }

    void Rebuild()
    {
        // The kit is asked before the locks are taken: the mixer thread holds
        // the kit's lock while it waits for these.
        const size_t filterCount = FilterCountNow();
        std::scoped_lock both(filterLock, readerLock);
        Free();
        Allocate(filterCount);
    }

    std::mutex filterLock;
    std::mutex readerLock;

private:
    static size_t FilterCountNow()
    {
        AudioManager* manager = GetAudioManagerPtr();
        AudioKit::System* system = manager && !manager->m_DisableAudio ? manager->GetFMODSystem() : nullptr;
        if (!system)
            return 0;
        unsigned int length = 0;
        int buffers = 0;
        int channels = 0;
        system->getDSPBufferSize(&length, &buffers);
        system->getSoftwareFormat(nullptr, nullptr, &channels);
        return static_cast<size_t>(length) * static_cast<size_t>(std::max(channels, 1));
    }
    void Allocate() { Allocate(FilterCountNow()); }
    void Allocate(size_t filterCount)
    {
        if (filterCount == 0)
            return; // audio is off: nothing is ever called
        m_Reader.Make(kReaderCount);
        m_Filter.Make(filterCount);
    }
    void Free()
    {
        m_Reader.Free();
        m_Filter.Free();
        m_OtherFilter.Free();
    }

    static constexpr size_t kReaderCount = 4096;
    PinnedArray m_Reader;
    PinnedArray m_Filter;
    PinnedArray m_OtherFilter;
};

std::mutex g_BufferCreation;
ScriptCallBuffer* g_Buffer = nullptr;

ScriptCallBuffer& Buffer()
{
    std::lock_guard<std::mutex> lock(g_BufferCreation);
    if (!g_Buffer)
        g_Buffer = new ScriptCallBuffer;
    return *g_Buffer;
}

void AttachOffMainThread()
{
    if (!CurrentThreadIsMainThread() && !ScriptingThreadIsAttached())
        ScriptingThreadAttach();
}

AudioKit::DSP* FilterDSP(Component& component, bool create)
{
    auto* behaviour = dynamic_cast<ZelkorBehaviour*>(&component);
    if (!behaviour)
        return nullptr;
    return create ? behaviour->GetOrCreateAudioCustomFilterDSP() : behaviour->GetAudioCustomFilterDSP();
}

bool FilterEnabled(ZelkorBehaviour& behaviour)
{
    return behaviour.GetEnabled();
}

bool ProcessFilter(ZelkorBehaviour& behaviour, const float* in, float* out, unsigned int frames, int channels)
{
    ScriptingMethodPtr method = behaviour.GetMethod(kSlotOnAudioFilterRead);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (!method || !instance || channels <= 0)
        return false;
    AttachOffMainThread();
    ScriptCallBuffer& buffer = Buffer();
    std::lock_guard<std::mutex> lock(buffer.filterLock);
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    FloatArray* samples = buffer.FilterArray(count);
    if (!samples)
        return false;
    if (count)
        std::memcpy(&(*samples)[0], in, count * sizeof(float));
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.AddArray(reinterpret_cast<ScriptingArrayPtr>(samples));
    invocation.AddInt(channels);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception)
        return false;
    if (count)
        std::memcpy(out, &(*samples)[0], count * sizeof(float));
    return true;
}

void RebuildBuffers()
{
    if (g_Buffer)
        g_Buffer->Rebuild();
}
} // namespace

void ReadScriptReaderArray(ScriptingObjectPtr clipScript, Object* context, float* data, size_t count)
{
    AttachOffMainThread();
    ScriptCallBuffer& buffer = Buffer();
    std::lock_guard<std::mutex> lock(buffer.readerLock);
    FloatArray* samples = buffer.ReaderArray(count);
    if (!samples)
        return;
    // The kept array still holds the last read's samples: a reader that
    // writes nothing (or none at all) must give silence, as a new array does.
    if (count)
        std::memset(&(*samples)[0], 0, count * sizeof(float));
    ScriptingInvocation invocation(ScriptingObjectGetClass(clipScript), "InvokeReaderCallback");
    invocation.object = clipScript;
    invocation.logContext = context;
    invocation.AddArray(reinterpret_cast<ScriptingArrayPtr>(samples));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception == nullptr && count)
        std::memcpy(data, &(*samples)[0], count * sizeof(float));
}

void InstallAudioFilterScriptHooks()
{
    AudioScriptFilterHooks hooks;
    hooks.filterDSP = &FilterDSP;
    hooks.isEnabled = &FilterEnabled;
    hooks.process = &ProcessFilter;
    hooks.rebuildBuffers = &RebuildBuffers;
    AudioCustomFilter::SetScriptHooks(hooks);
}

void RemoveAudioFilterScriptHooks()
{
    AudioCustomFilter::SetScriptHooks(AudioScriptFilterHooks());
    std::lock_guard<std::mutex> lock(g_BufferCreation);
    delete g_Buffer;
    g_Buffer = nullptr;
}
