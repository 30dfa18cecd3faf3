#pragma once
// The engine-side steps of start-up and of the frame that later work on
// the platform layer fills in; each file named after its subject stands in
// until then.

// The "res:" asset-catalog file system, mounted before the engine reads data
// and taken down before the file system goes.
void MountResourceFileSystemHandler();
void UnmountResourceFileSystemHandler();
// The engine's clean-up at termination or after a script's quit.
void ShutdownEngineFromShell();
