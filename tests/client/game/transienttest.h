#pragma once

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include <client/game/session/game.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>

#include "framework/core/fakeclock.h"
#include "maprecorder.h"

// Things that remove themselves, on a clock the test moves, with a map that
// records the removals and the application not optimising.
class TransientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The session the model reaches (the effects' and missiles' opacity), started as the client starts it.
        g_game.init();
        g_dispatcher.init();
        g_drawDispatcher.init();
        m_optimized = g_app.isOptimized();
        g_app.optimize(false);
    }
    void TearDown() override
    {
        g_app.optimize(m_optimized);
        // Nothing of one test may run in the next: a poll may schedule one more event.
        m_clock.advance(1000000);
        for (int i = 0; i < 16; ++i) {
            g_dispatcher.poll();
            g_drawDispatcher.poll();
        }
        g_game.terminate();
    }

    // Moves the clock and runs what fell due on the logic dispatcher; the
    // draw dispatcher is polled by the tests where it matters.
    void advance(int64_t millis)
    {
        m_clock.advance(millis);
        g_dispatcher.poll();
    }

    FakeClock m_clock;
    MapRecorder m_map;
    bool m_optimized = true;
};

// The same, recording draws into a pool.
class TransientDrawTest : public TransientTest
{
protected:
    void SetUp() override
    {
        TransientTest::SetUp();
        g_atlas.init(0);
    }
    void TearDown() override
    {
        g_atlas.terminate();
        TransientTest::TearDown();
    }
};
