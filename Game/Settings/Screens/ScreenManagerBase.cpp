/*
 * Loads screens from prefabs by name, keeps the open ones in a stack and tracks which one is
 * current. Initialize must run first, since it creates the loaded and open lists that the other
 * calls need. Opening goes through GetOrLoadScreen, PushScreen and SwitchTo, which leaves the old
 * current screen and enters the new one. Closing removes a screen from the stack but keeps it
 * loaded, so it can reopen without being instantiated again; unloading closes it and destroys its
 * object. The named groups apply these steps to several screens at once, and the single overlay
 * panel lives outside the stack.
 */
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenDefinition, "", "ScreenDefinition", "Game")
{
    using Quenmoor::ScreenDefinition;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(prefabPath, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OverlayPanel, "", "OverlayPanel", "Game")
{
    using Quenmoor::OverlayPanel;
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Dispose);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Show);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenManagerBase, "", "ScreenManagerBase", "Game")
{
    using Quenmoor::ScreenManagerBase;
    ZELKOR_FIELD(uiRoot, Public);
    ZELKOR_FIELD(screenDefinitions, Public);
    ZELKOR_FIELD(loadedScreens, Public).NotSerialized();
    ZELKOR_FIELD(overlay, Public).NotSerialized();
    ZELKOR_FIELD(openStack, Public).NotSerialized();
    ZELKOR_FIELD(current, Public).NotSerialized();
    ZELKOR_FIELD(preloadGroupA, Public);
    ZELKOR_FIELD(unloadGroupAOnClose, Public);
    ZELKOR_FIELD(groupAScreens, Public);
    ZELKOR_FIELD(preloadGroupB, Public);
    ZELKOR_FIELD(unloadGroupBOnClose, Public);
    ZELKOR_FIELD(groupBScreens, Public);
    ZELKOR_FIELD(residentScreens, Public);
    ZELKOR_FIELD(atlasVariants, Public);
    ZELKOR_FIELD(fontVariants, Public);
    ZELKOR_FIELD(atlasRequirement, Public);
    ZELKOR_FIELD(spareRequirement, Public);
    ZELKOR_FIELD(reservedA, Private);
    ZELKOR_FIELD(reservedB, Private);
    ZELKOR_FIELD(defaultScreen, Public);
    ZELKOR_FIELD(startScreens, Public);
    ZELKOR_METHOD(HandleBack);
    ZELKOR_METHOD(IsCurrentScreen);
    ZELKOR_METHOD(OpenScreen);
    ZELKOR_METHOD(CloseTopScreen);
    ZELKOR_METHOD(PushScreen);
    ZELKOR_METHOD(CloseScreen);
    ZELKOR_METHOD(EnterGroupA);
    ZELKOR_METHOD(CloseGroupA);
    ZELKOR_METHOD(CloseAllAndOpen);
    ZELKOR_METHOD(ShowOverlay);
    ZELKOR_METHOD(RemoveOverlay);
    ZELKOR_METHOD(OnStartHook);
    ZELKOR_METHOD(OnGameControllerReady);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(GetOrLoadScreen);
    ZELKOR_METHOD(FindOpenScreen);
    ZELKOR_METHOD(SwitchTo);
    ZELKOR_METHOD(UnloadScreen);
    ZELKOR_METHOD(IsStartScreen);
    ZELKOR_METHOD(IsInGroupA);
    ZELKOR_METHOD(IsInGroupB);
    ZELKOR_METHOD(IsResident);
    ZELKOR_METHOD(IsAnyOpenInGroupA);
    ZELKOR_METHOD(PreloadGroupA);
    ZELKOR_METHOD(PreloadGroupB);
    ZELKOR_METHOD(PreloadGroupBAlways);
    ZELKOR_METHOD(PreloadResidentScreens);
    ZELKOR_METHOD(CloseGroupB);
    ZELKOR_METHOD(UnloadGroupA);
    ZELKOR_METHOD(UnloadGroupB);
    ZELKOR_METHOD(UnloadResidentScreens);
    ZELKOR_METHOD(QualifiesForHighResolution);
    ZELKOR_METHOD(ApplyAtlasVariants);
    ZELKOR_METHOD(ApplyAtlasVariant);
    ZELKOR_METHOD(ApplyFontVariants);
    ZELKOR_METHOD(ApplyFontVariant);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
bool SameName(String* a, String* b)
{
    return String::Equals(a, b);
}

bool Contains(System::Array<String*>* names, String* name)
{
    for (String* entry : *zelkor::NotNull(names))
        if (SameName(entry, name))
            return true;
    return false;
}
} // namespace

