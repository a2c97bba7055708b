#pragma once
// IOobject (where an object lives in a case), objectRegistry and registered objects.

#include <map>

#include "dictionary.h"

namespace Vesk
{

class Time;
class objectRegistry;

class IOobject
{
public:
    enum readOption { MUST_READ = 0, READ_IF_PRESENT = 1, NO_READ = 2 };
    enum writeOption { AUTO_WRITE = 0, NO_WRITE = 1 };

    IOobject
    (
        const word& name,
        const fileName& instance,
        const objectRegistry& registry,
        readOption r = NO_READ,
        writeOption w = NO_WRITE,
        bool registerObject = true
    );

    IOobject
    (
        const word& name,
        const fileName& instance,
        const fileName& local,
        const objectRegistry& registry,
        readOption r = NO_READ,
        writeOption w = NO_WRITE,
        bool registerObject = true
    );

    virtual ~IOobject() = default;

    const word& name() const { return name_; }
    const fileName& instance() const { return instance_; }
    const fileName& local() const { return local_; }
    const objectRegistry& db() const { return *db_; }
    const Time& time() const;
    readOption readOpt() const { return rOpt_; }
    writeOption writeOpt() const { return wOpt_; }
    bool registerObject() const { return registerObject_; }

    //- case path / instance / registry's directory / local
    fileName path() const;
    //- path() / name
    fileName objectPath() const;
    //- The file to read: objectPath, or objectPath.gz when only that exists; empty when neither.
    fileName filePath() const;

    //- Reads the header only (never the body); true when the file exists and its header parses.
    //  Sets headerClassName().
    bool headerOk();
    //- The same; when the file is there but its header cannot be read, why names the file and
    //  the fault. why stays empty for a missing file and for a file that starts as none of the
    //  toolkit's (with a token other than VeskFile: a note, a script).
    bool headerOk(std::string& why);
    const word& headerClassName() const { return headerClassName_; }

    //- Opens the file, reads its header into the stream's format and checks the class when
    //  expectedClass is not empty. A missing file or wrong class is an error naming the file.
    //  maxTextBytes bounds a gzip file's content as for Istream.
    Istream readStream(const word& expectedClass, std::size_t maxTextBytes = 0) const;

private:
    word name_;
    fileName instance_;
    fileName local_;
    const objectRegistry* db_;
    readOption rOpt_;
    writeOption wOpt_;
    bool registerObject_;
    word headerClassName_;
};

//- Reads the header dictionary "VeskFile { ... }" at the start of a stream (after comments) and
//  sets the stream's format from its format and arch entries.
dictionary readHeader(Istream& is);

class regIOobject;

//- A registry of objects, by name. The time database is the top registry; a mesh is one too.
class objectRegistry
{
public:
    objectRegistry(const Time& time, const fileName& dbDir);
    virtual ~objectRegistry() = default;

    const Time& time() const { return time_; }
    //- Directory of this registry below an instance ("" for the time database and default mesh).
    const fileName& dbDir() const { return dbDir_; }

    void checkIn(regIOobject& obj) const;
    void checkOut(regIOobject& obj) const;
    //- Names of registered objects whose type() equals typeName, ascending.
    wordList names(const word& typeName) const;

    //- The registries whose directories together hold this one's objects (the processor meshes
    //  of a merged decomposed mesh); empty for a registry of its own directory.
    virtual List<const objectRegistry*> partRegistries() const { return {}; }

private:
    const Time& time_;
    fileName dbDir_;
    mutable std::multimap<word, regIOobject*> objects_;
};

//- An IOobject that registers itself with its registry while it lives (when asked to).
class regIOobject : public IOobject
{
public:
    explicit regIOobject(const IOobject& io);
    ~regIOobject() override;
    regIOobject(const regIOobject&) = delete;
    regIOobject& operator=(const regIOobject&) = delete;

    virtual const word& type() const = 0;

private:
    bool registered_ = false;
};

} // namespace Vesk
