// The bytes of a file, read whole: plainly, or through zlib for a gzip file.

#include "Istream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace Vesk
{

namespace
{

std::string readPlain(const fileName& file, std::size_t maxBytes)
{
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot open file: " + std::string(std::strerror(errno)));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
    {
        ::close(fd);
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot read file");
    }
    std::size_t size = std::size_t(st.st_size);
    if (maxBytes && maxBytes < size) size = maxBytes;

    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
        {
            ::close(fd);
            fatalIOError("Vesk::readFileBytes", file, 0, "cannot read file");
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::string readGzip(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    if (maxTextBytes == 0)
    {
        struct stat st;
        const std::size_t compressed = ::stat(file.c_str(), &st) == 0 ? std::size_t(st.st_size) : 0;
        maxTextBytes = gzipLimit(compressed);
    }
    gzFile gz = ::gzopen(file.c_str(), "rb");
    if (!gz)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot open file");
    }
    ::gzbuffer(gz, 1u << 17);

    // The uncompressed size is unknown: grow the buffer geometrically, up to one byte past the
    // limit, which tells a file of exactly the limit from a larger one.
    const std::size_t want = maxBytes ? maxBytes : maxTextBytes + 1;
    std::string bytes;
    std::size_t chunk = std::size_t(1) << 16;
    while (bytes.size() < want)
    {
        const std::size_t n = std::min(chunk, want - bytes.size());
        const std::size_t old = bytes.size();
        bytes.resize(old + n);
        const int got = ::gzread(gz, bytes.data() + old, unsigned(n));
        if (got < 0)
        {
            int code = 0;
            const std::string reason = ::gzerror(gz, &code);
            ::gzclose(gz);
            fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
        }
        bytes.resize(old + std::size_t(got));
        if (std::size_t(got) < n) break;
        chunk = std::min(chunk*2, std::size_t(1) << 26);
    }
    int code = Z_OK;
    const std::string reason = ::gzerror(gz, &code);
    ::gzclose(gz);
    if (!maxBytes && bytes.size() > maxTextBytes)
    {
        fatalIOError
        (
            "Vesk::readFileBytes", file, 0,
            "the file decompresses to more than " + std::to_string(maxTextBytes)
          + " bytes, more than its content can take"
        );
    }
    if (code != Z_OK && code != Z_STREAM_END && !(maxBytes && bytes.size() == maxBytes))
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
    }
    return bytes;
}

} // namespace


std::string readFileBytes(const fileName& file, std::size_t maxBytes, std::size_t maxTextBytes)
{
    const bool gzipped = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
    try
    {
        return gzipped ? readGzip(file, maxBytes, maxTextBytes) : readPlain(file, maxBytes);
    }
    catch (const error&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, std::string("reading failed: ") + e.what());
    }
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
