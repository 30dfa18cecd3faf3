#include "Classes/ShellInput.h"

#include "Classes/FrameOutput.h"
#include "Classes/Orvex/GlesHelper.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/OrvexAppController.h"
#include "Classes/OrvexMotion.h"
#include "Classes/OrvexView.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellOptions.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/WebViewController.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/AudioRoute.h"
#include "Platform/OS/GameControllers.h"
#include "Platform/OS/Keyboard.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/Motion.h"
#include "Platform/OS/ReplayFile.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Platform/OS/WebView.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace
{
TouchScreen s_Touches;
size_t s_NextReplay = 0;
// Window lines go into the window's queue a turn's poll ahead of the rest.
size_t s_NextWindowReplay = 0;
bool s_MouseDown = false;
// The arrow keys' swipes waiting and the one being drawn: its direction and
// how many of its frames have run (0 none yet: begin, 1 move, 2 end).
std::deque<ReplayWindowKey> s_KeySwipes;
int s_KeySwipeStep = 0;
SDL_GameController* s_Pads[kMaxControllers] = {};
bool s_PadsStarted = false;
// The overlay a window press began on (compared, never used, until the
// release finds it on the window again).
OverlayView* s_OverlayPress = nullptr;
// The same for replayed touches, by touch index: a touch that begins on an
// overlay is the overlay's, as a view over the engine view takes it.
std::map<int, OverlayView*> s_ReplayOverlayPresses;

const OrvexDisplaySurfaceBase* MainSurface()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    return main != nullptr ? main->surface() : nullptr;
}

bool GraphicsReady()
{
    const OrvexAppController* controller = OrvexAppController::Current();
    return controller != nullptr && controller->IsGraphicsReady();
}

bool EngineStarted()
{
    const OrvexAppController* controller = OrvexAppController::Current();
    return controller != nullptr && controller->IsEngineStarted();
}

void SuppressPresent(bool suppress)
{
    if (OrvexAppController* controller = OrvexAppController::Current())
        controller->SetSuppressPresent(suppress);
}

// The player's --render-size stands for a requested resolution.
void PlayerRenderingSize(int& width, int& height)
{
    GetMainDisplayRenderingSize(width, height);
    if (width < 1 || height < 1)
        GetTargetRenderingSize(width, height);
}

bool SupportsMSAA()
{
    return supportsMSAA != 0;
}

double Now()
{
    return RunLoop::GetVirtualTime();
}

int WindowEventsOf(const ReplayInputEvent& event, SDL_Event (&out)[2]);

// A touch line's point on the running view: the replay's view line maps
// its points, so one replay taps the same buttons at any size.
TouchPoint ReplayTouchPoint(const ReplayInputEvent& event, const OrvexView* view)
{
    const LayerSize size = view != nullptr ? view->GetBoundsSize() : LayerSize{};
    const ReplayPoint at = MapReplayPoint(GetApplicationReplayView(), size.width, size.height,
                                          ReplayPoint{event.values[0], event.values[1]});
    return TouchPoint{at.x, at.y};
}

// True when the touch is an overlay's: it began on one. Its end over the
// same button is the button's touch-up-inside.
bool DeliverToOverlay(const ReplayInputEvent& event, const TouchPoint& at)
{
    if (event.phase == 0)
    {
        OverlayView* pressed = KeyWindowOverlayAt(at.x, at.y);
        if (pressed == nullptr)
            return false;
        s_ReplayOverlayPresses[event.index] = pressed;
        return true;
    }
    auto found = s_ReplayOverlayPresses.find(event.index);
    if (found == s_ReplayOverlayPresses.end())
        return false;
    if (event.phase == 3 || event.phase == 4)
    {
        OverlayView* pressed = found->second;
        s_ReplayOverlayPresses.erase(found);
        if (event.phase == 3 && KeyWindowOverlayAt(at.x, at.y) == pressed)
            if (auto* button = dynamic_cast<OverlayButton*>(pressed))
                button->TouchUpInside();
    }
    return true;
}

