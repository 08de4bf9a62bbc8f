#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads a recording file line by line as the replay needs it. Only a regular
// file is read (a pipe or a device would block or never end), and no more than
// a recording may hold; a line longer than a record can be ends the reading.
class RecordingReader
{
public:
    // Room for one largest record: direction, time, 65,535 bytes as hex.
    static constexpr size_t MaxLineLength = 2 * 65535 + 64;
    static constexpr uint64_t MaxFileSize = uint64_t(4) << 30;

    RecordingReader() = default;
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // False, with a log line, for a file that is not regular or too large.
    bool open(const std::string& path, std::string_view name);
    bool isOpen() const { return m_file >= 0; }
    // The next line without its line end; false at the end of the file or on a failure.
    bool nextLine(std::string_view& line);
    void close();

private:
    bool fill();

    int m_file{ -1 };
    std::string m_name;
    std::string m_buffer;
    size_t m_offset{ 0 };
    bool m_ended{ false };
};
