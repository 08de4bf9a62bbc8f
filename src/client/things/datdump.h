#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <client/things/thingtype.h>

// The options of the command-line dump of a thing-data file as JSON.
struct DatDumpOptions
{
    std::string datPath;
    std::string outputPath; // empty: standard output
    int32_t clientVersion{ 0 };
    bool compact{ false };
};

// Finds the dump options in the arguments and removes them; empty when no
// dump is asked for. Once it is, every other argument must be a dump option.
std::optional<DatDumpOptions> parseDatDumpOptions(std::vector<std::string>& args);
// Loads the file and writes the dump; every failure is thrown.
bool runDatDump(const DatDumpOptions& options);

std::string datDumpCategoryName(uint8_t category);
nlohmann::ordered_json thingTypeToJson(const ThingTypePtr& type, uint8_t category, uint16_t id);
void addDatDumpFlag(nlohmann::ordered_json& thing, const char* key, const ThingTypePtr& type, ThingAttr attr);
// The category's things from id 1 on, the null entries left out.
nlohmann::ordered_json datDumpThings(const ThingTypeList& list, uint8_t category);
