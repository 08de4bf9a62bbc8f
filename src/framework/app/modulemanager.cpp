#include "modulemanager.h"

#include <framework/app/initorder.h>

#include <algorithm>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/logger.h>

ModuleManager g_modules BRISQUEL_INIT_ORDER(InitOrder::Modules);

std::atomic<bool> ModuleManager::s_reloadCheckRunning{ false };

void ModuleManager::discoverModules()
{
    m_autoLoadQueue.clear();
    for (const std::string& entry : g_resources.listDirectoryFiles("/")) {
        const std::string directory = "/" + entry;
        for (const std::string& name : g_resources.listDirectoryFiles(directory)) {
            if (!ResourceManager::isFileType(name, "qvmod"))
                continue;
            const ModulePtr module = discoverModule(directory + "/" + name);
            // A multimap inserts equal keys after the ones already there.
            if (module && module->isAutoLoad())
                m_autoLoadQueue.emplace(module->getAutoLoadPriority(), module);
        }
    }
}

ModulePtr ModuleManager::discoverModule(const std::string& moduleFile)
{
    try {
        const QVMLDocumentPtr document = QVMLDocument::parse(moduleFile);
        const QVMLNodePtr moduleNode = document->at("Module");
        const std::string name = moduleNode->valueAt<std::string>("name");

        ModulePtr module = getModule(name);
        const bool created = !module;
        if (created)
            module = std::make_shared<Module>(name);
        m_cycleLabelsValid = false;
        module->applyDescriptor(moduleNode);
        if (created) {
            m_modules.push_back(module);
            m_modulesByName.emplace(name, module);
        }
        return module;
    } catch (const std::exception& e) {
        // A descriptor that fails part-way is not discovered: a new module is
        // dropped and an existing one is not queued again.
        g_logger.error("Unable to discover module from file '{}': {}", moduleFile, e.what());
        return nullptr;
    }
}

void ModuleManager::autoLoadModules(int32_t maxPriority)
{
    // A copy: a module's scripts may discover modules and rebuild the queue.
    const auto queue = m_autoLoadQueue;
    for (const auto& [priority, module] : queue) {
        if (priority > maxPriority)
            break;
        module->load();
    }
}

void ModuleManager::ensureModuleLoaded(const std::string& moduleName)
{
    const ModulePtr module = getModule(moduleName);
    if (!module || !module->load())
        g_logger.fatal("Unable to load '{}' module", moduleName);
}

void ModuleManager::unloadModules()
{
    const auto modules = m_modules;
    for (const ModulePtr& module : modules)
        module->unload();
}

void ModuleManager::reloadModules()
{
    std::deque<ModulePtr> toLoad;
    for (int pass = 0; pass < 10; ++pass) {
        const auto modules = m_modules;
        for (const ModulePtr& module : modules) {
            if (module->isLoaded() && module->isReloadble() && !module->hasLoadedDependents()) {
                module->unload();
                toLoad.push_front(module);
            }
        }
    }
    for (const ModulePtr& module : toLoad)
        module->load();
}

ModulePtr ModuleManager::getModule(std::string_view moduleName) const
{
    const auto it = m_modulesByName.find(absl::string_view(moduleName.data(), moduleName.size()));
    return it != m_modulesByName.end() ? it->second : nullptr;
}

void ModuleManager::reorderModule(const ModulePtr& module)
{
    const auto it = std::find(m_modules.begin(), m_modules.end(), module);
    if (it != m_modules.end())
        m_modules.erase(it);
    if (module->isLoaded())
        m_modules.push_front(module);
    else
        m_modules.push_back(module);
}

void ModuleManager::clear()
{
    m_modules.clear();
    m_modulesByName.clear();
    m_cycleLabels.clear();
    m_cycleLabelsValid = false;
    m_autoLoadQueue.clear();
}

bool ModuleManager::onOneCycle(const Module& from, const Module& to)
{
    if (!m_cycleLabelsValid)
        labelDependencyCycles();
    const auto a = m_cycleLabels.find(&from), b = m_cycleLabels.find(&to);
    return a != m_cycleLabels.end() && b != m_cycleLabels.end() && a->second == b->second;
}