void Deliver(const ReplayInputEvent& event)
{
    OrvexView* view = GetMainView();
    const TouchPoint at = ReplayTouchPoint(event, view);
    switch (event.kind)
    {
    case ReplayInputKind::kTouch:
        if (DeliverToOverlay(event, at))
            break;
        if (event.phase == 0)
            s_Touches.Begin(event.index, view, at, Now());
        else if (event.phase == 1)
            s_Touches.Move(event.index, at, Now());
        else if (event.phase == 3)
            s_Touches.End(event.index, at, Now());
        else
            s_Touches.Cancel(event.index, Now());
        break;
    case ReplayInputKind::kType:
        OSKeyboardType(event.text);
        break;
    case ReplayInputKind::kDone:
        OSKeyboardPressDone();
        break;
    case ReplayInputKind::kCancel:
        OSKeyboardCancel();
        break;
    case ReplayInputKind::kAcceleration:
        OSMotionDeliverAcceleration(MotionVector{event.values[1], event.values[2], event.values[3]},
                                    double(event.values[0]));
        break;
    case ReplayInputKind::kGyro:
        OSMotionSetGyro(MotionVector{event.values[0], event.values[1], event.values[2]});
        break;
    case ReplayInputKind::kControllerConnect:
        ConnectController(event.index, event.phase == 1);
        break;
    case ReplayInputKind::kControllerDisconnect:
        DisconnectController(event.index);
        break;
    case ReplayInputKind::kControllerElement:
        if (GameController* pad = GetControllerInSlot(event.index))
            pad->SetElement(ControllerElement(event.phase), event.values[0]);
        break;
    case ReplayInputKind::kDeviceOrientation:
        SetDeviceOrientation(event.index);
        break;
    case ReplayInputKind::kAudioRouteChange:
        PostAudioRouteChange(event.index);
        break;
    case ReplayInputKind::kNotificationOpen:
        OSOpenScheduledLocalNotification();
        break;
    case ReplayInputKind::kRemoteNotification:
    {
        // The replay file's reader refused payloads that do not parse.
        OSNotificationValue payload;
        std::string error;
        if (ParseNotificationPayload(event.text, payload, error))
            ApplicationReceiveRemoteNotification(payload);
        break;
    }
    case ReplayInputKind::kWindowMouse:
    case ReplayInputKind::kWindowKey:
    {
        // Without a window: straight to the window's input handling.
        SDL_Event events[2];
        const int count = WindowEventsOf(event, events);
        for (int i = 0; i < count; ++i)
            HandleWindowInputEvent(events[i]);
        break;
    }
    }
}

TouchPoint WindowPoint(float x, float y)
{
    return TouchPoint{x, y};
}

bool IsWindowLine(const ReplayInputEvent& event)
{
    return event.kind == ReplayInputKind::kWindowMouse || event.kind == ReplayInputKind::kWindowKey;
}

// The SDL events a window line stands for (a key: its press and release).
int WindowEventsOf(const ReplayInputEvent& event, SDL_Event (&out)[2])
{
    out[0] = SDL_Event{};
    out[1] = SDL_Event{};
    if (event.kind == ReplayInputKind::kWindowMouse)
    {
        const int x = int(event.values[0]);
        const int y = int(event.values[1]);
        if (event.phase == 1)
        {
            out[0].type = SDL_MOUSEMOTION;
            out[0].motion.x = x;
            out[0].motion.y = y;
            out[0].motion.state = SDL_BUTTON_LMASK;
            return 1;
        }
        out[0].type = event.phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        out[0].button.button = SDL_BUTTON_LEFT;
        out[0].button.state = event.phase == 0 ? SDL_PRESSED : SDL_RELEASED;
        out[0].button.clicks = 1;
        out[0].button.x = x;
        out[0].button.y = y;
        return 1;
    }
    static constexpr SDL_Keycode kKeys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_ESCAPE};
    static constexpr SDL_Scancode kCodes[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                                              SDL_SCANCODE_ESCAPE};
    const int key = std::clamp(event.index, 0, 4);
    for (int i = 0; i < 2; ++i)
    {
        out[i].type = i == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        out[i].key.state = i == 0 ? SDL_PRESSED : SDL_RELEASED;
        out[i].key.keysym.sym = kKeys[key];
        out[i].key.keysym.scancode = kCodes[key];
    }
    return 2;
}

