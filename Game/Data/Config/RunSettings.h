#pragma once
// RunSettings: the rules of a run in a region (resurrection limit, the HUD's
// coin balance, the values handed to the runner, two reporting switches, the
// world entries and three further values), read from and written to JSON.
// RunOptions: what the game controller is asked to build as its next level.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class Component;
class Object;
} // namespace OrvexEngine

namespace Quenmoor
{

// One entry of a region's world data: kept as the dictionary it was read
// from, so it saves back what it loaded.
class RunWorldEntry final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RunWorldEntry, System::Object)

    void Ctor();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    Dravik::JsonObject* data;
};

class RunSettings final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RunSettings, System::Object)

    static constexpr int32_t kDefaultMaxResurrections = -1;
    static constexpr float kDefaultRunnerFactor = 1.0f;
    static constexpr int32_t kDefaultRunnerIndex = -2;
    static constexpr float kDefaultExtraValue = 2.0f;
    static constexpr float kDefaultExtraFactor = 0.00025f;

    void Ctor();
    // Every key it reads resets its field to the default when absent (or of
    // another kind); the two report switches are never read.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // Only the fields that differ from their defaults.
    Dravik::JsonObject* ToDictionary() override;

    int32_t maxResurrections;
    bool showCoinBalance;
    float runnerFactor;
    int32_t runnerIndex;
    bool firstReportEnabled;
    bool secondReportEnabled;
    System::Collections::Generic::List<RunWorldEntry*>* worldEntries;
    bool extraFlag;
    float extraValue;
    float extraFactor;

    // The ten keys.
    static System::String* MaxResurrectionsKey() { return ZSTR("maxResurrections"); }
    static System::String* ShowCoinBalanceKey() { return ZSTR("showCoinBalance"); }
    static System::String* RunnerFactorKey() { return ZSTR("runnerFactor"); }
    static System::String* RunnerIndexKey() { return ZSTR("runnerIndex"); }
    static System::String* FirstReportKey() { return ZSTR("firstReportEnabled"); }
    static System::String* SecondReportKey() { return ZSTR("secondReportEnabled"); }
    static System::String* WorldEntriesKey() { return ZSTR("worldEntries"); }
    static System::String* ExtraFlagKey() { return ZSTR("extraFlag"); }
    static System::String* ExtraValueKey() { return ZSTR("extraValue"); }
    static System::String* ExtraFactorKey() { return ZSTR("extraFactor"); }
};

class RunOptions final : public System::Object
{
    ZELKOR_CLASS(RunOptions, System::Object)

    // The region load mode of a first load; the screens' region changes use 2.
    static constexpr int32_t kFirstLoad = 1;

    void Ctor();

    System::String* regionName;
    RunSettings* settings;
    zelkor::EngineRef<OrvexEngine::Object> prefabPath;
    zelkor::EngineRef<OrvexEngine::Component> pacing;
    System::String* pacingPath;
    System::Object* pacingData;
    int32_t regionLoadMode;
};

} // namespace Quenmoor
