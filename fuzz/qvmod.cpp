// Module descriptor fuzz target: any text either fails with an exception or
// gives a module whose device filter and dependency search terminate.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include <framework/app/module.h>
#include <framework/core/resourcemanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlnode.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Script globs list the virtual file system, which is empty here.
    static const bool initialized = (g_resources.init(nullptr), true);
    (void)initialized;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const QVMLDocumentPtr document = QVMLDocument::parseText(text, "/fuzz/fuzz.qvmod");
        const QVMLNodePtr node = document->at("Module");
        const auto module = std::make_shared<Module>(node->valueAt<std::string>("name"));
        module->applyDescriptor(node);
        module->supportsDevice({ Platform::Desktop, Platform::Linux });
        module->dependsOn(module->getName(), true);
        if (module->getScripts().size() > size + 1)
            std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
