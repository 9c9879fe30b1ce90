#pragma once
// A headless engine with one canvas on a 540 x 960 screen (canvas scale 0.5 against the
// 1080 x 1920 reference), and helpers to build UI elements and to touch the screen.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

class UiFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    UiFixture()
    {
        engine::Screen::SetSize(540, 960);
        canvasObject = &engine.GetScene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
    }
    ~UiFixture() override { engine::Screen::SetSize(540, 960); }

    // A centre-anchored element; size and position in canvas units.
    engine::GameObject& Element(const std::string& name, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f),
        engine::GameObject* parent = nullptr)
    {
        engine::GameObject& o = engine.GetScene().CreateObject(name, &(parent ? *parent : *canvasObject).transform());
        o.AddComponent<engine::UiRect>().SetCentered({ 0.5f, 0.5f }, size, position);
        return o;
    }

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            engine.Step(FRAME);
        }
    }
    // A finger that goes down at one pixel, moves through the others a frame each, and is lifted at the last.
    void Touch(std::initializer_list<glm::vec2> path, int finger = 0)
    {
        auto& touch = engine::TouchService::Get();
        auto it = path.begin();
        touch.InjectDown(finger, *it);
        Frames();
        for (++it; it != path.end(); ++it) {
            touch.InjectMove(finger, *it);
            Frames();
        }
        touch.InjectUp(finger, *(path.end() - 1));
        Frames();
    }

    engine::Engine engine;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
