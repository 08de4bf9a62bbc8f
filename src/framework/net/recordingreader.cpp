#include "recordingreader.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <framework/stdext/logger.h>

namespace
{
    constexpr size_t ReadSize = 64 * 1024;
}

RecordingReader::~RecordingReader() { close(); }

void RecordingReader::close()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}

bool RecordingReader::open(const std::string& path, std::string_view name)
{
    close();
    m_name = name;
    // Without blocking: opening a pipe would otherwise wait for a writer.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        g_logger.error("the recording '{}' is not a regular file", m_name);
        ::close(file);
        return false;
    }
    if (static_cast<uint64_t>(status.st_size) > MaxFileSize) {
        g_logger.error("the recording '{}' is larger than {} bytes", m_name, MaxFileSize);
        ::close(file);
        return false;
    }
    m_file = file;
    m_buffer.clear();
    m_offset = 0;
    m_ended = false;
    return true;
}

bool RecordingReader::fill()
{
    if (m_file < 0 || m_ended)
        return false;
    // Drop what was handed out before the buffer grows.
    m_buffer.erase(0, m_offset);
    m_offset = 0;
    const size_t before = m_buffer.size();
    m_buffer.resize(before + ReadSize);
    ssize_t got = 0;
    do {
        got = ::read(m_file, m_buffer.data() + before, ReadSize);
    } while (got < 0 && errno == EINTR);
    m_buffer.resize(before + static_cast<size_t>(got > 0 ? got : 0));
    if (got <= 0) {
        m_ended = true;
        close();
        return false;
    }
    return true;
}

bool RecordingReader::nextLine(std::string_view& line)
{
    for (;;) {
        const size_t end = m_buffer.find('\n', m_offset);
        if (end != std::string::npos) {
            line = std::string_view(m_buffer).substr(m_offset, end - m_offset);
            m_offset = end + 1;
            return true;
        }
        if (m_buffer.size() - m_offset > MaxLineLength) {
            g_logger.error("a line of the recording '{}' is longer than any record: the replay ends there", m_name);
            m_ended = true;
            close();
            return false;
        }
        if (!fill()) {
            // The last line may lack its line end.
            if (m_offset >= m_buffer.size())
                return false;
            line = std::string_view(m_buffer).substr(m_offset);
            m_offset = m_buffer.size();
            return true;
        }
    }
}
