#pragma once
// ScreenManagerBase: knows every screen by name, instantiates a screen's
// prefab the first time it is needed, keeps a stack of open screens with
// one current screen, drives the ManagedScreen life cycle, routes the back
// action, loads and unloads groups of screens together, owns one overlay
// panel, and at start-up points the reference atlases and fonts at their
// variants for this device. The game's UI manager derives from it.
//
// It is also what the rest of the game asks of the menus (the popups, the
// modal overlay, the main menu and the HUD around a run): the registry holds
// the UI manager by this class, and the operations below do nothing until
// the UI manager overrides them.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{
class JsonObject;
}
namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class GameHud;
class ManagedScreen;
class TouchInput;
class UIAtlas;
class UIFont;

// A screen known by name: the prefab holding it.
class ScreenDefinition final : public System::Object
{
    ZELKOR_CLASS(ScreenDefinition, System::Object)

    System::String* name;
    System::String* prefabPath;
};

// The base of the overlay panels; derived panels call the base first.
class OverlayPanel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(OverlayPanel, OrvexEngine::ZelkorBehaviour)

    virtual void Init() {}
    virtual void Dispose() {}
    virtual void Hide();
    virtual void Show();
};

// A reference atlas and the prefabs holding its standard and
// high-resolution atlases.
class AtlasVariant final : public System::Object
{
    ZELKOR_CLASS(AtlasVariant, System::Object)

    zelkor::EngineRef<UIAtlas> atlas;
    System::String* standardPath;
    System::String* highResolutionPath;
};

// A reference font and the prefab holding its replacement, taken when the
// screen is large enough.
class FontVariant final : public System::Object
{
    ZELKOR_CLASS(FontVariant, System::Object)

    zelkor::EngineRef<UIFont> font;
    System::String* secondPath;
    System::String* replacementPath;
    bool checkHeight;
    bool checkWidth;
    int32_t minHeight;
    int32_t minWidth;
};

// What a device must offer for high-resolution assets: the screen size
// checked, and more memory (megabytes) than minMemory.
class DisplayRequirement final : public System::Object
{
    ZELKOR_CLASS(DisplayRequirement, System::Object)

    bool checkHeight;
    bool checkWidth;
    uint32_t minHeight;
    uint32_t minWidth;
    uint32_t minMemory;
};

class ScreenManagerBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenManagerBase, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using ScreenList = List<zelkor::EngineRef<ManagedScreen>>;
    using Names = System::Array<System::String*>;
    using JsonObject = Dravik::JsonObject;
    using Callback = ScreenBase::Callback;
    using Rewards = List<System::Object*>;

    // The context key that opens a screen over the current one.
    static System::String* OverlayKey();
    // The tag of the UI's log lines.
    static System::String* LogTag();

    void Ctor();

    // Overridable; the base algorithms call them through the table.
    virtual void HandleBack();
    virtual bool IsCurrentScreen(System::String* screenName);
    virtual ManagedScreen* OpenScreen(System::String* screenName, JsonObject* context);
    virtual void CloseTopScreen(JsonObject* context);
    virtual ManagedScreen* PushScreen(System::String* screenName, JsonObject* context);
    virtual void CloseScreen(ManagedScreen* screen, bool flag);
    virtual void EnterGroupA(System::String* screenName);
    virtual void CloseGroupA();
    virtual void CloseAllAndOpen(System::String* screenName);
    virtual void ShowOverlay(OrvexEngine::GameObject* prefab);
    virtual void RemoveOverlay();
    // Hooks for the derived manager.
    virtual void OnStartHook() {}
    virtual void OnGameControllerReady(System::Object*) {}
    // What shows the run while it runs (null: nothing).
    virtual GameHud* GetGameHud() { return nullptr; }

    // What the rest of the game asks of the menus; the UI manager's own
    // header says what each does.
    virtual void OpenScreenWithContext(System::String*, System::String*, Callback*) {}
    virtual void OpenPromptScreen(System::String*, Rewards*, Callback*, bool) {}
    virtual void ShowPauseScreen(bool) {}
    virtual void ShowModalOverlay() {}
    virtual void HideModalOverlay() {}
    virtual void ShowMessagePopup(System::String*, System::String*, System::String*, Callback*, bool) {}
    virtual void ShowChoicePopup(System::String*, System::String*, System::String*, Callback*, System::String*,
                                 Callback*, bool)
    {
    }
    virtual void ShowErrorPopup(System::String*, System::String*, System::String*, System::Object*, bool) {}
    virtual void ShowErrorNotice(System::String*, System::String*) {}
    virtual void ShowAtlasPicturePopup(System::String*, UIAtlas*, System::String*, System::String*, System::String*,
                                       System::String*, Callback*, bool)
    {
    }
    virtual void ShowRemotePicturePopup(System::String*, System::String*, bool, System::String*, System::String*,
                                        System::String*, Callback*, bool)
    {
    }
    virtual void ShowRemotePictureChoicePopup(System::String*, System::String*, bool, System::String*, System::String*,
                                              System::String*, Callback*, System::String*, Callback*, bool, int32_t)
    {
    }
    virtual void ShowPrefabPicturePopup(System::String*, OrvexEngine::GameObject*, System::String*, System::String*,
                                        System::String*, Callback*)
    {
    }
    virtual void ShowUpdateRequired(System::String*, System::String*, bool) {}
    virtual void RefreshCurrencyDisplays() {}
    virtual void HookBackKey(TouchInput*, bool) {}
    // The game flow's calls around a run.
    virtual void SetUpWithScene(System::Object*) {}
    virtual void Refresh() {}
    virtual void TearDown() {}
    virtual void ShowPopup(System::String*, int32_t) {}
    virtual void ShowMainMenu(int32_t) {}
    virtual void HideMenus() {}
    virtual void SetUpForRun() {}
    virtual void RefreshHud() {}
    virtual void ResetForLevel() {}
    virtual OrvexEngine::Transform* FindCoinCounter() { return nullptr; }

    void Initialize();
    ManagedScreen* GetOrLoadScreen(System::String* screenName, bool hide);
    ManagedScreen* FindOpenScreen(System::String* screenName);
    void SwitchTo(ManagedScreen* screen, JsonObject* context);
    void UnloadScreen(ManagedScreen* screen);
    bool IsStartScreen(System::String* screenName);
    bool IsInGroupA(System::String* screenName);
    bool IsInGroupB(System::String* screenName);
    bool IsResident(System::String* screenName);
    bool IsAnyOpenInGroupA();
    void PreloadGroupA();
    void PreloadGroupB();
    void PreloadGroupBAlways();
    void PreloadResidentScreens();
    void CloseGroupB();
    void UnloadGroupA();
    void UnloadGroupB();
    void UnloadResidentScreens();
    ManagedScreen* GetCurrent() { return current.Get(); }

    // Device variants of the reference atlases and fonts.
    bool QualifiesForHighResolution();
    void ApplyAtlasVariants();
    void ApplyAtlasVariant(AtlasVariant* variant);
    void ApplyFontVariants();
    static void ApplyFontVariant(FontVariant* variant);

    zelkor::EngineRef<OrvexEngine::GameObject> uiRoot;
    System::Array<ScreenDefinition*>* screenDefinitions;
    ScreenList* loadedScreens;
    zelkor::EngineRef<OverlayPanel> overlay;
    ScreenList* openStack;
    zelkor::EngineRef<ManagedScreen> current;
    bool preloadGroupA;
    bool unloadGroupAOnClose;
    Names* groupAScreens;
    bool preloadGroupB;
    bool unloadGroupBOnClose;
    Names* groupBScreens;
    Names* residentScreens;
    List<AtlasVariant*>* atlasVariants;
    List<FontVariant*>* fontVariants;
    DisplayRequirement* atlasRequirement;
    DisplayRequirement* spareRequirement;
    int32_t reservedA;
    int32_t reservedB;
    System::String* defaultScreen;
    Names* startScreens;

private:
    void LoadHidden(Names* screenNames);
    void CloseGroup(Names* screenNames, bool unload);
    void UnloadGroup(Names* screenNames);
};

} // namespace Quenmoor