bool ArrowKeyOf(SDL_Keycode sym, ReplayWindowKey& key)
{
    switch (sym)
    {
    case SDLK_LEFT:
        key = ReplayWindowKey::kLeft;
        return true;
    case SDLK_RIGHT:
        key = ReplayWindowKey::kRight;
        return true;
    case SDLK_UP:
        key = ReplayWindowKey::kUp;
        return true;
    case SDLK_DOWN:
        key = ReplayWindowKey::kDown;
        return true;
    default:
        return false;
    }
}

// Escape is the device's back key: the engine's key 27, held while it is.
constexpr int kBackKeyCode = 27;

void SetBackKey(bool down)
{
    if (InputManager* input = GetInputManager())
        input->SetKeyState(kBackKeyCode, down);
}

// An arrow key is a finger drawn from the view's centre, over two fifths of
// its shorter side (past the game's swipe distance at any size it runs at):
// down on one frame, moved the next, up the one after, so the per-frame
// touch table shows each phase. It is the mouse's finger; while the mouse
// holds it the key does nothing.
void StepKeySwipe()
{
    if (s_KeySwipes.empty())
        return;
    OrvexView* view = GetMainView();
    const LayerSize size = view != nullptr ? view->GetBoundsSize() : LayerSize{};
    const TouchPoint centre{size.width * 0.5f, size.height * 0.5f};
    const float reach = 0.4f * std::min(size.width, size.height);
    TouchPoint to = centre;
    switch (s_KeySwipes.front())
    {
    case ReplayWindowKey::kLeft:
        to.x -= reach;
        break;
    case ReplayWindowKey::kRight:
        to.x += reach;
        break;
    case ReplayWindowKey::kUp:
        to.y -= reach;
        break;
    case ReplayWindowKey::kDown:
        to.y += reach;
        break;
    case ReplayWindowKey::kEscape:
        // The back key is no swipe; it never joins the swipe queue.
        break;
    }
    bool done = false;
    if (s_KeySwipeStep == 0)
        done = s_MouseDown || !s_Touches.Begin(0, view, centre, Now());
    else if (s_KeySwipeStep == 1)
        done = !s_Touches.Move(0, to, Now());
    else
    {
        s_Touches.End(0, to, Now());
        done = true;
    }
    ++s_KeySwipeStep;
    if (done)
    {
        s_KeySwipes.pop_front();
        s_KeySwipeStep = 0;
    }
}
// The render plug-in hears of the main surface's re-creation around it.
RenderPluginDelegate* RenderDelegate()
{
    OrvexAppController* controller = OrvexAppController::Current();
    return controller != nullptr ? controller->renderDelegate() : nullptr;
}

void BeforeSurfaceRecreate(const RenderingSurfaceParams* params)
{
    RenderPluginDelegate* delegate = RenderDelegate();
    if (delegate != nullptr && delegate->RespondsTo(kListenBeforeMainDisplaySurfaceRecreate))
        delegate->onBeforeMainDisplaySurfaceRecreate(params);
}

void AfterSurfaceRecreate()
{
    RenderPluginDelegate* delegate = RenderDelegate();
    if (delegate != nullptr && delegate->RespondsTo(kListenAfterMainDisplaySurfaceRecreate))
        delegate->onAfterMainDisplaySurfaceRecreate();
}
} // namespace

void InstallShellInput()
{
    OrvexViewHost host;
    host.surface = &MainSurface;
    host.recreateSurface = &RecreateMainDisplaySurface;
    host.beforeSurfaceRecreate = &BeforeSurfaceRecreate;
    host.afterSurfaceRecreate = &AfterSurfaceRecreate;
    host.graphicsReady = &GraphicsReady;
    host.engineStarted = &EngineStarted;
    host.pausedRendering = &IsPlayerPausedRendering;
    host.repaintFrame = &RepaintFrame;
    host.setSuppressPresent = &SuppressPresent;
    host.targetRenderingSize = &PlayerRenderingSize;
    host.supportsMSAA = &SupportsMSAA;
    SetOrvexViewHost(host);

    ShellEngineHooks hooks = GetShellEngineHooks();
    hooks.startMotion = &MotionStart;
    hooks.readMotion = &MotionReadGyro;
    SetShellEngineHooks(hooks);
    SetTouchFrameHook(&GameControllersUpdate);
    SetWindowOverlayHook(&CompositeKeyWindowOverlays);
    SetFrameOverlayHook(&BlendKeyWindowOverlays);
    LoadGameControllerFramework();
    if (GetKeyboardBackend() == nullptr)
        KeyboardDelegate::Initialize();
    s_NextReplay = 0;
    s_NextWindowReplay = 0;
    s_ReplayOverlayPresses.clear();
    s_KeySwipes.clear();
    s_KeySwipeStep = 0;
}

