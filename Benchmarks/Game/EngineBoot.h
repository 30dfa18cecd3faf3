#pragma once
// The engine of a game benchmark: started once a process, headless on the
// null device, on a content tree compiled into a fresh temporary folder, its
// clock the benchmark's own and its console quiet.
#include <string>

namespace gamebench
{

// The compiled Data folder, the working directory from now on; empty, with
// the reason on standard error (what names the tree), when a step failed.
std::string BootEngineOnContent(const std::string& tree, const char* what, double (*clock)());

} // namespace gamebench
