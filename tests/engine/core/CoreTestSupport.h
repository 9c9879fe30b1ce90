/*
 * Lets a test state the order of engine callbacks as a list of strings. Probes append to one
 * process-wide journal as the engine calls them, the test steps frames through the fixture, then
 * takes the lines and compares them. Code run from a probe's action can add its own lines, which
 * then fall between the lifecycle steps in true call order.
 */
#pragma once
// Shared by the engine core tests: a journal of lifecycle calls, a component that writes to it
// and runs optional actions at each step, and an engine fixture that records logged problems.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace coretest {

using Lines = std::vector<std::string>;

// The static inside an inline function is one object for the whole program, so all test sources
// that include this share it.
inline Lines& Journal()
{
    static Lines lines;
    return lines;
}

// Everything recorded since the last call.
inline Lines TakeJournal()
{
    return std::exchange(Journal(), {});
}

// The values index the names below and the arrays in Probe, so the order must match StepName and
// COUNT must stay last.
enum class Step { Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy, COUNT };

inline const char* StepName(Step s)
{
    static const char* names[] = { "Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy" };
    return names[static_cast<int>(s)];
}

// Records "<label>.<Step>" for every lifecycle step, then runs the action set for that step.
class Probe : public engine::Component {
public:
    explicit Probe(std::string label, bool recordLate = false)
        : m_Label(std::move(label))
        , m_RecordLate(recordLate)
    { }

    Probe& On(Step s, std::function<void(Probe&)> action)
    {
        // A step holds one action; setting another replaces it.
        m_Actions[static_cast<int>(s)] = std::move(action);
        return *this;
    }
    const std::string& Label() const { return m_Label; }
    int Count(Step s) const { return m_Counts[static_cast<int>(s)]; }
    int configured = 0;
    // Stays -1 until Awake runs, then shows whether the caller's setup came before waking.
    int configuredAtAwake = -1;

protected:
    void Awake() override
    {
        configuredAtAwake = configured;
        Run(Step::Awake);
    }
    void OnEnable() override { Run(Step::OnEnable); }
    void Start() override { Run(Step::Start); }
    void Update() override { Run(Step::Update); }
    void LateUpdate() override
    {
        // Without the flag a late update is neither counted nor recorded, and an action set for it
        // does not run.
        if (m_RecordLate) {
            Run(Step::LateUpdate);
        }
    }
    void OnDisable() override { Run(Step::OnDisable); }
    void OnDestroy() override { Run(Step::OnDestroy); }

private:
    void Run(Step s)
    {
        ++m_Counts[static_cast<int>(s)];
        // The line goes in before the action runs, so whatever the action causes is listed after
        // it.
        Journal().push_back(m_Label + "." + StepName(s));
        if (auto& action = m_Actions[static_cast<int>(s)]) {
            action(*this);
        }
    }

    std::string m_Label;
    bool m_RecordLate;
    std::array<std::function<void(Probe&)>, static_cast<int>(Step::COUNT)> m_Actions;
    std::array<int, static_cast<int>(Step::COUNT)> m_Counts {};
};

class CoreTest : public ::testing::Test {
protected:
    static constexpr double STEP = 1.0 / 60.0;

    CoreTest()
    {
        // The journal outlives a test, so lines left by an earlier one are dropped.
        TakeJournal();
        engine::Log::SetPrinting(false);
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(text);
            } else if (level == engine::LogLevel::Warning) {
                warnings.push_back(text);
            }
        });
    }
    ~CoreTest() override { engine::Log::SetPrinting(true); }

    engine::Scene& scene() { return m_Engine.GetScene(); }
    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_Engine.Step(STEP);
        }
    }
    // A new object carrying one probe.
    Probe& Spawn(const std::string& label, engine::Transform* parent = nullptr)
    {
        // Object and probe share the label, so Find and the journal use the same name.
        return scene().CreateObject(label, parent).AddComponent<Probe>(label);
    }

    engine::Engine m_Engine;
    Lines errors;
    Lines warnings;

private:
    // Declared last so that it is destroyed before the lists its handler writes to.
    engine::Subscription m_LogSub;
};

} // namespace coretest
