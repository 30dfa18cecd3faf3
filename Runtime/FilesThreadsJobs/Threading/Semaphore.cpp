/*
 * Wraps an unnamed POSIX semaphore, with a created flag that lets Create start over from 0 and
 * makes a repeated Destroy do nothing.
 */
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"

#include <cerrno>

void Semaphore::Create()
{
    Destroy();
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void Semaphore::Signal()
{
    sem_post(&m_Semaphore);
}
