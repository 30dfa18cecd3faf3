/*
 * Journals tinting and clipped-panel setup in place of changing any renderer, and registers the
 * components that other code finds by type. The tint is visible only in the journal, while Setup
 * also leaves a count on its component.
 */
#include "Game/Seams/QualityNeighbours.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UiFormatUtil, "", "UiFormatUtil", "Game")
{
    using Quenmoor::UiFormatUtil;
    b.Sealed();
    ZELKOR_METHOD(SetShaderAndTint);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PanelClippedRenderer, "", "PanelClippedRenderer", "Game")
{
    using Quenmoor::PanelClippedRenderer;
    ZELKOR_FIELD(setupCount, Public);
    ZELKOR_METHOD(Setup);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ImageEffectMode, "", "ImageEffectMode", "Game")
{
    using Quenmoor::ImageEffectMode;
    ZELKOR_FIELD(mode, Public);
    ZELKOR_METHOD(SetMode);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIEventCamera, "", "UIEventCamera", "Game") {}

namespace Quenmoor
{

SeamJournal& QualityNeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void UiFormatUtil::SetShaderAndTint(OrvexEngine::Renderer*, OrvexEngine::Color colour, float valueA, float valueB,
                                    float valueC, float valueD)
{
    // Writes the four colour channels, a slash, then the four values in argument order. The
    // renderer is left out, so equal calls for two renderers give identical lines.
    QualityNeighboursJournal().Record(
        "UiFormatUtil.SetShaderAndTint " + JournalNumber(colour.r) + " " + JournalNumber(colour.g) + " " +
        JournalNumber(colour.b) + " " + JournalNumber(colour.a) + " / " + JournalNumber(valueA) + " " +
        JournalNumber(valueB) + " " + JournalNumber(valueC) + " " + JournalNumber(valueD));
}

void PanelClippedRenderer::Setup()
{
    QualityNeighboursJournal().Record("PanelClippedRenderer.Setup");
    // The journal line does not say which component was set up; this count does.
    ++setupCount;
}

} // namespace Quenmoor
