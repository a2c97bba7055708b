#pragma once
// The time database of a case: its time directories, the current time and the registry in which
// meshes and fields register.

#include <set>

#include "IOobject.h"
#include "fileCache.h"

namespace Vesk
{

//- While one is open, the time directories of a case directory, and which of them have a given
//  directory, are read from the disk once. A pass of the pipeline opens one: a case of thousands
//  of times then costs it one scan instead of one per file it looks for, while the next pass sees
//  every change. Snapshots may nest; the outermost one's lookups hold until it closes.
class diskSnapshot
{
public:
    diskSnapshot();
    ~diskSnapshot();
    diskSnapshot(const diskSnapshot&) = delete;
    diskSnapshot& operator=(const diskSnapshot&) = delete;
};

struct instant
{
    scalar value_ = 0;
    word name_;
    scalar value() const { return value_; }
    const word& name() const { return name_; }
};

using instantList = List<instant>;

class Time : public objectRegistry
{
public:
    static const word controlDictName;    // "controlDict"

    //- Reads system/controlDict (must exist) and starts at the time its startFrom selects. A
    //  processor case (a processor directory of a decomposed case) reads the controlDict of the
    //  case it belongs to: rootPath/system.
    Time
    (
        const word& dictName,
        const fileName& rootPath,
        const fileName& caseName,
        const word& systemName = "system",
        const word& constantName = "constant",
        bool processorCase = false
    );

    const fileName& rootPath() const { return rootPath_; }
    const fileName& caseName() const { return caseName_; }
    //- rootPath / caseName
    fileName path() const;
    const word& constant() const { return constantName_; }
    const word& system() const { return systemName_; }

    //- "constant" (value 0, when the directory exists) first, then the time directories by
    //  ascending value. Of directories with the same value ("0" and "-0", "1" and "1.") the
    //  first by name is kept, with a warning, once, naming the others. Read from the disk on
    //  every call, or once while a snapshot is open.
    instantList times() const;
    //- The same list for any case directory. A time directory of the value of another is left
    //  out, with a warning the first time that warned does not hold its name yet (none without).
    static instantList findTimes
    (
        const fileName& casePath,
        const word& constantName = "constant",
        std::set<word>* warned = nullptr
    );

    //- Makes later reads happen at the instant.
    void setTime(const instant& t, label index);
    const word& timeName() const { return timeName_; }
    scalar value() const { return value_; }
    label timeIndex() const { return timeIndex_; }
    //- path() / timeName()
    fileName timePath() const;

    //- The newest instance at or before the current time (down to "constant") whose directory
    //  dir holds the file name (plain or .gz). When there is none: an error naming the file under
    //  MUST_READ, otherwise "constant". While a snapshot is open, whether an instance has the
    //  directory dir at all is looked up once.
    word findInstance
    (
        const fileName& dir,
        const word& name,
        IOobject::readOption r = IOobject::MUST_READ
    ) const;

    //- What was read from the case's files and derived from them, kept while the files stay
    //  unchanged: meshes made again of the same files share it instead of reading it again.
    fileCache& cache() const { return cache_; }

private:
    fileName rootPath_;
    fileName caseName_;
    word systemName_;
    word constantName_;
    word timeName_;
    scalar value_ = 0;
    label timeIndex_ = 0;
    //- Time directories left out as duplicates, warned about already.
    mutable std::set<word> duplicateTimes_;
    mutable fileCache cache_;
};

} // namespace Vesk
