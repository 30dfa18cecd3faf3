// Controls as scene data holds them: input = a kind byte (slider, scroll
// bar, toggle, button), a byte-order byte, then the control's stored
// fields. The fields are read over a live control on a canvas, repaired as
// after a load, and the control gets one fixed round of events: enable,
// enter, press, drag, four moves, release, click, submit, exit. Whatever
// was read, nothing may crash and the values stay in their ranges.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Controls/Slider.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"

#include <gc/gc.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
namespace api = OrvexEngine;
using Bytes = dynamic_array<uint8_t>;

// Keeps the messages that broken control data can cause out of the fuzzer's output.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Aborts, which the fuzzer records as a crash. Unlike assert, it also works in builds that define
// NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

using uiobjects::AddScript;
using uiobjects::NewRect;

// Gives the script object of the transform, making it if there is none yet. The cast is unchecked,
// so the object must have a RectTransform, as those from NewRect do.
api::RectTransform* ScriptRect(GameObject* object)
{
    return reinterpret_cast<api::RectTransform*>(ToZelkor(GetOrCreateScriptObjectOf(object->GetTransform())));
}

// The parent of every control's root. Made once by EnsureEngine and kept across inputs, while the
// roots below it come and go.
GameObject* g_Canvas = nullptr;

// Brings the engine up on the first call and does nothing on later ones, so each entry point can
// call it without caring which runs first. The order inside matters: collector, script runtime,
// object classes, managers, and last the canvas that needs them all.
void EnsureEngine()
{
    static bool s_Ready = []
    {
        GC_INIT();
        // Has to follow GC_INIT; it allows threads other than this one to register with the
        // collector.
        GC_allow_register_threads();
        SetConsoleHandler(&Silent);
        static const char* const argv[] = {"fuzz_Selectables"};
        InitializeScriptRuntime("", "", 1, argv);
        // The same size as the canvas rectangle made below.
        SetScreenViewSize(800, 600);
        // The classes have to be known before the first object of them is produced, which happens
        // with the managers just below.
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<Mesh>(),
                            ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        // SendEvents runs this manager's Update, so it must exist before the first input.
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames({"OrvexEngine.dll"});
        manager->WakeAfterLoad(kAwakeMadeInCode);
        // Installed only after its assembly names are set and it has been woken.
        SetGameManager(kZelkorManager, manager);
        g_Canvas = NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*g_Canvas, Canvas::kClassID);
        return true;
    }();
    (void)s_Ready;
}

// A control of the kind with its parts (fill, handle, check graphic) under a
// root of its own; the root is destroyed after each input.
api::Selectable* MakeControl(uint8_t kind, GameObject*& root)
{
    // Everything the control needs hangs below this object, so destroying it removes the whole
    // set. It is handed back through the reference because the caller has to destroy it.
    root = NewRect(g_Canvas, 200, 20);
    GameObject* body = NewRect(root, 200, 20);
    AddComponentToGameObject(*body, CanvasRenderer::kClassID);
    // Gives the control a graphic on its own object; the renderer is added first.
    AddScript<api::Graphic>(*body);
    switch (kind)
    {
    case 0:
    {
        auto* slider = AddScript<api::Slider>(*body);
        // The fill rectangle gets a parent of its own between it and the body, and so does the
        // handle, which gives each an area to move in.
        slider->set_fillRect(ScriptRect(NewRect(NewRect(body, 200, 20), 0, 0)));
        slider->set_handleRect(ScriptRect(NewRect(NewRect(body, 200, 20), 20, 0)));
        // The upper bound is set before the value, so that 4 lies within the range at the moment
        // it is set.
        slider->set_maxValue(10);
        slider->set_value(4);
        return slider;
    }
    case 1:
    {
        auto* bar = AddScript<api::Scrollbar>(*body);
        bar->set_handleRect(ScriptRect(NewRect(NewRect(body, 200, 20), 0, 0)));
        bar->set_numberOfSteps(5);
        bar->set_value(0.5f);
        return bar;
    }
    case 2:
    {
        // The group sits beside the toggle under the same root, so both go when the root is
        // destroyed.
        GameObject* groupObject = NewRect(root, 10, 10);
        auto* group = AddScript<api::ToggleGroup>(*groupObject);
        auto* toggle = AddScript<api::Toggle>(*body);
        GameObject* check = NewRect(body, 10, 10);
        AddComponentToGameObject(*check, CanvasRenderer::kClassID);
        toggle->graphic = AddScript<api::Graphic>(*check);
        toggle->set_group(group);
        toggle->set_isOn(true);
        return toggle;
    }
    default:
        // Kind 3, since the caller passes a remainder of 4.
        return AddScript<api::Button>(*body);
    }
}

// Produces stored fields in the form ReadInto takes, for the seeds. The class comes from the
// object itself, not from the pointer's type: with Selectable's class, the fields a Slider or
// Toggle adds would be left out.
Bytes WriteOf(api::Selectable* control)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(transfer, ToScripting(control), zelkor_object_get_class(ToZelkor(ToScripting(control))),
                         nullptr);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads the bytes over the fields of a control that is already set up; the transfer type decides
// the byte order. Whether the read failed is not asked: a control filled only in part must also
// survive the events that follow.
template <class Transfer> void ReadInto(api::Selectable* control, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Transfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    // No script cache: one holds the commands of one class, and four take turns here.
    TransferScriptFields(transfer, ToScripting(control), zelkor_object_get_class(ToZelkor(ToScripting(control))),
                         nullptr);
    transfer.GetCachedReader().EndRead();
}

