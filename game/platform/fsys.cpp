/*
 * Turns the game's GBK names, which use backslash separators and any letter case, into real paths
 * under a root folder, checking one component at a time. When the exact spelling is missing, a
 * component is matched against a sorted listing of its folder, cached per folder and re-read when
 * the folder's modification time changes. Open chooses read or write resolution from the mode.
 * Reads go through OpenRegularFile, so only a regular file is opened and nothing blocks. Opening
 * for write clears the listing cache. The rest are low-level helpers for saves: a capped, counting
 * cookie stream, fsync of a file and of its folder, exclusive fresh creation, and a bounded
 * whole-file read.
 */
#include "fsys.h"

#include "gbk.h"
#include "write_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace plat {
namespace fs = std::filesystem;

namespace {
// Only ASCII A-Z are folded, so "Save.DAT" matches "save.dat". The UTF-8 bytes of other letters
// (0x80 and up) must match exactly, and names of different byte lengths never match.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

PathResolver::PathResolver(fs::path root) : root_(std::move(root)) {}

void PathResolver::SetRoot(fs::path root)
{
    root_ = std::move(root);
    // Listings cached under the old root are dropped along with it.
    cache_.clear();
}

void PathResolver::Invalidate() { cache_.clear(); }

std::optional<std::vector<std::string>> PathResolver::Split(std::string_view gbkName)
{
    const std::string utf8 = GbkToUtf8(gbkName);
    // The checks run on the decoded text: a leading separator, or ':' as the second character (as
    // in "C:x"), marks the name as absolute.
    if (!utf8.empty() && (utf8[0] == '/' || utf8[0] == '\\'))
        return std::nullopt;
    if (utf8.size() >= 2 && utf8[1] == ':')
        return std::nullopt;
    std::vector<std::string> parts;
    std::string cur;
    // A ".." anywhere rejects the whole name, even where it would stay inside the folder, as in
    // "a\..\b". Example: "data\.\maps\\a.map" gives {"data", "maps", "a.map"}.
    auto flush = [&]() -> bool {
        if (cur == "..")
            return false;
        if (!cur.empty() && cur != ".")
            parts.push_back(cur);
        cur.clear();
        return true;
    };
    for (char c : utf8) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return std::nullopt;
        } else {
            cur += c;
        }
    }
    // Flushes the text after the last separator; a trailing separator leaves nothing to add.
    if (!flush())
        return std::nullopt;
    return parts;
}

// A cached listing is reused only when the folder's mtime could be read and equals the stored one.
// If the mtime can't be read, the folder is listed again on every call.
const std::vector<std::string>& PathResolver::Listing(const fs::path& dir)
{
    std::error_code ec;
    const auto mtime = fs::last_write_time(dir, ec);
    auto it = cache_.find(dir.string());
    if (it != cache_.end() && !ec && it->second.mtime == mtime)
        return it->second.names;
    CachedDir entry;
    entry.mtime = mtime;
    // Listing stops at the first iteration error and keeps the names read so far. A folder that
    // can't be opened leaves an empty listing in the cache.
    for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
        entry.names.push_back(d->path().filename().string());
    // Sorted, so among several case variants Match returns the first in byte order, the same one
    // on every call.
    std::sort(entry.names.begin(), entry.names.end());
    // The returned reference lives in the map. It stays valid across inserts of other folders, but
    // not across Invalidate, SetRoot or a re-listing of the same folder.
    auto& slot = cache_[dir.string()];
    slot = std::move(entry);
    return slot.names;
}

std::optional<std::string> PathResolver::Match(const fs::path& dir, const std::string& name)
{
    std::error_code ec;
    // The exact spelling is tried first, so a name given in its true case needs no folder listing.
    if (fs::exists(dir / name, ec))
        return name;
    for (const auto& n : Listing(dir))
        if (SameIgnoringCase(n, name))
            return n;
    return std::nullopt;
}

