#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One answer button of an NPC's chat window.
struct NpcChatButton
{
    // The server sends one byte.
    uint16_t id{ 0 };
    std::string text;
};

// The chat window the server opens for the NPCs around the player.
struct NpcChatWindow
{
    std::vector<uint32_t> npcIds;
    std::vector<NpcChatButton> buttons;
};
