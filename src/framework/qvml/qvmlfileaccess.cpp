#include "qvmlfileaccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <framework/stdext/exception.h>

#include "qvmlparser.h"

namespace
{
    std::string readPlainFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
        file.seekg(0, std::ios::end);
        const std::streamoff length = file.tellg();
        if (length < 0 || static_cast<unsigned long long>(length) > QVMLParser::kMaxInputSize)
            throw stdext::exception("unable to open file '{}': {}", path, "file too large");
        file.seekg(0, std::ios::beg);
        std::string contents(static_cast<size_t>(length), '\0');
        if (!file.read(contents.data(), length))
            throw stdext::exception("unable to open file '{}': {}", path, "read failed");
        return contents;
    }

    // Written to a temporary name and renamed, so a failed save never leaves a half file.
    bool writePlainFile(const std::string& path, const std::string& text)
    {
        const std::string temporary = path + ".tmp";
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (!file)
                return false;
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            file.flush();
            if (!file) {
                file.close();
                std::remove(temporary.c_str());
                return false;
            }
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }
}

QVMLFileAccess QVMLFileAccess::plainFiles()
{
    return { [](const std::string& name) { return name; }, readPlainFile, writePlainFile };
}
