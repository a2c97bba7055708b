// The bytes of a file, read whole: plainly, or inflated for a gzip file. Either way they go
// straight into the buffer that the streams read, sized before anything is written to it. A large
// plain file that a stream reads is read a window at a time as the stream gets to its bytes, and
// the bytes of its binary lists go straight from the file to where their reader wants them.

#include "Istream.h"
#include "inflatingFiles.h"
#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace Vesk
{

namespace
{

const char* const bytesFunction = "Vesk::readFileBytes";

std::atomic<std::size_t> windowBytes(std::size_t(64) << 10);

//- An open file, closed when this goes.
class openFile
{
public:
    //- Opens the file; a failure is an error that tells the system's reason when tellReason.
    openFile(const fileName& file, bool tellReason)
    :
        file_(file),
        fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0)
        {
            const std::string reason = tellReason ? ": " + std::string(std::strerror(errno)) : "";
            fatalIOError(bytesFunction, file, 0, "cannot open file" + reason);
        }
        struct stat st;
        if (::fstat(fd_, &st) != 0)
        {
            ::close(fd_);
            fatalIOError(bytesFunction, file, 0, "cannot read file");
        }
        size_ = std::size_t(st.st_size);
    }
    ~openFile() { ::close(fd_); }
    openFile(const openFile&) = delete;
    openFile& operator=(const openFile&) = delete;

    const fileName& name() const { return file_; }
    //- The size it had when opened.
    std::size_t size() const { return size_; }

    //- Reads up to n bytes into p, fewer only at the end of the file; returns how many.
    std::size_t read(char* p, std::size_t n)
    {
        std::size_t done = 0;
        while (done < n)
        {
            const ssize_t got = ::read(fd_, p + done, n - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fatalIOError(bytesFunction, file_, 0, "cannot read file");
            if (got == 0) break;
            done += std::size_t(got);
        }
        return done;
    }

    //- Reads up to n bytes at offset into p, fewer only at the end of the file; returns how many.
    std::size_t readAt(char* p, std::size_t n, std::size_t offset) const
    {
        std::size_t done = 0;
        while (done < n)
        {
            const ssize_t got = ::pread(fd_, p + done, n - done, off_t(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fatalIOError(bytesFunction, file_, 0, "cannot read file");
            if (got == 0) break;
            done += std::size_t(got);
        }
        return done;
    }

    //- The 32-bit little-endian number in the last four bytes; 0 when there are fewer.
    std::size_t trailer() const
    {
        unsigned char b[4] = {};
        if (size_ < 4 || ::pread(fd_, b, 4, off_t(size_ - 4)) != 4) return 0;
        return std::size_t(b[0]) | std::size_t(b[1]) << 8 | std::size_t(b[2]) << 16
            | std::size_t(b[3]) << 24;
    }

private:
    fileName file_;
    int fd_;
    std::size_t size_ = 0;
};

//- Calls copy(to, from, n) for consecutive pieces of the n bytes at offset from, to be copied to
//  to, on the toolkit's threads for many bytes: copying out of the system's file cache is work
//  like any other. Each copy returns how many bytes it copied, fewer when the file ends; returns
//  how many bytes were copied in a row from the first on.
template<class Copy>
std::size_t copyInPieces(char* to, std::size_t from, std::size_t n, Copy copy)
{
    const std::size_t pieceBytes = std::size_t(1) << 20;
    if (n <= pieceBytes) return copy(to, from, n);
    const std::size_t nPieces = (n + pieceBytes - 1)/pieceBytes;
    std::vector<std::size_t> got(nPieces);
    parallelFor(label(nPieces), [&](label k)
    {
        const std::size_t begin = std::size_t(k)*pieceBytes;
        got[k] = copy(to + begin, from + begin, std::min(pieceBytes, n - begin));
    });
    // A file that shrank meanwhile ends where the first piece read short does.
    std::size_t size = 0;
    for (std::size_t k = 0; k < nPieces && size == k*pieceBytes; ++k) size += got[k];
    return size;
}

//- Reads n bytes of the open file at offset into to, in pieces on threads for many; returns how
//  many.
std::size_t readInPieces(const openFile& f, char* to, std::size_t offset, std::size_t n)
{
    return copyInPieces(to, offset, n, [&](char* out, std::size_t begin, std::size_t count)
    {
        return f.readAt(out, count, begin);
    });
}

//- The first maxBytes bytes of the open file (0: all of them).
byteBuffer readPlain(const openFile& f, std::size_t maxBytes)
{
    byteBuffer bytes(maxBytes ? std::min(maxBytes, f.size()) : f.size());
    bytes.resize(readInPieces(f, bytes.data(), 0, bytes.size()));
    return bytes;
}

//- The most bytes that deflate makes of one compressed byte.
constexpr std::size_t maxDeflateRatio = 1032;

//- The content of a gzip file: its members one after the other, as zlib's gzread reads them,
//  inflated straight into the caller's buffer. Bytes after a member that start no other one are
//  left alone; a file that does not start as gzip data is its content as it is.
class gzipReader
{
public:
    explicit gzipReader(const fileName& file)
    :
        file_(file, false)
    {
        stream_.next_in = reinterpret_cast<Bytef*>(input_.get());
        stream_.avail_in = uInt(file_.read(input_.get(), inputBytes));
        gzip_ = startsMember(input_.get(), stream_.avail_in);
        if (gzip_ && ::inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK)
        {
            gzip_ = false;
            error_ = "out of memory";
            finished_ = true;
        }
    }
    ~gzipReader() { if (gzip_) ::inflateEnd(&stream_); }
    gzipReader(const gzipReader&) = delete;
    gzipReader& operator=(const gzipReader&) = delete;

    std::size_t compressedBytes() const { return file_.size(); }

    //- The bytes that the file promises, to size the buffer by: the size that the gzip trailer
    //  holds (modulo 2^32), and one byte more, which tells a larger content (more members, or
    //  4 GiB more) from it; but no more than the file can hold.
    std::size_t promisedBytes() const
    {
        if (!gzip_) return file_.size() + 1;
        const std::size_t bound = maxDeflateRatio*file_.size() + 1;
        return std::min(file_.trailer() + 1, bound);
    }

    //- Fills bytes[done, size) as far as the content goes; returns the new done.
    std::size_t read(byteBuffer& bytes, std::size_t done)
    {
        if (unread_)
        {
            unread_ = false;
            if (gzip_ && inflateAtOnce(bytes, done)) return done;
        }
        while (!finished_ && done < bytes.size())
        {
            if (stream_.avail_in < 2) refill();
            if (!gzip_)
            {
                const std::size_t n = std::min(std::size_t(stream_.avail_in), bytes.size() - done);
                std::copy_n(stream_.next_in, n, bytes.data() + done);
                done += n;
                stream_.next_in += n;
                stream_.avail_in -= uInt(n);
                if (n == 0) finished_ = true;
                continue;
            }
            const std::size_t room =
                std::min(bytes.size() - done, std::size_t(std::numeric_limits<uInt>::max()));
            stream_.next_out = reinterpret_cast<Bytef*>(bytes.data() + done);
            stream_.avail_out = uInt(room);
            const int code = ::inflate(&stream_, Z_NO_FLUSH);
            done += room - stream_.avail_out;
            if (code == Z_STREAM_END)
            {
                // On to the next member, if one starts right after this one.
                if (stream_.avail_in < 2) refill();
                const bool another =
                    startsMember(reinterpret_cast<const char*>(stream_.next_in), stream_.avail_in);
                if (another) ::inflateReset(&stream_);
                else finished_ = true;
            }
            else if (code == Z_BUF_ERROR && stream_.avail_in == 0)
            {
                error_ = "unexpected end of file";
                finished_ = true;
            }
            else if (code != Z_OK && code != Z_BUF_ERROR)
            {
                error_ = stream_.msg ? stream_.msg : "compressed data error";
                finished_ = true;
            }
        }
        return done;
    }

    bool finished() const { return finished_; }

    //- What went wrong, as gzread tells it; empty when nothing did.
    std::string error() const { return error_.empty() ? error_ : file_.name() + ": " + error_; }

private:
    static constexpr std::size_t inputBytes = std::size_t(1) << 20;

    //- The whole content inflated at once by libdeflate, some times faster than zlib, where it
    //  is one member that inflates without fault and fits bytes from done on: then done moves
    //  past it, and the reading is finished. Anything else (a damaged member, a content larger
    //  than the room, more members, which the room sized by the last one's trailer cannot take)
    //  is left to zlib as if this had not been tried, so that what is read, and what is wrong,
    //  is told as zlib tells it.
    bool inflateAtOnce(byteBuffer& bytes, std::size_t& done)
    {
        // The whole file, where the input holds only its first bytes.
        byteBuffer whole;
        std::string_view in(input_.get(), stream_.avail_in);
        if (file_.size() > in.size())
        {
            whole = readPlain(file_, 0);
            in = whole;
        }

        const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
            decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        if (!decompressor) return false;
        std::size_t inflatedFrom = 0;
        std::size_t inflated = 0;
        const libdeflate_result result = libdeflate_gzip_decompress_ex
        (
            decompressor.get(), in.data(), in.size(), bytes.data() + done, bytes.size() - done,
            &inflatedFrom, &inflated
        );
        const std::string_view after = in.substr(inflatedFrom);
        if (result != LIBDEFLATE_SUCCESS || startsMember(after.data(), after.size()))
        {
            return false;
        }
        done += inflated;
        finished_ = true;
        return true;
    }

    //- Whether n bytes at p start a gzip member, as zlib tells one after the end of another.
    static bool startsMember(const char* p, std::size_t n)
    {
        return n >= 2 && static_cast<unsigned char>(p[0]) == 0x1f
            && static_cast<unsigned char>(p[1]) == 0x8b;
    }

    //- Moves what is left of the input to its front and reads more after it.
    void refill()
    {
        std::copy_n(stream_.next_in, stream_.avail_in, input_.get());
        stream_.next_in = reinterpret_cast<Bytef*>(input_.get());
        const std::size_t kept = stream_.avail_in;
        stream_.avail_in = uInt(kept + file_.read(input_.get() + kept, inputBytes - kept));
    }

    openFile file_;
    std::unique_ptr<char[]> input_{new char[inputBytes]};
    z_stream stream_{};
    bool gzip_ = false;
    bool unread_ = true;
    bool finished_ = false;
    std::string error_;
};

//- Inflates on after the done bytes that bytes holds, until the content ends or want bytes are
//  there; returns the new done. Content larger than it promised grows the buffer geometrically.
std::size_t inflateUpTo(gzipReader& gz, byteBuffer& bytes, std::size_t done, std::size_t want)
{
    done = gz.read(bytes, done);
    while (!gz.finished() && done == bytes.size() && bytes.size() < want)
    {
        bytes.resize(std::min(want, 2*bytes.size() + (std::size_t(1) << 16)));
        done = gz.read(bytes, done);
    }
    return done;
}

//- A content of size bytes may take up to maxTextBytes.
void checkInflatedSize(const fileName& file, std::size_t size, std::size_t maxTextBytes)
{
    if (size > maxTextBytes)
    {
        fatalIOError
        (
            bytesFunction, file, 0,
            "the file decompresses to more than " + std::to_string(maxTextBytes)
          + " bytes, more than its content can take"
        );
    }
}

//- The content of the file, of which bytes holds the first done bytes that gz inflated.
byteBuffer gzipContent
(
    const fileName& file,
    gzipReader& gz,
    byteBuffer bytes,
    std::size_t done,
    std::size_t maxBytes,
    std::size_t maxTextBytes
)
{
    if (maxTextBytes == 0)
    {
        maxTextBytes = gzipLimit(gz.compressedBytes());
    }
    // Up to one byte past the limit, which tells a file of exactly the limit from a larger one.
    const std::size_t want = maxBytes ? maxBytes : maxTextBytes + 1;
    // What was inflated under a larger limit counts as far as this one goes.
    done = std::min(done, want);
    bytes.resize(std::min(bytes.size(), want));
    done = inflateUpTo(gz, bytes, done, want);
    bytes.resize(done);

    if (!maxBytes)
    {
        checkInflatedSize(file, done, maxTextBytes);
    }
    if (!gz.error().empty() && !(maxBytes && done == maxBytes))
    {
        fatalIOError(bytesFunction, file, 0, "cannot decompress file: " + gz.error());
    }
    return bytes;
}

//- A buffer for the content of a gzip file read up to want bytes, sized by what the file promises.
//  Its pages are faulted in on threads first, as far as text is likely to make of the compressed
//  bytes: inflating is one thread's work, and faulting in the pages as it writes them cost that
//  thread about as long again. What a file that promises more holds past that is faulted in as
//  it comes.
byteBuffer gzipBuffer(const gzipReader& gz, std::size_t want)
{
    byteBuffer bytes(std::min(want, gz.promisedBytes()));
    constexpr std::size_t likelyRatio = 16;
    constexpr std::size_t pageBytes = 4096;
    char* const data = bytes.data();
    const std::size_t nPages =
        std::min(bytes.size(), likelyRatio*gz.compressedBytes())/pageBytes;
    parallelForRanges(nPages, 256, [&](std::size_t begin, std::size_t end)
    {
        for (std::size_t page = begin; page < end; ++page) data[page*pageBytes] = 0;
    });
    return bytes;
}

byteBuffer readGzip(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    gzipReader gz(file);
    const std::size_t limit = maxTextBytes ? maxTextBytes : gzipLimit(gz.compressedBytes());
    byteBuffer bytes = gzipBuffer(gz, maxBytes ? maxBytes : limit + 1);
    return gzipContent(file, gz, std::move(bytes), 0, maxBytes, maxTextBytes);
}

bool isGzipName(const fileName& file)
{
    return file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
}

//- Runs read(): a failure other than a toolkit error (memory running out) becomes one naming the
//  file.
template<class Read>
byteBuffer readingFile(const fileName& file, Read read)
{
    try
    {
        return read();
    }
    catch (const error&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        fatalIOError(bytesFunction, file, 0, std::string("reading failed: ") + e.what());
    }
}

} // namespace


// * * * * * * * * * * * * * * * * byteBuffer  * * * * * * * * * * * * * * * //

//- The bytes of an open file, in memory as far as they are loaded, in storage allocated for all of
//  them but not filled: what is never loaded is never touched. The allocator's storage rather than
//  a mapping of its own: a file after another then reuses the pages the other's bytes were read
//  into instead of faulting in fresh ones, which for ascii files, read all through, cost more than
//  the windows saved. The ranges loaded are kept in order, apart.
class byteBuffer::fileWindows
{
public:
    explicit fileWindows(std::unique_ptr<openFile> file)
    :
        file_(std::move(file)),
        size_(file_->size()),
        bytes_(newByteBlock(size_))
    {}

    char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    const fileName& name() const { return file_->name(); }

    std::size_t loadedEnd(std::size_t from) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return runEnd(from);
    }

    std::size_t load(std::size_t from, std::size_t upTo)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        upTo = std::min(upTo, size_);
        for (std::size_t at = from; at < upTo;)
        {
            const std::size_t gapEnd = std::min(upTo, nextLoaded(at));
            if (gapEnd == at)
            {
                at = runEnd(at);
                continue;
            }
            const std::size_t got = readInPieces(*file_, bytes_.get() + at, at, gapEnd - at);
            mark(at, at + got);
            if (got < gapEnd - at) break;
            at = gapEnd;
        }
        return runEnd(from);
    }

    std::size_t copy(char* to, std::size_t from, std::size_t n) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return copyInPieces(to, from, std::min(n, size_ - std::min(from, size_)), [&]
        (
            char* out, std::size_t begin, std::size_t count
        )
        {
            std::size_t done = 0;
            while (done < count)
            {
                const std::size_t at = begin + done;
                const std::size_t loaded = std::min(runEnd(at), begin + count);
                if (loaded > at)
                {
                    std::memcpy(out + done, bytes_.get() + at, loaded - at);
                    done += loaded - at;
                    continue;
                }
                const std::size_t want = std::min(nextLoaded(at), begin + count) - at;
                const std::size_t got = file_->readAt(out + done, want, at);
                done += got;
                if (got < want) break;
            }
            return done;
        });
    }

