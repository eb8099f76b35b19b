/*
 * Encodes mono samples with LAME in memory and writes the finished stream to a file in one go. The
 * order is fixed: settings, encode, flush, then the tag, which is copied over the head of the
 * buffer before anything reaches the disk.
 */
#include "tools/assetgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace assetgen {

bool Mp3Encoder::write(const std::string& path, const std::vector<float>& samples) {
    // lame_close runs on every return path through the deleter.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame) {
        std::fprintf(stderr, "assetgen: cannot start LAME for %s\n", path.c_str());
        return false;
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_brate(lame.get(), kBitRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 5);
    // Reserves the first frame for the tag even though the bit rate is constant.
    lame_set_bWriteVbrTag(lame.get(), 1);
    if (lame_init_params(lame.get()) < 0) {
        std::fprintf(stderr, "assetgen: LAME refused its settings for %s\n", path.c_str());
        return false;
    }
    // LAME's documented worst case: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200);
    const int n = int(samples.size());
    // The call takes a left and a right buffer; the one mono buffer serves as both.
    const int encoded = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(), n,
                                                      out.data(), int(out.size()));
    if (encoded < 0) {
        std::fprintf(stderr, "assetgen: LAME failed (%d) on %s\n", encoded, path.c_str());
        return false;
    }
    // LAME holds back samples until a frame is full; flushing appends that remainder after the
    // bytes already encoded.
    const int flushed =
        lame_encode_flush(lame.get(), out.data() + encoded, int(out.size()) - encoded);
    if (flushed < 0) {
        std::fprintf(stderr, "assetgen: LAME failed to flush %s\n", path.c_str());
        return false;
    }
    out.resize(size_t(encoded + flushed));
    // The stream begins with a placeholder frame; the finished tag replaces it.
    std::vector<unsigned char> tag(8192);
    // Asked for only after the flush, since the tag describes the completed stream.
    const size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    // Zero means there is no tag; the second test keeps the copy inside the stream.
    if (tagSize > 0 && tagSize <= out.size()) {
        std::copy(tag.begin(), tag.begin() + std::ptrdiff_t(tagSize), out.begin());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
