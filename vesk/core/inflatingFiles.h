#pragma once
// Gzip files inflated ahead on a thread of their own while the caller works on something else:
// inflating a file takes one core, however many there are, and the others need not wait for it.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Istream.h"
#include "fileCache.h"

namespace Vesk
{

class inflatingFiles
{
public:
    //- Starts inflating the files, one after the other in their order. Until one is taken, its
    //  content is bounded by gzipLimit of its compressed size, as that of any gzip file whose
    //  reader does not know what it holds.
    explicit inflatingFiles(const std::vector<fileName>& files);
    //- Waits for the file being inflated; those not begun yet are left.
    ~inflatingFiles();
    inflatingFiles(const inflatingFiles&) = delete;
    inflatingFiles& operator=(const inflatingFiles&) = delete;

    //- What readFileBytes(file.path, 0, maxTextBytes) gives, the error it raises included, when
    //  the file is one of them and had this identity before it was opened; nothing otherwise.
    //  Each is taken once.
    std::optional<byteBuffer> take(const fileIdentity& file, std::size_t maxTextBytes);

private:
    struct inflation;

    //- The thread's work.
    void inflateAll();

    std::vector<std::unique_ptr<inflation>> inflations_;
    std::mutex mutex_;
    std::condition_variable inflated_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace Vesk
