#pragma once
// The OS layer's warnings and errors. The engine, which sits above this
// layer, installs a handler that hands them to its log; until one is
// installed they go to standard error.
#include <string>

enum class OSReportKind
{
    kWarning,
    kError,
};

using OSReportHandler = void (*)(OSReportKind kind, const char* message);

// Null restores standard error.
void SetOSReportHandler(OSReportHandler handler);
void ReportFromOS(OSReportKind kind, const std::string& message);
