#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <framework/core/filestream.h>
#include <framework/stdext/exception.h>

class SoundFile;
using SoundFilePtr = std::shared_ptr<SoundFile>;

// A readable sound: decoded 16-bit PCM pulled chunk by chunk.
class SoundFile : public std::enable_shared_from_this<SoundFile>
{
public:
    // OpenAL's AL_UNDETERMINED: no usable sample format.
    static constexpr int32_t UndeterminedFormat = 0x1030;
    // Largest decoded size accepted (bytes of PCM); bigger claims are refused
    // before anything is sized by them.
    static constexpr int64_t MaxDecodedSize = 512ll * 1024 * 1024;
    // Largest file accepted (bytes as stored): the file is held in memory
    // while it plays, and a longer piece of music is far smaller than this.
    static constexpr uint32_t MaxFileSize = 64u * 1024 * 1024;

    // Thrown for a file above MaxFileSize: the program's own limit, which a
    // caller may answer differently from a file that cannot be read.
    class TooLarge : public stdext::exception
    {
    public:
        using exception::exception;
    };

    explicit SoundFile(FileStreamPtr file) : m_file(std::move(file)) {}
    virtual ~SoundFile() = default;

    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens a file of the virtual file system, checks its size and its first
    // page's header, then caches it whole for the decoder. Throws
    // stdext::exception when the file cannot be opened, is too large or is of
    // no known kind; null when the decoder refuses it.
    static SoundFilePtr loadFile(std::string_view fileName);
    // The same from an already open stream (cached here).
    static SoundFilePtr fromStream(const FileStreamPtr& stream);

    // Decodes up to size bytes; the number written, -1 when there is no decoder.
    virtual int read(void* buffer, int size) { (void)buffer; (void)size; return -1; }
    // Back to the first sample.
    virtual void reset() {}

    int32_t getSampleFormat() const;
    std::string getName() const { return m_file ? m_file->name() : std::string(); }
    bool eof() const { return m_file ? m_file->eof() : true; }

    int32_t getChannels() const { return m_channels; }
    int32_t getRate() const { return m_rate; }
    int32_t getBps() const { return m_bps; }
    int32_t getSize() const { return m_size; }

protected:
    FileStreamPtr m_file;
    int32_t m_channels{ 0 };
    int32_t m_rate{ 0 };
    int32_t m_bps{ 0 };
    int32_t m_size{ 0 };
};
