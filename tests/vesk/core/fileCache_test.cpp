// The cache of what was read from files: read again exactly when a file changed, and nothing kept
// of what was derived from a file once it has been read again.

#include "fileCache.h"

#include "coreTestCase.h"

#include <chrono>

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Reads one file, f, through the cache and counts the loader's calls, which tells a kept result
// from a fresh read.
struct fileCacheTest : testing::Test
{
    coreTest::scratchCase sc;
    Vesk::fileCache cache;
    int reads = 0;

    void write(const std::string& bytes, fs::file_time_type::duration age = 60s)
    {
        sc.writeFile("f", bytes);
        // Back-dating makes the file count as settled; with an age of 0s the cache loads it again
        // at each read.
        fs::last_write_time(sc.path("f"), fs::file_time_type::clock::now() - age);
    }

    std::shared_ptr<const std::string> read()
    {
        return cache.read<std::string>(sc.path("f"), [&](const Vesk::fileIdentity& id)
        {
            ++reads;
            return sc.readFile(fs::path(std::string(id.path)).filename().string());
        });
    }
};


TEST_F(fileCacheTest, readsAFileOnceWhileItIsUnchanged)
{
    write("one");
    const auto first = read();
    EXPECT_EQ(read(), first);
    EXPECT_EQ(reads, 1);

    // Both texts have three bytes, so the size gives no sign of the change; the time stamp, moved
    // from 60s to 30s ago, does.
    write("two", 30s);
    EXPECT_EQ(*read(), "two");
    EXPECT_EQ(reads, 2);
}


TEST_F(fileCacheTest, readsAFileThatHasNotSettledEveryTime)
{
    write("one", 0s);
    read();
    read();
    EXPECT_EQ(reads, 2);
}


TEST_F(fileCacheTest, errorWhileReadingKeepsNothing)
{
    write("one");
    EXPECT_THROW
    (
        cache.read<std::string>(sc.path("f"), [](const Vesk::fileIdentity&) -> std::string
        {
            throw Vesk::error("bad");
        }),
        Vesk::error
    );
    EXPECT_EQ(*read(), "one");
    // The loader that threw does not count, so the 1 is the read after it.
    EXPECT_EQ(reads, 1);
}


TEST_F(fileCacheTest, derivedObjectIsSharedWhileItsSourcesAreAndDroppedWithThem)
{
    write("one");
    int computed = 0;
    const auto derive = [&](const std::shared_ptr<const std::string>& source)
    {
        return cache.derived<std::size_t>("size", {source}, 0, [&]
        {
            ++computed;
            return source->size();
        });
    };
    // A weak pointer, so that after this statement only the cache can keep the object alive, and
    // expired() shows whether it let go.
    std::weak_ptr<const std::size_t> kept = derive(read());
    EXPECT_EQ(derive(read()), kept.lock());
    EXPECT_EQ(computed, 1);
    // Another tag is another object.
    EXPECT_EQ(*cache.derived<std::size_t>("size", {read()}, 1, [] { return std::size_t(7); }), 7u);
    EXPECT_TRUE(kept.expired());

    kept = derive(read());
    write("three", 30s);
    const auto changed = read();
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(*derive(changed), 5u);

    kept = derive(changed);
    // The start of the name, si for size, is enough to release the object; changed still holds the
    // source, so that is not what drops it.
    cache.release("si");
    EXPECT_TRUE(kept.expired());
}

} // namespace
