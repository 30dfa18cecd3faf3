/*
 * Drops a reference; the acquire-release decrement makes writes that other threads made before
 * their Release visible to the thread that deletes.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

void ThreadSharedObject::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVEX_DELETE(m_Label, this);
}
