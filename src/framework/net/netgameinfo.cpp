#include "netgameinfo.h"

#include <utility>

namespace
{
    // Connected at start-up before the threads run, read on the logic thread.
    std::function<uint16_t()>& versionSource()
    {
        static std::function<uint16_t()> source;
        return source;
    }

    std::function<std::string()>& worldNameSource()
    {
        static std::function<std::string()> source;
        return source;
    }
}

uint16_t NetGameInfo::getClientVersion()
{
    const auto& source = versionSource();
    return source ? source() : 0;
}

std::string NetGameInfo::getWorldName()
{
    const auto& source = worldNameSource();
    return source ? source() : std::string();
}

void NetGameInfo::connect(std::function<uint16_t()> clientVersion, std::function<std::string()> worldName)
{
    versionSource() = std::move(clientVersion);
    worldNameSource() = std::move(worldName);
}

void NetGameInfo::set(uint16_t clientVersion, std::string worldName)
{
    connect([clientVersion] { return clientVersion; }, [name = std::move(worldName)] { return name; });
}
