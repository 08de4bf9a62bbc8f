#include "httpcontentdecoding.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

namespace
{
    std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    HttpContentDecoding::Result inflateBody(std::string& body, size_t maxSize)
    {
        using Result = HttpContentDecoding::Result;
        z_stream stream{};
        // 15 + 32: a zlib or a gzip stream, told apart by its header.
        if (inflateInit2(&stream, 15 + 32) != Z_OK)
            return Result::Corrupt;
        std::string out;
        char block[16384];
        stream.next_in = reinterpret_cast<Bytef*>(body.data());
        stream.avail_in = static_cast<uInt>(std::min<size_t>(body.size(), UINT32_MAX));
        int status = Z_OK;
        Result result = Result::Decoded;
        while (status != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef*>(block);
            stream.avail_out = sizeof(block);
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                result = Result::Corrupt;
                break;
            }
            const size_t produced = sizeof(block) - stream.avail_out;
            if (produced > maxSize - out.size()) {
                result = Result::TooLarge;
                break;
            }
            // A stream cut short ends in Z_BUF_ERROR above once the input runs out.
            out.append(block, produced);
        }
        inflateEnd(&stream);
        if (result == Result::Decoded)
            body = std::move(out);
        return result;
    }
}

HttpContentDecoding::Result HttpContentDecoding::decode(const HttpHeaders& headers, std::string& body, size_t maxSize)
{
    const std::string* coding = headers.find("Content-Encoding");
    const std::string_view name = coding ? trimmed(*coding) : std::string_view();
    if (name.empty() || HttpHeaders::sameName(name, "identity"))
        return body.size() > maxSize ? Result::TooLarge : Result::Decoded;
    if (HttpHeaders::sameName(name, "gzip") || HttpHeaders::sameName(name, "x-gzip") || HttpHeaders::sameName(name, "deflate"))
        return inflateBody(body, maxSize);
    return Result::Unsupported;
}
