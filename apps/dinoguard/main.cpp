// Until the game scene is assembled, the game binary runs a small headless demo world that
// exercises the engine: objects walking, a routine counting waves, and a clean shutdown.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/World.h"
#include "platform/log/SpdlogSink.h"

namespace {

class Walker : public dg::Behaviour<Walker> {
  public:
    float speed = 2.0f;
    void Update() override {
        transform().Translate(dg::Vector3::forward() * speed * world().time.deltaTime);
    }
};

class WaveClock : public dg::Behaviour<WaveClock> {
  public:
    int waves = 0;
    void Start() override { StartRoutine(Run()); }

  private:
    dg::Routine Run() {
        for (int i = 1; i <= 3; ++i) {
            co_await dg::Wait(1.0);
            waves = i;
            world().log.Info("Demo wave " + std::to_string(i) + " released");
        }
    }
};

}  // namespace

int main() {
    dg::World world;
    world.log.AddSink(std::make_shared<dg::SpdlogSink>());
    world.log.Info("Dinoguard engine demo (headless): the game scene is not assembled yet");

    dg::GameObject& walkerTemplate = world.CreateTemplate("Raptor");
    walkerTemplate.AddComponent<Walker>();
    for (int i = 0; i < 5; ++i) {
        world.Instantiate(walkerTemplate, dg::Vector3(static_cast<float>(i) * 2.0f, 0, 0),
                          dg::Quaternion::identity());
    }
    auto& clock = world.CreateObject("Waves").AddComponent<WaveClock>();

    for (int frame = 0; frame < 4 * 60; ++frame) {
        world.Step(1.0f / 60.0f);
    }
    const dg::GameObject* first = world.Find("Raptor(Clone)");
    std::printf("demo: %d waves released, first raptor walked to z = %.2f in %.2f s of game time\n",
                clock.waves, first ? first->transform.position().z : 0.0f, world.time.time);
    world.Shutdown();
    return clock.waves == 3 ? 0 : 1;
}
