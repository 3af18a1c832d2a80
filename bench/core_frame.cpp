// Cost of the engine's frame walk: a scene of many small behaviours, with delayed calls and
// routines in flight, run headless (no draw).
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

#include <benchmark/benchmark.h>

namespace {

// Each Spinner gives a frame three kinds of work: update() turns its node, tick() re-queues itself
// through invoke, and pulse() waits in an endless loop. The benchmark builds the nodes once, then
// times engine.frame alone.
class Spinner : public pv::Behaviour {
public:
    float angle = 0;
    int ticks = 0;
    void update() override {
        angle += 90.0f * time().deltaTime;
        node().setLocalEulerAngles({0, angle, 0});
    }
    void tick() {
        ++ticks;
        invoke("tick", 0.05f);
    }
    pv::Routine pulse() {
        for (;;)
            co_await pv::waitSeconds(0.1f);
    }
    // invoke names its target by string, so this name must match the one passed to it.
    static void bind(pv::TypeBuilder<Spinner>& t) { t.method("tick", &Spinner::tick); }
};

void FrameWithBehaviours(benchmark::State& state) {
    pv::types().add<Spinner>("BenchSpinner");
    pv::EngineDesc desc;
    desc.headless = true;
    pv::Engine engine(desc);
    engine.setScene(engine.newScene("bench"));
    for (int i = 0; i < state.range(0); ++i) {
        pv::Node& parent = engine.scene()->createNode("n" + std::to_string(i));
        auto& s = parent.createChild("child").addComponent<Spinner>();
        // Starts the chain; after this tick() keeps itself scheduled.
        s.invoke("tick", 0.0f);
        s.startRoutine(s.pulse());
    }
    for (auto _ : state)
        engine.frame(pv::kHeadlessFrameStep);
    // Counts one item per Spinner per frame: 10 frames of 1000 nodes give 10000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithBehaviours)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
