/*
 * Picks a case's current time from its control dictionary and finds which time directory holds a
 * given file. Directory scans go through one process-wide store, guarded by a mutex, which keeps
 * results only while a diskSnapshot is open. The constructor reads the dictionary, lists the times
 * and selects one with setTime. From then on findInstance lists the times again and walks back
 * from the current one, ending at the constant directory.
 */
#include "Time.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>

namespace Vesk
{

namespace
{

const char* const timeFunction = "Vesk::Time";

// A time directory's name reads as a finite number, all of it.
bool readTimeName(const word& name, scalar& value)
{
    const char* b = name.data();
    const char* e = b + name.size();
    const auto [ptr, ec] = std::from_chars(b, e, value);
    // from_chars also accepts "inf" and "nan", hence the isfinite test, and it stops at the first
    // character it cannot use, so "0.5.orig" is refused because ptr falls short of e.
    return ec == std::errc() && ptr == e && b != e && std::isfinite(value);
}

// The case directory's entries that read as times, by ascending value (equal values in name
// order), after "constant" when that directory exists.
instantList scanTimes(const fileName& casePath, const word& constantName)
{
    instantList list;
    if (dir(casePath/constantName))
    {
        list.push_back({0, constantName});
    }
    // Sorting starts after the constant entry, which keeps it in front even when a time is
    // negative.
    const std::size_t first = list.size();
    for (const word& name : readDir(casePath))
    {
        scalar value = 0;
        if (readTimeName(name, value)) list.push_back({value, name});
    }
    // readDir sorts by name, so a stable sort keeps equal values in name order
    std::stable_sort
    (
        list.begin() + first, list.end(),
        [](const instant& a, const instant& b) { return a.value() < b.value(); }
    );
    return list;
}

//- The lookups of the open snapshot. A lookup made on another thread while the snapshot closes
//  is kept only if no other one has opened since it began.
struct snapshotLookups
{
    std::mutex mutex;
    // Snapshots open now, on whichever thread; the maps are filled only while this is above zero.
    int depth = 0;
    unsigned generation = 0;
    std::map<std::pair<fileName, word>, instantList> times;
    std::map<fileName, bool> dirs;
};

snapshotLookups& lookups()
{
    static snapshotLookups l;
    return l;
}

//- What make gives, made once per snapshot for the key, and on every call without one.
template<class Value, class Key, class Make>
Value lookedUp(std::map<Key, Value> snapshotLookups::*kept, const Key& key, Make&& make)
{
    snapshotLookups& l = lookups();
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        // make runs under the lock here, so it must not come back into lookedUp: the mutex is not
        // recursive.
        if (!l.depth) return make();
        const auto found = (l.*kept).find(key);
        if (found != (l.*kept).end()) return found->second;
        generation = l.generation;
    }
    // Made without the lock, so a slow scan does not hold up other threads. Two threads may then
    // both make the same key; emplace keeps the first.
    Value value = make();
    std::lock_guard<std::mutex> lock(l.mutex);
    // The depth alone is not enough: if generation 3 closed and 4 opened during make, the depth is
    // nonzero again, but the value may predate snapshot 4.
    if (l.depth && l.generation == generation) (l.*kept).emplace(key, value);
    return value;
}

} // namespace


diskSnapshot::diskSnapshot()
{
    snapshotLookups& l = lookups();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Only the outermost snapshot starts a generation; a nested one shares the lookups already
    // kept.
    if (l.depth++ == 0) ++l.generation;
}

diskSnapshot::~diskSnapshot()
{
    snapshotLookups& l = lookups();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (--l.depth == 0)
    {
        l.times.clear();
        l.dirs.clear();
    }
}


const word Time::controlDictName = "controlDict";

