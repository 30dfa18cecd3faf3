#pragma once
// The procedural materials' reload, which Texture::ReloadAll and a new
// master texture limit ask for; installed by the procedural layer above.
void SetProceduralMaterialsReload(void (*reload)(bool unload, bool load));
