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

std::string readGzip(const fileName& file, std::size_t maxBytes)
{
    gzFile gz = ::gzopen(file.c_str(), "rb");
    if (!gz)
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot open file");
    }
    ::gzbuffer(gz, 1u << 17);

    // The uncompressed size is unknown: grow the buffer geometrically.
    std::string bytes;
    std::size_t chunk = std::size_t(1) << 16;
    for (;;)
    {
        std::size_t want = chunk;
        if (maxBytes) want = std::min(want, maxBytes - bytes.size());
        if (want == 0) break;
        const std::size_t old = bytes.size();
        bytes.resize(old + want);
        const int n = ::gzread(gz, bytes.data() + old, unsigned(want));
        if (n < 0)
        {
            int code = 0;
            const std::string reason = ::gzerror(gz, &code);
            ::gzclose(gz);
            fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
        }
        bytes.resize(old + std::size_t(n));
        if (std::size_t(n) < want) break;
        chunk = std::min(chunk*2, std::size_t(1) << 26);
    }
    int code = Z_OK;
    const std::string reason = ::gzerror(gz, &code);
    ::gzclose(gz);
    if (code != Z_OK && code != Z_STREAM_END && !(maxBytes && bytes.size() == maxBytes))
    {
        fatalIOError("Vesk::readFileBytes", file, 0, "cannot decompress file: " + reason);
    }
    return bytes;
}

} // namespace


std::string readFileBytes(const fileName& file, std::size_t maxBytes)
{
    const bool gzipped = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
    return gzipped ? readGzip(file, maxBytes) : readPlain(file, maxBytes);
}

} // namespace Vesk
