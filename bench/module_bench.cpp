// Loading and unloading a chain of modules, each depending on the one before,
// against the same modules without dependencies: the price of resolving the
// dependencies, which must grow no faster than the modules themselves.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <physfs.h>

#include <framework/app/modulemanager.h>
#include <framework/core/resourcefilesystem.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmldocument.h>

namespace
{
    // A folder of module files, written once a process for each size and
    // kind (writing 3,000 folders costs most of a second, and a benchmark is
    // called several times a run), removed when the process ends.
    class ModuleFolder
    {
    public:
        ModuleFolder(int count, bool chained)
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-bench-XXXXXX").string();
            m_root = ::mkdtemp(pattern.data());
            for (int i = 0; i < count; ++i) {
                const std::string name = fmt::format("m{:05}", i);
                std::filesystem::create_directories(m_root / name);
                std::string text = "Module\n  name: " + name + "\n  autoload: true\n";
                if (chained && i > 0)
                    text += fmt::format("  dependencies: [m{:05}]\n", i - 1);
                std::ofstream(m_root / name / (name + ".qvmod")) << text;
            }
        }
        ~ModuleFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_root, ignored);
        }
        ModuleFolder(const ModuleFolder&) = delete;
        ModuleFolder& operator=(const ModuleFolder&) = delete;

        static const std::filesystem::path& of(int count, bool chained)
        {
            static std::map<std::pair<int, bool>, std::unique_ptr<ModuleFolder>> folders;
            auto& folder = folders[{ count, chained }];
            if (!folder)
                folder = std::make_unique<ModuleFolder>(count, chained);
            return folder->m_root;
        }

    private:
        std::filesystem::path m_root;
    };

    // The folder's modules discovered, with the libraries a load needs running.
    class ModuleSet
    {
    public:
        ModuleSet(int count, bool chained)
        {
            g_resources.init(nullptr);
            g_resources.addSearchPath(ModuleFolder::of(count, chained).string(), true);
            g_lua.init();
            g_lua.setFileSystem(&m_files);
            QVMLDocument::setFileSystem(&m_files);
            g_modules.discoverModules();
        }

        ~ModuleSet()
        {
            g_modules.unloadModules();
            g_modules.clear();
            g_lua.terminate();
            g_lua.setFileSystem(nullptr);
            QVMLDocument::setFileSystem(nullptr);
            g_resources.terminate();
        }

    private:
        ResourceFileSystem m_files;
    };

    void loadAndUnload(benchmark::State& state, bool chained)
    {
        const ModuleSet modules(int(state.range(0)), chained);
        for (auto _ : state) {
            g_modules.autoLoadModules(10000);
            g_modules.unloadModules();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
}

static void BM_ModuleChainLoad(benchmark::State& state)
{
    loadAndUnload(state, true);
    state.counters["target_ratio"] = 2;
}
BENCHMARK(BM_ModuleChainLoad)->Arg(200)->Arg(800)->Arg(3000)->Unit(benchmark::kMillisecond);

// The floor: the same modules, loaded and unloaded without any dependency.
static void BM_ModuleChainLoad_Baseline(benchmark::State& state)
{
    loadAndUnload(state, false);
}
BENCHMARK(BM_ModuleChainLoad_Baseline)->Arg(200)->Arg(800)->Arg(3000)->Unit(benchmark::kMillisecond);
