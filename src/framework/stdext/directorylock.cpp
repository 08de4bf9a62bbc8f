#include "directorylock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DirectoryLock::Result DirectoryLock::take(const std::string& directory)
{
    if (m_fd >= 0 && directory == m_directory)
        return Result::Taken;
    release();
    std::string path = directory;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path += FileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return Result::Failed;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Failed;
    }
    m_fd = fd;
    m_directory = directory;
    return Result::Taken;
}

void DirectoryLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_directory.clear();
}
