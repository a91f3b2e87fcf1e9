/*
 * Checks BMP bytes and decodes them into RGB565 surfaces. LoadBmp565 reads a whole file within a
 * size cap and passes the bytes to DecodeBmp565. DecodeBmp565 runs CheckBmpHeader first, so
 * inconsistent or oversized headers are refused before SDL parses anything. SDL then decodes the
 * picture, the surface is converted to ARGB8888, and each pixel is packed into a new surface. Each
 * failure returns an error code with an English detail, and BmpErrorWords gives the report words
 * for a code.
 */
#include "bmp.h"

#include <SDL.h>

#include <fstream>
#include <iterator>

namespace plat {
namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t o)
{
    // Little-endian read; the caller must make sure the bytes at o through o+3 exist.
    return uint32_t(b[o]) | (uint32_t(b[o + 1]) << 8) | (uint32_t(b[o + 2]) << 16) | (uint32_t(b[o + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t o) { return uint16_t(b[o] | (b[o + 1] << 8)); }

// The detail is optional, and e is returned so that callers can write return Fail(...).
BmpError Fail(BmpError e, std::string* detail, const char* text)
{
    if (detail)
        *detail = text;
    return e;
}

} // namespace

const char* BmpErrorWords(BmpError e)
{
    switch (e) {
    case BmpError::Missing: return "文件不存在";
    case BmpError::Unreadable: return "文件无法读取";
    case BmpError::NotBmp: return "不是BMP图片";
    case BmpError::Truncated: return "文件不完整，比图片所需的短";
    case BmpError::BadSize: return "图片的宽或高不大于0";
    case BmpError::TooLarge: return "图片太大";
    case BmpError::Unsupported: return "不支持这种BMP格式";
    // Decode lands here, along with any code that has no case of its own.
    default: return "图片数据无法解码";
    }
}

BmpError CheckBmpHeader(const std::vector<uint8_t>& b, std::string* detail)
{
    // Twenty-six bytes hold the 14-byte file header and the 12-byte core header, the smallest
    // header read. A shorter file that starts with "BM" is Truncated; any other short file is
    // NotBmp.
    if (b.size() < 26)
        return Fail(b.size() >= 2 && b[0] == 'B' && b[1] == 'M' ? BmpError::Truncated : BmpError::NotBmp, detail,
                    "file too short for a BMP header");
    if (b[0] != 'B' || b[1] != 'M')
        return Fail(BmpError::NotBmp, detail, "no BM signature");
    const uint32_t dataOffset = Le32(b, 10);
    const uint32_t dibSize = Le32(b, 14);
    int64_t width = 0, height = 0;
    uint16_t bpp = 0;
    uint32_t compression = 0;
    // The 12-byte core header has an unsigned 16-bit width, a signed 16-bit height, and no
    // compression field.
    if (dibSize == 12) {
        width = Le16(b, 18);
        height = static_cast<int16_t>(Le16(b, 20));
        bpp = Le16(b, 24);
    } else if (dibSize >= 40) {
        // Headers of 40 bytes or more share the same field offsets, which need 54 bytes in all.
        if (b.size() < 14 + 40)
            return Fail(BmpError::Truncated, detail, "info header cut short");
        width = static_cast<int32_t>(Le32(b, 18));
        // A negative height means the rows are stored top-down, so only zero is refused and the
        // size checks use absH.
        height = static_cast<int32_t>(Le32(b, 22));
        bpp = Le16(b, 28);
        compression = Le32(b, 30);
    } else {
        return Fail(BmpError::Unsupported, detail, "unknown info header size");
    }
    if (width <= 0 || height == 0)
        return Fail(BmpError::BadSize, detail, "zero or negative size");
    const int64_t absH = height < 0 ? -height : height;
    // The width and height are checked first, so the product is at most 2^28 and cannot overflow.
    // Example: 16384×4096 equals the pixel cap and passes, while 16384×8192 is refused.
    if (width > kMaxBmpSide || absH > kMaxBmpSide || width * absH > kMaxBmpPixels)
        return Fail(BmpError::TooLarge, detail, "picture larger than the cap");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(BmpError::Unsupported, detail, "unsupported bit depth");
    // The accepted values are uncompressed, RLE8, RLE4 and bitfields.
    if (compression != 0 && compression != 1 && compression != 2 && compression != 3)
        return Fail(BmpError::Unsupported, detail, "unsupported compression");
    if (dataOffset >= b.size())
        return Fail(BmpError::Truncated, detail, "no pixel data");
    // The pixel data must start after both headers and inside the file.
    if (dataOffset < 14 + static_cast<uint64_t>(dibSize))
        return Fail(BmpError::Truncated, detail, "pixel data would overlap the headers");
    if (compression == 0 || compression == 3) {
        // Rows are padded to 4 bytes. Example: width 10 at 24 bpp is 240 bits, so (240+31)/32 = 8
        // and each row takes 32 bytes.
        const int64_t stride = ((width * bpp + 31) / 32) * 4;
        if (static_cast<int64_t>(dataOffset) + stride * absH > static_cast<int64_t>(b.size()))
            return Fail(BmpError::Truncated, detail, "pixel data cut short");
    } else {
        // Run-length data has no fixed size, but two bytes cannot honestly
        // stand for more than a few hundred pixels: a tiny file claiming a
        // huge picture is refused before anything is allocated for it.
        const int64_t dataBytes = static_cast<int64_t>(b.size()) - dataOffset;
        // Example: 100 bytes of runs allow at most 25600 pixels, so a 200×200 claim (40000 pixels)
        // is refused.
        if (width * absH > dataBytes * 256)
            return Fail(BmpError::TooLarge, detail, "run-length data far too small for the picture size");
    }
    return BmpError::None;
}

BmpResult DecodeBmp565(const std::vector<uint8_t>& bytes)
{
    BmpResult r;
    r.error = CheckBmpHeader(bytes, &r.detail);
    if (r.error != BmpError::None)
        return r;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // With the second argument set to 1, SDL closes rw itself whether or not loading succeeds.
    SDL_Surface* raw = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!raw) {
        r.error = BmpError::Decode;
        r.detail = SDL_GetError();
        return r;
    }
    // Converting to one 32-bit layout lets a single loop handle every depth, palette and
    // compression that SDL decoded.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!argb) {
        r.error = BmpError::Decode;
        r.detail = SDL_GetError();
        return r;
    }
    SurfacePtr s = MakeSurface(argb->w, argb->h);
    // A null surface from MakeSurface is reported as TooLarge.
    if (!s) {
        SDL_FreeSurface(argb);
        r.error = BmpError::TooLarge;
        r.detail = "out of memory";
        return r;
    }
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Each row is found through pitch because SDL may pad rows.
        const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        uint16_t* dst = s->Row(y);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = src[x];
            // In ARGB8888 read as a 32-bit value, red is bits 16–23, green bits 8–15 and blue bits
            // 0–7; alpha is dropped.
            dst[x] = Rgb565(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    r.surface = std::move(s);
    return r;
}

BmpResult LoadBmp565(const std::filesystem::path& path)
{
    BmpResult r;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        r.error = BmpError::Missing;
        r.detail = "no such file";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = BmpError::Unreadable;
        r.detail = "cannot open";
        return r;
    }
    // Never read more than the largest legal picture could need.
    const auto size = std::filesystem::file_size(path, ec);
    // The cap is 4 bytes per pixel of the largest picture plus 4096 bytes for headers and palette,
    // 268439552 bytes in all.
    if (ec || size > static_cast<uintmax_t>(kMaxBmpPixels) * 4 + 4096) {
        r.error = ec ? BmpError::Unreadable : BmpError::TooLarge;
        r.detail = ec ? "cannot read size" : "file larger than the cap";
        return r;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and reaches CheckBmpHeader, which returns NotBmp.
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        r.error = BmpError::Unreadable;
        r.detail = "read failed";
        return r;
    }
    return DecodeBmp565(bytes);
}

} // namespace plat
