#pragma once
#include <semaphore.h>

// A counting semaphore that starts at 0. Waits survive signal interruptions
// (the collector stops threads with signals).
class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // (Re)creates the semaphore with count 0; nobody may be waiting.
    void Create();
    void Destroy();
    void WaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
