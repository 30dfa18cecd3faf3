// The serialized fields of the layout components (groups, fitters, the
// canvas scaler, the scroll rect) over data from outside: input = component byte, then that
// component's field bytes as the engine's stream writer makes them. The
// fields are read into the component inside a small layout tree, which then
// runs one layout rebuild, one scaling pass and one scroll frame. Whatever the bytes, the read
// ends and the layout neither crashes nor loops; each input starts from the
// tree as it was written.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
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

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Layout/CanvasScaler.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutFitters.h"
#include "ScriptingAPI/UI/Layout/LayoutGroup.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"

#include <cstdarg>
#include <vector>

namespace
{
namespace api = OrvexEngine;

// Installed as the console handler, so messages raised while odd bytes are read print nothing
// through it.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Time since startup is the same on every call, so a run does not depend on how fast it goes and a
// failing input can fail the same way again.
double FrozenClock()
{
    return 1.0;
}

using uiobjects::AddScript;
using uiobjects::NewRect;

// A component that input can be read into, with the script class whose serialized fields are
// transferred. The pointer is only borrowed from the tree.
struct Target
{
    System::Object* instance;
    ScriptingClassPtr klass;
    std::vector<uint8_t> written; // the fields as the tree was made
};

// The order of the targets is part of the input format, because the first input byte picks one by
// index. Putting a new target anywhere but at the end changes what stored inputs mean. The scaler
// and the scroll rect are also kept by type, since RunLayout calls them directly.
struct Tree
{
    GameObject* root = nullptr;
    api::CanvasScaler* scaler = nullptr;
    api::ScrollRect* scroll = nullptr;
    std::vector<Target> targets;
};

// Built once and reused for every input. Null means the initializer has not run yet, and the other
// entry points test for that.
Tree* g_Tree = nullptr;

// The written bytes stay empty here; MakeTree fills them once the whole tree stands.
template <class T> void AddTarget(Tree& tree, T* component)
{
    tree.targets.push_back({component, zelkor::ClassOf<T>(), {}});
}

// Gives the bytes that ReadFields takes back, so a component can be saved once and restored after
// each input. The bytes are copied out only after CompleteWriting, because the transfer goes
// through a cached writer.
std::vector<uint8_t> WriteFields(const Target& target)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(transfer, ToScripting(target.instance), target.klass, nullptr);
    transfer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Used both to apply an input and to undo it. The fields go straight into the live component, and
// a component that implements the receiver interface is told only once they are all in, so that it
// works from the new values. A size of zero is possible, when the input was a selector byte alone.
void ReadFields(const Target& target, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    TransferScriptFields(transfer, ToScripting(target.instance), target.klass, nullptr);
    transfer.GetCachedReader().EndRead();
    if (auto* receiver = zelkor::As<api::ISerializationCallbackReceiver>(target.instance))
        receiver->OnAfterDeserialize();
}

// A canvas with a scaler; under it a column (vertical group sized by a
// content-size fitter) of rows, a row group, a grid of cells and a rect kept
// at an aspect ratio.
Tree* MakeTree()
{
    auto* tree = new Tree();
    tree->root = NewRect(nullptr, 800, 600);
    static_cast<Canvas*>(AddComponentToGameObject(*tree->root, Canvas::kClassID))->SetRenderMode(kCanvasOverlayMode);
    tree->scaler = AddScript<api::CanvasScaler>(*tree->root);
    tree->scaler->set_uiScaleMode(api::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    tree->scaler->set_matchWidthOrHeight(0.5f);
    AddTarget(*tree, tree->scaler);

    GameObject* column = NewRect(tree->root, 200, 300);
    auto* vertical = AddScript<api::VerticalLayoutGroup>(*column);
    vertical->set_spacing(4);
    AddTarget(*tree, vertical);
    auto* fitter = AddScript<api::ContentSizeFitter>(*column);
    fitter->set_verticalFit(api::ContentSizeFitter::FitMode::PreferredSize);
    AddTarget(*tree, fitter);
    for (int i = 0; i < 4; ++i)
    {
        GameObject* row = NewRect(column, 10, 10);
        auto* element = AddScript<api::LayoutElement>(*row);
        element->set_preferredHeight(20);
        element->set_minWidth(30);
        // The four rows are alike, so one of them as a target is enough; the other three stay
        // fixed siblings with a preferred height of 20.
        if (i == 0)
            AddTarget(*tree, element);
    }
    GameObject* line = NewRect(column, 10, 10);
    auto* horizontal = AddScript<api::HorizontalLayoutGroup>(*line);
    AddTarget(*tree, horizontal);
    for (int i = 0; i < 3; ++i)
        NewRect(line, 10, 10);
    GameObject* cells = NewRect(tree->root, 250, 250);
    auto* grid = AddScript<api::GridLayoutGroup>(*cells);
    grid->set_spacing(api::Vector2(5, 5));
    AddTarget(*tree, grid);
    // With the framed rect made below, the grid has eight children. That last one is also driven
    // by an aspect fitter, so group and fitter meet on the same rect.
    for (int i = 0; i < 7; ++i)
        NewRect(cells, 10, 10);
    GameObject* framed = NewRect(cells, 10, 10);
    auto* aspect = AddScript<api::AspectRatioFitter>(*framed);
    aspect->set_aspectMode(api::AspectRatioFitter::AspectMode::FitInParent);
    AddTarget(*tree, aspect);
    // A scroll view: a viewport holding a column of rows, a vertical bar
    // beside it, moving with inertia.
    GameObject* view = NewRect(tree->root, 100, 100);
    GameObject* viewport = NewRect(view, 80, 100);
    GameObject* list = NewRect(viewport, 80, 10);
    AddScript<api::VerticalLayoutGroup>(*list);
    auto* listFitter = AddScript<api::ContentSizeFitter>(*list);
    listFitter->set_verticalFit(api::ContentSizeFitter::FitMode::PreferredSize);
    // Six rows of 30 ask for 180, before any spacing, in a viewport 100 high, so the content
    // overflows and the scroll frame has something to move.
    for (int i = 0; i < 6; ++i)
        AddScript<api::LayoutElement>(*NewRect(list, 10, 10))->set_preferredHeight(30);
    auto* bar = AddScript<api::Scrollbar>(*NewRect(view, 20, 100));
    bar->set_direction(api::ScrollbarDirection::BottomToTop);
    tree->scroll = AddScript<api::ScrollRect>(*view);
    // Gets the script object that stands for a native transform. The cast is unchecked, so the
    // object passed in must have a rect transform.
    auto scriptRect = [](GameObject* o)
    { return reinterpret_cast<api::RectTransform*>(ToZelkor(GetOrCreateScriptObjectOf(o->GetTransform()))); };
    tree->scroll->set_content(scriptRect(list));
    tree->scroll->set_viewport(scriptRect(viewport));
    tree->scroll->set_verticalScrollbar(bar);
    tree->scroll->set_verticalScrollbarVisibility(api::ScrollbarVisibility::AutoHideAndWidenView);
    AddTarget(*tree, tree->scroll);
    // The fields are saved after all links and settings are made and before any layout has run, so
    // a restore brings back exactly this setup, including the scroll rect's content, viewport and
    // bar.
    for (Target& target : tree->targets)
        target.written = WriteFields(target);
    return tree;
}

// Runs the same steps before, during and after each input. The velocity is set anew every time, so
// LateUpdate starts with motion whatever the previous run left behind.
void RunLayout(Tree& tree)
{
    api::LayoutRebuildTask::ForceRebuildNow(
        reinterpret_cast<api::RectTransform*>(ToZelkor(GetOrCreateScriptObjectOf(tree.root->GetTransform()))));
    tree.scaler->Update();
    tree.scroll->set_velocity(api::Vector2(0, 300));
    api::Canvas::ForceUpdateCanvases();
    tree.scroll->LateUpdate();
}

} // namespace

// The order matters: the object model comes up before the managers are produced, and the script
// manager gets its assembly names before it is woken and registered. The tree needs all of these,
// so it is made last. One layout then runs, so the first input meets a tree that has already been
// laid out.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    SetTimeSinceStartupSource(&FrozenClock);
    static const char* const argv[] = {"fuzz_LayoutComponents"};
    InitializeScriptRuntime("", "", 1, argv);
    SetScreenViewSize(320, 180);
    BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                        ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                        ClassOf<ZelkorManager>(), ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                        ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
    RegisterBasicTypeConverters();
    RegisterScriptFieldTransfer();
    SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
    auto* manager =
        static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    manager->Reset();
    manager->SetAssemblyNames({"OrvexEngine.dll"});
    manager->WakeAfterLoad(kAwakeMadeInCode);
    SetGameManager(kZelkorManager, manager);
    g_Tree = MakeTree();
    RunLayout(*g_Tree);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Seeds may be asked for by a caller that has not run the initializer.
    if (g_Tree == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (size_t i = 0; i < g_Tree->targets.size(); ++i)
    {
        // The index goes in front of the field bytes, so the modulo in the test leads each seed
        // back to the component it was written from.
        std::vector<uint8_t> seed{uint8_t(i)};
        seed.insert(seed.end(), g_Tree->targets[i].written.begin(), g_Tree->targets[i].written.end());
        OrvexFuzzAddSeed(corpus, seed);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (g_Tree == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Any byte picks a target. With the eight that MakeTree adds, 13 gives 13 % 8 = 5, the grid
    // group, just as 5 does.
    const Target& target = g_Tree->targets[data[0] % g_Tree->targets.size()];
    ReadFields(target, data + 1, size - 1);
    RunLayout(*g_Tree);
    // Back to the tree as written, for the next input.
    ReadFields(target, target.written.data(), target.written.size());
    // Restoring the fields does not by itself move the rects that the input's layout placed, so a
    // second run lays the tree out again from the restored values.
    RunLayout(*g_Tree);
    return 0;
}
