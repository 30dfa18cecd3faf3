/*
 * Passes device, screen and marketing calls through to the native plug-ins and adds a few steps of
 * its own. Starting the marketing client also creates a receiver game object, tracked by two
 * static fields that stopping leaves alone. The device questions keep no state; this code adds to
 * them only the copy of the machine name, the parsing of the model number and one corrected screen
 * density.
 */
#include "Game/Services/Platform/DeviceUtilities.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Graphics/Graphics.h"

#include <cstdlib>

ZELKOR_REGISTER_CLASS(Dravik::MarketingSdkBinding, "Dravik", "MarketingSdkBinding", "Game")
{
    ZELKOR_STATIC_FIELD(receiverStarted, Private);
    ZELKOR_STATIC_FIELD(receiver, Private);
    ZELKOR_METHOD(Ctor);
    ZELKOR_METHOD(MarketingSdkStart);
    ZELKOR_METHOD(MarketingSdkStop);
    ZELKOR_METHOD(MarketingSdkIsEnabled);
}
ZELKOR_REGISTER_CLASS(Dravik::DeviceUtilities, "Dravik", "DeviceUtilities", "Game")
{
    ZELKOR_METHOD(Ctor);
    ZELKOR_METHOD(IsPad);
    ZELKOR_METHOD(IsRetina);
    ZELKOR_METHOD(GetMachine);
    ZELKOR_METHOD(GetModelNumber);
    ZELKOR_METHOD(GetScreenDpi);
    ZELKOR_METHOD(GetScreenWidthPoints);
    ZELKOR_METHOD(GetScreenHeightPoints);
    ZELKOR_METHOD(GetScreenWidthPixels);
    ZELKOR_METHOD(GetScreenHeightPixels);
}

namespace Dravik
{

using System::String;

bool MarketingSdkBinding::receiverStarted = false;
zelkor::EngineRef<OrvexEngine::GameObject> MarketingSdkBinding::receiver;

void MarketingSdkBinding::MarketingSdkStart()
{
    DravikMarketingSdk_Start();
    if (receiverStarted)
        return;
    // The flag, not the reference, is tested, so the one object serves later starts too, even
    // after a stop, until ResetForTests clears both fields.
    receiverStarted = true;
    receiver = zelkor::New<OrvexEngine::GameObject>(ZSTR("MarketingSdkReceiver"));
}

void MarketingSdkBinding::MarketingSdkStop()
{
    DravikMarketingSdk_Stop();
}

bool MarketingSdkBinding::MarketingSdkIsEnabled()
{
    return DravikMarketingSdk_IsEnabled();
}

void MarketingSdkBinding::ResetForTests()
{
    receiverStarted = false;
    receiver = nullptr;
}

bool DeviceUtilities::IsPad()
{
    return DravikUtilities_IsPad();
}

bool DeviceUtilities::IsRetina()
{
    return DravikUtilities_IsRetina();
}

String* DeviceUtilities::GetMachine()
{
    char* machine = DravikUtilities_GetMachine();
    String* text = machine ? String::New(machine) : nullptr;
    // The plug-in's buffer belongs to this method and is released once the text has been made from
    // it; null passes through free without effect.
    std::free(machine);
    return text;
}

int32_t DeviceUtilities::GetModelNumber(String* model)
{
    if (!model)
        zelkor::Raise<System::ArgumentNullException>("model");
    const int32_t comma = model->IndexOf(u',');
    // For "iPhone7,2" the comma is at index 7, so the text from index 8, "2", is parsed. Without a
    // comma the whole text goes to Parse: "7" gives 7, while "iPhone" raises.
    return System::Int32::Parse(comma < 0 ? model : model->Substring(comma + 1));
}

// The device generation is checked first, so the engine's own figure is read only for generations
// that need no correction, and it is returned unchanged.
float DeviceUtilities::GetScreenDpi()
{
    // Generation 15 reports a density the screen does not have.
    if (OrvexEngine::iOS::Device::get_generation() == 15)
        return 167.0f;
    return OrvexEngine::Screen::get_dpi();
}

int32_t DeviceUtilities::GetScreenWidthPoints()
{
    return DravikUtilities_GetScreenWidthPoints();
}

int32_t DeviceUtilities::GetScreenHeightPoints()
{
    return DravikUtilities_GetScreenHeightPoints();
}

int32_t DeviceUtilities::GetScreenWidthPixels()
{
    return DravikUtilities_GetScreenWidthPixels();
}

int32_t DeviceUtilities::GetScreenHeightPixels()
{
    return DravikUtilities_GetScreenHeightPixels();
}

} // namespace Dravik
