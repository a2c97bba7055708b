#include "polyMesh.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <type_traits>

#include "Time.h"
#include "cellCentres.h"
#include "inflatingFiles.h"
#include "parallel.h"

namespace Vesk
{

const word polyMesh::defaultRegion("region0");
const word polyMesh::meshSubDir("polyMesh");

namespace
{

const word polyMeshTypeName("polyMesh");

// Cells and faces per range of parallel work: enough for a range to outweigh its start.
constexpr std::size_t cellGrain = 4096;
constexpr std::size_t faceGrain = 16384;
// Labels per range of a check spread over threads.
constexpr std::size_t labelGrain = 65536;

//- The default region lives directly in the instance, the others in a directory of their name.
fileName regionDir(const word& region)
{
    return region == polyMesh::defaultRegion ? fileName() : fileName(region);
}

[[noreturn]] void meshError(const fileName& file, const std::string& message)
{
    fatalIOError("polyMesh::polyMesh", file, 0, message);
}

//- Labels are valid in [0, n): one unsigned comparison catches negative ones too.
bool outOfRange(label l, label n)
{
    return std::make_unsigned_t<label>(l) >= std::make_unsigned_t<label>(n);
}

//- Reads the header of a mesh file of the case in caseDir (where the <case> of its includes
//  points); a class other than the given ones is an error.
void readMeshHeader
(
    Istream& is,
    const fileName& caseDir,
    const word& name,
    std::initializer_list<const char*> classes,
    word& headerClass
)
{
    is.setCaseDir(caseDir);
    headerClass = readHeader(is).get<word>("class");
    if (std::find(classes.begin(), classes.end(), headerClass) == classes.end())
    {
        is.fatal("unexpected class " + quotedText(headerClass) + " in a mesh " + name + " file");
    }
}

//- A guess at the list of a mesh file, of any length: the caller checks it against its bound.
template<class T>
inflatingFiles::guessing listGuess(const fileName& caseDir, const word& name, const char* cls)
{
    return [=](Istream& is) -> std::shared_ptr<void>
    {
        word headerClass;
        readMeshHeader(is, caseDir, name, {cls}, headerClass);
        return std::make_shared<List<T>>(readList<T>(is));
    };
}

//- Every face has at least 3 points, and the offsets of the compact form agree with its labels.
void checkFaceOffsets(const faceList& faces, const fileName& file)
{
    const labelList& offsets = faces.offsets();
    const labelList& labels = faces.labels();
    if (offsets.empty() || offsets.front() != 0)
    {
        meshError(file, "face offsets must start with 0");
    }
    for (std::size_t i = 1; i < offsets.size(); ++i)
    {
        if (offsets[i] < offsets[i - 1])
        {
            meshError(file, "face offsets are not ascending at face " + std::to_string(i - 1));
        }
        if (offsets[i] - offsets[i - 1] < 3)
        {
            meshError
            (
                file,
                "face " + std::to_string(i - 1) + " has "
              + std::to_string(offsets[i] - offsets[i - 1]) + " points; a face needs at least 3"
            );
        }
    }
    if (offsets.back() != label(labels.size()))
    {
        meshError
        (
            file,
            "face offsets end at " + std::to_string(offsets.back()) + ", but there are "
          + std::to_string(labels.size()) + " point labels"
        );
    }
}

//- Every point of a face is a point of the mesh. Checked on the compact form, which is faster
//  than face by face.
void checkFacePoints(const faceList& faces, label nPoints, const fileName& file)
{
    const labelList& offsets = faces.offsets();
    const labelList& labels = faces.labels();
    const std::size_t bad = parallelFindFirst
    (
        labels.size(), labelGrain, [&](std::size_t i) { return outOfRange(labels[i], nPoints); }
    );
    if (bad != labels.size())
    {
        const auto facei = std::upper_bound(offsets.begin(), offsets.end(), label(bad))
          - offsets.begin() - 1;
        meshError
        (
            file,
            "face " + std::to_string(facei) + " uses point " + std::to_string(labels[bad])
          + ", but there are " + std::to_string(nPoints) + " points"
        );
    }
}

void checkFaces(const faceList& faces, label nPoints, const fileName& file)
{
    checkFaceOffsets(faces, file);
    checkFacePoints(faces, nPoints, file);
}

//- The faces of a faces file. Either form is read into the compact one, which the faces keep.
faceList readFaces(Istream& is, const word& headerClass)
{
    labelList offsets;
    labelList labels;
    // Binary files hold faceList in its compact form whatever the class says.
    if (headerClass == "faceCompactList" || is.binary())
    {
        offsets = readList<label>(is);
        labels = readList<label>(is);
    }
    else
    {
        readCompactLists(is, offsets, labels);
    }
    return faceList(std::move(offsets), std::move(labels));
}

//- The largest cell label; negative labels are errors.
label maxCell(const labelList& cells, const fileName& file)
{
    const std::size_t negative = parallelFindFirst
    (
        cells.size(), labelGrain, [&](std::size_t facei) { return cells[facei] < 0; }
    );
    if (negative != cells.size())
    {
        meshError
        (
            file,
            "face " + std::to_string(negative) + " has the negative cell label "
          + std::to_string(cells[negative])
        );
    }
    List<label> rangeMax((cells.size() + labelGrain - 1)/labelGrain, -1);
    parallelForRanges(cells.size(), labelGrain, [&](std::size_t begin, std::size_t end)
    {
        rangeMax[begin/labelGrain] = *std::max_element(cells.begin() + begin, cells.begin() + end);
    });
    return std::accumulate
    (
        rangeMax.begin(), rangeMax.end(), label(-1), [](label a, label b) { return std::max(a, b); }
    );
}

void checkPatches
(
    const List<polyMesh::patchInfo>& patches,
    label nInternalFaces,
    label nFaces,
    const fileName& file
)
{
    label next = nInternalFaces;
    for (const polyMesh::patchInfo& p : patches)
    {
        if (p.start != next)
        {
            meshError
            (
                file,
                "patch " + quotedText(p.name) + " starts at face " + std::to_string(p.start)
              + ", but the boundary faces continue at face " + std::to_string(next)
            );
        }
        if (p.size < 0 || p.size > nFaces - next)
        {
            meshError
            (
                file,
                "patch " + quotedText(p.name) + " has " + std::to_string(p.size) + " faces, but "
              + std::to_string(nFaces - next) + " boundary faces are left"
            );
        }
        next += p.size;
    }
    if (next != nFaces)
    {
        meshError
        (
            file,
            "the patches cover the faces up to " + std::to_string(next) + ", but the mesh has "
          + std::to_string(nFaces) + " faces"
        );
    }
}

//- The cells of a mesh read from files are closed: every cell has four faces at least (one
//  with fewer has no shape nor volume; nCellFaces counts each cell's up to four), and no face
//  has its owner on both sides. Meshes built in memory may hold parts of cells.
void checkCells
(
    const labelList& owner,
    const labelList& neighbour,
    const std::vector<unsigned char>& nCellFaces,
    const fileName& ownerFile,
    const fileName& neighbourFile
)
{
    const std::size_t twoSided = parallelFindFirst
    (
        neighbour.size(), labelGrain,
        [&](std::size_t facei) { return owner[facei] == neighbour[facei]; }
    );
    if (twoSided != neighbour.size())
    {
        meshError
        (
            neighbourFile,
            "face " + std::to_string(twoSided) + " has the cell " + std::to_string(owner[twoSided])
          + " on both sides"
        );
    }

    const auto open = std::find_if
    (
        nCellFaces.begin(), nCellFaces.end(), [](unsigned char n) { return n < 4; }
    );
    if (open != nCellFaces.end())
    {
        meshError
        (
            ownerFile,
            "cell " + std::to_string(open - nCellFaces.begin()) + " has "
          + std::to_string(*open) + " faces; a cell needs at least 4"
        );
    }
}

//- A list entry, with or without its type word: "key List<label> 3(0 1 2);".
template<class T>
List<T> readListEntry(const dictionary& dict, const word& key, std::size_t maxSize)
{
    Istream is = dict.lookup(key);
    if (is.peek().isWord()) is.read();
    return readList<T>(is, maxSize);
}

//- Reads a zone file when an instance holds it.
template<class ZoneType>
void readZoneFile
(
    const polyMesh& mesh,
    const word& name,
    const char* labelsKey,
    label nLabels,
    ZoneMesh<ZoneType>& zones
)
{
    const word instance = mesh.time().findInstance
    (
        mesh.dbDir()/polyMesh::meshSubDir, name, IOobject::READ_IF_PRESENT
    );
    const IOobject io
    (
        name, instance, polyMesh::meshSubDir, mesh,
        IOobject::READ_IF_PRESENT, IOobject::NO_WRITE, false
    );
    if (!isFile(io.objectPath())) return;

    Istream is(io.objectPath());
    is.setCaseDir(mesh.time().path());
    readHeader(is);
    const List<entry> entries = readEntryList(is);
    zones.reserve(entries.size());
    for (const entry& e : entries)
    {
        const dictionary& dict = e.dict();
        // A zone lists each element of the mesh once at most.
        labelList labels = readListEntry<label>(dict, labelsKey, std::size_t(nLabels));
        for (const label l : labels)
        {
            if (outOfRange(l, nLabels))
            {
                fatalIOError
                (
                    "polyMesh::polyMesh", is.name(), e.line_,
                    "zone " + quotedText(e.keyword()) + " holds the label " + std::to_string(l)
                  + ", outside 0.." + std::to_string(nLabels - 1)
                );
            }
        }
        const label index = label(zones.size());
        if constexpr (std::is_same_v<ZoneType, faceZone>)
        {
            boolList flipMap = readListEntry<bool>(dict, "flipMap", labels.size());
            if (flipMap.size() != labels.size())
            {
                fatalIOError
                (
                    "polyMesh::polyMesh", is.name(), e.line_,
                    "zone " + quotedText(e.keyword()) + " has " + std::to_string(labels.size())
                  + " faces but " + std::to_string(flipMap.size()) + " flipMap entries"
                );
            }
            zones.emplace_back(e.keyword(), std::move(labels), std::move(flipMap), index);
        }
        else
        {
            zones.emplace_back(e.keyword(), std::move(labels), index);
        }
    }
}

} // namespace


// * * * * * * * * * * * * * * * * Constructors * * * * * * * * * * * * * * //

polyMesh::polyMesh(const IOobject& io)
:
    objectRegistry(io.time(), regionDir(io.name())),
    regIOobject(io),
    cache_(&io.time().cache()),
    boundary_(*this)
{
    sourceFiles files;
    readMesh(files);
    setAddressing(files, true);
    readZones();
}


polyMesh::polyMesh
(
    const IOobject& io,
    pointField&& points,
    faceList&& faces,
    labelList&& owner,
    labelList&& neighbour,
    const List<patchInfo>& patches
)
:
    objectRegistry(io.time(), regionDir(io.name())),
    regIOobject(io),
    cache_(&ownCache_),
    points_(std::make_shared<const pointField>(std::move(points))),
    faces_(std::make_shared<const faceList>(std::move(faces))),
    owner_(std::make_shared<const labelList>(std::move(owner))),
    neighbour_(std::make_shared<const labelList>(std::move(neighbour))),
    patches_(std::make_shared<const List<patchInfo>>(patches)),
    boundary_(*this),
    pointsInstance_(io.instance()),
    facesInstance_(io.instance())
{
    const fileName name = io.objectPath();
    setAddressing({name, name, name, name, name}, false);
}


polyMesh::~polyMesh() = default;


const word& polyMesh::type() const
{
    return polyMeshTypeName;
}


// * * * * * * * * * * * * * * * * * Reading * * * * * * * * * * * * * * * * //

void polyMesh::readMesh(sourceFiles& files)
{
    const fileName meshDir = dbDir()/meshSubDir;
    // The file of that name at the newest instance that holds it: the name the cache knows it
    // by, and (with ".gz" when only that exists) the name errors are reported against.
    const auto locate = [&](const word& name, word& instance, fileName& file)
    {
        instance = time().findInstance(meshDir, name, IOobject::MUST_READ);
        const fileName path = IOobject
        (
            name, instance, meshSubDir, *this, IOobject::MUST_READ, IOobject::NO_WRITE, false
        ).objectPath();
        file = isFile(path, false) ? path : fileName(path + ".gz");
        return path;
    };

    // The files that the faces bound inflate and are read on a thread of their own while the
    // faces are read: inflating holds one core, whatever the number. What was read ahead holds
    // when it is within the bounds the faces set; anything else (a file past them, an error, a
    // warning) is left to the file's turn, which reads it as if nothing had been read ahead. A
    // file that cannot be found now is left to its turn too, which tells why.
    std::vector<inflatingFiles::aheadFile> ahead;
    for (const word name : {"owner", "neighbour", "points"})
    {
        word instance;
        fileName file;
        try
        {
            const fileName path = locate(name, instance, file);
            if (file != path && !cache_->keeps(path))
            {
                ahead.push_back
                (
                    {
                        file,
                        name == "points"
                          ? listGuess<vector>(time().path(), name, "vectorField")
                          : listGuess<label>(time().path(), name, "labelList")
                    }
                );
            }
        }
        catch (const error&)
        {
            break;
        }
    }
    inflatingFiles inflating(std::move(ahead));

    const auto read = [&]
    (
        const word& name,
        word& instance,
        fileName& file,
        std::initializer_list<const char*> classes,
        std::size_t maxTextBytes,
        std::size_t maxSize,
        auto&& readBody
    )
    {
        const fileName path = locate(name, instance, file);
        using T = std::decay_t<decltype(readBody(std::declval<Istream&>(), word()))>;
        return cache_->read<T>(path, [&](const fileIdentity& identity)
        {
            std::optional<inflatingFiles::content> inflated =
                inflating.take(identity, maxTextBytes);
            if (inflated && inflated->guess)
            {
                T& guess = *static_cast<T*>(inflated->guess.get());
                if (guess.size() <= maxSize) return std::move(guess);
            }
            Istream is = inflated && inflated->bytes
              ? Istream
                (
                    inflated->bytes, 0, std::string_view::npos, identity.path, 1, streamFormat()
                )
              : Istream(path, maxTextBytes);
            word headerClass;
            readMeshHeader(is, time().path(), name, classes, headerClass);
            return readBody(is, headerClass);
        });
    };
    word instance;

    // Every other mesh file is bounded by the faces: owner and neighbour have a label per face
    // at most, and points past those the faces use could only be unused ones.
    faces_ = read
    (
        "faces", facesInstance_, files.faces, {"faceList", "faceCompactList"}, 0, anySize,
        [&](Istream& is, const word& headerClass)
        {
            faceList faces = readFaces(is, headerClass);
            checkFaceOffsets(faces, files.faces);
            return faces;
        }
    );

    const std::size_t nFaces = faces_->size();
    const auto readLabels = [&](const word& name, fileName& file)
    {
        return read
        (
            name, instance, file, {"labelList"}, textBytesFor(nFaces), nFaces,
            [&](Istream& is, const word&)
            {
                return readList<label>
                (
                    is, nFaces, name + "s for " + std::to_string(nFaces) + " faces"
                );
            }
        );
    };
    owner_ = readLabels("owner", files.owner);
    neighbour_ = readLabels("neighbour", files.neighbour);

    const std::size_t maxPoints = faces_->labels().size();
    points_ = read
    (
        "points", pointsInstance_, files.points, {"vectorField"}, textBytesFor(3*maxPoints),
        maxPoints,
        [&](Istream& is, const word&) { return readList<vector>(is, maxPoints); }
    );

    patches_ = read
    (
        "boundary", instance, files.boundary, {"polyBoundaryMesh"}, 0, anySize,
        [](Istream& is, const word&)
        {
            const List<entry> entries = readEntryList(is);
            List<patchInfo> patches;
            patches.reserve(entries.size());
            for (const entry& e : entries)
            {
                const dictionary& dict = e.dict();
                patches.push_back
                (
                    {
                        e.keyword(),
                        dict.get<word>("type"),
                        dict.get<label>("startFace"),
                        dict.get<label>("nFaces"),
                        dict.found("inGroups")
                          ? readListEntry<word>(dict, "inGroups", anySize) : wordList()
                    }
                );
            }
            return patches;
        }
    );
}


void polyMesh::setAddressing(const sourceFiles& files, bool fromFiles)
{
    // The checks hold for the lists as long as they are kept.
    nCells_ = *topologyDerived<label>("nCells", [&]
    {
        const faceList& faces = *faces_;
        const labelList& owner = *owner_;
        const labelList& neighbour = *neighbour_;
        // The offsets of faces read from a file were checked as they were read.
        if (fromFiles)
        {
            checkFacePoints(faces, nPoints(), files.faces);
        }
        else
        {
            checkFaces(faces, nPoints(), files.faces);
        }
        if (owner.size() != faces.size())
        {
            meshError
            (
                files.owner,
                "there are " + std::to_string(owner.size()) + " owners for "
              + std::to_string(faces.size()) + " faces"
            );
        }
        if (neighbour.size() > owner.size())
        {
            meshError
            (
                files.neighbour,
                "there are " + std::to_string(neighbour.size()) + " neighbours for "
              + std::to_string(owner.size()) + " faces"
            );
        }
        const label maxOwner = maxCell(owner, files.owner);
        const label maxNeighbour = maxCell(neighbour, files.neighbour);
        const label maxLabel = std::max(maxOwner, maxNeighbour);

        // A cell without faces has no shape nor centre. Labels beyond what the faces could bound
        // are caught before anything is sized by them (or counted: the largest label has no
        // successor).
        if (maxLabel >= 0 && std::size_t(maxLabel) >= owner.size() + neighbour.size())
        {
            meshError
            (
                maxOwner >= maxNeighbour ? files.owner : files.neighbour,
                "cell label " + std::to_string(maxLabel) + " is beyond the "
              + std::to_string(owner.size() + neighbour.size())
              + " cells that the faces can bound"
            );
        }
        const label nCells = maxLabel + 1;
        // Each cell's faces, counted up to the 4 that a cell needs at least.
        std::vector<unsigned char> nCellFaces(nCells, 0);
        const auto count = [&](label c) { if (nCellFaces[c] < 4) ++nCellFaces[c]; };
        for (const label c : owner) count(c);
        for (const label c : neighbour) count(c);
        const auto faceless = std::find(nCellFaces.begin(), nCellFaces.end(), 0);
        if (faceless != nCellFaces.end())
        {
            meshError
            (
                files.owner,
                "cell " + std::to_string(faceless - nCellFaces.begin()) + " has no faces"
            );
        }

        checkPatches(*patches_, label(neighbour.size()), label(faces.size()), files.boundary);
        if (fromFiles)
        {
            checkCells(owner, neighbour, nCellFaces, files.owner, files.neighbour);
        }
        return nCells;
    });

    boundary_.reserve(patches_->size());
    for (const patchInfo& p : *patches_)
    {
        boundary_.append
        (
            polyPatch::New(p.type, p.name, p.size, p.start, boundary_.size(), boundary_, p.inGroups)
        );
    }
}


void polyMesh::readZones()
{
    // A zone file that cannot be read (broken, or stale: written for another mesh) costs its
    // own zones only.
    const auto contained = [](auto& zones, auto&& read)
    {
        try
        {
            read();
        }
        catch (const error& err)
        {
            zones.clear();
            caseWarning
            (
                "polyMesh::polyMesh",
                std::string("A zone file is left out: ") + err.what()
            );
        }
    };
    contained(cellZones_, [&] { readZoneFile(*this, "cellZones", "cellLabels", nCells(), cellZones_); });
    contained(faceZones_, [&] { readZoneFile(*this, "faceZones", "faceLabels", nFaces(), faceZones_); });
    contained(pointZones_, [&] { readZoneFile(*this, "pointZones", "pointLabels", nPoints(), pointZones_); });
}


void polyMesh::setZones
(
    cellZoneMesh&& cellZones,
    faceZoneMesh&& faceZones,
    pointZoneMesh&& pointZones
)
{
    cellZones_ = std::move(cellZones);
    faceZones_ = std::move(faceZones);
    pointZones_ = std::move(pointZones);
}


// * * * * * * * * * * * * * * * * Addressing * * * * * * * * * * * * * * * //

namespace
{

//- For each of nTargets targets, the items that name it, ascending: targetsOf(item, visit) calls
//  visit(target) for each target of the item (an item that names a target twice is listed twice).
//
//  Blocks of consecutive items are counted on threads, each into counters of its own for the
//  span of targets it names (narrow in a mesh whose numbering follows its geometry); each
//  target's counts are then turned into where each block's items go, and the blocks fill their
//  items in. Every target gets its items in block order and within a block in item order: the
//  same lists on any number of threads. Where the spans together would outgrow a few counters
//  per target, each run of consecutive blocks that name targets all over (the boundary faces of
//  a mesh, after its internal ones) becomes one block; where they still would, all items become
//  one block, counted and filled on one thread.
template<class TargetsOf>
labelRangeList invert(std::size_t nItems, std::size_t nTargets, TargetsOf targetsOf)
{
    constexpr std::size_t itemGrain = 16384;
    // The items of a block, the span of targets they name and where its counters start.
    struct block
    {
        std::size_t begin, end;
        label lo, hi;
        std::size_t counts;
    };
    List<block> blocks((nItems + itemGrain - 1)/itemGrain);
    parallelFor(label(blocks.size()), [&](label b)
    {
        block& blk = blocks[b];
        blk.begin = std::size_t(b)*itemGrain;
        blk.end = std::min(blk.begin + itemGrain, nItems);
        blk.lo = label(nTargets);
        blk.hi = -1;
        for (std::size_t item = blk.begin; item < blk.end; ++item)
        {
            targetsOf(item, [&](label t)
            {
                blk.lo = std::min(blk.lo, t);
                blk.hi = std::max(blk.hi, t);
            });
        }
    });
    const auto span = [](const block& blk)
    {
        return blk.hi >= blk.lo ? std::size_t(blk.hi - blk.lo + 1) : 0;
    };
    const auto placeCounters = [&]
    {
        std::size_t nCounts = 0;
        for (block& blk : blocks)
        {
            blk.counts = nCounts;
            nCounts += span(blk);
        }
        return nCounts;
    };
    std::size_t nCounts = placeCounters();
    if (blocks.size() > 1 && nCounts > 4*nTargets)
    {
        const auto wide = [&](const block& blk) { return 8*span(blk) > nTargets; };
        std::size_t nMerged = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
            if (nMerged > 0 && wide(blocks[b]) && wide(blocks[nMerged - 1]))
            {
                block& run = blocks[nMerged - 1];
                run.end = blocks[b].end;
                run.lo = std::min(run.lo, blocks[b].lo);
                run.hi = std::max(run.hi, blocks[b].hi);
            }
            else
            {
                blocks[nMerged++] = blocks[b];
            }
        }
        blocks.resize(nMerged);
        nCounts = placeCounters();
    }
    if (blocks.size() > 1 && nCounts > 4*nTargets)
    {
        blocks = {{0, nItems, 0, label(nTargets) - 1, 0}};
        nCounts = nTargets;
    }

