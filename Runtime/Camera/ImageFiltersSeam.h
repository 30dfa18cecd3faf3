#pragma once
// Stands in for the image filters' blit until they exist: copies a texture
// onto a render texture (null: the screen) through the OpenGL ES device's
// blitter, once the "Hidden/BlitCopy" shader is loaded. The image filters
// replace it with ImageFilters::Blit and delete this file.
class Texture;
class RenderTexture;

// Without the copy shader logs "Unable to use Blit. Shader is not yet
// initialized!" and draws nothing. The destination stays the active target.
void ImageFiltersBlit(Texture* source, RenderTexture* destination);
