// The file reader on one fuzzed file of any header class, ascii, binary or gzip: the header, then
// the body read as the class says (lists of every element type, faces in both forms, entry lists,
// dictionaries), and the header alone as a listing reads it. Toolkit errors are the expected
// outcome of bad input; anything else escaping, a crash or a blown memory bound is a finding, and
// so is a file that reads otherwise when its stream loads it a few bytes at a time.

#include <cstdint>
#include <string>
#include <string_view>

#include "IOobject.h"
#include "Time.h"
#include "dictionary.h"
#include "fuzzCase.h"

using namespace Vesk;

namespace
{

//- Walks a dictionary as readers do: every entry's tokens, every sub-dictionary.
void walk(const dictionary& dict, int depth = 0)
{
    for (const entry& e : dict.entries())
    {
        if (e.isDict())
        {
            if (depth < 8) walk(e.dict(), depth + 1);
            continue;
        }
        Istream is = e.stream();
        while (is.read().good()) {}
    }
}

void readBody(Istream& is, const word& cls)
{
    if (cls == "labelList" || cls == "labelField" || cls == "cellSet" || cls == "faceSet" || cls == "pointSet")
        readList<label>(is);
    else if (cls == "scalarField") readList<scalar>(is);
    else if (cls == "vectorField") readList<vector>(is);
    else if (cls == "sphericalTensorField") readList<sphericalTensor>(is);
    else if (cls == "symmTensorField") readList<symmTensor>(is);
    else if (cls == "tensorField") readList<tensor>(is);
    else if (cls == "boolList") readList<bool>(is);
    else if (cls == "wordList") readList<word>(is);
    else if (cls == "faceList" && !is.binary())
    {
        // Both readers of the ascii form, each from the start of the body
        Istream again = is;
        readList<labelList>(again);
        labelList offsets, labels;
        readCompactLists(is, offsets, labels);
    }
    else if (cls == "faceList" || cls == "faceCompactList")
    {
        readList<label>(is);
        readList<label>(is);
    }
    else if (cls.compare(0, 6, "Cloud<") == 0) readList<positionAndCell>(is);
    else if (cls == "polyBoundaryMesh" || cls == "regIOobject")
    {
        for (const entry& e : readEntryList(is)) walk(e.dict());
    }
    else walk(dictionary(is));
}

//- What reading the file as its class says gives: nothing, or the error's text.
std::string outcome(const fileName& file)
{
    try
    {
        Istream is(file);
        const dictionary header = readHeader(is);
        const entry* cls = header.findEntry("class");
        readBody(is, cls ? cls->stream().readWord() : word());
        return std::string();
    }
    catch (const error& e)
    {
        return e.what();
    }
}

} // namespace


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::caseDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Time runTime(Time::controlDictName, fileName(fuzz::caseDir()).path(), fileName(fuzz::caseDir()).name());
    fuzz::writeCaseFile("constant/data", std::string_view(reinterpret_cast<const char*>(data), size));

    IOobject io("data", "constant", runTime);
    io.headerOk();
    const fileName file = io.filePath().empty() ? io.objectPath() : io.filePath();
    setStreamWindowBytes(std::size_t(1) << 40);
    const std::string whole = outcome(file);
    // A few bytes at a time, the file reads as it does whole, wherever the windows' edges fall.
    setStreamWindowBytes(1 + size % 61);
    if (outcome(file) != whole) __builtin_trap();
    return 0;
}
