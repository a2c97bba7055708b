#pragma once
// Objects read from files, kept and shared for as long as their files stay unchanged, and objects
// derived from them, kept for as long as what they were derived from is kept.
//
// A file is taken to be unchanged while its identity (size, modification time, inode and device)
// is. A file modified so shortly before it was looked at that a rewrite within the same timestamp
// tick could follow unseen is not trusted: it is read again on every use until it has settled.

#include <initializer_list>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

#include "fileName.h"

namespace Vesk
{

struct fileIdentity
{
    //- The file that exists: the name, or the name with ".gz" when only that exists; empty when
    //  neither does.
    fileName path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;   // nanoseconds
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    //- Modified long enough before it was looked at to be trusted.
    bool settled = false;

    bool exists() const { return !path.empty(); }
    bool sameFile(const fileIdentity& other) const
    {
        return path == other.path && size == other.size && modified == other.modified
            && inode == other.inode && device == other.device;
    }
};

//- The identity of the file name (or name.gz) as it is now.
fileIdentity identityOf(const fileName& name);

class fileCache
{
public:
    //- What read() made of the file name (or name.gz), read again only when the file changed or
    //  had not settled. read gets the identity of the file found and returns a T; an error it
    //  raises leaves the cache as it was.
    template<class T, class Read>
    std::shared_ptr<const T> read(const fileName& name, Read&& read)
    {
        const fileIdentity id = identityOf(name);
        auto found = files_.find(name);
        if (found != files_.end())
        {
            const fileEntry& kept = found->second;
            if (kept.id.settled && kept.id.sameFile(id) && kept.type == typeid(T))
            {
                return std::static_pointer_cast<const T>(kept.object);
            }
            // The old object goes before the new one is read: it may be as large.
            forget(kept.object);
            files_.erase(found);
        }
        auto object = std::make_shared<const T>(read(id));
        files_.emplace(name, fileEntry{id, object, typeid(T)});
        return object;
    }

    //- Whether read() of the file name (or name.gz) would hand back what it keeps, reading nothing.
    bool keeps(const fileName& name) const
    {
        const auto found = files_.find(name);
        return found != files_.end() && found->second.id.settled
            && found->second.id.sameFile(identityOf(name));
    }

    //- The object named what that compute() derived from the given sources, which it keeps alive;
    //  computed again when the sources (or tag) differ. One object is kept per name.
    template<class T, class Compute>
    std::shared_ptr<const T> derived
    (
        const std::string& what,
        std::vector<std::shared_ptr<const void>> sources,
        std::int64_t tag,
        Compute&& compute
    )
    {
        auto found = derived_.find(what);
        if
        (
            found != derived_.end() && found->second.sources == sources
         && found->second.tag == tag && found->second.type == typeid(T)
        )
        {
            return std::static_pointer_cast<const T>(found->second.object);
        }
        // The old object goes first: it may be as large as the new one.
        if (found != derived_.end())
        {
            derived_.erase(found);
        }
        auto object = std::make_shared<const T>(compute());
        derived_.emplace(what, derivedEntry{std::move(sources), tag, object, typeid(T)});
        return object;
    }

    //- Drops the derived objects whose names start with prefix.
    void release(const std::string& prefix);

private:
    struct fileEntry
    {
        fileIdentity id;
        std::shared_ptr<const void> object;
        std::type_index type;
    };
    struct derivedEntry
    {
        std::vector<std::shared_ptr<const void>> sources;
        std::int64_t tag;
        std::shared_ptr<const void> object;
        std::type_index type;
    };

    //- Drops what was derived from a source that is being replaced (and what was derived from
    //  that), so that none of it is kept.
    void forget(const std::shared_ptr<const void>& source);

    std::map<fileName, fileEntry> files_;
    std::map<std::string, derivedEntry> derived_;
};

} // namespace Vesk
