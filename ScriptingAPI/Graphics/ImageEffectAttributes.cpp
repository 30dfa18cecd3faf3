/*
 * Registers two marker attributes by name; their bodies are empty because they have no fields or
 * methods to expose.
 */
#include "ScriptingAPI/Graphics/ImageEffectAttributes.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::ImageEffectOpaque, "OrvexEngine", "ImageEffectOpaque", "OrvexEngine") {}
ZELKOR_REGISTER_CLASS(OrvexEngine::ImageEffectTransformsToLDR, "OrvexEngine", "ImageEffectTransformsToLDR",
                      "OrvexEngine")
{
}