void OverlayPanel::Hide()
{
    zelkor::NotNull(get_gameObject())->SetActive(false);
}

void OverlayPanel::Show()
{
    zelkor::NotNull(get_gameObject())->SetActive(true);
}

String* ScreenManagerBase::OverlayKey()
{
    // The key in an open context that OpenScreen reads as the screen's overlay flag.
    return ZSTR("overlay");
}

String* ScreenManagerBase::LogTag()
{
    return ZSTR("UI");
}

void ScreenManagerBase::Ctor()
{
    OrvexEngine::ZelkorBehaviour::Ctor();
    // Scene arrays load empty when the scene leaves them out.
    screenDefinitions = System::Array<ScreenDefinition*>::New(0);
    groupAScreens = Names::New(0);
    groupBScreens = Names::New(0);
    residentScreens = Names::New(0);
    startScreens = Names::New(0);
    unloadGroupAOnClose = true;
    preloadGroupB = true;
    unloadGroupBOnClose = true;
    atlasVariants = List<AtlasVariant*>::New();
    fontVariants = List<FontVariant*>::New();
    atlasRequirement = zelkor::New<DisplayRequirement>();
    spareRequirement = zelkor::New<DisplayRequirement>();
    reservedB = 1000;
}

void ScreenManagerBase::Initialize()
{
    // A scene that leaves a list out gives none rather than a null one.
    if (!screenDefinitions)
        screenDefinitions = System::Array<ScreenDefinition*>::New(0);
    // Goes over the members' addresses, so a new array replaces the member itself and not a local
    // copy.
    for (Names** names : {&groupAScreens, &groupBScreens, &residentScreens, &startScreens})
        if (!*names)
            *names = Names::New(0);
    if (!atlasVariants)
        atlasVariants = List<AtlasVariant*>::New();
    if (!fontVariants)
        fontVariants = List<FontVariant*>::New();
    if (!atlasRequirement)
        atlasRequirement = zelkor::New<DisplayRequirement>();
    // Both lists must exist before LoadHidden below, which searches and fills loadedScreens. A
    // second Initialize would start with empty lists and forget the screens tracked so far.
    loadedScreens = ScreenList::New();
    openStack = ScreenList::New();
    reservedA = 0;
    reservedB = 1000;
    // The variants are applied before the resident screens are instantiated.
    ApplyAtlasVariants();
    ApplyFontVariants();
    LoadHidden(residentScreens);
}