// Example with root /g, a folder "data" and no save file: "DATA\Save1.dat" for write matches
// "DATA" to "data" through the listing. The last component is missing, so the result is
// /g/data/Save1.dat with no error. For read, the same name gives NotFound with that path.
ResolvedPath PathResolver::Walk(std::string_view gbkName, bool forWrite)
{
    ResolvedPath r;
    const auto parts = Split(gbkName);
    if (!parts) {
        r.error = PathError::LeavesFolder;
        return r;
    }
    if (parts->empty()) {
        r.error = PathError::Empty;
        return r;
    }
    fs::path cur = root_;
    for (size_t i = 0; i < parts->size(); ++i) {
        const bool last = i + 1 == parts->size();
        auto m = Match(cur, (*parts)[i]);
        if (!m) {
            // Only the last component may be missing for a write; a missing folder on the way is
            // NotFound in both modes.
            if (forWrite && last) {
                cur /= (*parts)[i];
                r.path = cur;
                return r;
            }
            r.error = PathError::NotFound;
            r.path = cur / (*parts)[i];
            return r;
        }
        cur /= *m;
    }
    r.path = cur;
    return r;
}

ResolvedPath PathResolver::Resolve(std::string_view gbkName) { return Walk(gbkName, false); }

ResolvedPath PathResolver::ResolveForWrite(std::string_view gbkName) { return Walk(gbkName, true); }

bool PathResolver::LeadsOut(const fs::path& path) const
{
    std::error_code ec;
    // Both paths are made canonical, which follows every link. If either fails, the answer is
    // true.
    const fs::path root = fs::canonical(root_, ec);
    if (ec)
        return true;
    const fs::path real = fs::canonical(path, ec);
    if (ec)
        return true;
    // lexically_relative is empty when no relative path exists, and starts with ".." when the path
    // lies above or beside the root. The root itself gives ".", which counts as inside.
    const fs::path rest = real.lexically_relative(root);
    return rest.empty() || *rest.begin() == "..";
}

FILE* PathResolver::Open(std::string_view gbkName, const char* mode, PathError* error)
{
    // Only modes starting with 'w' or 'a' resolve for write; "r+" is resolved like a read and must
    // already exist.
    const bool writing = mode && (mode[0] == 'w' || mode[0] == 'a');
    ResolvedPath r = writing ? ResolveForWrite(gbkName) : Resolve(gbkName);
    if (error)
        *error = r.error;
    if (r.error != PathError::None)
        return nullptr;
    if (!writing) {
        // Only a regular file is read: a folder is none, and opening a FIFO
        // or a device could wait for good.
        int err = 0;
        FILE* f = OpenRegularFile(r.path, mode, &err);
        // A folder or a non-regular file at the name is reported as NotFound. Other open failures
        // return nullptr with the error left at None.
        if (!f && error && (err == EISDIR || err == ENODEV))
            *error = PathError::NotFound;
        return f;
    }
    FILE* f = std::fopen(r.path.c_str(), mode);
    // The next lookup lists folders again, so a file just created is found by its case variant.
    if (writing)
        Invalidate();
    return f;
}

std::string SystemReasonGbk(int err)
{
    // The game's own words are converted to GBK; otherwise the system's strerror text is returned
    // as it is.
    if (const char* words = WriteFailureWords(err))
        return GBK(words);
    return std::strerror(err);
}

CappedWriter::CappedWriter(int fd, uint64_t cap) : fd_(fd), cap_(cap)
{
    // Only a write callback is set, so the stream can't be read or seeked. If it can't be made,
    // firstError_ holds the reason for Finish to report.
    cookie_io_functions_t io{};
    io.write = &CappedWriter::Write;
    stream_ = ::fopencookie(this, "w", io);
    if (!stream_) {
        firstError_ = errno != 0 ? errno : ENOMEM;
        return;
    }
    // Large writes: a save of tens of megabytes takes a thousand calls.
    std::setvbuf(stream_, nullptr, _IOFBF, size_t{1} << 16);
}

CappedWriter::~CappedWriter()
{
    if (stream_)
        std::fclose(stream_);
}

