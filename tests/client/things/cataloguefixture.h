#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <protobuf/appearances.pb.h>
#include <protobuf/staticdata.pb.h>

// Asset catalogue directories for the loader's tests, fuzz seeds and
// benchmark: the appearances and static data built as messages, a JSON
// index naming them and the sheets, the hash file, and the sheet files.
namespace cataloguefixture
{
    namespace appearances = brisquel::protobuf::appearances;
    namespace staticdata = brisquel::protobuf::staticdata;

    struct Sheet
    {
        std::string file;
        int spriteType = 0;
        int64_t firstId = 1;
        int64_t lastId = 144;
        // Written as is; empty: a placeholder the loader only looks for.
        std::string contents;
    };

    // Gives the group a layout and as many sprite ids as it needs, from `firstSprite` on.
    void setLayout(appearances::FrameGroup& group, uint32_t layers, uint32_t patternX, uint32_t patternY, uint32_t patternZ,
                   uint32_t phases, uint32_t firstSprite = 1);

    struct Catalogue
    {
        appearances::Appearances appearances;
        staticdata::Staticdata staticData;
        std::vector<Sheet> sheets;
        std::string hash = "c0ffee";
        std::string appearancesFile = "appearances.dat";
        std::string staticDataFile = "staticdata.dat";

        // An appearance of the list with one 1 × 1 × 1 × 1 frame group showing `sprite`.
        appearances::Appearance& add(google::protobuf::RepeatedPtrField<appearances::Appearance>& list, uint32_t id,
                                     uint32_t sprite = 1);
        // The entries for the files and sheets above.
        nlohmann::json index() const;
        // Writes every file into the folder (made when missing); the index as given.
        void write(const std::filesystem::path& folder, const nlohmann::json& index) const;
        void write(const std::filesystem::path& folder) const { write(folder, index()); }
    };
}
