#pragma once
// The marketing switch and the device and screen questions of the iPhone
// player, straight through to the utilities plug-in (no platform test).
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class MarketingSdkBinding final : public System::Object
{
    ZELKOR_CLASS(MarketingSdkBinding, System::Object)

    void Ctor() {}

    // Starts the client, then its script side, which makes its receiver
    // object on the first start only.
    static void MarketingSdkStart();
    static void MarketingSdkStop();
    static bool MarketingSdkIsEnabled();

    static void ResetForTests();

    static bool receiverStarted;
    static zelkor::EngineRef<OrvexEngine::GameObject> receiver;
};

class DeviceUtilities final : public System::Object
{
    ZELKOR_CLASS(DeviceUtilities, System::Object)

    void Ctor() {}

    static bool IsPad();
    static bool IsRetina();
    static System::String* GetMachine();
    // The whole number after the first comma ("iPhone7,2" is 2), or of the
    // whole text without one; ArgumentNullException for null,
    // FormatException when that is no decimal integer.
    static int32_t GetModelNumber(System::String* model);
    static float GetScreenDpi();
    static int32_t GetScreenWidthPoints();
    static int32_t GetScreenHeightPoints();
    static int32_t GetScreenWidthPixels();
    static int32_t GetScreenHeightPixels();
};

} // namespace Dravik
