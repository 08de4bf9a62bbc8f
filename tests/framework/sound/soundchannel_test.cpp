#include <gtest/gtest.h>

#include <AL/al.h>

#include <map>

#include "oggfixture.h"
#include "soundmanagerfixture.h"

namespace
{
    class SoundChannelTest : public SoundManagerTest
    {
    protected:
        void SetUp() override
        {
            SoundManagerTest::SetUp();
            for (const char* name : { "one", "two", "three" }) {
                writeFile(std::string(name) + ".ogg", soundtest::makeOgg({ .frames = 40000 }));
                g_sounds.preload(name);
            }
            SoundSource::setFadeClock([this] { return fadeNow; });
        }
        void TearDown() override
        {
            SoundSource::setFadeClock(nullptr);
            SoundManagerTest::TearDown();
        }
        float fadeNow = 50.0f;
    };

    // The order in which the channel plays its queue, over a number of sounds.
    std::vector<std::string> playOrder(const SoundChannelPtr& channel, int count)
    {
        std::vector<std::string> order;
        for (int i = 0; i < count; ++i) {
            channel->update();
            const auto source = channel->getCurrentSource();
            if (!source)
                break;
            order.push_back(source->getName());
            source->stop();
        }
        return order;
    }
}

TEST_F(SoundChannelTest, QueueCyclesInTheShuffledOrder)
{
    const auto channel = g_sounds.getChannel(2);
    channel->enqueue("one", 0, 0, 1);
    channel->enqueue("two", 0, 1, 1);
    channel->enqueue("three", 0, 1, 1);
    ASSERT_EQ(channel->getQueue().size(), 3u);
    EXPECT_FLOAT_EQ(channel->getQueue().front().gain, 1.0f) << "(only one has gain 0, and it became 1.0)";

    std::vector<std::string> queued;
    for (const auto& entry : channel->getQueue())
        queued.push_back(entry.file);
    const auto order = playOrder(channel, 6);
    ASSERT_EQ(order.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(order[i], queued[i % 3]) << i;

    // The same seed gives the same order on another channel.
    const auto other = g_sounds.getChannel(5);
    other->enqueue("one", 0, 1, 1);
    other->enqueue("two", 0, 1, 1);
    other->enqueue("three", 0, 1, 1);
    EXPECT_EQ(playOrder(other, 3), std::vector<std::string>(order.begin(), order.begin() + 3));
}

TEST_F(SoundChannelTest, GainSwitchAndStop)
{
    const auto channel = g_sounds.getChannel(3);
    channel->setGain(0.5f);
    const auto source = channel->play("one", 0, 0.8f, 1);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->getGain(), 0.4f);
    EXPECT_EQ(source->getChannel(), 3);
    channel->setGain(1.0f);
    EXPECT_FLOAT_EQ(source->getGain(), 1.0f);

    channel->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(channel->play("two", 0, 1, 1), nullptr);
    channel->enqueue("two", 0, 1, 1);
    channel->update();
    EXPECT_EQ(channel->getCurrentSource(), nullptr);
    channel->setEnabled(true);
    ASSERT_NE(channel->getCurrentSource(), nullptr) << "enabling resumes the queue";

    // A fading stop keeps the current sound for its fade; other sounds of the channel stop at once.
    const auto other = g_sounds.playOnChannel(3, "three");
    ASSERT_NE(other, nullptr);
    const auto current = channel->getCurrentSource();
    channel->stop(2.0f);
    EXPECT_TRUE(channel->getQueue().empty());
    EXPECT_TRUE(current->isPlaying());
    EXPECT_EQ(current->getFadeState(), SoundSource::FadeOut);
    EXPECT_FALSE(other->isPlaying());
    fadeNow += 2.0f;
    current->update();
    EXPECT_FALSE(current->isPlaying());
}