// Runs the fixed round of events on whatever the read left in the control. One pointer record
// serves from enter to exit, so position and press target carry over as in a real gesture.
void SendEvents(api::Selectable* control)
{
    // Off and then on, so that the enabling code runs again, now with the fields that were read.
    control->set_enabled(false);
    control->set_enabled(true);
    auto* pointer = zelkor::New<api::PointerEventRecord>(nullptr);
    pointer->button = api::PointerButton::Left;
    api::Vector3 centre = control->get_transform()->TransformPoint(api::Vector3(0, 0, 0));
    // The press lands 30 to the right of the control's origin and the drag ends 60 to its left, a
    // move of 90 across a control 200 wide.
    pointer->screenPosition = api::Vector2(centre.x + 30, centre.y);
    pointer->set_pressTarget(control->get_gameObject());
    control->OnPointerEnter(pointer);
    control->OnPointerDown(pointer);
    // A control that does not take part in dragging gives null here and the step is skipped. Drag,
    // click and submit below work the same way.
    if (auto* receiver = zelkor::As<api::IDragStartReceiver>(control))
        receiver->HandleDragStart(pointer);
    pointer->screenPosition = api::Vector2(centre.x - 60, centre.y + 5);
    if (auto* receiver = zelkor::As<api::IDragReceiver>(control))
        receiver->HandleDrag(pointer);
    // Runs work that the press and drag put off, while the pointer is still down.
    GetDelayedCallManager()->Update(kModeDynamicFrame | kModeEndOfFrame);
    for (api::MoveDirection direction : {api::MoveDirection::Left, api::MoveDirection::Up, api::MoveDirection::Right,
                                         api::MoveDirection::Down})
    {
        // A new record per direction, so nothing one move leaves in its record reaches the next.
        auto* move = zelkor::New<api::AxisEventRecord>(nullptr);
        move->moveDirection = direction;
        control->OnMove(move);
    }
    control->OnPointerUp(pointer);
    if (auto* receiver = zelkor::As<api::IClickReceiver>(control))
        receiver->HandleClick(pointer);
    if (auto* receiver = zelkor::As<api::ISubmitReceiver>(control))
        receiver->HandleSubmit(pointer);
    control->OnPointerExit(pointer);
    // Runs what release, click, submit and exit put off, before the ranges are checked and the
    // control is destroyed.
    GetDelayedCallManager()->Update(kModeDynamicFrame | kModeEndOfFrame);
}

// Holds only after RepairLoadedFields, since stored data can put any number into these fields.
void CheckRanges(api::Selectable* control)
{
    // Compared as a number, because an enum read from data can hold a value that none of its names
    // has.
    const auto mode = static_cast<int32_t>(control->get_navigation().m_Mode);
    Check(mode >= 0 && mode <= 4);
    const auto transition = static_cast<int32_t>(control->get_transition());
    Check(transition >= 0 && transition <= 3);
    if (auto* slider = zelkor::As<api::Slider>(control))
    {
        Check(static_cast<int32_t>(slider->get_direction()) >= 0 && static_cast<int32_t>(slider->get_direction()) <= 3);
        // Tested only if the bounds are finite and in order. With a minimum of 10 and a maximum of
        // 0, no value could satisfy both sides.
        const float v = slider->get_value();
        // Whole numbers may round past a fractional bound.
        if (!slider->get_wholeNumbers() && slider->get_minValue() <= slider->get_maxValue() &&
            std::isfinite(slider->get_minValue()) &&
            std::isfinite(slider->get_maxValue()))
            Check(v >= slider->get_minValue() && v <= slider->get_maxValue());
    }
    if (auto* bar = zelkor::As<api::Scrollbar>(control))
    {
        Check(static_cast<int32_t>(bar->get_direction()) >= 0 && static_cast<int32_t>(bar->get_direction()) <= 3);
        Check(bar->get_numberOfSteps() >= 0);
        // A NaN fails both comparisons and so aborts as well.
        Check(bar->get_value() >= 0.0f && bar->get_value() <= 1.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnsureEngine();
    return 0;
}

// Takes one input through its whole life: build a control, read, repair, send events, check,
// destroy. A new control per input keeps one input's fields from changing the result of the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    EnsureEngine();
    GameObject* root = nullptr;
    api::Selectable* control = MakeControl(data[0] % 4, root);
    Bytes bytes;
    // Empty for an input of two bytes, so the read then starts at the end of its data.
    bytes.assign(data + 2, data + size);
    try
    {
        if (data[1] % 2 == 0)
            ReadInto<StreamReadTransfer>(control, bytes);
        else
            ReadInto<SwappedStreamReadTransfer>(control, bytes);
        // Must come between the read and the events: the controls expect their fields within
        // range, and CheckRanges relies on it too.
        control->RepairLoadedFields();
        SendEvents(control);
        CheckRanges(control);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // A script error is reported, not a crash.
    }
    // Placed after the catch, so the control is also removed when a script exception cut the round
    // short.
    DestroyObjectHighLevel(root);
    // Clears state that Selectable keeps outside its instances, once the control is gone.
    api::Selectable::ResetForTests();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    EnsureEngine();
    for (uint8_t kind = 0; kind < 4; ++kind)
    {
        GameObject* root = nullptr;
        // The bytes are an independent copy, so the control can be destroyed right away.
        const Bytes own = WriteOf(MakeControl(kind, root));
        DestroyObjectHighLevel(root);
        // The kind, then 0 for native order, the order WriteOf writes. Swapped reads come about
        // when a mutation makes the second byte odd.
        std::vector<uint8_t> seed{kind, 0};
        seed.insert(seed.end(), own.begin(), own.end());
        OrvexFuzzAddSeed(corpus, seed);
    }
    api::Selectable::ResetForTests();
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 4000;
}
