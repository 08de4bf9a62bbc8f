#pragma once

#include <string>

// A claim on a directory that one process at a time holds: an exclusive lock
// on a file in it, which the system lets go when the process ends, however it
// ends. Taking it writes nothing into the directory but the empty lock file.
class DirectoryLock
{
public:
    enum class Result
    {
        Taken,
        // Another process holds it.
        HeldElsewhere,
        // The lock file could not be opened (a read-only directory): nothing is held.
        Failed
    };

    static constexpr const char* FileName = ".brisquel.lock";

    DirectoryLock() = default;
    ~DirectoryLock() { release(); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Lets go of a directory held before, unless it is this one.
    Result take(const std::string& directory);
    void release();
    const std::string& heldDirectory() const { return m_directory; }

private:
    int m_fd{ -1 };
    std::string m_directory;
};
