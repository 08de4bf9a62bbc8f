#include "protocolgame.h"

#include <array>

#include <client/game/creature.h>
#include <client/game/session/game.h>

#include "worldreading.h"

namespace
{
    using OutfitChoice = std::tuple<uint16_t, std::string, uint8_t, uint8_t>;
    using MountChoice = std::tuple<uint16_t, std::string, uint8_t>;
    using NamedChoice = std::tuple<uint16_t, std::string>;

    // From 1281 a choice carries a mode; mode 1 adds a 32-bit value.
    uint8_t readChoiceMode(InputMessage& message)
    {
        const uint8_t mode = message.getU8();
        if (mode == 1)
            message.getU32();
        return mode;
    }

    std::vector<NamedChoice> readNamedChoices(InputMessage& message)
    {
        std::vector<NamedChoice> choices;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint16_t id = message.getU16();
            choices.emplace_back(id, message.getString());
        }
        return choices;
    }

    std::vector<Game::DialogChoice> readDialogChoices(InputMessage& message)
    {
        std::vector<Game::DialogChoice> choices;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            std::string text = message.getString();
            choices.emplace_back(message.getU8(), std::move(text));
        }
        return choices;
    }
}

void ProtocolGame::parseOpenOutfitWindow(InputMessage& message)
{
    const uint16_t version = g_game.getClientVersion();
    const bool modern = version >= 1281;
    const Outfit current = getOutfit(message, true);
    if (modern) {
        if (current.getMount() == 0)
            world::skip(message, 4);
        message.getU16();
    }

    std::vector<OutfitChoice> outfits;
    if (world::on(Bsq::GameNewOutfitProtocol)) {
        for (uint16_t count = modern ? message.getU16() : message.getU8(); count > 0; --count) {
            const uint16_t lookType = message.getU16();
            std::string name = message.getString();
            const uint8_t addons = message.getU8();
            const uint8_t mode = modern ? readChoiceMode(message) : 0;
            outfits.emplace_back(lookType, std::move(name), addons, mode);
        }
    } else {
        const bool wide = world::on(Bsq::GameLooktypeU16);
        const uint32_t first = wide ? message.getU16() : message.getU8();
        const uint32_t last = wide ? message.getU16() : message.getU8();
        for (uint32_t lookType = first; lookType <= last; ++lookType)
            outfits.emplace_back(static_cast<uint16_t>(lookType), std::string(), uint8_t{ 0 }, uint8_t{ 0 });
    }

    std::vector<MountChoice> mounts;
    if (world::on(Bsq::GamePlayerMounts)) {
        for (uint16_t count = modern ? message.getU16() : message.getU8(); count > 0; --count) {
            const uint16_t id = message.getU16();
            std::string name = message.getString();
            const uint8_t mode = modern ? readChoiceMode(message) : 0;
            mounts.emplace_back(id, std::move(name), mode);
        }
    }

    std::vector<NamedChoice> familiars;
    if (world::on(Bsq::GamePlayerFamiliars)) {
        for (uint16_t count = message.getU16(); count > 0; --count) {
            const uint16_t id = message.getU16();
            std::string name = message.getString();
            readChoiceMode(message); // the window shows no mode of a familiar
            familiars.emplace_back(id, std::move(name));
        }
    }

    if (modern)
        world::skip(message, 3);

    std::array<std::vector<NamedChoice>, 4> extras; // wings, auras, effects, shaders
    if (world::on(Bsq::GameWingsAurasEffectsShaders))
        for (auto& list : extras)
            list = readNamedChoices(message);

    g_game.processOpenOutfitWindow(current, outfits, mounts, familiars, extras[0], extras[1], extras[2], extras[3]);
}

void ProtocolGame::parseExivaOptions(InputMessage& message)
{
    std::array<bool, 6> flags{};
    for (bool& flag : flags)
        flag = message.getU8() != 0;
    std::array<std::vector<std::string>, 4> lists;
    for (auto& list : lists)
        for (uint16_t count = message.getU16(); count > 0; --count)
            list.push_back(message.getString());
    g_game.processExivaOptions(flags, lists);
}

void ProtocolGame::parseVipAdd(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const std::string name = g_game.formatCreatureName(message.getString());
    std::string description;
    uint32_t iconId = 0;
    bool notifyLogin = false;
    if (world::on(Bsq::GameAdditionalVipInfo)) {
        description = message.getString();
        iconId = message.getU32();
        notifyLogin = message.getU8() != 0;
    }
    const uint8_t status = message.getU8();
    std::vector<uint8_t> groups;
    if (world::on(Bsq::GameVipGroups))
        for (uint8_t count = message.getU8(); count > 0; --count)
            groups.push_back(message.getU8());
    g_game.processVipAdd(id, name, status, description, iconId, notifyLogin, groups);
}

void ProtocolGame::parseVipState(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t status = world::on(Bsq::GameEnterGameOnRequest) ? message.getU8() : 1;
    g_game.processVipStateChange(id, status);
}

void ProtocolGame::parseVipGroups(InputMessage& message)
{
    if (!world::on(Bsq::GameVipGroups)) {
        // The older form of the opcode: a VIP went offline.
        g_game.processVipStateChange(message.getU32(), 0);
        return;
    }
    std::vector<Game::VipGroup> groups;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint8_t id = message.getU8();
        std::string name = message.getString();
        groups.emplace_back(id, std::move(name), message.getU8() != 0);
    }
    g_game.processVipGroupChange(groups, message.getU8());
}

void ProtocolGame::parseModalDialog(InputMessage& message)
{
    const uint32_t dialogId = message.getU32();
    const std::string title = message.getString();
    const std::string text = message.getString();
    const auto buttons = readDialogChoices(message);
    const auto choices = readDialogChoices(message);
    uint8_t enterButton = 0;
    uint8_t escapeButton = 0;
    if (g_game.getClientVersion() > 970) {
        escapeButton = message.getU8();
        enterButton = message.getU8();
    } else {
        enterButton = message.getU8();
        escapeButton = message.getU8();
    }
    const bool priority = message.getU8() != 0;
    g_game.processModalDialog(dialogId, title, text, buttons, enterButton, escapeButton, choices, priority);
}