private:
    //- The first loaded range that ends after at.
    std::vector<std::pair<std::size_t, std::size_t>>::const_iterator after(std::size_t at) const
    {
        return std::upper_bound
        (
            loaded_.begin(), loaded_.end(), at,
            [](std::size_t a, const std::pair<std::size_t, std::size_t>& r) { return a < r.second; }
        );
    }
    //- The end of the loaded range that holds at; at itself when none does.
    std::size_t runEnd(std::size_t at) const
    {
        const auto r = after(at);
        return r != loaded_.end() && r->first <= at ? r->second : at;
    }
    //- Where the next loaded range from at on starts (at itself when at is loaded); size_ when none.
    std::size_t nextLoaded(std::size_t at) const
    {
        const auto r = after(at);
        return r == loaded_.end() ? size_ : std::max(r->first, at);
    }
    //- Adds [begin, end), which touches no loaded range but those it joins.
    void mark(std::size_t begin, std::size_t end)
    {
        if (begin == end) return;
        auto r = std::lower_bound
        (
            loaded_.begin(), loaded_.end(), begin,
            [](const std::pair<std::size_t, std::size_t>& x, std::size_t b) { return x.second < b; }
        );
        if (r != loaded_.end() && r->second == begin)
        {
            r->second = end;
            const auto next = std::next(r);
            if (next != loaded_.end() && next->first == end)
            {
                r->second = next->second;
                loaded_.erase(next);
            }
            return;
        }
        if (r != loaded_.end() && r->first == end)
        {
            r->first = begin;
            return;
        }
        loaded_.insert(r, {begin, end});
    }

    std::unique_ptr<openFile> file_;
    std::size_t size_;
    byteBlock bytes_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, std::size_t>> loaded_;
};


