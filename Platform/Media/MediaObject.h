#pragma once
// Handles of the media layer are reference counted and owned by whoever made
// or retained them; MediaRelease drops one reference and frees the object
// with the last. Statuses are 0 for success, negative for failure.
#include <atomic>
#include <cstdint>

namespace media
{
enum MediaStatus : int32_t
{
    kMediaSuccess = 0,
    kMediaErrorInvalidArgument = -6661,
    kMediaErrorAllocationFailed = -6662,
    kMediaErrorUnsupported = -6663,
    kMediaErrorInvalidPixelFormat = -6680,
    kMediaErrorInvalidSize = -6681,
    kMediaErrorNoContext = -6690,
};

class MediaObject
{
public:
    MediaObject() = default;
    MediaObject(const MediaObject&) = delete;
    MediaObject& operator=(const MediaObject&) = delete;
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int ReferenceCount() const { return m_References.load(std::memory_order_relaxed); }

protected:
    virtual ~MediaObject() = default;

private:
    std::atomic<int> m_References{1};
};

// Null is accepted and ignored.
inline void MediaRetain(void* object)
{
    if (object != nullptr)
        static_cast<MediaObject*>(object)->Retain();
}
inline void MediaRelease(void* object)
{
    if (object != nullptr)
        static_cast<MediaObject*>(object)->Release();
}
} // namespace media
