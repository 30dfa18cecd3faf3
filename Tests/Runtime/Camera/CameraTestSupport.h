/*
 * Setup builds in dependency order, with the screen size first, then the object model, then the
 * render manager, and teardown runs the other way. A fixture that needs more classes can extend
 * CameraTestClasses, do its own setup and keep this teardown.
 */
#pragma once
// A fixture with the camera classes, the render manager and a fixed screen
// size, and helpers that make cameras on their own game objects.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

namespace cameratest
{
inline std::vector<ExtraClass> CameraTestClasses()
{
    return {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
            ClassOf<Camera>(&Camera::InitializeClass)};
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        BringUpObjectModel(CameraTestClasses());
        InitializeRenderManager();
    }
    void TearDown() override
    {
        // Cleared first so that a pass function set by one test cannot run in the next.
        RenderManager::SetCameraPassFunction(nullptr);
        CleanupRenderManager();
        TearDownObjectModel();
        SetScreenViewSize(0, 0);
    }

    // The object starts inactive so that the depth is already set when activation takes place.
    // Pass false for active to leave it that way.
    static Camera* NewCamera(const char* name, float depth = 0.0f, bool active = true)
    {
        GameObject* gameObject = objecttest::NewGameObject(name, false);
        auto* camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        camera->SetDepth(depth);
        if (active)
            gameObject->Activate();
        return camera;
    }

    static RenderTexture* NewRenderTexture(int width, int height)
    {
        auto* texture =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
        // The size has to be set before Create, which makes the surfaces from it.
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->Create();
        return texture;
    }
};
} // namespace cameratest