ssize_t CappedWriter::Write(void* self, const char* data, size_t size)
{
    auto* w = static_cast<CappedWriter*>(self);
    // Counted before the error check, so Bytes() includes everything offered to the stream, even
    // after a failure.
    w->bytes_ += size;
    if (w->firstError_ != 0)
        return 0; // a failed stream takes nothing more
    if (w->bytes_ > w->cap_)
        return static_cast<ssize_t>(size); // counted, never written
    // Loops over partial writes and retries on EINTR. A write that returns 0 is recorded as EIO.
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(w->fd_, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            w->firstError_ = n < 0 ? errno : EIO;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int CappedWriter::Finish()
{
    if (stream_) {
        // fclose pushes the remaining buffer through Write. A close failure with no recorded cause
        // becomes EIO. Later calls return the same code.
        const int closed = std::fclose(stream_);
        stream_ = nullptr;
        if (closed != 0 && firstError_ == 0)
            firstError_ = EIO;
    }
    return firstError_;
}

int SyncFile(FILE* f)
{
    // Flushes stdio's buffer to the descriptor first; otherwise fsync would not cover the buffered
    // bytes.
    if (std::fflush(f) != 0)
        return errno != 0 ? errno : EIO;
    if (::fsync(::fileno(f)) != 0)
        return errno;
    return 0;
}

FILE* CreateFresh(const std::filesystem::path& path, int* err)
{
    // Another process may plant a name between the removal and the
    // creation: a few attempts, then the failure stands.
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        // A name that is already gone (ENOENT) is fine. Any other unlink error, or an open error
        // other than EEXIST, ends at once.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            *err = errno;
            return nullptr;
        }
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            *err = errno;
            return nullptr;
        }
    }
    // All three attempts hit EEXIST.
    if (fd < 0) {
        *err = EEXIST;
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "wb+");
    // The file just created is removed again, so a failure leaves no empty file behind.
    if (!f) {
        *err = errno != 0 ? errno : EIO;
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    *err = 0;
    return f;
}

int SyncFolderOf(const std::filesystem::path& file)
{
    // The folder is opened with O_DIRECTORY only to fsync it; this makes the new name, or a
    // rename, in it durable.
    const int fd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int r = ::fsync(fd) != 0 ? errno : 0;
    ::close(fd);
    return r;
}

FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode, int* err)
{
    // A '+' in the mode selects read-write. O_CREAT is never set, so a missing file fails with
    // ENOENT.
    const bool update = mode && std::strchr(mode, '+') != nullptr;
    // Without waiting: a FIFO opened to read would wait for a writer.
    const int fd = ::open(path.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return nullptr;
    }
    struct stat st {};
    // If fstat fails, st stays zeroed, S_ISDIR is false and the error is ENODEV.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *err = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return nullptr;
    }
    // Once the file is known to be regular, O_NONBLOCK is cleared so later reads block normally.
    // If the flags can't be read, it stays set.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, mode ? mode : "rb");
    if (!f) {
        *err = errno != 0 ? errno : EIO;
        ::close(fd);
        return nullptr;
    }
    *err = 0;
    return f;
}

bool PathResolver::Exists(std::string_view gbkName)
{
    // Goes through the read path, so a folder, a FIFO, a device or an unreadable file counts as
    // absent.
    FILE* f = Open(gbkName, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

std::string ReadWholeFile(FILE* f, size_t limit)
{
    std::string bytes;
    long size = -1;
    // ftell failing (-1) or giving 0 skips the single read, and the loop below reads whatever is
    // there.
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::rewind(f);
    if (size > 0) {
        bytes.resize(std::min(static_cast<size_t>(size), limit));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    char buf[4096];
    size_t n;
    // Tops up until end of file or the limit. Example: limit 10 and size 25 read 10 at once with
    // no loop; unknown size and limit 5000 read 4096, then 904.
    while (bytes.size() < limit && (n = std::fread(buf, 1, std::min(sizeof buf, limit - bytes.size()), f)) > 0)
        bytes.append(buf, n);
    return bytes;
}

} // namespace plat
