/*
 * Starts the script bridge on top of the engine font fixture, so that a test can wrap an engine
 * font as a script font and ask for text layout with it. The bridge runs on a manager made for
 * each test and is up only between SetUp and TearDown.
 */
#pragma once
// The font fixture with the script bridge up: script fonts bound to engine
// fonts, and the generator's settings for a plain request.
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <memory>

namespace texttest
{
namespace api = OrvexEngine;

class TextScriptTest : public fonttest::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        manager = std::make_unique<ScriptingManager>();
        ConsoleCapture quiet;
        StartScriptBridge(*manager);
    }
    void TearDown() override
    {
        // The callback is static, so a handler set by one test would still be there in the next.
        api::Font::textureRebuilt = nullptr;
        // The bridge was started on this manager, so it stops before the manager is freed.
        StopScriptBridge();
        manager.reset();
        FontTest::TearDown();
    }

    api::Font* ScriptFont(fonttest::Font* font)
    {
        return static_cast<api::Font*>(ToZelkor(GetOrCreateScriptObjectOf(font)));
    }

    static api::TextLayoutSettings Settings(api::Font* font)
    {
        api::TextLayoutSettings settings;
        settings.font = font;
        settings.color = api::Color(1, 1, 1, 1);
        settings.lineSpacing = 1;
        settings.scaleFactor = 1;
        settings.extents = api::Vector2(400, 100);
        settings.pivot = api::Vector2(0, 1);
        return settings;
    }

    std::unique_ptr<ScriptingManager> manager;
};
} // namespace texttest