// Returns the loaded instance when there is one, otherwise instantiates the prefab under uiRoot.
// The hide flag matters for a fresh load alone: a screen already loaded comes back as it is,
// visible or not. An unknown name or a prefab that fails to load gives null, and nothing is added
// to loadedScreens.
ManagedScreen* ScreenManagerBase::GetOrLoadScreen(String* screenName, bool hide)
{
    for (const auto& loaded : *zelkor::NotNull(loadedScreens))
        if (loaded && SameName(loaded->name, screenName))
            return loaded.Get();
    ScreenDefinition* definition = nullptr;
    // When two definitions share a name, the first one wins.
    for (ScreenDefinition* entry : *zelkor::NotNull(screenDefinitions))
        if (entry && SameName(entry->name, screenName))
        {
            definition = entry;
            break;
        }
    if (!definition)
        return nullptr;
    GameObject* prefab = zelkor::As<GameObject>(Dravik::ResourceUtil::Load(definition->prefabPath));
    if (!OrvexEngine::Object::op_Implicit(prefab))
        return nullptr;
    GameObject* instance = UITools::AddChild(uiRoot.Get(), prefab);
    if (!OrvexEngine::Object::op_Implicit(instance))
        return nullptr;
    zelkor::EngineRef<ManagedScreen> screen(instance->GetComponent<ManagedScreen>());
    if (!screen)
        return nullptr;
    // Every later lookup compares this name, so it is set before the screen joins the list and
    // before OnLoaded can ask the manager about it.
    screen->name = definition->name;
    loadedScreens->Add(screen);
    screen->OnLoaded();
    if (hide)
        screen->Hide();
    return screen.Get();
}

ManagedScreen* ScreenManagerBase::FindOpenScreen(String* screenName)
{
    if (String::IsNullOrEmpty(screenName))
        return nullptr;
    for (const auto& open : *zelkor::NotNull(openStack))
        if (open && SameName(open->name, screenName))
            return open.Get();
    return nullptr;
}

ManagedScreen* ScreenManagerBase::PushScreen(String* screenName, JsonObject* context)
{
    // A screen already open keeps its place in the stack. Its Open is not called again, and the
    // new context is not passed to it here.
    if (ManagedScreen* open = FindOpenScreen(screenName))
        return open;
    // Not hidden after loading, since Open is about to show it.
    zelkor::EngineRef<ManagedScreen> screen(GetOrLoadScreen(screenName, false));
    if (!screen)
        return nullptr;
    // Added before Open runs, so an Open that asks for this screen by name finds it instead of
    // pushing it twice.
    openStack->Add(screen);
    screen->Open(context);
    return screen.Get();
}

// Pushes the screen and makes it current. PushScreen alone opens a screen without entering it.
ManagedScreen* ScreenManagerBase::OpenScreen(String* screenName, JsonObject* context)
{
    zelkor::EngineRef<ManagedScreen> screen(PushScreen(screenName, context));
    if (!screen)
        return nullptr;
    // The current screen is not entered a second time, and its overlay flag stays as it was.
    if (current && SameName(current->name, screen->name))
        return screen.Get();
    // Decided before SwitchTo, which reads the flag to choose whether the old screen hides. A
    // context without the key means false; with no context at all, the screen keeps the flag from
    // its last opening.
    if (context)
        screen->overlay = Dravik::JsonDict::GetBool(context, OverlayKey(), false);
    SwitchTo(screen.Get(), context);
    return screen.Get();
}

void ScreenManagerBase::SwitchTo(ManagedScreen* screen, JsonObject* context)
{
    zelkor::EngineRef<ManagedScreen> next(screen);
    if (current == next)
        return;
    // Opening a screen with overlay set calls Leave(false), so the old one stays visible;
    // otherwise it is told to hide. The entered check prevents a second Leave after CloseScreen
    // has already sent one.
    if (current && current->entered)
        current->Leave(!zelkor::NotNull(next.Get())->overlay);
    // Moved before Enter, so code run from Enter that asks IsCurrentScreen gets the new answer.
    current = next;
    zelkor::NotNull(next.Get())->Enter(context);
}

void ScreenManagerBase::CloseScreen(ManagedScreen* screen, bool)
{
    zelkor::EngineRef<ManagedScreen> closed(screen);
    // Removal doubles as the test for being open: a screen not in the stack gets no Close, so
    // closing twice does nothing more. The current pointer is not changed here; CloseTopScreen and
    // CloseAllAndOpen set it afterwards.
    if (!zelkor::NotNull(openStack)->Remove(closed))
        return;
    if (current && current->entered)
        current->Leave(true);
    zelkor::NotNull(closed.Get())->Close();
}