// Tarjan's algorithm with an explicit stack, so that a long chain of
// dependencies costs linear time and no native stack.
void ModuleManager::labelDependencyCycles()
{
    struct Visit
    {
        size_t index = 0, low = 0;
        bool onStack = false;
    };
    struct Frame
    {
        const Module* module;
        size_t next;
    };
    absl::flat_hash_map<const Module*, Visit> visits;
    visits.reserve(m_modules.size());
    std::vector<const Module*> stack;
    std::vector<Frame> frames;
    size_t counter = 0, label = 0;
    m_cycleLabels.clear();

    const auto enter = [&](const Module* module) {
        visits[module] = { counter, counter, true };
        ++counter;
        stack.push_back(module);
        frames.push_back({ module, 0 });
    };
    for (const ModulePtr& root : m_modules) {
        if (visits.contains(root.get()))
            continue;
        enter(root.get());
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const auto& dependencies = frame.module->getDependencies();
            if (frame.next < dependencies.size()) {
                const auto found = m_modulesByName.find(dependencies[frame.next++]);
                if (found == m_modulesByName.end())
                    continue;
                const Module* dependency = found->second.get();
                const auto seen = visits.find(dependency);
                if (seen == visits.end())
                    enter(dependency);
                else if (seen->second.onStack) {
                    Visit& visit = visits[frame.module];
                    visit.low = std::min(visit.low, seen->second.index);
                }
                continue;
            }
            const Module* module = frame.module;
            frames.pop_back();
            const Visit visit = visits[module];
            if (!frames.empty()) {
                Visit& parent = visits[frames.back().module];
                parent.low = std::min(parent.low, visit.low);
            }
            if (visit.low != visit.index)
                continue;
            const Module* member = nullptr;
            do {
                member = stack.back();
                stack.pop_back();
                visits[member].onStack = false;
                m_cycleLabels[member] = label;
            } while (member != module);
            ++label;
        }
    }
    m_cycleLabelsValid = true;
}

void ModuleManager::enableAutoReload()
{
    if (m_autoReloadEnabled)
        return;

    if (m_hooks.setWindowTitle) {
        const std::string name = m_hooks.applicationName ? m_hooks.applicationName() : std::string();
        m_hooks.setWindowTitle(name + " (LIVE RELOAD ENABLED)");
    }
    m_autoReloadEnabled = true;

    ModuleWatchList watches = buildWatchList();
    g_dispatcher.cycleEventEx("ModuleAutoReload", [watches = std::move(watches)] {
        if (s_reloadCheckRunning.exchange(true))
            return;
        if (!g_threadPool) {
            s_reloadCheckRunning.store(false);
            return;
        }
        g_threadPool->detach([watches] {
            checkFiles(watches);
            s_reloadCheckRunning.store(false);
        });
    }, 500);
}

ModuleWatchList ModuleManager::buildWatchList()
{
    ModuleWatchList watches;
    const auto modules = m_modules;
    for (const ModulePtr& module : modules) {
        if (!module->isReloadble())
            continue;
        ModuleWatch watch{ module, {} };
        for (const std::string& path : g_resources.listDirectoryFiles("/" + module->getName(), true, false, true)) {
            const int64_t time = g_resources.getFileTime(path);
            if (time > 0)
                watch.files.push_back(std::make_shared<FileInfo>(FileInfo{ path, time }));
        }
        if (watch.files.empty())
            g_logger.warning("ERROR: unable to find any file for module(" + module->getName() + ")");
        else
            watches.push_back(std::move(watch));
    }
    return watches;
}

void ModuleManager::checkFiles(const ModuleWatchList& watches)
{
    for (const ModuleWatch& watch : watches) {
        for (const auto& file : watch.files) {
            const int64_t time = g_resources.getFileTime(file->path);
            if (time <= file->lastTime)
                continue;
            file->lastTime = time;
            g_dispatcher.addEventEx("ModuleReload", [module = watch.module] {
                g_logger.info("Reloading " + module->getName());
                module->reload();
            });
            return;
        }
    }
}
