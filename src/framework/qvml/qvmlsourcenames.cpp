#include "qvmlsourcenames.h"

#include <mutex>
#include <unordered_set>

namespace
{
    constexpr size_t kMaxNames = 1024;
    constexpr size_t kMaxNameBytes = size_t{ 1 } << 20;

    struct NameTable
    {
        std::mutex mutex;
        std::unordered_set<std::string> names;
        size_t bytes = 0;
    };

    NameTable& nameTable()
    {
        // Never destroyed: nodes freed during exit may still read their source.
        static NameTable* table = new NameTable();
        return *table;
    }
}

std::shared_ptr<const std::string> QVMLSourceNames::get(const std::string& name)
{
    NameTable& table = nameTable();
    std::lock_guard lock(table.mutex);
    auto it = table.names.find(name);
    if (it == table.names.end()) {
        if (table.names.size() >= kMaxNames || table.bytes + name.size() > kMaxNameBytes)
            return std::make_shared<const std::string>(name);
        it = table.names.insert(name).first;
        table.bytes += name.size();
    }
    // An empty owner: copies of this pointer count nothing, and the name never goes.
    return std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &*it);
}