// Closes the top screen and enters the one beneath. With A, B and C open and C current, C leaves
// and closes, then B is entered with the given context. When the stack runs empty, current becomes
// null.
void ScreenManagerBase::CloseTopScreen(JsonObject* context)
{
    ScreenList* stack = zelkor::NotNull(openStack);
    if (stack->Count() > 0 && (*stack)[stack->Count() - 1])
        CloseScreen((*stack)[stack->Count() - 1].Get(), false);
    // The count is read again because the close above has shortened the stack.
    if (stack->Count() > 0 && (*stack)[stack->Count() - 1])
        SwitchTo((*stack)[stack->Count() - 1].Get(), context);
    else
        current = nullptr;
}

void ScreenManagerBase::CloseAllAndOpen(String* screenName)
{
    ScreenList* stack = zelkor::NotNull(openStack);
    // Each close through CloseTopScreen may enter the screen beneath before that one is closed in
    // turn, so screens must cope with an Enter followed at once by Leave and Close.
    while (stack->Count() > 0)
    {
        int32_t top = stack->Count() - 1;
        // An entry whose screen was destroyed cannot be closed: it is dropped,
        // or the stack would never empty.
        if (!(*stack)[top])
            stack->RemoveAt(top);
        else
            CloseTopScreen(nullptr);
    }
    // Dropping a destroyed entry does not touch current, so it is cleared here. A leftover pointer
    // could make OpenScreen take the requested screen for the current one and return early.
    current = nullptr;
    // A name outside startScreens gives way to defaultScreen. With an empty startScreens list,
    // that happens to every name.
    if (String::IsNullOrEmpty(screenName) || !IsStartScreen(screenName))
        screenName = defaultScreen;
    OpenScreen(screenName, nullptr);
}

bool ScreenManagerBase::IsStartScreen(String* screenName)
{
    if (zelkor::NotNull(startScreens)->Length() == 0)
        return false;
    return Contains(startScreens, screenName);
}

void ScreenManagerBase::UnloadScreen(ManagedScreen* screen)
{
    zelkor::EngineRef<ManagedScreen> unloaded(screen);
    if (!zelkor::NotNull(loadedScreens)->Contains(unloaded))
        return;
    // Does nothing for a screen that is loaded but not open. An open one gets its Close before
    // OnUnloaded.
    CloseScreen(screen, false);
    loadedScreens->Remove(unloaded);
    // Called while the object still exists, so a subclass can release what it holds; the
    // destruction on the next line is immediate.
    zelkor::NotNull(unloaded.Get())->OnUnloaded();
    OrvexEngine::Object::DestroyImmediateKeepAssets(unloaded->get_gameObject());
}

void ScreenManagerBase::HandleBack()
{
    // Back reaches the current screen alone, and not while it or a parent is inactive.
    if (current && zelkor::NotNull(current->get_gameObject())->get_activeInHierarchy())
        current->OnBack();
}

bool ScreenManagerBase::IsCurrentScreen(String* screenName)
{
    return current && SameName(current->name, screenName);
}

bool ScreenManagerBase::IsInGroupA(String* screenName)
{
    return Contains(groupAScreens, screenName);
}

bool ScreenManagerBase::IsInGroupB(String* screenName)
{
    return Contains(groupBScreens, screenName);
}

bool ScreenManagerBase::IsResident(String* screenName)
{
    return Contains(residentScreens, screenName);
}

bool ScreenManagerBase::IsAnyOpenInGroupA()
{
    for (const auto& open : *zelkor::NotNull(openStack))
        if (open && IsInGroupA(open->name))
            return true;
    return false;
}

void ScreenManagerBase::EnterGroupA(String* screenName)
{
    // Loaded before the old screens close, so the new one is normally ready when CloseAllAndOpen
    // asks for it. The name is not checked against the group; it has to be in startScreens to be
    // opened.
    if (preloadGroupA)
        LoadHidden(groupAScreens);
    CloseAllAndOpen(screenName);
}

