#pragma once
// Shared objects whose last reference must go on the main thread: any
// thread queues one (handing over one of its references), and the player
// loop releases the queue once per frame, in queue order.
class ThreadSharedObject;

class MainThreadReleaseQueue
{
public:
    // Any thread. Takes over one reference of the object; null is ignored.
    static void Queue(ThreadSharedObject* object);
    // Main thread, once per frame: releases what was queued when the call
    // began, in queue order. Objects that those releases queue wait for the
    // next call, so one frame's work is bounded.
    static void ReleaseQueued();
    // Main thread, at clean-up once no other thread queues any more:
    // releases until the queue stays empty, including whatever the releases
    // themselves queue. An empty queue holds no storage.
    static void ReleaseAll();
};
