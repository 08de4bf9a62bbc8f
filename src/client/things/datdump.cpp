#include "datdump.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>

namespace
{
    constexpr std::string_view DumpOption = "--dump-dat-to-json";
    constexpr std::string_view OutputOption = "--dump-dat-output";
    constexpr std::string_view CompactOption = "--dump-dat-compact";
    constexpr size_t MaxDumpEntries = 65536;
    constexpr std::string_view WorkDirName = "data/";

    // The option names the file as "data/things/...": "data/" is the work
    // directory of the shipped layout, which is itself mounted at the root, so
    // the file is looked for there too when no "data/" folder lies inside it.
    std::string resolveDatPath(const std::string& path)
    {
        if (path.starts_with(WorkDirName) && !g_resources.fileExists(path)) {
            std::string inside = path.substr(WorkDirName.size());
            if (g_resources.fileExists(inside))
                return inside;
        }
        return path;
    }

    // The value of an option at args[index]: after "=", or the next argument (removed).
    std::optional<std::string> optionValue(std::vector<std::string>& args, size_t index, std::string_view name)
    {
        const std::string& arg = args[index];
        if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
            return arg.substr(name.size() + 1);
        if (arg == name && index + 1 < args.size()) {
            std::string value = args[index + 1];
            args.erase(args.begin() + static_cast<ptrdiff_t>(index) + 1);
            return value;
        }
        return std::nullopt;
    }

    // Standard string-to-int: leading blanks and a sign, then digits; the rest is ignored.
    int32_t parseVersion(const std::string& text)
    {
        size_t i = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            throw std::invalid_argument("invalid stoi argument");
        int64_t value = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value = value * 10 + (text[i] - '0');
            if (value > int64_t{ std::numeric_limits<int32_t>::max() } + 1)
                throw std::out_of_range("stoi argument out of range");
        }
        value = negative ? -value : value;
        if (value > std::numeric_limits<int32_t>::max())
            throw std::out_of_range("stoi argument out of range");
        return static_cast<int32_t>(value);
    }

    void writeOutput(const std::string& path, const std::string& text)
    {
        // Written beside the target and renamed over it, so a failed dump leaves an older one whole.
        const std::string tempPath = path + ".tmp";
        {
            std::ofstream out(tempPath, std::ios::out | std::ios::trunc);
            if (!out)
                throw std::runtime_error("unable to open output file: " + path);
            out << text << '\n';
            out.close();
            if (!out) {
                std::filesystem::remove(tempPath);
                throw std::runtime_error("unable to write output file: " + path);
            }
        }
        std::error_code error;
        std::filesystem::rename(tempPath, path, error);
        if (error) {
            std::filesystem::remove(tempPath);
            throw std::runtime_error("unable to write output file: " + path);
        }
    }

    const struct
    {
        const char* key;
        ThingAttr attr;
    } DumpFlags[] = {
        { "floorChange", ThingAttrFloorChange }, { "ground", ThingAttrGround }, { "groundBorder", ThingAttrGroundBorder },
        { "onTop", ThingAttrOnTop }, { "onBottom", ThingAttrOnBottom }, { "fullGround", ThingAttrFullGround },
        { "notWalkable", ThingAttrNotWalkable }, { "notPathable", ThingAttrNotPathable }, { "blockProjectile", ThingAttrBlockProjectile },
        { "container", ThingAttrContainer }, { "stackable", ThingAttrStackable }, { "forceUse", ThingAttrForceUse },
        { "multiUse", ThingAttrMultiUse }, { "writable", ThingAttrWritable }, { "writableOnce", ThingAttrWritableOnce },
        { "chargeable", ThingAttrChargeable }, { "fluidContainer", ThingAttrFluidContainer }, { "splash", ThingAttrSplash },
        { "hasElevation", ThingAttrElevation }, { "hasDisplacement", ThingAttrDisplacement }, { "hasLight", ThingAttrLight },
        { "notMoveable", ThingAttrNotMoveable }, { "pickupable", ThingAttrPickupable }, { "hangable", ThingAttrHangable },
        { "hookSouth", ThingAttrHookSouth }, { "hookEast", ThingAttrHookEast }, { "rotateable", ThingAttrRotateable },
        { "dontHide", ThingAttrDontHide }, { "translucent", ThingAttrTranslucent }, { "lyingCorpse", ThingAttrLyingCorpse },
        { "animateAlways", ThingAttrAnimateAlways }, { "ignoreLook", ThingAttrIgnoreLook }, { "cloth", ThingAttrCloth },
        { "market", ThingAttrMarket }, { "usable", ThingAttrUsable }, { "wrapable", ThingAttrWrapable },
        { "unwrapable", ThingAttrUnwrapable }, { "wearOut", ThingAttrWearOut }, { "clockExpire", ThingAttrClockExpire },
        { "expire", ThingAttrExpire }, { "expireStop", ThingAttrExpireStop }, { "podium", ThingAttrPodium },
        { "topEffect", ThingAttrTopEffect }, { "defaultAction", ThingAttrDefaultAction }, { "decoKit", ThingAttrDecoKit },
    };
}

