#include "Game/Screens/Widgets/ModelViewer.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ModelViewer, "", "ModelViewer", "Game")
{
    using Quenmoor::ModelViewer;
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(ShowEntry);
}

namespace Quenmoor
{

void ModelViewer::Show(int32_t kind, int32_t id, int32_t width)
{
    ModelViewJournal().Record("ModelViewer.Show " + std::to_string(kind) + " " + std::to_string(id) + " " +
                              std::to_string(width));
}

void ModelViewer::Reset()
{
    ModelViewJournal().Record("ModelViewer.Reset");
}

void ModelViewer::ShowEntry(OrvexEngine::GameObject*, OrvexEngine::GameObject*, int32_t a, int32_t b, int32_t c,
                            int32_t d)
{
    ModelViewJournal().Record("ModelViewer.ShowEntry " + std::to_string(a) + " " + std::to_string(b) + " " +
                              std::to_string(c) + " " + std::to_string(d));
}

} // namespace Quenmoor