    labelList counts(nCounts, 0);
    const auto counter = [&](const block& blk, std::size_t t) -> label&
    {
        return counts[blk.counts + (t - std::size_t(blk.lo))];
    };
    parallelFor(label(blocks.size()), [&](label b)
    {
        const block& blk = blocks[b];
        for (std::size_t item = blk.begin; item < blk.end; ++item)
        {
            targetsOf(item, [&](label t) { ++counter(blk, t); });
        }
    });

    // Per target, each block's count becomes the number of its items in the blocks before.
    labelList offsets(nTargets + 1, 0);
    parallelForRanges(nTargets, itemGrain, [&](std::size_t begin, std::size_t end)
    {
        label* const before = offsets.data() + 1;
        for (const block& blk : blocks)
        {
            const std::size_t first = std::max(begin, std::size_t(blk.lo));
            const std::size_t last = std::min(end, std::size_t(blk.hi + 1));
            for (std::size_t t = first; t < last; ++t)
            {
                label& count = counter(blk, t);
                const label n = count;
                count = before[t];
                before[t] += n;
            }
        }
    });
    std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());

    // Every item is written once below, on the threads that fault its pages in.
    labelList items;
    items.resizeForOverwrite(offsets.back());
    parallelFor(label(blocks.size()), [&](label b)
    {
        const block& blk = blocks[b];
        for (std::size_t item = blk.begin; item < blk.end; ++item)
        {
            targetsOf(item, [&](label t) { items[offsets[t] + counter(blk, t)++] = label(item); });
        }
    });
    return labelRangeList(std::move(offsets), std::move(items));
}

} // namespace


