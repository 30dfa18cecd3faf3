#pragma once
// The process's arguments, kept for the whole run. Options are "-" and a
// name, matched without regard to ASCII letter case; an option's values are
// the arguments after it up to the next one that begins with "-".
#include <string>
#include <vector>

// Called once at start-up; argv is not copied and must outlive the process's
// use of it. Evaluates "batchmode", "automated", "runUnitTests" and
// "stackTraceLogType" ("None", "ScriptOnly", "Full", exactly).
void StoreCommandLine(int argc, const char** argv);

bool HasCommandLineOption(const std::string& name);
// The values after the option's first occurrence.
std::vector<std::string> GetCommandLineValues(const std::string& name);
// The first of them, or an empty text.
std::string GetFirstCommandLineValue(const std::string& name);

// Neither "batchmode" nor "automated" was given.
bool IsInteractiveRun();
bool IsUnitTestRun();