byteBuffer::byteBuffer(std::size_t size) : bytes_(newByteBlock(size)), size_(size) {}

byteBuffer::byteBuffer(std::shared_ptr<fileWindows> windows, std::size_t firstBytes)
:
    windows_(std::move(windows)),
    size_(windows_->size())
{
    windows_->load(0, firstBytes);
}

char* byteBuffer::data()
{
    return windows_ ? windows_->data() : bytes_.get();
}

const char* byteBuffer::data() const
{
    return windows_ ? windows_->data() : bytes_.get();
}

void byteBuffer::resize(std::size_t size)
{
    if (size > size_)
    {
        byteBlock bytes = newByteBlock(size);
        std::copy(data(), data() + size_, bytes.get());
        bytes_ = std::move(bytes);
    }
    size_ = size;
}

std::size_t byteBuffer::loadedEnd(std::size_t from) const
{
    return windows_ ? windows_->loadedEnd(from) : std::max(from, size_);
}

std::size_t byteBuffer::load(std::size_t from, std::size_t upTo) const
{
    return windows_ ? windows_->load(from, upTo) : std::max(from, size_);
}

std::size_t byteBuffer::copy(char* to, std::size_t from, std::size_t n) const
{
    if (windows_) return windows_->copy(to, from, n);
    n = std::min(n, size_ - std::min(from, size_));
    return copyInPieces(to, from, n, [&](char* out, std::size_t begin, std::size_t count)
    {
        std::memcpy(out, data() + begin, count);
        return count;
    });
}

