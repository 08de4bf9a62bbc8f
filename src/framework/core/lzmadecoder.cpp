#include "lzmadecoder.h"

#include <array>
#include <memory>

#include <lzma.h>

#include <framework/stdext/logger.h>

namespace
{
    struct StreamEnd
    {
        void operator()(lzma_stream* stream) const { lzma_end(stream); }
    };
}

bool LzmaDecoder::decompress(std::string_view input, std::string& output) const
{
    output.clear();

    lzma_stream stream = LZMA_STREAM_INIT;
    // The memory limit makes a stream that asks for a huge dictionary fail
    // with LZMA_MEMLIMIT_ERROR before anything is allocated for it.
    const lzma_ret initResult = lzma_auto_decoder(&stream, m_memoryLimit, 0);
    if (initResult != LZMA_OK) {
        g_logger.error("Unable to initialize LZMA decoder: {}", static_cast<int>(initResult));
        return false;
    }
    const std::unique_ptr<lzma_stream, StreamEnd> guard(&stream);

    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();

    std::array<uint8_t, ChunkSize> chunk;
    for (;;) {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        if (result != LZMA_OK && result != LZMA_STREAM_END) {
            // A cut or damaged stream ends here too (LZMA_BUF_ERROR or
            // LZMA_DATA_ERROR): what was decoded so far is not handed out.
            g_logger.error("LZMA decompression failed: {}", static_cast<int>(result));
            std::string().swap(output);
            return false;
        }

        const size_t produced = chunk.size() - stream.avail_out;
        if (output.size() + produced > m_outputLimit) {
            g_logger.error("LZMA decompression output exceeded limit ({} bytes)", m_outputLimit);
            std::string().swap(output);
            return false;
        }
        output.append(reinterpret_cast<const char*>(chunk.data()), produced);

        if (result == LZMA_STREAM_END)
            return true;
    }
}
