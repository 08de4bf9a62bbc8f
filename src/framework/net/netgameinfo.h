#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the network layer asks of the game model above it: the client version
// (header reserve and frame layout) and the world name (the connect preamble).
// The program connects both to g_game at start-up; until then the version is 0
// and the world name is empty.
class NetGameInfo
{
public:
    static uint16_t getClientVersion();
    static std::string getWorldName();

    static void connect(std::function<uint16_t()> clientVersion, std::function<std::string()> worldName);
    // A fixed version and world name (tests and tools).
    static void set(uint16_t clientVersion, std::string worldName = {});
};
