// One full Engine::Step of a scene with 1,000 objects, each with a trivial component, and
// 2,000 running tweens (endless loops, so the count stays steady). Goal: under 1% of a 60 Hz
// frame (167 us) on one core.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 1.0f; }
};

void BM_Frame1000Objects2000Tweens(benchmark::State& state)
{
    engine::Log::SetPrinting(false);
    engine::Engine engine;
    engine::Tweens::SetCapacity(1000, 10);
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& obj = engine.GetScene().CreateObject("obj");
        obj.AddComponent<Spinner>();
        engine::Transform& t = obj.transform();
        t.SetPosition(glm::vec3(static_cast<float>(i % 32), 0.0f, static_cast<float>(i / 32)));
        engine::Tweens::LocalMoveY(t, 1.0f, 0.5f + 0.001f * static_cast<float>(i)).SetLoops(-1, engine::LoopType::Yoyo);
        if (i % 2 == 0) {
            engine::Tweens::RotateBy(t, glm::vec3(0, 360, 0), 5.5384617f, engine::Space::World)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Incremental);
        } else {
            engine::Tweens::Scale(t, 1.2f, 0.5f).SetEase(engine::Ease::OutBack).SetLoops(-1, engine::LoopType::Restart);
        }
    }
    engine.Step(1.0 / 60.0); // start steps out of the way
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
    }
    state.counters["tweens"] = engine::Tweens::ActiveCount();
    state.counters["objects"] = static_cast<double>(engine.GetScene().ObjectCount());
}
// Time per iteration is the time of one frame, in ns.
BENCHMARK(BM_Frame1000Objects2000Tweens)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