const cellList& polyMesh::cells() const
{
    if (!cells_)
    {
        cells_ = topologyDerived<cellList>("cells", [&]
        {
            const labelList& owner = faceOwner();
            const labelList& neighbour = faceNeighbour();
            const std::size_t nInternal = neighbour.size();
            return invert
            (
                owner.size(), std::size_t(nCells_), [&](std::size_t facei, auto&& visit)
                {
                    visit(owner[facei]);
                    if (facei < nInternal) visit(neighbour[facei]);
                }
            );
        });
    }
    return *cells_;
}


const cellShapeList& polyMesh::cellShapes() const
{
    if (!cellShapes_)
    {
        cellShapes_ = topologyDerived<cellShapeList>("cellShapes", [&]
        {
            const cellList& cs = cells();
            const faceList& fs = faces();
            const labelList& owner = faceOwner();
            const std::size_t nCells = std::size_t(nCells_);

            // The points of each cell go into room for a model's points per cell, those of a cell
            // no model fits where they fit that room (untouched where they do not: their pages
            // cost nothing); the points of the others are counted, and found again as they are
            // put in place.
            labelList modelPoints;
            modelPoints.resizeForOverwrite(maxModelPoints*nCells);
            List<const cellModel*> models(nCells);
            labelList offsets(nCells + 1, 0);
            parallelForRanges(nCells, cellGrain, [&](std::size_t begin, std::size_t end)
            {
                labelList points;
                for (std::size_t c = begin; c < end; ++c)
                {
                    label* labels = modelPoints.data() + maxModelPoints*c;
                    models[c] = matchCellModel(label(c), cs[c], fs, owner, labels);
                    if (models[c])
                    {
                        offsets[c + 1] = models[c]->nPoints();
                    }
                    else
                    {
                        points.clear();
                        appendCellPoints(cs[c], fs, points);
                        offsets[c + 1] = label(points.size());
                        if (points.size() <= std::size_t(maxModelPoints))
                        {
                            std::copy(points.begin(), points.end(), labels);
                        }
                    }
                }
            });
            std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());

            // Where every cell is of the model with the most points (a mesh of hexahedra), that
            // room is the compact form itself.
            if
            (
                std::size_t(offsets.back()) == modelPoints.size()
             && std::find(models.begin(), models.end(), nullptr) == models.end()
            )
            {
                return cellShapeList
                (
                    std::move(models), labelRangeList(std::move(offsets), std::move(modelPoints))
                );
            }

            labelList points;
            points.resizeForOverwrite(offsets.back());
            parallelForRanges(nCells, cellGrain, [&](std::size_t begin, std::size_t end)
            {
                labelList polyhedronPoints;
                for (std::size_t c = begin; c < end; ++c)
                {
                    const label nCellPoints = offsets[c + 1] - offsets[c];
                    const label* from = modelPoints.data() + maxModelPoints*c;
                    if (nCellPoints > maxModelPoints)
                    {
                        polyhedronPoints.clear();
                        appendCellPoints(cs[c], fs, polyhedronPoints);
                        from = polyhedronPoints.data();
                    }
                    std::copy(from, from + nCellPoints, points.begin() + offsets[c]);
                }
            });
            return cellShapeList
            (
                std::move(models), labelRangeList(std::move(offsets), std::move(points))
            );
        });
    }
    return *cellShapes_;
}


