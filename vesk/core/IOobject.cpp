/*
 * Finds an object's file within a case, reads the header at its start and keeps track of live
 * objects by name. Both headerOk and readStream begin at filePath and parse with readHeader, which
 * also sets the stream's format for the body that follows. They differ in how they fail: headerOk
 * returns false, perhaps with a reason, while readStream raises an error. Registered objects enter
 * their registry on construction and leave it on destruction, so the registry holds plain pointers
 * and owns nothing.
 */
#include "IOobject.h"

#include "Time.h"

namespace Vesk
{

namespace
{

const char* const ioFunction = "Vesk::IOobject";

// Headers fit in the first few KB; a longer comment banner gets further tries with more bytes.
const std::size_t firstHeaderBytes = 4096;
// This is 16 MiB, which is 4096 times 16 three times over, so the last try in headerOk reads
// exactly this much.
const std::size_t maxHeaderBytes = std::size_t(1) << 24;

[[noreturn]] void entryError(const Istream& is, const entry& e, const std::string& message)
{
    fatalIOError(ioFunction, is.name(), e.line_, message);
}

// arch "LSB;label=32;scalar=64"
void readArch(const Istream& is, const entry& e, streamFormat& f)
{
    const std::string arch = e.stream().readString();
    std::size_t begin = 0;
    // For "LSB;label=32;scalar=64", 22 characters long, begin takes the values 0, 4 and 13, then
    // 23, which ends the loop. The last item has no ';' after it, so end is set to the length.
    while (begin <= arch.size())
    {
        std::size_t end = arch.find(';', begin);
        if (end == std::string::npos) end = arch.size();
        const std::string item = arch.substr(begin, end - begin);
        begin = end + 1;

        // Empty items come from an empty string or a stray ';' and are skipped. Any byte order
        // other than LSB falls through to the error below.
        if (item.empty() || item == "LSB") continue;
        if (item == "label=32") f.labelBytes = 4;
        else if (item == "label=64") f.labelBytes = 8;
        else if (item == "scalar=32") f.scalarBytes = 4;
        else if (item == "scalar=64") f.scalarBytes = 8;
        else entryError(is, e, "unsupported arch \"" + arch + "\"");
    }
}

//- Do these first bytes of a file start as a header, or as nothing yet? Not when they start with a
//  whole token other than "VeskFile": such a file is none of the toolkit's (a note, a script),
//  however much of it is read. A word that reaches the end of bytes cut off by a limit may be the
//  start of "VeskFile".
bool startsAsHeader
(
    const std::shared_ptr<const byteBuffer>& bytes,
    const fileName& file,
    bool whole
)
{
    try
    {
        Istream is(bytes, 0, bytes->size(), file, 1, streamFormat());
        const token first = is.read();
        // With "Ves" as the last bytes of a cut read the answer is true, as more bytes may
        // complete the word. In a file read whole the same "Ves" gives false.
        return first.isWord("VeskFile") || !first.good() || (!whole && is.remainingBytes() == 0);
    }
    catch (const error&)
    {
        return true;    // a comment or string cut off
    }
}

} // namespace


dictionary readHeader(Istream& is)
{
    const token first = is.read();
    if (!first.isWord("VeskFile"))
    {
        is.fatal("expected the VeskFile header, found " + first.info());
    }
    dictionary header = readBracedDictionary(is);

    streamFormat f;
    if (const entry* e = header.findEntry("format"))
    {
        const word format = e->stream().readWord();
        if (format == "binary") f.binary = true;
        else if (format != "ascii") entryError(is, *e, "unknown format " + format);
    }
    // The arch describes binary data only: ascii files are read whatever machine wrote them.
    const entry* arch = f.binary ? header.findEntry("arch") : nullptr;
    if (arch)
    {
        readArch(is, *arch, f);
    }
    // The format is set only once the header has been parsed, and must be set before the caller
    // reads the body. Sizes that arch does not give keep the defaults of streamFormat.
    is.setFormat(f);
    return header;
}


// * * * * * * * * * * * * * * * * IOobject  * * * * * * * * * * * * * * * //

IOobject::IOobject
(
    const word& name,
    const fileName& instance,
    const objectRegistry& registry,
    readOption r,
    writeOption w,
    bool registerObject
)
:
    IOobject(name, instance, "", registry, r, w, registerObject)
{}

IOobject::IOobject
(
    const word& name,
    const fileName& instance,
    const fileName& local,
    const objectRegistry& registry,
    readOption r,
    writeOption w,
    bool registerObject
)
:
    name_(name),
    instance_(instance),
    local_(local),
    db_(&registry),
    rOpt_(r),
    wOpt_(w),
    registerObject_(registerObject)
{}

const Time& IOobject::time() const
{
    return db_->time();
}

fileName IOobject::path() const
{
    return time().path()/instance_/db_->dbDir()/local_;
}

fileName IOobject::objectPath() const
{
    return path()/name_;
}

// Looks on disk at each call and caches nothing, so the answer can change while a case is being
// written.
fileName IOobject::filePath() const
{
    const fileName file = objectPath();
    if (isFile(file, false)) return file;
    if (isFile(file + ".gz", false)) return file + ".gz";
    return fileName();
}

bool IOobject::headerOk()
{
    std::string why;
    return headerOk(why);
}

bool IOobject::headerOk(std::string& why)
{
    // Cleared first, so that a failed call does not leave the class found by an earlier one.
    headerClassName_.clear();
    why.clear();
    const fileName file = filePath();
    if (file.empty()) return false;

    // The tries read up to 4096, 65536, 1048576 and 16777216 bytes, so most of a large file's body
    // need not be read to learn its class.
    for (std::size_t limit = firstHeaderBytes; limit <= maxHeaderBytes; limit *= 16)
    {
        try
        {
            auto bytes = std::make_shared<const byteBuffer>(readFileBytes(file, limit));
            // Fewer bytes than asked for means the end of the file was reached. A file of exactly
            // 4096 bytes counts as cut off and, if parsing fails, gets another try.
            const bool whole = bytes->size() < limit;
            try
            {
                Istream is(bytes, 0, bytes->size(), file, 1, streamFormat());
                const dictionary header = readHeader(is);
                headerClassName_ = header.lookup("class").readString();
                return true;
            }
            catch (const error& err)
            {
                // The order matters: a file that is no header at all ends the search with why
                // still empty, before any larger read. Only a failure on a file read whole is
                // reported below, since any earlier one may come from the cut.
                if (!startsAsHeader(bytes, file, whole)) return false;
                // a header cut off by the limit parses with more bytes
                if (!whole) continue;
                why = err.what();
                return false;
            }
        }
        catch (const error& err)
        {
            why = err.what();
            return false;
        }
    }
    why = "no header in the first " + std::to_string(maxHeaderBytes) + " bytes of " + file;
    return false;
}

// The stream returned stands just after the header with its format set, ready for the body.
Istream IOobject::readStream(const word& expectedClass, std::size_t maxTextBytes) const
{
    const fileName file = filePath();
    if (file.empty())
    {
        fatalIOError(ioFunction, objectPath(), 0, "cannot find file");
    }
    Istream is(file, maxTextBytes);
    is.setCaseDir(time().path());
    const dictionary header = readHeader(is);
    if (!expectedClass.empty())
    {
        const entry* e = header.findEntry("class");
        const std::string cls = e ? e->stream().readString() : std::string();
        if (cls != expectedClass)
        {
            fatalIOError
            (
                ioFunction, file, e ? e->line_ : 0,
                "class " + (cls.empty() ? std::string("(none)") : quotedText(cls)) + " where "
              + expectedClass + " was expected"
            );
        }
    }
    return is;
}


// * * * * * * * * * * * * * * * objectRegistry  * * * * * * * * * * * * * //

objectRegistry::objectRegistry(const Time& time, const fileName& dbDir)
:
    time_(time),
    dbDir_(dbDir)
{}

// Several objects may share a name, as the map is a multimap. The map is mutable because objects
// hold their registry as const.
void objectRegistry::checkIn(regIOobject& obj) const
{
    objects_.emplace(obj.name(), &obj);
}

// Matches by address among the objects of that name, so a second object called the same stays
// registered. An object that is not found is ignored.
void objectRegistry::checkOut(regIOobject& obj) const
{
    const auto range = objects_.equal_range(obj.name());
    for (auto iter = range.first; iter != range.second; ++iter)
    {
        if (iter->second == &obj)
        {
            // Erasing invalidates iter, so the loop must not go on.
            objects_.erase(iter);
            return;
        }
    }
}

// The order is that of the map's keys. A name is repeated when several objects of this type share
// it.
wordList objectRegistry::names(const word& typeName) const
{
    wordList result;
    for (const auto& [name, obj] : objects_)
    {
        if (obj->type() == typeName) result.push_back(name);
    }
    return result;
}


// * * * * * * * * * * * * * * * * regIOobject * * * * * * * * * * * * * * //

regIOobject::regIOobject(const IOobject& io)
:
    IOobject(io)
{
    if (registerObject())
    {
        db().checkIn(*this);
        registered_ = true;
    }
}

regIOobject::~regIOobject()
{
    // The name is still valid here, as the IOobject base is destroyed after this body. The
    // registry must outlive the object.
    if (registered_) db().checkOut(*this);
}

} // namespace Vesk
