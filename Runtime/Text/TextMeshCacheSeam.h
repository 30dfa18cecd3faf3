#pragma once
// Stands in for the cached text meshes until they exist: dropping the
// cache only counts, so tests can see that a rebuild asked for it.
void ClearTextMeshCache();
int GetTextMeshCacheClearCount();