const std::shared_ptr<const labelRangeList>& polyMesh::sharedPointCells() const
{
    if (!pointCells_)
    {
        pointCells_ = topologyDerived<labelRangeList>("pointCells", [&]
        {
            // The shapes hold each cell's points once each.
            const labelRangeList& cellPoints = cellShapes().points();
            return invert
            (
                cellPoints.size(), std::size_t(nPoints()), [&](std::size_t celli, auto&& visit)
                {
                    for (const label p : cellPoints[celli]) visit(p);
                }
            );
        });
    }
    return pointCells_;
}


void polyMesh::releaseCellData() const
{
    releaseCellsAndShapes();
    releaseCentresAndPointCells();
}


void polyMesh::releaseCellsAndShapes() const
{
    releaseDerived("cells");
    releaseDerived("cellShapes");
    cells_.reset();
    cellShapes_.reset();
}


void polyMesh::releaseCentresAndPointCells() const
{
    releaseDerived("cellCentres");
    releaseDerived("pointCells");
    cellCentres_.reset();
    pointCells_.reset();
}


// * * * * * * * * * * * * * * * * * Geometry * * * * * * * * * * * * * * * //

namespace
{

//- Centres and area vectors of all faces.
std::pair<vectorField, vectorField> calcFaceGeometry(const faceList& faces, const pointField& points)
{
    std::pair<vectorField, vectorField> geometry{vectorField(faces.size()), vectorField(faces.size())};
    parallelForRanges(faces.size(), faceGrain, [&](std::size_t begin, std::size_t end)
    {
        labelList labels(end - begin);
        std::iota(labels.begin(), labels.end(), label(begin));
        faces.centresAndAreaNormals
        (
            labels.data(), labels.size(), points,
            geometry.first.data() + begin, geometry.second.data() + begin
        );
    });
    return geometry;
}

} // namespace


