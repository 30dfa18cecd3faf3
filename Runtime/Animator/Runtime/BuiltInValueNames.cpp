/*
 * Computes the ID of each built-in value name once and serves the name and ID pairs from one
 * shared table. The first call to BuiltInValueNameTable fills it from the name list; later calls,
 * including those made through BuiltInValueNameID, only read it. IDs come from ValueNameID, so a
 * name hashed elsewhere with that function matches its entry here.
 */
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"

#include <cstring>
#include <mutex>

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"

namespace animrt
{
char gHumanoidCurveNames[kHumanoidCurveNameCount][kHumanoidCurveNameLength];

namespace
{
// A name's position is the index BuiltInValueNameID takes, so inserting or reordering names
// changes what existing indices return. Keep the count constant in step: a missing name would
// leave a null pointer for strlen to read.
const char* const kNames[kBuiltInValueNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve"};

BuiltInValueName gTable[kBuiltInValueNameCount];
} // namespace

uint32_t ValueNameID(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, int(std::strlen(name))));
}

const BuiltInValueName* BuiltInValueNameTable()
{
    // Concurrent first callers wait here until the table is filled, so none sees it half built.
    static std::once_flag once;
    std::call_once(once, [] {
        std::memset(gTable, 0, sizeof(gTable));
        for (int i = 0; i < kBuiltInValueNameCount; ++i)
            gTable[i] = BuiltInValueName{ValueNameID(kNames[i]), kNames[i]};
    });
    return gTable;
}

uint32_t BuiltInValueNameID(int index)
{
    // The index is not checked; it must lie from 0 to 102.
    return BuiltInValueNameTable()[index].id;
}
} // namespace animrt
