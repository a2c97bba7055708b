#pragma once
// Gzip files inflated ahead on a thread of their own while the caller works on something else:
// inflating a file takes one core, however many there are, and the others need not wait for it.

#include <condition_variable>
#include <functional>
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
    //- What the caller would make of a file, read ahead from a stream over its whole content on
    //  the inflating thread: a guess that the caller checks against what it knows by then. An
    //  error it raises, or a case warning it gives, leaves the file to be read in its turn.
    using guessing = std::function<std::shared_ptr<void>(Istream&)>;

    struct aheadFile
    {
        fileName file;
        //- None: the file is only inflated.
        guessing guess;
    };

    //- What a file became ahead: its content, or what the guess made of it (the content is then
    //  not kept: a guess that does not hold leaves the file to be read again).
    struct content
    {
        std::shared_ptr<const byteBuffer> bytes;
        std::shared_ptr<void> guess;
    };

    //- Starts inflating the files, one after the other in their order, where there is more than
    //  one thread to work on and this is no part of parallel work already. Until one is taken, its
    //  content is bounded by gzipLimit of its compressed size, as that of any gzip file whose
    //  reader does not know what it holds.
    explicit inflatingFiles(std::vector<aheadFile> files);
    //- Waits for the file being inflated; those not begun yet are left.
    ~inflatingFiles();
    inflatingFiles(const inflatingFiles&) = delete;
    inflatingFiles& operator=(const inflatingFiles&) = delete;

    //- When the file is one of them and had this identity before it was opened: the content
    //  that readFileBytes(file.path, 0, maxTextBytes) gives, raising the error it raises, or
    //  the guess at it; nothing otherwise. Each is taken once.
    std::optional<content> take(const fileIdentity& file, std::size_t maxTextBytes);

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
