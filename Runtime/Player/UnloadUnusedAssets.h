#pragma once
// The mark-and-sweep collector of engine objects: every live object that no
// scene component, game manager, script or keep-loaded flag reaches through
// object references is destroyed, through the delete batches. Main thread
// only, while nothing loads.

// Prints the two summary lines on every call.
void CollectUnusedAssets(bool includeScriptReferences);

// What the unload operation does, in one call: closes the serialized files
// nothing uses any more, then collects.
void UnloadUnusedAssetsImmediate(bool includeScriptReferences);