std::string_view byteBuffer::text(std::size_t begin, std::size_t end) const
{
    if (windows_ && load(begin, end) < end)
    {
        fatalIOError(bytesFunction, windows_->name(), 0, "cannot read file: it shrank while it was read");
    }
    return std::string_view(data() + begin, end - begin);
}


// * * * * * * * * * * * * * * * * Reading * * * * * * * * * * * * * * * * //

byteBuffer readFileBytes(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    return readingFile(file, [&]
    {
        return isGzipName(file)
          ? readGzip(file, maxBytes, maxTextBytes) : readPlain(openFile(file, true), maxBytes);
    });
}

byteBuffer streamFileBytes(const fileName& file, std::size_t maxTextBytes)
{
    return readingFile(file, [&]
    {
        if (isGzipName(file)) return readGzip(file, 0, maxTextBytes);
        auto f = std::make_unique<openFile>(file, true);
        const std::size_t window = streamWindowBytes();
        if (f->size() <= window) return readPlain(*f, 0);
        return byteBuffer(std::make_shared<byteBuffer::fileWindows>(std::move(f)), window);
    });
}

struct inflatingFiles::inflation
{
    aheadFile ahead;
    //- As it was before the file was opened.
    fileIdentity identity;
    std::size_t compressedBytes = 0;
    std::exception_ptr error;
    //- Its content inflated in part, for a larger bound or an error to be seen to.
    std::unique_ptr<gzipReader> gz;
    byteBuffer bytes;
    std::size_t done = 0;
    //- Or its content inflated whole, or the guess made of that.
    std::size_t size = 0;
    content whole;
    bool inflated = false;
    bool taken = false;
};


