#include "oggfixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <vorbis/vorbisenc.h>

namespace
{
    void appendPage(std::string& out, const ogg_page& page)
    {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

std::string soundtest::makeOgg(const ToneSpec& spec)
{
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, spec.channels, spec.rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    constexpr long Chunk = 1024;
    long written = 0;
    bool eos = false;
    while (!eos) {
        const long frames = std::min(Chunk, spec.frames - written);
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
            for (long i = 0; i < frames; ++i) {
                const double t = static_cast<double>(written + i) / spec.rate;
                const float value = spec.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * spec.frequency * t));
                for (int c = 0; c < spec.channels; ++c)
                    buffer[c][i] = c == 0 ? value : -value;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
            written += frames;
        } else
            vorbis_analysis_wrote(&dsp, 0);

        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string soundtest::makeNonVorbisOgg()
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 99);
    std::string payload = "not a vorbis header at all";
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(payload.data());
    packet.bytes = static_cast<long>(payload.size());
    packet.b_o_s = 1;
    packet.e_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    std::string out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);
    ogg_stream_clear(&stream);
    return out;
}
