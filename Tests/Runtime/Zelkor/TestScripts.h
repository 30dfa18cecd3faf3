/*
 * Defines small script classes with fixed, easily checked results: an instance method on the base,
 * one on the derived class, and static methods that compute, raise or take many arguments.
 */
#pragma once
// Script classes of the bridge's tests (image "ZelkorBridgeTests").
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace BridgeTests
{

class Base : public System::Object
{
    ZELKOR_CLASS(Base, System::Object)
    int32_t Inherited() { return 1; }
};

class Scripted : public Base
{
    ZELKOR_CLASS(Scripted, Base)
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    static void Throw() { zelkor::Raise<System::ArgumentException>("thrown by script"); }
    static bool IsPositive(int32_t value) { return value > 0; }
    int32_t Own() { return 2; }
    static void Ten(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    // Stands in for the stack-trace utility's extraction.
    static void ThrowingExtraction(System::Object*, System::String*&, System::String*&)
    {
        // Raises before either output string is assigned, so a caller keeps whatever it passed in.
        zelkor::Raise<System::InvalidOperationException>("no trace");
    }
};

} // namespace BridgeTests
