// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScanFiles.h"
#include "platform/FileAccess.h"
#include "platform/linux/FileBeside.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>
#include <zstd.h>

namespace {
bool endsWith(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    // The size test comes first: without it, a text shorter than the ending would make the
    // unsigned text.size() - n wrap round to a huge position, and compare would throw.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A descriptor's bytes, asked again after an interruption.
long readSome(int fd, char* into, size_t room)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the end of the data. For -1, errno is still that of the read, and the callers
        // turn it into their error text.
        return static_cast<long>(n);
    }
}

// One write may take less than it was given, as a pipe often does, so the loop moves on by what
// was taken until nothing is left. A write that takes nothing counts as a failure, so that the
// loop cannot spin.
bool writeSome(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

enum class Kind { Plain, Gzip, Zstd };

// The first read() calls start(), which tells the format from the leading bytes and not from the
// file's name; after that each read() goes to plain(), gunzip() or unzstd(). The bytes used for
// that look stay in `input` and are the first to be handed out or decoded, so nothing has to be
// seekable and a pipe works too. A read gives the number of bytes made, 0 at the end, or -1 with
// the reason in error().
class Reader final : public ScanFileReader {
public:
    Reader(int descriptor, bool owned) : fd(descriptor), ownsFd(owned) { }
    ~Reader() override
    {
        if (gz != nullptr)
            inflateEnd(&*gz);
        if (zstd != nullptr)
            ZSTD_freeDStream(zstd);
        if (ownsFd)
            ::close(fd);
    }

    long read(char* into, size_t room) override
    {
        if (!started && !start())
            return -1;
        switch (kind) {
        case Kind::Plain:
            return plain(into, room);
        case Kind::Gzip:
            return gunzip(into, room);
        case Kind::Zstd:
            return unzstd(into, room);
        }
        return -1;
    }
    std::string error() const override { return problem; }

private:
    // What the file holds, by its first bytes.
    bool start()
    {
        started = true;
        input.resize(1 << 16);
        // A pipe may deliver a byte at a time, so this reads on until the longer signature, four
        // bytes, can be compared. A file that ends sooner leaves the loop with what it has: one of
        // three bytes can still be gzip but not zstd, and an empty one stays Plain.
        while (inputEnd < 4) {
            const long n = readSome(fd, input.data() + inputEnd, input.size() - inputEnd);
            if (n < 0)
                return failed(std::strerror(errno));
            if (n == 0)
                break;
            inputEnd += static_cast<size_t>(n);
        }
        const auto* b = reinterpret_cast<const unsigned char*>(input.data());
        if (inputEnd >= 2 && b[0] == 0x1f && b[1] == 0x8b) {
            kind = Kind::Gzip;
            gz = std::make_unique<z_stream>();
            // Null allocator fields make zlib use its own allocation functions.
            std::memset(&*gz, 0, sizeof(z_stream));
            // 15 allows the largest window, 2^15 bytes; the added 32 has zlib recognise the header
            // by itself.
            if (inflateInit2(&*gz, 15 + 32) != Z_OK)
                return failed("gzip cannot be read");
        } else if (inputEnd >= 4 && b[0] == 0x28 && b[1] == 0xb5 && b[2] == 0x2f && b[3] == 0xfd) {
            kind = Kind::Zstd;
            zstd = ZSTD_createDStream();
            if (zstd == nullptr || ZSTD_isError(ZSTD_initDStream(zstd)))
                return failed("zstd cannot be read");
        }
        return true;
    }
    bool failed(const std::string& why)
    {
        problem = why;
        return false;
    }
    // More compressed input when what was read is used up; false at its end.
    bool fill()
    {
        // Input not yet decoded must not be overwritten, so a new read waits until inputAt has
        // reached inputEnd.
        if (inputAt < inputEnd)
            return true;
        const long n = readSome(fd, input.data(), input.size());
        // A failed read and the end of the file both give false. Only the failure sets `problem`,
        // and that is how gunzip() and unzstd() tell them apart.
        if (n < 0) {
            problem = std::strerror(errno);
            return false;
        }
        inputAt = 0;
        inputEnd = static_cast<size_t>(n);
        return n > 0;
    }
    long plain(char* into, size_t room)
    {
        // What start() took comes out first; later reads go straight into the caller's buffer.
        // With a file of 10 bytes and room for 4, the calls give 4, 4 and 2 from `input`, and the
        // next one asks the descriptor and gives 0.
        if (inputAt < inputEnd) {
            const size_t n = std::min(room, inputEnd - inputAt);
            std::memcpy(into, input.data() + inputAt, n);
            inputAt += n;
            return static_cast<long>(n);
        }
        const long n = readSome(fd, into, room);
        if (n < 0)
            problem = std::strerror(errno);
        return n;
    }
    long gunzip(char* into, size_t room)
    {
        for (;;) {
            if (done)
                return 0;
            // Input that runs out here does so inside a member, because `done` is set once a
            // member has ended with nothing after it. That makes it an error and not an end.
            if (!fill()) {
                if (problem.empty())
                    problem = "the gzip data ends early";
                return -1;
            }
            gz->next_in = reinterpret_cast<Bytef*>(input.data() + inputAt);
            gz->avail_in = static_cast<uInt>(inputEnd - inputAt);
            gz->next_out = reinterpret_cast<Bytef*>(into);
            gz->avail_out = static_cast<uInt>(room);
            const int status = inflate(&*gz, Z_NO_FLUSH);
            // avail_in is what inflate left over. If 1000 bytes were read and 200 are left,
            // inputAt becomes 800, and the next round, or the next member, starts there.
            inputAt = inputEnd - gz->avail_in;
            const size_t made = room - gz->avail_out;
            if (status == Z_STREAM_END) {
                // Another gzip member may follow, as `cat a.gz b.gz` makes.
                if (fill())
                    inflateReset(&*gz);
                else if (problem.empty())
                    done = true;
                else
                    return -1;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                problem = std::string("the gzip data is broken: ") + (gz->msg ? gz->msg : "inflate failed");
                return -1;
            }
            // Input may yield no output yet, for instance when it held just part of a header.
            // Returning 0 would tell the caller that the data is over, so the loop goes on with
            // more input.
            if (made > 0)
                return static_cast<long>(made);
        }
    }
    long unzstd(char* into, size_t room)
    {
        for (;;) {
            if (!fill()) {
                if (!problem.empty())
                    return -1;
                // Frames may follow one another, so the end of a frame does not end the reading;
                // the end of the input does, and it is a proper end only if the last frame was
                // complete.
                if (!frameEnded) {
                    problem = "the zstd data ends early";
                    return -1;
                }
                return 0;
            }
            ZSTD_inBuffer in{input.data() + inputAt, inputEnd - inputAt, 0};
            ZSTD_outBuffer out{into, room, 0};
            const size_t status = ZSTD_decompressStream(zstd, &out, &in);
            inputAt += in.pos;
            if (ZSTD_isError(status)) {
                problem = std::string("the zstd data is broken: ") + ZSTD_getErrorName(status);
                return -1;
            }
            // zstd returns 0 when a frame is decoded and all its output handed over; any other
            // value that is not an error means that more is to come.
            frameEnded = status == 0;
            if (out.pos > 0)
                return static_cast<long>(out.pos);
        }
    }

    int fd;
    // False for standard input, which stays open when the reader goes.
    bool ownsFd;
    bool started = false, done = false, frameEnded = true;
    Kind kind = Kind::Plain;
    std::vector<char> input;
    // The bytes from inputAt up to inputEnd are read but not yet used; inputAt never passes
    // inputEnd.
    size_t inputAt = 0, inputEnd = 0;
    std::unique_ptr<z_stream> gz;
    ZSTD_DStream* zstd = nullptr;
    std::string problem;
};

// write() passes bytes on as they are or through a compressor, whose output goes by way of
// `output` and put() to the descriptor. finish() has to come last: it writes the compressor's
// remaining bytes and puts a file in its target's place. The first failure stays in `problem`, and
// each later write() is then refused. The constructors cannot return a failure, so
// openScanForWriting() checks error() before it hands a writer out.
class Writer final : public ScanFileWriter {
public:
    Writer(int descriptor, bool owned, Kind how) : fd(descriptor), ownsFd(owned), kind(how) { start(); }
    // Into a new file that replaces its target when finish() succeeds.
    Writer(std::unique_ptr<FileBeside> whole, Kind how)
        : fd(whole->fd()), ownsFd(false), kind(how), beside(std::move(whole))
    {
        start();
    }
    void start()
    {
        output.resize(1 << 16);
        if (kind == Kind::Gzip) {
            gz = std::make_unique<z_stream>();
            std::memset(&*gz, 0, sizeof(z_stream));
            // The added 16 asks for a gzip header and trailer in place of zlib's own; 15 is again
            // the largest window.
            if (deflateInit2(&*gz, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                problem = "gzip cannot be written";
        } else if (kind == Kind::Zstd) {
            zstd = ZSTD_createCStream();
            if (zstd == nullptr || ZSTD_isError(ZSTD_initCStream(zstd, 3)))
                problem = "zstd cannot be written";
        }
    }
    ~Writer() override
    {
        if (gz != nullptr)
            deflateEnd(&*gz);
        if (zstd != nullptr)
            ZSTD_freeCStream(zstd);
        // finish() sets fd to -1 after closing it, so it is not closed a second time here. The
        // descriptor of a FileBeside is closed by that object.
        if (ownsFd && fd >= 0)
            ::close(fd);
    }

    bool write(const char* bytes, size_t size) override
    {
        if (!problem.empty())
            return false;
        switch (kind) {
        case Kind::Plain:
            return put(bytes, size);
        case Kind::Gzip:
            return deflateSome(bytes, size, Z_NO_FLUSH);
        case Kind::Zstd:
            return zstdSome(bytes, size, false);
        }
        return false;
    }
    bool finish() override
    {
        // After an earlier failure the compressor is not finished and nothing is committed, but
        // the descriptor or the file beside is still let go below. Standard output is neither
        // synced nor closed.
        bool ok = problem.empty();
        if (ok && kind == Kind::Gzip)
            ok = deflateSome(nullptr, 0, Z_FINISH);
        if (ok && kind == Kind::Zstd)
            ok = zstdSome(nullptr, 0, true);
        if (beside) {
            // All of it on the disk before it takes the old scan's place.
            if (ok && !beside->commit()) {
                problem = std::strerror(errno);
                ok = false;
            }
            // After a failure this removes the unfinished file, and the target stays untouched.
            // The descriptor is closed by now either way, so fd must not be used again.
            beside.reset();
            fd = -1;
        } else if (ownsFd) {
            // All of it on the disk, or an error said now (a pipe has no fsync).
            if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
                problem = std::strerror(errno);
                ok = false;
            }
            // The close comes before the test of `ok`, so it happens after a failed fsync too, and
            // the first error's text is kept.
            if (::close(fd) != 0 && ok) {
                problem = std::strerror(errno);
                ok = false;
            }
            fd = -1;
        }
        return ok;
    }
    std::string error() const override { return problem; }

private:
    bool put(const char* bytes, size_t size)
    {
        // Compressors often hold their input back and give nothing yet, so a size of 0 is normal
        // and counts as success.
        if (size > 0 && !writeSome(fd, bytes, size)) {
            problem = std::strerror(errno);
            return false;
        }
        return true;
    }
    bool deflateSome(const char* bytes, size_t size, int flush)
    {
        // next_in may be declared without const, hence the cast; deflate only reads from it.
        gz->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        gz->avail_in = static_cast<uInt>(size);
        for (;;) {
            gz->next_out = reinterpret_cast<Bytef*>(output.data());
            gz->avail_out = static_cast<uInt>(output.size());
            const int status = deflate(&*gz, flush);
            // Z_BUF_ERROR is no failure here: it says that a round had nothing to do, which
            // happens when the round before exactly filled `output`.
            if (status == Z_STREAM_ERROR) {
                problem = "gzip failed";
                return false;
            }
            if (!put(output.data(), output.size() - gz->avail_out))
                return false;
            // When finishing, only Z_STREAM_END says that the trailer is out. Otherwise the input
            // must be used up and `output` not full: with all 65536 bytes filled, deflate may hold
            // more, so another round is needed.
            if (flush == Z_FINISH ? status == Z_STREAM_END : gz->avail_in == 0 && gz->avail_out != 0)
                return true;
        }
    }
    bool zstdSome(const char* bytes, size_t size, bool end)
    {
        ZSTD_inBuffer in{bytes, size, 0};
        for (;;) {
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            const size_t left = end ? ZSTD_endStream(zstd, &out) : ZSTD_compressStream(zstd, &out, &in);
            if (ZSTD_isError(left)) {
                problem = std::string("zstd failed: ") + ZSTD_getErrorName(left);
                return false;
            }
            if (!put(output.data(), out.pos))
                return false;
            // ZSTD_endStream returns how many bytes it still has to flush, so 0 means the frame is
            // complete. Without `end` it is enough that the input was taken: what zstd keeps back
            // comes out with later calls or at the end.
            if (end ? left == 0 : in.pos == in.size)
                return true;
        }
    }

    // Must stay declared before `beside`: members are set up in the order of their declaration,
    // and the constructor reads whole->fd() before `whole` is moved away.
    int fd;
    bool ownsFd;
    Kind kind;
    std::unique_ptr<FileBeside> beside;   // gone without commit: the new file goes with it
    std::vector<char> output;
    std::unique_ptr<z_stream> gz;
    ZSTD_CStream* zstd = nullptr;
    std::string problem;
};
}   // namespace

// `why` is set only when the file cannot be opened. Data that is broken or cut short shows up
// later, through the reader's error(), since no byte is read here.
std::unique_ptr<ScanFileReader> openScanForReading(const std::string& path, std::string& why)
{
    if (path == "-")
        return std::make_unique<Reader>(STDIN_FILENO, false);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    // Opened without blocking, so a FIFO without a writer does not hold
    // the program; read as usual from here.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<Reader>(fd, true);
}

std::unique_ptr<ScanFileWriter> openScanForWriting(const std::string& path, std::string& why)
{
    // The ending of the name decides, so "a.gz" is compressed even if it is a FIFO; standard
    // output is always plain.
    const Kind kind = endsWith(path, ".gz") ? Kind::Gzip : endsWith(path, ".zst") ? Kind::Zstd : Kind::Plain;
    if (path == "-")
        return std::make_unique<Writer>(STDOUT_FILENO, false, Kind::Plain);
    std::unique_ptr<Writer> writer;
    struct stat st { };
    // stat follows links, so a link to a device is written in place as well. A path that does not
    // exist makes stat fail and goes to the other branch, as a new file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A pipe, a terminal, /dev/null: written as a stream, in place.
        if (S_ISDIR(st.st_mode)) {
            why = std::strerror(EISDIR);
            return nullptr;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return nullptr;
        }
        writer = std::make_unique<Writer>(fd, true, kind);
    } else {
        // A file is written whole beside its target and renamed over it, so
        // that a full disk or a kill part-way leaves the old scan as it was.
        // Through a link only to a file of the user's own, as the settings.
        const FileAccess access = inspectFile(path);
        if (!access.writable) {
            why = access.exists && access.owner == ::geteuid() ? std::strerror(EACCES) : access.problem;
            return nullptr;
        }
        auto whole = std::make_unique<FileBeside>();
        if (!whole->openReplacing(access.target, access)) {
            why = std::strerror(errno);
            return nullptr;
        }
        writer = std::make_unique<Writer>(std::move(whole), kind);
    }
    // The compressor could not be set up. Returning destroys the writer, and with it the new file
    // beside the target, which was never committed.
    if (!writer->error().empty()) {
        why = writer->error();
        return nullptr;
    }
    return writer;
}

