/*
 * Lists the objects in one directory of a case whose headers can be read, and finds them by name
 * or class. The constructor reads each header once, so later queries use the stored class names
 * and do not touch the disk. The entries stay sorted by name without duplicates, which the binary
 * searches in add and lookup rely on.
 */
#include "IOobjectList.h"

#include <algorithm>

#include "Time.h"

namespace Vesk
{

IOobjectList::IOobjectList(const objectRegistry& db, const fileName& instance, const fileName& local)
{
    // A merged registry lists what any of its parts holds, each name once.
    const List<const objectRegistry*> parts = db.partRegistries();
    if (!parts.empty())
    {
        for (const objectRegistry* part : parts)
        {
            add(IOobjectList(*part, instance, local));
        }
        return;
    }

    const wordList files = readFiles(db.time().path()/instance/db.dbDir()/local);

    // name.gz lists as name; when both exist, IOobject reads the plain one
    wordList names;
    names.reserve(files.size());
    for (const word& file : files)
    {
        // "U.gz" is listed as "U", while a file called just ".gz" keeps its name, as stripping
        // would leave nothing.
        const bool gzipped = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
        names.push_back(gzipped ? word(file.substr(0, file.size() - 3)) : file);
    }
    // Sorting must come first, because std::unique drops only equal neighbours. U and U.gz thus
    // become one entry.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    for (const word& name : names)
    {
        IOobject io(name, instance, local, db, IOobject::MUST_READ, IOobject::NO_WRITE, false);
        std::string why;
        if (io.headerOk(why))
        {
            // Copied after headerOk, so the entry carries its class name. Names arrive sorted, so
            // appending keeps the order.
            objects_.push_back(io);
        }
        else if (!why.empty())
        {
            // A file cut short while a solver writes it, say: the others are listed.
            caseWarning
            (
                "IOobjectList::IOobjectList",
                "The file " + io.filePath()
              + " is left out of the lists: its header cannot be read: " + why
            );
        }
    }
}

void IOobjectList::add(const IOobjectList& other)
{
    for (const IOobject& io : other)
    {
        const auto iter = std::lower_bound
        (
            objects_.begin(), objects_.end(), io.name(),
            [](const IOobject& o, const word& n) { return o.name() < n; }
        );
        // Inserts at the sorted position. A name already present is kept, so the earliest part
        // that holds it wins.
        if (iter == objects_.end() || iter->name() != io.name()) objects_.insert(iter, io);
    }
}

// The pointer refers into this list, so it must not be used after the list is gone.
const IOobject* IOobjectList::lookup(const word& name) const
{
    const auto iter = std::lower_bound
    (
        objects_.begin(), objects_.end(), name,
        [](const IOobject& io, const word& n) { return io.name() < n; }
    );
    return iter != objects_.end() && iter->name() == name ? &*iter : nullptr;
}

// Copies entries in their existing order, so the selection is sorted too and lookup works on it.
IOobjectList IOobjectList::lookupClass(const word& className) const
{
    IOobjectList selected;
    for (const IOobject& io : objects_)
    {
        if (io.headerClassName() == className) selected.objects_.push_back(io);
    }
    return selected;
}

wordList IOobjectList::names() const
{
    wordList result;
    result.reserve(objects_.size());
    for (const IOobject& io : objects_) result.push_back(io.name());
    return result;
}

} // namespace Vesk
