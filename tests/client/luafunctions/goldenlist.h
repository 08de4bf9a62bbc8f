#pragma once

#include <fstream>
#include <string>
#include <vector>

// The rows of the client's binding list (clientbindings.golden), split into their columns.
namespace goldenlist
{
    struct Row
    {
        std::vector<std::string> columns;
        bool bound;
        bool isDeclaration() const { return columns[0] == "table" || columns[0] == "class"; }
        // The row without its status, as the listing gives it.
        std::string text() const
        {
            std::string joined;
            for (size_t i = 0; i + 1 < columns.size(); ++i)
                joined += (i ? " | " : "") + columns[i];
            return joined;
        }
    };

    inline std::vector<Row> read()
    {
        std::ifstream file(std::string(BRISQUEL_SOURCE_DIR) + "/tests/client/luafunctions/clientbindings.golden");
        std::vector<Row> rows;
        for (std::string line; std::getline(file, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            Row row;
            for (size_t start = 0;;) {
                const size_t end = line.find(" | ", start);
                row.columns.push_back(line.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + 3;
            }
            row.bound = row.columns.back() == "bound";
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // The parameters of a binding row, "-" read as none.
    inline std::vector<std::string> parameters(const Row& row)
    {
        std::vector<std::string> list;
        const std::string& text = row.columns[5];
        if (text == "-")
            return list;
        // Commas inside template arguments belong to their type.
        int depth = 0;
        std::string current;
        for (const char c : text) {
            depth += c == '<' ? 1 : c == '>' ? -1 : 0;
            if (c == ',' && depth == 0) {
                list.push_back(current);
                current.clear();
            } else
                current += c;
        }
        list.push_back(current);
        return list;
    }
}
