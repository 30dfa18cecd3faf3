#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    m_WarmedUp = true;
    m_WarmUpDraws = 0;
}
