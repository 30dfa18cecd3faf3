#pragma once
// A 2D texture whose store holds exactly six square power-of-two faces,
// uploaded together as one cube texture (no padded copies, no mip skipping).
#include "Runtime/Textures/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    ORVEX_OBJECT_CLASS(Cubemap, Texture2D, 89)
public:
    Cubemap(MemoryLabel label, ObjectCreationMode mode);
    ~Cubemap() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return 4; }
    void UploadTexture(bool reupload) override;
    // The image count is always six, whatever is asked.
    bool InitTexture(int width, int height, TextureFormat format, int flags = 0, int imageCount = 6, int mipCount = -1,
                     intptr_t nativeTexture = 0) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

    static Cubemap* CreateCubemapFromCode(AwakeFromLoadMode mode, MemoryLabel label);

private:
    // The textures the faces were built from; only stored.
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