void DeliverReplayInputBeforeFrame()
{
    const std::vector<ReplayInputEvent>& input = GetApplicationReplayInput();
    const uint64_t frame = uint64_t(GetShellFrameCount()) + 1;
    // A window took its lines through its queue (PushReplayWindowEvents).
    const bool windowed = GetShellOptions().display.window;
    while (s_NextReplay < input.size() && input[s_NextReplay].frame <= frame)
    {
        const ReplayInputEvent& event = input[s_NextReplay++];
        if (!windowed || !IsWindowLine(event))
            Deliver(event);
    }
    StepKeySwipe();
}

void PushReplayWindowEvents()
{
    // Until the window opens there is no queue; the lines wait for it.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    const std::vector<ReplayInputEvent>& input = GetApplicationReplayInput();
    const uint64_t frame = uint64_t(GetShellFrameCount()) + 1;
    for (; s_NextWindowReplay < input.size() && input[s_NextWindowReplay].frame <= frame; ++s_NextWindowReplay)
    {
        if (!IsWindowLine(input[s_NextWindowReplay]))
            continue;
        SDL_Event events[2];
        const int count = WindowEventsOf(input[s_NextWindowReplay], events);
        for (int i = 0; i < count; ++i)
            if (SDL_PushEvent(&events[i]) < 0)
                LogWarning(std::string("A replayed window event was not queued: ") + SDL_GetError());
    }
}

TouchScreen& GetShellTouchScreen()
{
    return s_Touches;
}