const std::pair<vectorField, vectorField>& polyMesh::faceGeometry() const
{
    if (!faceGeometry_)
    {
        faceGeometry_ = geometryDerived<std::pair<vectorField, vectorField>>
        (
            "faceGeometry", [&] { return calcFaceGeometry(faces(), points()); }
        );
    }
    return *faceGeometry_;
}


const vectorField& polyMesh::faceCentres() const
{
    return faceGeometry().first;
}


const vectorField& polyMesh::faceAreas() const
{
    return faceGeometry().second;
}


const vectorField& polyMesh::cellCentres() const
{
    if (!cellCentres_)
    {
        cellCentres_ = geometryDerived<vectorField>("cellCentres", [&]
        {
            const cellList& cs = cells();
            const faceList& fs = faces();
            const pointField& ps = points();
            const labelList& owner = faceOwner();
            const labelList& neighbour = faceNeighbour();
            const label nInternal = label(neighbour.size());
            // Kept face geometry is used; otherwise each range of cells works out that of its
            // faces, which costs less than a list of the geometry of all faces. A face between
            // two cells of the range is worked out at the first and found again at the second,
            // in a slot by its label: faces are numbered by owner, so a face and those owned
            // before its second cell comes mostly lie fewer labels apart than there are slots
            // (a face between cells a layer apart in a box wider than some 600 cells does not).
            // A face whose slot was taken meanwhile, or that lies between two ranges, is worked
            // out again, the same way: the same centres on any number of threads.
            const std::pair<vectorField, vectorField>* kept = faceGeometry_.get();

            vectorField centres(nCells_);
            parallelForRanges(std::size_t(nCells_), cellGrain, [&](std::size_t begin, std::size_t end)
            {
                const label first = label(begin);
                const label last = label(end);
                // Small enough for the allocator's heap and the core's cache.
                constexpr std::size_t nSlots = 2048;
                constexpr std::size_t slotMask = nSlots - 1;
                labelList slotFace(kept ? 0 : nSlots, -1);
                List<vector> slotCentres;
                List<vector> slotAreas;
                if (!kept)
                {
                    slotCentres.resizeForOverwrite(nSlots);
                    slotAreas.resizeForOverwrite(nSlots);
                }

                // The faces of a cell that are worked out here, and their places in the cell.
                labelList unknownFaces;
                labelList unknownAt;
                List<vector> unknownCentres;
                List<vector> unknownAreas;
                cellCentreBatches cellsOfRange(centres.data());
                for (label c = first; c < last; ++c)
                {
                    const cell cellFaces = cs[c];
                    const std::size_t n = cellFaces.size();
                    cellFace* const faces = cellsOfRange.next(c, n);
                    unknownFaces.clear();
                    unknownAt.clear();
                    for (std::size_t i = 0; i < n; ++i)
                    {
                        const label facei = cellFaces[i];
                        // A face that has the cell on both sides (in a mesh of components) is
                        // listed twice, on the owner's side first.
                        faces[i].out = owner[facei] == c && !(i > 0 && cellFaces[i - 1] == facei);
                        if (kept)
                        {
                            faces[i].centre = kept->first[facei];
                            faces[i].area = kept->second[facei];
                            continue;
                        }
                        const std::size_t slot = std::size_t(facei) & slotMask;
                        if (slotFace[slot] == facei)
                        {
                            faces[i].centre = slotCentres[slot];
                            faces[i].area = slotAreas[slot];
                            continue;
                        }
                        unknownFaces.push_back(facei);
                        unknownAt.push_back(label(i));
                    }

                    const std::size_t nUnknown = unknownFaces.size();
                    unknownCentres.resize(nUnknown);
                    unknownAreas.resize(nUnknown);
                    fs.centresAndAreaNormals
                    (
                        unknownFaces.data(), nUnknown, ps, unknownCentres.data(), unknownAreas.data()
                    );
                    for (std::size_t j = 0; j < nUnknown; ++j)
                    {
                        const label facei = unknownFaces[j];
                        faces[unknownAt[j]].centre = unknownCentres[j];
                        faces[unknownAt[j]].area = unknownAreas[j];
                        // The cell on the face's other side; the cell itself for a boundary
                        // face, and for a face that has the cell on both sides.
                        const label other = facei >= nInternal ? c
                          : owner[facei] == c ? neighbour[facei] : owner[facei];
                        if (other > c && other < last)
                        {
                            const std::size_t slot = std::size_t(facei) & slotMask;
                            slotFace[slot] = facei;
                            slotCentres[slot] = unknownCentres[j];
                            slotAreas[slot] = unknownAreas[j];
                        }
                    }
                }
                cellsOfRange.flush();
            });
            return centres;
        });
    }
    return *cellCentres_;
}

} // namespace Vesk
