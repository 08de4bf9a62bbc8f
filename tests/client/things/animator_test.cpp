#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <client/things/animator.h>
#include <framework/core/timer.h>
#include <framework/stdext/random.h>

#include "framework/core/fakeclock.h"

namespace
{
    using Durations = std::vector<Animator::PhaseDuration>;

    const Durations Even = { { 100, 100 }, { 100, 100 }, { 100, 100 } };

    // The phases seen after each step of the clock.
    std::vector<int> phasesEvery(Animator& animator, FakeClock& clock, int64_t step, int count)
    {
        std::vector<int> phases;
        for (int i = 0; i < count; ++i) {
            clock.advance(step);
            phases.push_back(animator.getPhase());
        }
        return phases;
    }
}

TEST(Animator, LoopsCountedEndlessAndPingPong)
{
    FakeClock clock;
    Animator counted;
    counted.setup(Even, true, 2, 0);
    EXPECT_EQ(counted.getPhase(), 0);
    EXPECT_EQ(phasesEvery(counted, clock, 100, 7), (std::vector<int>{ 1, 2, 0, 1, 2, 2, 2 }));
    EXPECT_TRUE(counted.isComplete());

    Animator endless;
    endless.setup(Even, true, 0, 1);
    EXPECT_EQ(phasesEvery(endless, clock, 100, 4), (std::vector<int>{ 2, 0, 1, 2 }));
    EXPECT_FALSE(endless.isComplete());

    Animator pingPong;
    pingPong.setup(Even, true, -1, 0);
    EXPECT_EQ(phasesEvery(pingPong, clock, 100, 6), (std::vector<int>{ 1, 2, 1, 0, 1, 2 }));

    // Within a phase the remaining time runs down without a change.
    Animator slow;
    slow.setup(Even, true, 0, 0);
    EXPECT_EQ(phasesEvery(slow, clock, 40, 3), (std::vector<int>{ 0, 0, 1 }));
}

TEST(Animator, SynchronousScheduleIsSharedByAllAnimators)
{
    FakeClock clock;
    const Durations durations = { { 100, 100 }, { 200, 200 }, { 300, 300 } };
    Animator early;
    early.setup(durations, false, 0, 0);
    clock.set(250);
    Animator late;
    late.setup(durations, false, 0, 0);

    // Far behind, both take the phase of the shared schedule: 1000 mod 600 lies in phase 2.
    clock.set(1000);
    EXPECT_EQ(early.getPhase(), 2);
    EXPECT_EQ(late.getPhase(), 2);
    clock.set(1199);
    EXPECT_EQ(early.getPhase(), 2);
    clock.set(1200);
    EXPECT_EQ(early.getPhase(), 0);

    // An async animator that falls behind only steps on.
    Animator async;
    async.setup(durations, true, 0, 0);
    clock.advance(5000);
    EXPECT_EQ(async.getPhase(), 1);
}

TEST(Animator, ZeroDurationsKeepThePhase)
{
    FakeClock clock;
    Animator animator;
    animator.setup({ { 0, 0 }, { 0, 0 } }, false, 0, 0);
    clock.advance(10);
    EXPECT_EQ(animator.getPhase(), 0);
    clock.advance(10);
    EXPECT_EQ(animator.getPhase(), 0);
}

TEST(Animator, RandomStartAndDurationsFollowTheSeed)
{
    FakeClock clock;
    const Durations ranged = { { 100, 200 }, { 100, 200 }, { 100, 200 }, { 100, 200 } };
    std::set<int> starts;
    for (unsigned seed = 0; seed < 40; ++seed) {
        stdext::randomEngine().seed(seed);
        Animator first;
        first.setup(ranged, true, 0, -1);
        stdext::randomEngine().seed(seed);
        Animator second;
        second.setup(ranged, true, 0, -1);
        EXPECT_EQ(first.getPhase(), second.getPhase());
        EXPECT_LT(first.getPhase(), 4);
        starts.insert(first.getPhase());
    }
    EXPECT_GT(starts.size(), 1u);

    // A ranged duration ends between its minimum and maximum.
    Animator animator;
    animator.setup(ranged, true, 0, 0);
    clock.advance(99);
    EXPECT_EQ(animator.getPhase(), 0);
    clock.advance(101);
    EXPECT_EQ(animator.getPhase(), 1);
}

TEST(Animator, PhaseAtATimerAndTotalDuration)
{
    FakeClock clock;
    Animator animator;
    animator.setup({ { 10, 100 }, { 10, 200 }, { 10, 300 } }, true, 3, 0);
    Timer timer;
    EXPECT_EQ(animator.getPhaseAt(timer), 0);
    clock.advance(150);
    EXPECT_EQ(animator.getPhaseAt(timer), 1);
    EXPECT_EQ(animator.getPhaseAt(timer, 2.0f), 2);
    EXPECT_EQ(animator.getPhaseAt(timer, 0.0f), 1);
    clock.advance(500);
    EXPECT_EQ(animator.getPhaseAt(timer), 2);
    EXPECT_EQ(timer.ticksElapsed(), 0);
    EXPECT_EQ(animator.getTotalDuration(), 600 * 3);

    // The sum is taken in 16 bits; an endless loop counts once.
    Animator wide;
    wide.setup({ { 0, 40000 }, { 0, 40000 } }, true, 0, 0);
    EXPECT_EQ(wide.getTotalDuration(), 80000 - 65536);
}
