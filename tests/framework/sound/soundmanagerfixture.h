#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <physfs.h>

#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/sound/soundmanager.h>

#include "support/tempworkdir.h"

// g_sounds on the null back end, with its clock and garbage collector in the
// test's hands and a scratch directory as the only search path.
class SoundManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(PHYSFS_isInit(), 0) << "a previous test left the file system running";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.str()));
        // The poll's last time outlives a test: each test's clock starts later.
        static int64_t start = 0;
        start += 100000000;
        now = start;
        g_sounds.setClock([this] { return now; });
        g_sounds.setGarbageCollector([this] { ++collections; });
        SoundChannel::setSeedSource([] { return 42u; });
        g_sounds.setAudioEnabled(true);
        g_sounds.init();
        ASSERT_TRUE(g_sounds.isAudioEnabled());
    }

    void TearDown() override
    {
        g_sounds.terminate();
        g_sounds.setAudioEnabled(true);
        g_sounds.setClock(nullptr);
        g_sounds.setGarbageCollector(nullptr);
        g_sounds.setProtocolVersionSource(nullptr);
        g_sounds.setClientVersionSource(nullptr);
        SoundChannel::setSeedSource(nullptr);
        g_resources.terminate();
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        const auto path = dir.path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // One poll that passes the 100 ms gate.
    void pollLater()
    {
        now += SoundManager::PollInterval;
        g_sounds.poll();
    }

    // The background opens have finished; their results are taken at the next poll.
    static void waitForOpens() { g_threadPool->waitForTasks(); }

    testsupport::TempWorkDir dir;
    int64_t now = 0;
    int collections = 0;
};
