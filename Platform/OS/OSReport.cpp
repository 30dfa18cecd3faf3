/*
 * Sends each report to the installed handler, or to standard error without one; the handler is an
 * atomic pointer, so it can be swapped while other threads report.
 */
#include "Platform/OS/OSReport.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<OSReportHandler> s_Handler{nullptr};
} // namespace

void SetOSReportHandler(OSReportHandler handler)
{
    s_Handler.store(handler, std::memory_order_release);
}

void ReportFromOS(OSReportKind kind, const std::string& message)
{
    if (const OSReportHandler handler = s_Handler.load(std::memory_order_acquire))
        handler(kind, message.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", kind == OSReportKind::kError ? "error" : "warning", message.c_str());
}
