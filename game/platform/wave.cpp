#include "wave.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, uint64_t o)
{
    return uint32_t(b[o]) | (uint32_t(b[o + 1]) << 8) | (uint32_t(b[o + 2]) << 16) | (uint32_t(b[o + 3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | (uint32_t(Le16(p + 2)) << 16); }

bool Is(const std::vector<uint8_t>& b, uint64_t o, const char* id) { return std::memcmp(b.data() + o, id, 4) == 0; }

WaveError Fail(WaveError e, std::string* detail, const std::string& text)
{
    if (detail)
        *detail = text;
    return e;
}

std::string Hex4(uint16_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string h = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        h += digits[(v >> shift) & 0xF];
    return h;
}

// The name of a sample encoding by its format code, as a sound program
// names it.
std::string EncodingName(uint16_t tag)
{
    switch (tag) {
    case 1: return "PCM";
    case 2: return "MS ADPCM";
    case 3: return "IEEE浮点";
    case 6: return "A-law";
    case 7: return "μ-law";
    case 0x11: return "IMA ADPCM";
    case 0x31: return "GSM 6.10";
    case 0x50: return "MPEG";
    case 0x55: return "MP3";
    case 0xFFFE: return "扩展格式";
    }
    return "未知";
}

// What the file holds, for a reason that says why it is refused: the
// encoding (with its code, and the inner one of the extensible format),
// the channels and the sample size.
std::string Described(const WaveFormat& f, uint16_t innerTag, bool haveInner)
{
    std::string what = EncodingName(f.formatTag);
    if (f.formatTag == 0xFFFE && haveInner)
        what += "中的" + EncodingName(innerTag);
    if (f.formatTag != 1)
        what += "（格式码" + Hex4(f.formatTag) + "）";
    return what + "编码，" + std::to_string(f.channels) + "声道，" + std::to_string(f.bitsPerSample) + "位";
}

} // namespace

const char* WaveErrorName(WaveError e)
{
    switch (e) {
    case WaveError::None: return "ok";
    case WaveError::NoRiff: return "not a RIFF WAVE file";
    case WaveError::NoFmt: return "no fmt chunk";
    case WaveError::FormatRead: return "fmt chunk too short";
    case WaveError::Ascend: return "fmt chunk runs past the end of the file";
    case WaveError::NoData: return "no data chunk";
    case WaveError::Unsupported: return "unsupported sample format";
    case WaveError::Empty: return "no samples";
    case WaveError::TooLarge: return "sample data too large";
    }
    return "?";
}

WaveError ParseWave(const std::vector<uint8_t>& b, WaveData* out, std::string* detail)
{
    const uint64_t size = b.size();
    if (size < 12 || !Is(b, 0, "RIFF") || !Is(b, 8, "WAVE"))
        return Fail(WaveError::NoRiff, detail, "不是WAVE形式的RIFF文件");
    // The RIFF size bounds the chunks; writers that leave it 0 or too large
    // are read to the end of the file.
    const uint64_t riffSize = Le32(b, 4);
    const uint64_t end = riffSize >= 4 ? std::min(size, 8 + riffSize) : size;

    bool haveFmt = false, haveData = false;
    // The 18 bytes of the format, and of the extensible format the code of
    // its inner encoding (the first bytes of its sub-format).
    uint8_t fmt[26] = {};
    uint64_t fmtLen = 0;
    uint64_t dataAt = 0, dataLen = 0;
    for (uint64_t pos = 12; pos + 8 <= end;) {
        const uint64_t len = Le32(b, pos + 4);
        const uint64_t body = pos + 8;
        if (!haveFmt && Is(b, pos, "fmt ")) {
            if (len < 16 || body + 16 > size)
                return Fail(WaveError::FormatRead, detail, "fmt区块短于16字节");
            // The format is read as 18 bytes; a 16-byte chunk leaves the
            // last field zero.
            fmtLen = std::min<uint64_t>({len, sizeof fmt, size - body});
            std::memcpy(fmt, b.data() + body, static_cast<size_t>(fmtLen));
            if (body + len > end)
                return Fail(WaveError::Ascend, detail, "fmt区块超出了文件的末尾");
            haveFmt = true;
        } else if (!haveData && Is(b, pos, "data")) {
            dataAt = body;
            dataLen = std::min(len, size - body);
            haveData = true;
        }
        pos = body + len + (len & 1);
    }
    if (!haveFmt)
        return Fail(WaveError::NoFmt, detail, "没有fmt区块");
    if (!haveData)
        return Fail(WaveError::NoData, detail, "没有data区块");

    WaveFormat f;
    f.formatTag = Le16(fmt);
    f.channels = Le16(fmt + 2);
    f.samplesPerSec = Le32(fmt + 4);
    f.blockAlign = Le16(fmt + 12);
    f.bitsPerSample = Le16(fmt + 14);
    // What a static sound buffer takes: PCM, 8 or 16 bits, one or two
    // channels, a sensible rate, and a block size that matches them.
    const bool haveInner = fmtLen >= 26;
    const uint16_t innerTag = Le16(fmt + 24);
    if (f.formatTag != 1)
        return Fail(WaveError::Unsupported, detail, Described(f, innerTag, haveInner) + "：只能是PCM编码（格式码1）");
    if (f.channels != 1 && f.channels != 2)
        return Fail(WaveError::Unsupported, detail, Described(f, innerTag, haveInner) + "：只能是1或2声道");
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
        return Fail(WaveError::Unsupported, detail, Described(f, innerTag, haveInner) + "：只能是8位或16位");
    if (f.samplesPerSec < 100 || f.samplesPerSec > 200000)
        return Fail(WaveError::Unsupported, detail,
                    "采样率" + std::to_string(f.samplesPerSec) + "Hz不在100到200000Hz之间");
    if (f.blockAlign != f.channels * f.bitsPerSample / 8)
        return Fail(WaveError::Unsupported, detail,
                    "每帧" + std::to_string(f.blockAlign) + "字节，与" + std::to_string(f.channels) + "声道、" +
                        std::to_string(f.bitsPerSample) + "位不符");
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    if (dataLen > kMaxWaveDataBytes)
        return Fail(WaveError::TooLarge, detail,
                    "采样数据" + std::to_string(dataLen) + "字节，上限" + std::to_string(kMaxWaveDataBytes) + "字节");
    dataLen -= dataLen % f.blockAlign;
    if (dataLen == 0)
        return Fail(WaveError::Empty, detail, "没有一个完整的采样帧");

    out->fmt = f;
    out->data.assign(b.begin() + static_cast<std::ptrdiff_t>(dataAt),
                     b.begin() + static_cast<std::ptrdiff_t>(dataAt + dataLen));
    return WaveError::None;
}

} // namespace plat
