#pragma once
// The asynchronous read manager lives with the file systems.
#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