inflatingFiles::inflatingFiles(std::vector<aheadFile> files)
{
    // Only with a core to spare: one thread asked for, or parallel work of which this is a part,
    // keeps every file to its turn.
    if (nThreads() < 2 || parallelDetail::inWorker()) return;
    for (aheadFile& file : files)
    {
        inflations_.push_back(std::make_unique<inflation>());
        inflations_.back()->ahead = std::move(file);
    }
    if (inflations_.empty()) return;
    try
    {
        thread_ = std::thread([this] { inflateAll(); });
    }
    catch (const std::system_error&)
    {
        // Without a thread the files are read in their turn.
        inflations_.clear();
    }
}


inflatingFiles::~inflatingFiles()
{
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    thread_.join();
}


void inflatingFiles::inflateAll()
{
    const parallelDetail::workerScope scope;
    for (const std::unique_ptr<inflation>& in : inflations_)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        const fileName& file = in->ahead.file;
        try
        {
            in->identity = identityOf(file);
            in->gz = std::make_unique<gzipReader>(file);
            in->compressedBytes = in->gz->compressedBytes();
            const std::size_t limit = gzipLimit(in->compressedBytes);
            in->bytes = gzipBuffer(*in->gz, limit + 1);
            in->done = inflateUpTo(*in->gz, in->bytes, 0, limit + 1);
            if (in->gz->finished() && in->gz->error().empty() && in->done <= limit)
            {
                in->bytes.resize(in->done);
                in->size = in->done;
                in->whole.bytes = std::make_shared<const byteBuffer>(std::move(in->bytes));
                in->gz.reset();
            }
        }
        catch (...)
        {
            in->error = std::current_exception();
        }
        if (in->whole.bytes && in->ahead.guess)
        {
            bool warned = false;
            const caseWarningHandler warnings([&](const std::string&) { warned = true; });
            try
            {
                Istream is(in->whole.bytes, 0, std::string_view::npos, file, 1, streamFormat());
                std::shared_ptr<void> guess = in->ahead.guess(is);
                if (!warned)
                {
                    in->whole.guess = std::move(guess);
                    in->whole.bytes.reset();
                }
            }
            catch (...)
            {
                // The file is read in its turn, which tells what is wrong with it.
            }
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            in->inflated = true;
        }
        inflated_.notify_all();
    }
}