bool HandleWindowInputEvent(const SDL_Event& event)
{
    OrvexView* view = GetMainView();
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
            return true;
        // A page over the game takes the press; the engine view sees none.
        s_OverlayPress = KeyWindowOverlayAt(float(event.button.x), float(event.button.y));
        if (s_OverlayPress != nullptr)
            return true;
        s_MouseDown = s_Touches.Begin(0, view, WindowPoint(float(event.button.x), float(event.button.y)), Now());
        return true;
    case SDL_MOUSEMOTION:
        if (s_MouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            s_Touches.Move(0, WindowPoint(float(event.motion.x), float(event.motion.y)), Now());
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && s_OverlayPress != nullptr)
        {
            // Still up and still under the pointer: a button's touch-up-inside.
            OverlayView* under = KeyWindowOverlayAt(float(event.button.x), float(event.button.y));
            OverlayView* pressed = std::exchange(s_OverlayPress, nullptr);
            if (under == pressed)
                if (auto* button = dynamic_cast<OverlayButton*>(under))
                    button->TouchUpInside();
            return true;
        }
        if (event.button.button == SDL_BUTTON_LEFT && s_MouseDown)
        {
            s_Touches.End(0, WindowPoint(float(event.button.x), float(event.button.y)), Now());
            s_MouseDown = false;
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Fingers after the mouse's: 1 to 127 by the device's finger id.
        const int finger = 1 + int(uint64_t(event.tfinger.fingerId) % 127);
        const LayerSize size = view != nullptr ? view->GetBoundsSize() : LayerSize{};
        const TouchPoint at{event.tfinger.x * size.width, event.tfinger.y * size.height};
        if (event.type == SDL_FINGERDOWN)
            s_Touches.Begin(finger, view, at, Now());
        else if (event.type == SDL_FINGERMOTION)
            s_Touches.Move(finger, at, Now());
        else
            s_Touches.End(finger, at, Now());
        return true;
    }
    case SDL_TEXTINPUT:
        OSKeyboardType(event.text.text);
        return true;
    case SDL_KEYDOWN:
        if (OSKeyboardFirstResponder() == nullptr)
        {
            if (event.key.keysym.sym == SDLK_ESCAPE)
            {
                SetBackKey(true);
                return true;
            }
            ReplayWindowKey key;
            if (!ArrowKeyOf(event.key.keysym.sym, key))
                return false;
            // A held key repeats; one press is one swipe.
            if (event.key.repeat == 0)
                s_KeySwipes.push_back(key);
            return true;
        }
        if (event.key.keysym.sym == SDLK_RETURN)
            OSKeyboardPressDone();
        else if (event.key.keysym.sym == SDLK_ESCAPE)
            OSKeyboardCancel();
        return true;
    case SDL_KEYUP:
    {
        // Escape's release lets go of the back key even when a text field
        // took the keyboard meanwhile; an arrow's press made its swipe.
        if (event.key.keysym.sym == SDLK_ESCAPE)
        {
            SetBackKey(false);
            return true;
        }
        ReplayWindowKey key;
        return OSKeyboardFirstResponder() == nullptr && ArrowKeyOf(event.key.keysym.sym, key);
    }
    case SDL_CONTROLLERDEVICEADDED:
        for (int i = 0; i < kMaxControllers; ++i)
        {
            if (s_Pads[i] != nullptr)
                continue;
            s_Pads[i] = SDL_GameControllerOpen(event.cdevice.which);
            if (s_Pads[i] != nullptr)
                ConnectController(i, true);
            break;
        }
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (int i = 0; i < kMaxControllers; ++i)
        {
            if (s_Pads[i] == nullptr ||
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s_Pads[i])) != event.cdevice.which)
                continue;
            SDL_GameControllerClose(s_Pads[i]);
            s_Pads[i] = nullptr;
            DisconnectController(i);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        for (int i = 0; i < kMaxControllers; ++i)
        {
            if (s_Pads[i] == nullptr)
                continue;
            GameController* pad = GetControllerInSlot(i);
            if (pad == nullptr)
                continue;
            const auto axis = [&](SDL_GameControllerAxis a)
            { return float(SDL_GameControllerGetAxis(s_Pads[i], a)) / 32767.0f; };
            const auto button = [&](SDL_GameControllerButton b)
            { return SDL_GameControllerGetButton(s_Pads[i], b) != 0 ? 1.0f : 0.0f; };
            pad->SetElement(ControllerElement::kLeftStickX, axis(SDL_CONTROLLER_AXIS_LEFTX));
            pad->SetElement(ControllerElement::kLeftStickY, -axis(SDL_CONTROLLER_AXIS_LEFTY));
            pad->SetElement(ControllerElement::kRightStickX, axis(SDL_CONTROLLER_AXIS_RIGHTX));
            pad->SetElement(ControllerElement::kRightStickY, -axis(SDL_CONTROLLER_AXIS_RIGHTY));
            pad->SetElement(ControllerElement::kLeftTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
            pad->SetElement(ControllerElement::kRightTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
            pad->SetElement(ControllerElement::kButtonA, button(SDL_CONTROLLER_BUTTON_A));
            pad->SetElement(ControllerElement::kButtonB, button(SDL_CONTROLLER_BUTTON_B));
            pad->SetElement(ControllerElement::kButtonX, button(SDL_CONTROLLER_BUTTON_X));
            pad->SetElement(ControllerElement::kButtonY, button(SDL_CONTROLLER_BUTTON_Y));
            pad->SetElement(ControllerElement::kLeftShoulder, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
            pad->SetElement(ControllerElement::kRightShoulder, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
            pad->SetElement(ControllerElement::kDpadUp, button(SDL_CONTROLLER_BUTTON_DPAD_UP));
            pad->SetElement(ControllerElement::kDpadDown, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
            pad->SetElement(ControllerElement::kDpadLeft, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
            pad->SetElement(ControllerElement::kDpadRight, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
            if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                pad->SetElement(ControllerElement::kPause, 1.0f);
        }
        return true;
    default:
        return false;
    }
}

bool StartWindowGameControllers()
{
    if (s_PadsStarted)
        return true;
    s_PadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return s_PadsStarted;
}

void ShutdownShellInput()
{
    for (int i = 0; i < kMaxControllers; ++i)
    {
        if (s_Pads[i] == nullptr)
            continue;
        SDL_GameControllerClose(s_Pads[i]);
        s_Pads[i] = nullptr;
        DisconnectController(i);
    }
    if (s_PadsStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_PadsStarted = false;
    MotionStop();
    s_KeySwipes.clear();
    s_KeySwipeStep = 0;
    s_Touches.CancelAll(Now());
    KeyboardDelegate::Destroy();
}
