#pragma once
// A real engine at the headless fixed step, with helpers to run frames and to read the log.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

class TweenFixture : public ::testing::Test {
protected:
    static constexpr double STEP = 1.0 / 60.0;

    TweenFixture()
    {
        engine::Log::SetPrinting(false);
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(text);
            }
        });
    }
    ~TweenFixture() override { engine::Log::SetPrinting(true); }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.Step(STEP);
        }
    }
    // Runs frames until pred holds, at most limit; returns the number of frames run.
    template <class Pred> int FramesUntil(Pred pred, int limit = 1000)
    {
        int n = 0;
        while (!pred() && n < limit) {
            engine.Step(STEP);
            ++n;
        }
        return n;
    }
    engine::GameObject& Make(const char* name = "obj") { return engine.GetScene().CreateObject(name); }
    engine::Transform& MakeTransform(const char* name = "obj") { return Make(name).transform(); }

    engine::Engine engine;
    std::vector<std::string> errors;

private:
    engine::Subscription m_LogSub;
};
