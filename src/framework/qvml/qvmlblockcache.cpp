#include "qvmlblockcache.h"

#include <mutex>
#include <new>
#include <vector>

namespace
{
    struct CachedBlock
    {
        void* memory;
        size_t bytes;
        size_t alignment;
    };

    struct BlockStore
    {
        std::mutex mutex;
        std::vector<CachedBlock> blocks;
        size_t bytes = 0;
    };

    BlockStore& blockStore()
    {
        // Never destroyed: arenas may be released during exit.
        static BlockStore* store = new BlockStore();
        return *store;
    }
}

QVMLBlockCache& QVMLBlockCache::instance()
{
    static QVMLBlockCache* cache = new QVMLBlockCache();
    return *cache;
}

size_t QVMLBlockCache::cachedBytes() const
{
    BlockStore& store = blockStore();
    std::lock_guard lock(store.mutex);
    return store.bytes;
}

void QVMLBlockCache::trim()
{
    BlockStore& store = blockStore();
    std::vector<CachedBlock> blocks;
    {
        std::lock_guard lock(store.mutex);
        blocks.swap(store.blocks);
        store.bytes = 0;
    }
    for (const CachedBlock& block : blocks)
        ::operator delete(block.memory, std::align_val_t(block.alignment));
}

void* QVMLBlockCache::do_allocate(size_t bytes, size_t alignment)
{
    BlockStore& store = blockStore();
    {
        std::lock_guard lock(store.mutex);
        // Arenas ask for the same growing sizes parse after parse, so exact matches are the rule.
        for (size_t i = store.blocks.size(); i-- > 0;) {
            const CachedBlock block = store.blocks[i];
            if (block.bytes == bytes && block.alignment == alignment) {
                store.blocks.erase(store.blocks.begin() + static_cast<std::ptrdiff_t>(i));
                store.bytes -= bytes;
                return block.memory;
            }
        }
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

void QVMLBlockCache::do_deallocate(void* memory, size_t bytes, size_t alignment)
{
    BlockStore& store = blockStore();
    {
        std::lock_guard lock(store.mutex);
        if (store.bytes + bytes <= kMaxCachedBytes) {
            try {
                store.blocks.push_back({ memory, bytes, alignment });
                store.bytes += bytes;
                return;
            } catch (const std::bad_alloc&) {
                // Freed below instead.
            }
        }
    }
    ::operator delete(memory, std::align_val_t(alignment));
}