void ScreenManagerBase::LoadHidden(Names* screenNames)
{
    // A name that cannot be loaded is skipped without stopping the rest, and a repeated name finds
    // the instance from its first load.
    for (String* screenName : *zelkor::NotNull(screenNames))
        GetOrLoadScreen(screenName, true);
}

void ScreenManagerBase::PreloadGroupA()
{
    LoadHidden(groupAScreens);
}

void ScreenManagerBase::PreloadGroupB()
{
    if (preloadGroupB)
        LoadHidden(groupBScreens);
}

void ScreenManagerBase::PreloadGroupBAlways()
{
    // Ignores the preloadGroupB flag that PreloadGroupB obeys.
    LoadHidden(groupBScreens);
}

void ScreenManagerBase::PreloadResidentScreens()
{
    LoadHidden(residentScreens);
}

void ScreenManagerBase::CloseGroup(Names* screenNames, bool unload)
{
    ScreenList* stack = zelkor::NotNull(openStack);
    // Over the count taken at the start; closing shortens the stack.
    for (int32_t i = stack->Count() - 1; i >= 0; --i)
    {
        // A screen's Close may close others. With three open, if closing index 2 also removes
        // index 1, the count is 1 when i is 1, and that step is skipped.
        if (i >= stack->Count())
            continue;
        // Held in its own reference, since CloseScreen removes the entry from the list while the
        // screen is still in use.
        zelkor::EngineRef<ManagedScreen> screen = (*stack)[i];
        // Calls CloseScreen directly, so screens of other groups stay in the stack and none
        // beneath is entered.
        if (screen && Contains(screenNames, screen->name))
            CloseScreen(screen.Get(), false);
    }
    // Runs after the closing pass and also takes the group's screens that were loaded but never
    // opened.
    if (unload)
        UnloadGroup(screenNames);
}

void ScreenManagerBase::CloseGroupA()
{
    CloseGroup(groupAScreens, unloadGroupAOnClose);
}

void ScreenManagerBase::CloseGroupB()
{
    CloseGroup(groupBScreens, unloadGroupBOnClose);
}

void ScreenManagerBase::UnloadGroup(Names* screenNames)
{
    ScreenList* loaded = zelkor::NotNull(loadedScreens);
    // Runs backwards because UnloadScreen removes entries; the range check covers an unload that
    // takes further screens with it.
    for (int32_t i = loaded->Count() - 1; i >= 0; --i)
    {
        if (i >= loaded->Count())
            continue;
        zelkor::EngineRef<ManagedScreen> screen = (*loaded)[i];
        if (zelkor::NotNull(screen.Get()) && Contains(screenNames, screen->name))
            UnloadScreen(screen.Get());
    }
}

void ScreenManagerBase::UnloadGroupA()
{
    // Unloads whatever unloadGroupAOnClose says; that flag governs CloseGroupA.
    UnloadGroup(groupAScreens);
}

void ScreenManagerBase::UnloadGroupB()
{
    UnloadGroup(groupBScreens);
}

void ScreenManagerBase::UnloadResidentScreens()
{
    UnloadGroup(residentScreens);
}

void ScreenManagerBase::ShowOverlay(GameObject* prefab)
{
    GameObject* instance = UITools::AddChild(uiRoot.Get(), prefab);
    if (!OrvexEngine::Object::op_Implicit(instance))
        return;
    // The panel is kept apart from openStack, so closing screens does not remove it and HandleBack
    // does not reach it.
    overlay = instance->GetComponent<OverlayPanel>();
    if (overlay)
        overlay->Init();
}

void ScreenManagerBase::RemoveOverlay()
{
    if (!overlay)
        return;
    // Dispose runs while the panel's object still exists. The pointer is cleared last, so a second
    // call returns at the check above.
    overlay->Dispose();
    OrvexEngine::Object::DestroyImmediateKeepAssets(overlay->get_gameObject());
    overlay = nullptr;
}

} // namespace Quenmoor