std::optional<DatDumpOptions> parseDatDumpOptions(std::vector<std::string>& args)
{
    size_t index = 1;
    while (index < args.size() && !(args[index].size() >= DumpOption.size() && args[index].starts_with(DumpOption)))
        ++index;
    if (index >= args.size())
        return std::nullopt;

    const std::optional<std::string> value = optionValue(args, index, DumpOption);
    if (!value)
        throw std::runtime_error("--dump-dat-to-json requires an argument (e.g. --dump-dat-to-json=version)");
    DatDumpOptions options;
    options.datPath = "data/things/" + *value + "/Zerth.dat";
    options.clientVersion = parseVersion(*value);
    args.erase(args.begin() + static_cast<ptrdiff_t>(index));

    while (args.size() > 1) {
        if (const std::optional<std::string> output = optionValue(args, 1, OutputOption)) {
            options.outputPath = *output;
        } else if (args[1] == CompactOption) {
            options.compact = true;
        } else {
            throw std::runtime_error("unknown datdump argument: " + args[1]);
        }
        args.erase(args.begin() + 1);
    }
    return options;
}

bool runDatDump(const DatDumpOptions& options)
{
    if (options.datPath.empty())
        throw std::invalid_argument("--dump-dat-to-json requires a DAT file path (e.g. --dump-dat-to-json=data/Zerth.dat)");

    g_lua.init();
    g_things.init();

    if (options.clientVersion > 0) {
        if (options.clientVersion > std::numeric_limits<uint16_t>::max())
            throw std::runtime_error("unsupported client version " + std::to_string(options.clientVersion));
        g_gameFeatures.storeClientVersion(static_cast<uint16_t>(options.clientVersion));
        // The sprite-id width, the animators and the frame groups of the file.
        if (options.clientVersion >= 960)
            g_gameFeatures.enableFeature(Bsq::GameSpritesU32);
        if (options.clientVersion >= 1050)
            g_gameFeatures.enableFeature(Bsq::GameEnhancedAnimations);
        if (options.clientVersion >= 1057)
            g_gameFeatures.enableFeature(Bsq::GameIdleAnimations);
    }

    if (!g_things.loadDat(resolveDatPath(options.datPath)))
        throw std::runtime_error("unable to load DAT file: " + options.datPath);

    nlohmann::ordered_json root;
    root["datSignature"] = g_things.getDatSignature();
    root["contentRevision"] = g_things.getContentRevision();
    root["clientVersion"] = g_gameFeatures.getClientVersion();
    nlohmann::ordered_json categories = nlohmann::ordered_json::object();
    for (uint8_t category = 0; category < ThingLastCategory; ++category)
        categories[datDumpCategoryName(category)] = datDumpThings(g_things.getThingTypes(static_cast<ThingCategory>(category)), category);
    root["categories"] = std::move(categories);

    const std::string text = root.dump(options.compact ? -1 : 2);
    if (options.outputPath.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else {
        writeOutput(options.outputPath, text);
    }

    g_things.terminate();
    g_lua.terminate();
    return true;
}

std::string datDumpCategoryName(uint8_t category)
{
    switch (category) {
        case ThingCategoryItem: return "items";
        case ThingCategoryCreature: return "creatures";
        case ThingCategoryEffect: return "effects";
        case ThingCategoryMissile: return "missiles";
        default: return "unknown (fixme bug in the source code!)";
    }
}

nlohmann::ordered_json datDumpThings(const ThingTypeList& list, uint8_t category)
{
    if (list.size() > MaxDumpEntries)
        throw std::runtime_error("thing list for category " + datDumpCategoryName(category) + " exceeds uint16_t range (" + std::to_string(list.size() - 1) + " entries)");
    nlohmann::ordered_json things = nlohmann::ordered_json::array();
    for (size_t id = 1; id < list.size(); ++id) {
        if (list[id] && !list[id]->isNull())
            things.push_back(thingTypeToJson(list[id], category, static_cast<uint16_t>(id)));
    }
    return things;
}

void addDatDumpFlag(nlohmann::ordered_json& thing, const char* key, const ThingTypePtr& type, ThingAttr attr)
{
    thing["flags"][key] = type->hasAttribute(attr) ? nlohmann::ordered_json(true) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json thingTypeToJson(const ThingTypePtr& type, uint8_t category, uint16_t id)
{
    using Json = nlohmann::ordered_json;
    Json thing;
    thing["id"] = id;
    thing["category"] = datDumpCategoryName(category);
    thing["name"] = type->getName();
    if (!type->getDescription().empty())
        thing["description"] = type->getDescription();
    thing["size"] = { { "width", type->getWidth() }, { "height", type->getHeight() }, { "layers", type->getLayers() } };
    thing["patterns"] = { { "x", type->getNumPatternX() }, { "y", type->getNumPatternY() }, { "z", type->getNumPatternZ() } };
    thing["animationPhases"] = type->getAnimationPhases();
    thing["displacement"] = type->hasDisplacement() ? Json{ { "x", type->getDisplacementX() }, { "y", type->getDisplacementY() } } : Json(nullptr);
    if (category != ThingCategoryItem)
        return thing;

    const auto valueIf = [](bool present, const Json& value) { return present ? value : Json(nullptr); };
    thing["groundSpeed"] = valueIf(type->isGround(), type->getGroundSpeed());
    thing["elevation"] = valueIf(type->hasElevation(), type->getElevation());
    thing["light"] = valueIf(type->hasLight(), Json{ { "intensity", type->getLight().intensity }, { "color", type->getLight().color } });
    thing["minimapColor"] = valueIf(type->hasMiniMapColor(), type->getMinimapColor());
    thing["lensHelp"] = valueIf(type->hasLensHelp(), type->getLensHelp());
    thing["flags"] = Json::object();
    for (const auto& flag : DumpFlags)
        addDatDumpFlag(thing, flag.key, type, flag.attr);
    return thing;
}
