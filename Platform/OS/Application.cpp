#include "Platform/OS/Application.h"

#include "Platform/OS/LifecycleReplay.h"
#include "Platform/OS/ReplayFile.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct State
{
    std::map<std::string, ApplicationDelegateFactory> classes;
    std::string replayPath;
    bool windowed = false;
    ApplicationDelegate* delegate = nullptr;
    int status = 0;
    std::vector<LifecycleReplayEntry> replay;
    std::vector<ReplayInputEvent> replayInput;
    size_t nextReplay = 0;
    bool terminated = false;
};

State& GetState()
{
    static State state;
    return state;
}

void Deliver(ApplicationDelegate& delegate, LifecycleEvent event)
{
    switch (event)
    {
    case LifecycleEvent::kWillResignActive:
        delegate.WillResignActive();
        break;
    case LifecycleEvent::kDidBecomeActive:
        delegate.DidBecomeActive();
        break;
    case LifecycleEvent::kDidEnterBackground:
        delegate.DidEnterBackground();
        break;
    case LifecycleEvent::kWillEnterForeground:
        delegate.WillEnterForeground();
        break;
    case LifecycleEvent::kDidReceiveMemoryWarning:
        delegate.DidReceiveMemoryWarning();
        break;
    case LifecycleEvent::kWillTerminate:
        TerminateApplication(0);
        break;
    }
}

// Local notifications fall due on the virtual clock, seen once per turn.
void DeliverLocalNotificationsHook(uint64_t, void*)
{
    OSDeliverDueLocalNotifications();
}

void ReplayHook(uint64_t refresh, void*)
{
    State& state = GetState();
    while (state.delegate != nullptr && !RunLoop::IsStopped() && state.nextReplay < state.replay.size() &&
           state.replay[state.nextReplay].refresh <= refresh)
        Deliver(*state.delegate, state.replay[state.nextReplay++].event);
}
} // namespace

void RegisterApplicationDelegateClass(const char* name, ApplicationDelegateFactory factory)
{
    GetState().classes[name != nullptr ? name : ""] = factory;
}

void SetApplicationReplayFile(const std::string& path)
{
    GetState().replayPath = path;
}

const std::vector<ReplayInputEvent>& GetApplicationReplayInput()
{
    return GetState().replayInput;
}

void SetApplicationWindowed(bool windowed)
{
    GetState().windowed = windowed;
}

int ApplicationMain(int, char**, const char* delegateClassName)
{
    State& state = GetState();
    state.replay.clear();
    state.replayInput.clear();
    state.nextReplay = 0;
    if (!state.replayPath.empty())
    {
        std::string error;
        ReplayFile file;
        if (!LoadReplayFile(state.replayPath, file, error))
        {
            std::fprintf(stderr, "Replay file refused: %s\n", error.c_str());
            return 2;
        }
        state.replay = std::move(file.lifecycle);
        state.replayInput = std::move(file.input);
    }
    const auto found = state.classes.find(delegateClassName != nullptr ? delegateClassName : "");
    if (found == state.classes.end() || found->second == nullptr)
    {
        std::fprintf(stderr, "Unable to instantiate the application delegate class \"%s\"\n",
                     delegateClassName != nullptr ? delegateClassName : "");
        return 1;
    }
    RunLoop::Reset();
    RunLoop::SetPacedToRealTime(state.windowed);
    state.status = 0;
    state.terminated = false;
    std::unique_ptr<ApplicationDelegate> delegate(found->second());
    state.delegate = delegate.get();
    RunLoop::AddTurnHook(&ReplayHook, nullptr);
    RunLoop::AddTurnHook(&DeliverLocalNotificationsHook, nullptr);
    if (delegate->WillFinishLaunching() && delegate->DidFinishLaunching())
    {
        // The system activates a launched application on the loop's first turn.
        RunLoop::DispatchAsyncMain(
            []
            {
                if (ApplicationDelegate* active = GetApplicationDelegate())
                    active->DidBecomeActive();
            });
        RunLoop::Run();
    }
    delegate->WillTerminate();
    state.delegate = nullptr;
    delegate.reset();
    RunLoop::Reset();
    return state.status;
}

ApplicationDelegate* GetApplicationDelegate()
{
    return GetState().delegate;
}

void TerminateApplication(int status)
{
    State& state = GetState();
    if (!state.terminated)
        state.status = status;
    state.terminated = true;
    RunLoop::Stop();
}