// Empty when there is no usable folder. Relative paths in either variable are ignored, so the
// result never depends on the current folder. Without `make` this only looks and creates nothing.
std::string scanCacheFolder(bool make)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string folder;
    if (cache != nullptr && cache[0] == '/') {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return {};
        folder = std::string(home) + "/.cache";
    }
    if (!make) {
        struct stat st { };
        const std::string scans = folder + "/brimvale/scans";
        return ::stat(scans.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? scans : std::string();
    }
    // mkdir makes one level at a time, so the order runs from the cache folder down. A level that
    // is already there is fine and keeps its permissions; new ones are open to the user alone.
    for (const char* below : {"", "/brimvale", "/brimvale/scans"}) {
        const std::string path = folder + below;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    return folder + "/brimvale/scans";
}

bool isScanFile(const std::string& path)
{
    // lstat does not follow links, so a link is refused even when it leads to a regular file.
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool renameScan(const std::string& from, const std::string& to)
{
    // A file already at `to` is replaced in one step. Between two filesystems rename fails, and
    // nothing is copied instead.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void pruneScanCache(const std::string& folder, size_t mostFiles, uint64_t mostBytes)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    struct Kept {
        std::string path;
        int64_t when;
        uint64_t bytes;
    };
    std::vector<Kept> kept;
    while (const dirent* entry = ::readdir(dir)) {
        // Besides "." and "..", this passes over the ".bv-" files that FileBeside is still
        // writing, which must not be removed under it.
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st { };
        // Folders and links are neither counted nor removed.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            kept.push_back({path, static_cast<int64_t>(st.st_mtime), static_cast<uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    // Newest first, so that the limits below fall on the oldest files.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.when > b.when; });
    uint64_t bytes = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        bytes += kept[i].bytes;
        // The total includes files already removed, so once it is over the limit every older file
        // goes too. With 100 bytes allowed and sizes 60, 50 and 10, the totals are 60, 110 and
        // 120: the last two go, though 60 and 10 would fit together. A newest file that is over
        // the limit by itself is removed as well.
        if (i >= mostFiles || bytes > mostBytes)
            ::unlink(kept[i].path.c_str());
    }
}
