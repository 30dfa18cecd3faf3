#pragma once
// ItemEntryText: how store and collection screens show a catalogue entry's
// title and description, and whether any item of a group is owned.
// ColorCycler steps the widget on its object through a list of colours;
// ShowHideBehaviour shows and hides its own object for callback lists.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{
class Component;
}

namespace Quenmoor
{

class UILabel;

class ItemEntryText final : public System::Object
{
    ZELKOR_CLASS(ItemEntryText, System::Object)

    static void Cctor();
    static System::String* MissingPartsText() { return ZSTR("entry {0}: description label or its objects missing"); }
    static System::String* TitleFormat() { return ZSTR("{0}: {1}"); }

    static void ShowEntryDescription(UILabel* label, int32_t key, OrvexEngine::Component* withText,
                                     OrvexEngine::Component* withoutText);
    static System::String* GetEntryTitle(int32_t key);
    static bool IsAnyItemOfGroupOwned(int32_t group);

    static System::String* logTag;
};

class ColorCycler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ColorCycler, OrvexEngine::ZelkorBehaviour)

    // With no widget on the object, or no colours, neither changes anything.
    void ApplyCurrent();
    void Next();

    System::Array<OrvexEngine::Color>* colors;
    int32_t colorIndex;
};

class ShowHideBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ShowHideBehaviour, OrvexEngine::ZelkorBehaviour)

    void Show();
    void Hide();
};

} // namespace Quenmoor