Time::Time
(
    const word& dictName,
    const fileName& rootPath,
    const fileName& caseName,
    const word& systemName,
    const word& constantName,
    bool processorCase
)
:
    objectRegistry(*this, ""),
    rootPath_(rootPath),
    caseName_(caseName),
    systemName_(systemName),
    constantName_(constantName),
    timeName_(constantName)
{
    const fileName dictFile =
        (processorCase ? rootPath_ : path())/systemName_/dictName;
    Istream is(dictFile);
    is.setCaseDir(path());
    // The header is optional and is consumed here, or it would be read as an entry of the
    // dictionary.
    if (is.peek().isWord("VeskFile"))
    {
        readHeader(is);
    }
    const dictionary controlDict(is);

    word startFrom = "firstTime";
    label startLine = 0;
    if (const entry* e = controlDict.findEntry("startFrom"))
    {
        startFrom = e->stream().readWord();
        startLine = e->line_;
    }
    if (startFrom != "firstTime" && startFrom != "startTime" && startFrom != "latestTime")
    {
        fatalIOError
        (
            timeFunction, is.name(), startLine,
            "startFrom " + startFrom + " is not one of firstTime, startTime, latestTime"
        );
    }

    const instantList all = times();
    const std::size_t first = !all.empty() && all[0].name() == constantName_ ? 1 : 0;
    // No time directories: the time stays at constant with value 0, whether or not that directory
    // exists.
    if (all.size() == first)
    {
        if (!all.empty()) setTime(all[0], 0);
        return;
    }

    std::size_t chosen = first;
    if (startFrom == "latestTime")
    {
        chosen = all.size() - 1;
    }
    else if (startFrom == "startTime")
    {
        const scalar startTime = controlDict.found("startTime") ? controlDict.get<scalar>("startTime") : 0;
        for (std::size_t i = first + 1; i < all.size(); ++i)
        {
            // The nearest time wins, and the strict comparison leaves a tie to the earlier one:
            // with times 0 and 1, a startTime of 0.5 selects 0.
            if (std::abs(all[i].value() - startTime) < std::abs(all[chosen].value() - startTime))
            {
                chosen = i;
            }
        }
    }
    // The index counts the constant entry, so the first time has index 1 when that directory
    // exists and 0 otherwise.
    setTime(all[chosen], label(chosen));
}

fileName Time::path() const
{
    return rootPath_/caseName_;
}

instantList Time::times() const
{
    return findTimes(path(), constantName_, &duplicateTimes_);
}

instantList Time::findTimes
(
    const fileName& casePath,
    const word& constantName,
    std::set<word>* warned
)
{
    // The list is kept with its duplicates, so each caller's own warned set can still report them
    // during a snapshot.
    instantList list = lookedUp
    (
        &snapshotLookups::times, std::make_pair(casePath, constantName),
        [&] { return scanTimes(casePath, constantName); }
    );
    const std::size_t first = !list.empty() && list[0].name() == constantName ? 1 : 0;
    // A later one of equal value could never be selected by its value.
    std::size_t kept = first;
    // Compacts in place, kept being the next slot to fill. From constant, 0, 1, "1.", 2 the "1."
    // is dropped, 2 moves to slot 3 and the size becomes 4. The test kept > first spares a time 0
    // from being taken for a duplicate of constant.
    for (std::size_t i = first; i < list.size(); ++i)
    {
        if (kept > first && list[i].value() == list[kept - 1].value())
        {
            if (warned && warned->insert(list[i].name()).second)
            {
                Warning(timeFunction)
                    << "time directory '" << quotedText(list[i].name()) << "' of case " << casePath
                    << " has the value of '" << quotedText(list[kept - 1].name()) << "'"
                    << ", which is used instead" << endl;
            }
            continue;
        }
        list[kept++] = list[i];
    }
    list.resize(kept);
    return list;
}

void Time::setTime(const instant& t, label index)
{
    timeName_ = t.name();
    value_ = t.value();
    timeIndex_ = index;
}

fileName Time::timePath() const
{
    return path()/timeName_;
}

word Time::findInstance(const fileName& dir, const word& name, IOobject::readOption r) const
{
    const instantList all = times();

    // The current instant in the list as it is now; its directory may have gone since.
    label current = -1;
    // The name goes first because constant and a time 0 share the value 0: at constant, the search
    // must not start from 0.
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if (all[i].name() == timeName_)
        {
            current = label(i);
            break;
        }
    }
    if (current < 0)
    {
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            if (all[i].value() <= value_) current = label(i);
        }
    }

    for (label i = current; i >= 0; --i)
    {
        // Matters for negative times: constant, with value 0, heads the list yet lies above them.
        // It is still tried after the loop.
        if (all[i].value() > value_) continue;
        const fileName instanceDir = path()/all[i].name()/dir;
        // Only the directory's existence is kept by a snapshot; the file itself is checked on
        // every call.
        const bool hasDir =
            lookedUp(&snapshotLookups::dirs, instanceDir, [&] { return Vesk::dir(instanceDir); });
        if (hasDir && isFile(instanceDir/name))
        {
            return all[i].name();
        }
    }

    const fileName inConstant = path()/constantName_/dir/name;
    if (!isFile(inConstant) && r == IOobject::MUST_READ)
    {
        fatalIOError
        (
            "Vesk::Time::findInstance", inConstant, 0,
            "cannot find file " + name + " in directory " + dir + " of any time up to "
          + timeName_ + " or of " + constantName_
        );
    }
    // Without MUST_READ this name is returned even when the file is not there, so it is no proof
    // that the file exists.
    return constantName_;
}

} // namespace Vesk