std::optional<inflatingFiles::content> inflatingFiles::take
(
    const fileIdentity& file,
    std::size_t maxTextBytes
)
{
    const auto found = std::find_if
    (
        inflations_.begin(), inflations_.end(),
        [&](const std::unique_ptr<inflation>& in)
        {
            return in->ahead.file == file.path && !in->taken;
        }
    );
    if (found == inflations_.end()) return std::nullopt;
    inflation& in = **found;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        inflated_.wait(lock, [&] { return in.inflated; });
    }
    in.taken = true;
    // A file changed since it began to inflate is read anew.
    if (!in.identity.sameFile(file)) return std::nullopt;
    const fileName& name = in.ahead.file;
    if (in.error || in.gz)
    {
        in.whole.bytes = std::make_shared<const byteBuffer>(readingFile(name, [&]
        {
            if (in.error) std::rethrow_exception(in.error);
            return gzipContent(name, *in.gz, std::move(in.bytes), in.done, 0, maxTextBytes);
        }));
    }
    else
    {
        const std::size_t limit = maxTextBytes ? maxTextBytes : gzipLimit(in.compressedBytes);
        checkInflatedSize(name, in.size, limit);
    }
    return std::move(in.whole);
}


std::size_t streamWindowBytes()
{
    return windowBytes.load(std::memory_order_relaxed);
}

void setStreamWindowBytes(std::size_t bytes)
{
    windowBytes.store(std::max(bytes, std::size_t(1)), std::memory_order_relaxed);
}

std::size_t gzipLimit(std::size_t compressedBytes)
{
    // Ascii lists of numbers compress four to ten times, binary ones less; a uniform list
    // ("N{v}") is how a file says the same thing many times.
    const std::size_t ratio = 32;
    const std::size_t smallFile = std::size_t(16) << 20;
    return std::max(smallFile, ratio*compressedBytes);
}

std::size_t textBytesFor(std::size_t nValues)
{
    // "-1.2345678901234567e-100" and a blank, with room for brackets and line ends
    const std::size_t perValue = 32;
    const std::size_t besides = std::size_t(4) << 20;
    return besides + perValue*std::min(nValues, std::size_t(-1)/(2*perValue));
}

} // namespace Vesk
