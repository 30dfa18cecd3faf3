// Opening a drop-down of 100 options (the list copied from its template,
// a row per option, laid out, faded in, the blocker built) beside
// instantiating the template's row 100 times.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "Benchmarks/ScriptingAPI/UI/UIBenchmarkEngine.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Controls/DefaultControlFactory.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{
namespace api = OrvexEngine;

using uiobjects::AddScript;
using uiobjects::NewRect;
using uiobjects::ScriptOf;

using uibench::EnsureEngine;

constexpr int kOptions = 100;

// Both pointers refer to one live drop-down. The row belongs to the list template, so it is copied
// from and must not be destroyed.
struct Menu
{
    api::Dropdown* dropdown = nullptr;
    api::DropdownRow* row = nullptr; // the template's row, ready to copy
};

// A factory drop-down of 100 options on an overlay canvas; its template
// prepared by one opening.
Menu& TheMenu()
{
    // Built once and shared by both benchmarks, so each must leave the menu as it found it:
    // closed, with its template inactive.
    static Menu s_Menu = []
    {
        Menu menu;
        GameObject* canvas = NewRect(nullptr, 800, 600);
        static_cast<Canvas*>(AddComponentToGameObject(*canvas, Canvas::kClassID))->SetRenderMode(kCanvasOverlayMode);
        api::GameObject* root = api::DefaultControlFactory::BuildDropdown(api::ControlSpriteSet{});
        // The drop-down is put under the canvas before its list is opened for the first time.
        api::DefaultControlFactory::AttachToParent(root, ScriptOf<api::GameObject>(canvas));
        menu.dropdown = root->GetComponent<api::Dropdown>();
        // Whatever options the factory put in are dropped, so the list holds exactly 100.
        menu.dropdown->get_options()->Clear();
        for (int i = 0; i < kOptions; ++i)
            menu.dropdown->get_options()->Add(zelkor::New<api::DropdownOption>(System::String::New("option")));
        menu.dropdown->OpenList();
        // The trial list and its blocker are removed at once, so the first timed opening starts
        // from a closed menu.
        api::Object::DestroyImmediateKeepAssets(menu.dropdown->get_openList());
        api::Object::DestroyImmediateKeepAssets(menu.dropdown->get_blocker());
        // The template is active just while its row is searched for, and is switched off again
        // straight after.
        menu.dropdown->get_listTemplate()->get_gameObject()->SetActive(true);
        menu.row = menu.dropdown->get_listTemplate()->GetComponentInChildren<api::DropdownRow>();
        menu.dropdown->get_listTemplate()->get_gameObject()->SetActive(false);
        return menu;
    }();
    return s_Menu;
}

void BM_DropdownOpen100Options(benchmark::State& state)
{
    EnsureEngine();
    Menu& menu = TheMenu();
    for (auto _ : state)
    {
        // Each opening needs the previous list to be gone, which is why the removal below is part
        // of the iteration, and of the measured time. No frames run in this loop, so a fade could
        // not play out here.
        menu.dropdown->OpenList();
        // Gone at once, rows and all, without the fade.
        api::Object::DestroyImmediateKeepAssets(menu.dropdown->get_openList());
        // The blocker is an object of its own and has to be removed separately from the list.
        api::Object::DestroyImmediateKeepAssets(menu.dropdown->get_blocker());
    }
    state.SetItemsProcessed(state.iterations() * kOptions);
}
BENCHMARK(BM_DropdownOpen100Options)->Unit(benchmark::kMicrosecond);

// The floor: the template row copied 100 times into its content, then
// dropped the same way.
void BM_DropdownInstantiateRow100Times(benchmark::State& state)
{
    EnsureEngine();
    Menu& menu = TheMenu();
    api::GameObject* listTemplate = menu.dropdown->get_listTemplate()->get_gameObject();
    // Switched on once for the whole run, outside the timing, so the row is copied while its
    // template is active.
    listTemplate->SetActive(true);
    // The copies go under the template row's own parent and become its siblings.
    api::Transform* content = menu.row->get_transform()->get_parent();
    // Sized in advance, so that the loop assigns by index and the vector never grows inside the
    // timing.
    std::vector<api::DropdownRow*> rows(kOptions);
    for (auto _ : state)
    {
        for (int i = 0; i < kOptions; ++i)
        {
            rows[i] = api::Object::Instantiate(menu.row);
            rows[i]->get_transform()->SetParent(content, false);
        }
        // Without this the content would gain 100 children per iteration, and later iterations
        // would work on an ever larger parent. The whole game object goes, not just the row
        // component.
        for (api::DropdownRow* row : rows)
            api::Object::DestroyImmediateKeepAssets(row->get_gameObject());
    }
    // Puts back the inactive state that TheMenu left, since BM_DropdownOpen100Options opens its
    // list from the same template.
    listTemplate->SetActive(false);
    // Items are rows, 100 per iteration, to match the options counted for an opening.
    state.SetItemsProcessed(state.iterations() * kOptions);
}
BENCHMARK(BM_DropdownInstantiateRow100Times)->Unit(benchmark::kMicrosecond);

} // namespace
