#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/net/packetplayer.h>
#include <framework/net/recordingpath.h>

// A replay of an arbitrary recording, its runs driven by hand: whatever the
// times say (far past, far future, out of order), the packets come out in file
// order, each once, the schedule's arithmetic stays defined, and the end comes
// only after the last record.
namespace
{
    std::filesystem::path recordsFolder()
    {
        static const std::filesystem::path folder = [] {
            char pattern[] = "/tmp/brisquel-replaytiming-XXXXXX";
            const char* made = ::mkdtemp(pattern);
            if (!made)
                std::abort();
            RecordingPath::overrideDirectory(std::string(made) + "/");
            std::filesystem::create_directories(std::filesystem::path(made) / "records");
            g_dispatcher.init();
            return std::filesystem::path(made) / "records";
        }();
        return folder;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(recordsFolder() / "fuzz.rec", std::ios::binary | std::ios::trunc) << text;

    std::deque<PacketPlayer::Record> expected, outgoing;
    PacketPlayer::parse(text, expected, outgoing);

    std::vector<RelayPacketPtr> delivered;
    int ends = 0;
    g_clock.update();
    auto player = std::make_shared<PacketPlayer>("fuzz.rec");
    player->start([&](const RelayPacketPtr& packet) { delivered.push_back(packet); }, [&](const boost::system::error_code&) { ++ends; });
    for (int run = 0; run < 4 && ends == 0; ++run) {
        g_clock.update();
        player->process();
    }
    player.reset();
    g_dispatcher.poll();

    if (delivered.size() > expected.size() || (ends > 0 && delivered.size() != expected.size()))
        __builtin_trap();
    for (size_t i = 0; i < delivered.size(); ++i)
        if (*delivered[i] != *expected[i].packet)
            __builtin_trap();
    return 0;
}
