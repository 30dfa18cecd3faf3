#pragma once
// WidgetGeometry: one widget's vertices, filled in the widget's own space
// (four per quad) and projected into its panel's space, where the panel's
// fill pass copies them into a draw call. The lists keep their storage, so
// steady frames do not allocate. The lists change only after a Reset and
// until the next ProjectToPanel; each of the two takes a new stamp, so a
// copy made under a stamp holds what the lists hold while it stands.
#include "Game/UIKit/Internal/UiKitList.h"

#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class WidgetGeometry final : public System::Object
{
    ZELKOR_CLASS(WidgetGeometry, System::Object)

    void Ctor();

    bool get_hasPositions() { return positions->count > 0; }
    bool get_hasProjected() { return panelPositions->count > 0 && panelPositions->count == positions->count; }
    void Reset();
    void ProjectToPanel(const OrvexEngine::Matrix4x4& widgetToPanel);
    // normals and tangents come together or not at all.
    void AppendTo(UiKitList<OrvexEngine::Vector3>* v, UiKitList<OrvexEngine::Vector2>* u,
                  UiKitList<OrvexEngine::Color32>* c, UiKitList<OrvexEngine::Vector3>* n,
                  UiKitList<OrvexEngine::Vector4>* t);

    // Never repeated, 0 for none: see above.
    int64_t stamp;
    UiKitList<OrvexEngine::Vector3>* positions;
    UiKitList<OrvexEngine::Vector2>* texCoords;
    UiKitList<OrvexEngine::Color32>* colours;
    UiKitList<OrvexEngine::Vector3>* panelPositions;
    OrvexEngine::Vector3 panelNormal;
    OrvexEngine::Vector4 panelTangent;
};

} // namespace Quenmoor
