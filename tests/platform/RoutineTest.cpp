/*
 * Runs coroutines on a component and checks when they resume, how they nest and what ends them.
 * StartRoutine runs a routine up to its first wait, and world.Step carries the waiting ones on
 * from there. Runner's log shows how far each routine got, and world.routines.Count shows that
 * finished, stopped and failed ones do not linger. Deactivating or destroying the object ends its
 * routines as surely as StopRoutine does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/World.h"

namespace dg {
namespace {

class Runner : public Behaviour<Runner> {
  public:
    std::vector<std::string> log;

    // tag is taken by value so that the coroutine frame owns it. A reference to the caller's
    // temporary would be dead by the time the line after the wait is logged.
    Routine Waits(double seconds, std::string tag) {
        log.push_back(tag + " begins");
        co_await Wait(seconds);
        log.push_back(tag + " ends");
    }
    Routine WaitsRealtime(double seconds) {
        co_await WaitRealtime(seconds);
        log.push_back("realtime ends");
    }
    Routine Nested() {
        log.push_back("outer");
        co_await Waits(0.5, "inner");
        log.push_back("outer ends");
    }
    Routine Throws() {
        // Waiting a frame first makes the exception rise inside world.Step instead of inside
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

struct RoutineTest : ::testing::Test {
    // Members are initialised in the order they are declared, and runner is made from world, so
    // world must stay first.
    World world;
    Runner& runner = world.CreateObject("runner").AddComponent<Runner>();
    void StepFor(double seconds) {
        // The small margin absorbs rounding. Adding 0.1 nine times gives 0.8999999999999999, so
        // without it StepFor(0.9) would take a tenth step and finish a wait of one second too
        // early.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            world.Step(0.1f);
        }
    }
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWait) {
    runner.StartRoutine(runner.Waits(1.0, "a"));
    EXPECT_EQ(runner.log, std::vector<std::string>{"a begins"});
}

TEST_F(RoutineTest, WaitCountsScaledTime) {
    runner.StartRoutine(runner.Waits(1.0, "a"));
    StepFor(0.9);
    EXPECT_EQ(runner.log.size(), 1u);
    world.time.timeScale = 0.0f;
    StepFor(5.0);  // stands still while paused
    EXPECT_EQ(runner.log.size(), 1u);
    world.time.timeScale = 1.0f;
    // The 0.9 seconds counted before the pause still stand, so one more step of 0.1 completes the
    // full second.
    StepFor(0.1);
    EXPECT_EQ(runner.log.back(), "a ends");
}

TEST_F(RoutineTest, WaitRealtimeIgnoresTimeScale) {
    world.time.timeScale = 0.0f;
    runner.StartRoutine(runner.WaitsRealtime(0.5));
    StepFor(0.5);
    EXPECT_EQ(runner.log, std::vector<std::string>{"realtime ends"});
}

TEST_F(RoutineTest, ZeroWaitStillYieldsAFrame) {
    runner.StartRoutine(runner.Waits(0.0, "z"));
    EXPECT_EQ(runner.log.size(), 1u);
    // Even a step of no length counts as a frame, which is all that a wait of zero asks for.
    world.Step(0.0f);
    EXPECT_EQ(runner.log.back(), "z ends");
}

TEST_F(RoutineTest, AwaitedRoutineRunsInside) {
    runner.StartRoutine(runner.Nested());
    // The awaited routine starts at once too, so its first line is there before any step. The
    // outer one goes on in the same step in which the inner one ends.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"outer", "inner begins"}));
    StepFor(0.5);
    EXPECT_EQ(runner.log,
              (std::vector<std::string>{"outer", "inner begins", "inner ends", "outer ends"}));
    EXPECT_EQ(world.routines.Count(), 0u);
}

TEST_F(RoutineTest, StoppedByHandleDeactivationAndDestruction) {
    RoutineHandle h = runner.StartRoutine(runner.Waits(1.0, "stopped"));
    runner.StopRoutine(h);
    runner.StartRoutine(runner.Waits(1.0, "deactivated"));
    runner.gameObject().SetActive(false);
    // Switching the object back on does not revive the routine that the deactivation ended.
    runner.gameObject().SetActive(true);
    auto& other = world.CreateObject("other").AddComponent<Runner>();
    other.StartRoutine(other.Waits(1.0, "destroyed"));
    world.Destroy(other.gameObject());
    StepFor(2.0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"stopped begins", "deactivated begins"}));
    EXPECT_EQ(world.routines.Count(), 0u);
}

TEST_F(RoutineTest, EveryRoutineOfAComponentEndsWithItsObject) {
    for (const char* tag : {"a", "b", "c"}) {
        runner.StartRoutine(runner.Waits(1.0, tag));
    }
    auto& other = world.CreateObject("other").AddComponent<Runner>();
    for (const char* tag : {"d", "e", "f"}) {
        other.StartRoutine(other.Waits(1.0, tag));
    }
    runner.gameObject().SetActive(false);
    world.Destroy(other.gameObject());
    StepFor(2.0);
    EXPECT_EQ(runner.log, (std::vector<std::string>{"a begins", "b begins", "c begins"}));
    EXPECT_EQ(world.routines.Count(), 0u);
}

// Many starts and stops between frames, with stopped routines left in the list for a while:
// each handle still finds its own routine, and only the ones left running end.
TEST_F(RoutineTest, ManyStartsAndStopsBetweenFramesKeepEachHandleToItsRoutine) {
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 100; ++i) {
        // The waits cycle through 0, 0.1 and 0.2 seconds, so routines started one after another
        // end in different steps.
        handles.push_back(runner.StartRoutine(runner.Waits(0.1 * (i % 3), std::to_string(i))));
        if (i % 2 == 1) {
            // StopRoutine gets a copy, so the handle in the list stays as it was issued and can be
            // asked about below.
            RoutineHandle stopped = handles[static_cast<size_t>(i - 1)];
            runner.StopRoutine(stopped);
        }
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        EXPECT_EQ(world.routines.IsRunning(handles[i]), i % 2 == 1) << i;
    }
    EXPECT_EQ(world.routines.Count(), 50u);
    StepFor(0.5);
    EXPECT_EQ(world.routines.Count(), 0u);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "1 ends"), 1);
    EXPECT_EQ(std::count(runner.log.begin(), runner.log.end(), "0 ends"), 0);
    // 100 begin lines plus 50 end lines, as each odd number stopped the even one before it.
    EXPECT_EQ(runner.log.size(), 150u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartAndFailureIsLogged) {
    auto cap = world.log.Capture();
    runner.gameObject().SetActive(false);
    // An inactive object gives back a handle that tests false instead of throwing.
    EXPECT_FALSE(runner.StartRoutine(runner.Waits(1.0, "x")));
    runner.gameObject().SetActive(true);
    runner.StartRoutine(runner.Throws());
    // The exception must not escape from Step: the world logs its message and drops the routine.
    world.Step(0.1f);
    EXPECT_TRUE(cap->Contains(LogLevel::Error, "Routine failed: boom"));
    EXPECT_EQ(world.routines.Count(), 0u);
}

}  // namespace
}  // namespace dg
