// Configuration round-trip fuzz target. Invariants: a value and a list entry
// that are text set on a key read back unchanged after the file is saved and
// loaded again; those that are not text are not stored; what is saved loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <framework/core/config.h>
#include <framework/qvml/qvmltext.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>

namespace
{
    std::map<std::string, std::string> files;

    struct InMemory : NativeFileSystem
    {
        bool fileExists(const std::string& name) const override { return files.contains(name); }
        std::string readFileContents(const std::string& name) const override { return files.at(name); }
        bool writeFileContents(const std::string& name, const std::string& text) const override
        {
            files[name] = text;
            return true;
        }
        std::string moveAside(const std::string& name) const override
        {
            files.erase(name);
            return name + ".unparsable";
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const InMemory inMemory;
    static const bool installed = [] {
        g_logger.setLevel(Fw::LogFatal);
        Config::setFileSystem(&inMemory);
        return true;
    }();
    (void)installed;

    const std::string value(reinterpret_cast<const char*>(data), size);
    files.clear();
    Config config;
    config.load("fuzz.qvml");
    config.setValue("value", value);
    config.setList("list", { value, "x" });
    if (!config.save())
        std::abort();

    Config loaded;
    if (!loaded.load("fuzz.qvml"))
        std::abort();
    if (qvmltext::findNonText(value) != std::string::npos) {
        if (loaded.exists("value") || loaded.exists("list"))
            std::abort();
        return 0;
    }
    if (loaded.getValue("value") != value)
        std::abort();
    const auto list = loaded.getList("list");
    if (list.size() != 2 || list[0] != value)
        std::abort();
    return 0;
}
