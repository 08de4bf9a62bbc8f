#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <memory_resource>

// Memory for the nodes of one parse, handed out in order from large blocks. Nothing is
// freed one piece at a time: every node made from the arena holds a share of it, as does
// the parser while it runs, and the last share to go frees all the blocks.
//
// Only the parsing thread allocates, and it drops the creator's share last of its own.
// Shares may be dropped on any thread.
class QVMLNodeArena
{
public:
    struct ReleaseShare
    {
        void operator()(QVMLNodeArena* arena) const { arena->releaseCreator(); }
    };
    using Share = std::unique_ptr<QVMLNodeArena, ReleaseShare>;

    // A new arena and the caller's share of it.
    static Share create();

    QVMLNodeArena(const QVMLNodeArena&) = delete;
    QVMLNodeArena& operator=(const QVMLNodeArena&) = delete;

    // Takes a share for the memory handed out.
    void* allocate(size_t bytes, size_t alignment);
    void release();

    // While one lives, releases of the arena's shares on this thread are only counted, and
    // dropped together at its end: tearing down a whole document then costs one atomic.
    class BatchedRelease
    {
    public:
        explicit BatchedRelease(QVMLNodeArena* arena);
        BatchedRelease(const BatchedRelease&) = delete;
        BatchedRelease& operator=(const BatchedRelease&) = delete;
        ~BatchedRelease();

    private:
        QVMLNodeArena* m_previousArena;
        size_t m_previousCount;
    };

private:
    // Shares are taken in batches so that most allocations touch no atomic.
    static constexpr size_t kShareBatch = 1024;

    QVMLNodeArena();
    ~QVMLNodeArena() = default;

    // Drops the creator's share and the batch shares not handed out yet.
    void releaseCreator();
    void releaseShares(size_t count);

    std::pmr::monotonic_buffer_resource m_memory;
    std::atomic<size_t> m_shares{ 1 };
    // Shares already counted in m_shares but not yet handed out; the allocating thread's own.
    size_t m_unusedShares = 0;
};
