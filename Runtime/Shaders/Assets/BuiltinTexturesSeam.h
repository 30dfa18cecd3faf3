#pragma once
// InitializeBuiltinTextures: stands in for the built-in textures until they
// are built. Hidden 1 x 1 textures of the plain colours fill the device's
// built-in texture records ("white", "black", "red", "gray", "grey",
// "bump", the lightmap names with black) and the default texture of the 2D
// dimension (mid grey); other records and dimensions stay empty. Once
// until cleaned up; needs the device.
void InitializeBuiltinTextures();
void CleanupBuiltinTextures();
// The built-in record's texture object, 0 when none.
int GetBuiltinTextureInstanceID(const char* recordName);
