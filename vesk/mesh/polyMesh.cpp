#include "polyMesh.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>

#include "Time.h"

namespace Vesk
{

const word polyMesh::defaultRegion("region0");
const word polyMesh::meshSubDir("polyMesh");

namespace
{

const word polyMeshTypeName("polyMesh");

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

//- Opens a mesh file and reads its header; a class other than the given ones is an error.
Istream openMeshFile
(
    const polyMesh& mesh,
    const word& instance,
    const word& name,
    std::initializer_list<const char*> classes,
    word& headerClass,
    std::size_t maxTextBytes = 0
)
{
    const IOobject io
    (
        name, instance, polyMesh::meshSubDir, mesh,
        IOobject::MUST_READ, IOobject::NO_WRITE, false
    );
    Istream is(io.objectPath(), maxTextBytes);
    headerClass = readHeader(is).get<word>("class");
    if (std::find(classes.begin(), classes.end(), headerClass) == classes.end())
    {
        is.fatal("unexpected class " + quotedText(headerClass) + " in a mesh " + name + " file");
    }
    return is;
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
    const auto bad = std::find_if
    (
        labels.begin(), labels.end(), [&](label p) { return outOfRange(p, nPoints); }
    );
    if (bad != labels.end())
    {
        const auto facei = std::upper_bound(offsets.begin(), offsets.end(), bad - labels.begin())
          - offsets.begin() - 1;
        meshError
        (
            file,
            "face " + std::to_string(facei) + " uses point " + std::to_string(*bad)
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
    label m = -1;
    for (std::size_t facei = 0; facei < cells.size(); ++facei)
    {
        if (cells[facei] < 0)
        {
            meshError
            (
                file,
                "face " + std::to_string(facei) + " has the negative cell label "
              + std::to_string(cells[facei])
            );
        }
        m = std::max(m, cells[facei]);
    }
    return m;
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
//  with fewer has no shape nor volume), and no face has its owner on both sides. Meshes built
//  in memory may hold parts of cells.
void checkCells
(
    const labelList& owner,
    const labelList& neighbour,
    label nCells,
    const fileName& ownerFile,
    const fileName& neighbourFile
)
{
    for (std::size_t facei = 0; facei < neighbour.size(); ++facei)
    {
        if (owner[facei] == neighbour[facei])
        {
            meshError
            (
                neighbourFile,
                "face " + std::to_string(facei) + " has the cell " + std::to_string(owner[facei])
              + " on both sides"
            );
        }
    }

    std::vector<unsigned char> nCellFaces(nCells, 0);
    const auto count = [&](label c) { if (nCellFaces[c] < 4) ++nCellFaces[c]; };
    for (const label c : owner) count(c);
    for (const label c : neighbour) count(c);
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
    boundary_(*this)
{
    sourceFiles files;
    const List<patchInfo> patches = readMesh(files);
    setAddressing(patches, files);
    checkCells(owner_, neighbour_, nCells_, files.owner, files.neighbour);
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
    points_(std::move(points)),
    faces_(std::move(faces)),
    owner_(std::move(owner)),
    neighbour_(std::move(neighbour)),
    boundary_(*this),
    pointsInstance_(io.instance()),
    facesInstance_(io.instance())
{
    const fileName name = io.objectPath();
    checkFaces(faces_, nPoints(), name);
    setAddressing(patches, {name, name, name});
}


polyMesh::~polyMesh() = default;


const word& polyMesh::type() const
{
    return polyMeshTypeName;
}


// * * * * * * * * * * * * * * * * * Reading * * * * * * * * * * * * * * * * //

List<polyMesh::patchInfo> polyMesh::readMesh(sourceFiles& files)
{
    const fileName meshDir = dbDir()/meshSubDir;
    const auto instanceOf = [&](const word& name)
    {
        return time().findInstance(meshDir, name, IOobject::MUST_READ);
    };
    word headerClass;

    // Every other mesh file is bounded by the faces: owner and neighbour have a label per face
    // at most, and points past those the faces use could only be unused ones.
    facesInstance_ = instanceOf("faces");
    fileName facesFile;
    {
        Istream is = openMeshFile
        (
            *this, facesInstance_, "faces", {"faceList", "faceCompactList"}, headerClass
        );
        facesFile = is.name();
        faces_ = readFaces(is, headerClass);
        checkFaceOffsets(faces_, facesFile);
    }

    const std::size_t nFaces = faces_.size();
    const auto readLabels = [&](const word& name, fileName& file)
    {
        Istream is = openMeshFile
        (
            *this, instanceOf(name), name, {"labelList"}, headerClass, textBytesFor(nFaces)
        );
        file = is.name();
        return readList<label>(is, nFaces, name + "s for " + std::to_string(nFaces) + " faces");
    };
    owner_ = readLabels("owner", files.owner);
    neighbour_ = readLabels("neighbour", files.neighbour);

    pointsInstance_ = instanceOf("points");
    {
        const std::size_t maxPoints = faces_.labels().size();
        Istream is = openMeshFile
        (
            *this, pointsInstance_, "points", {"vectorField"}, headerClass,
            textBytesFor(3*maxPoints)
        );
        points_ = readList<vector>(is, maxPoints);
    }
    checkFacePoints(faces_, nPoints(), facesFile);

    Istream is = openMeshFile
    (
        *this, instanceOf("boundary"), "boundary", {"polyBoundaryMesh"}, headerClass
    );
    files.boundary = is.name();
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
                dict.get<label>("nFaces")
            }
        );
    }
    return patches;
}


void polyMesh::setAddressing(const List<patchInfo>& patches, const sourceFiles& files)
{
    if (owner_.size() != faces_.size())
    {
        meshError
        (
            files.owner,
            "there are " + std::to_string(owner_.size()) + " owners for "
          + std::to_string(faces_.size()) + " faces"
        );
    }
    if (neighbour_.size() > owner_.size())
    {
        meshError
        (
            files.neighbour,
            "there are " + std::to_string(neighbour_.size()) + " neighbours for "
          + std::to_string(owner_.size()) + " faces"
        );
    }
    const label maxOwner = maxCell(owner_, files.owner);
    const label maxNeighbour = maxCell(neighbour_, files.neighbour);
    const label maxLabel = std::max(maxOwner, maxNeighbour);

    // A cell without faces has no shape nor centre. Labels beyond what the faces could bound are
    // caught before anything is sized by them (or counted: the largest label has no successor).
    if (maxLabel >= 0 && std::size_t(maxLabel) >= owner_.size() + neighbour_.size())
    {
        meshError
        (
            maxOwner >= maxNeighbour ? files.owner : files.neighbour,
            "cell label " + std::to_string(maxLabel) + " is beyond the "
          + std::to_string(owner_.size() + neighbour_.size()) + " cells that the faces can bound"
        );
    }
    nCells_ = maxLabel + 1;
    std::vector<char> hasFace(nCells_, false);
    for (const label c : owner_) hasFace[c] = true;
    for (const label c : neighbour_) hasFace[c] = true;
    const auto faceless = std::find(hasFace.begin(), hasFace.end(), false);
    if (faceless != hasFace.end())
    {
        meshError
        (
            files.owner,
            "cell " + std::to_string(faceless - hasFace.begin()) + " has no faces"
        );
    }

    checkPatches(patches, nInternalFaces(), nFaces(), files.boundary);
    boundary_.reserve(patches.size());
    for (const patchInfo& p : patches)
    {
        boundary_.append
        (
            polyPatch::New(p.type, p.name, p.size, p.start, boundary_.size(), boundary_)
        );
    }
}


void polyMesh::readZones()
{
    readZoneFile(*this, "cellZones", "cellLabels", nCells(), cellZones_);
    readZoneFile(*this, "faceZones", "faceLabels", nFaces(), faceZones_);
    readZoneFile(*this, "pointZones", "pointLabels", nPoints(), pointZones_);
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

const cellList& polyMesh::cells() const
{
    if (!cells_)
    {
        labelList nCellFaces(nCells_, 0);
        for (const label c : owner_) ++nCellFaces[c];
        for (const label c : neighbour_) ++nCellFaces[c];

        auto cells = std::make_unique<cellList>(nCells_);
        for (label c = 0; c < nCells_; ++c) (*cells)[c].reserve(nCellFaces[c]);

        const label nInternal = nInternalFaces();
        for (label facei = 0; facei < nFaces(); ++facei)
        {
            (*cells)[owner_[facei]].push_back(facei);
            if (facei < nInternal) (*cells)[neighbour_[facei]].push_back(facei);
        }
        cells_ = std::move(cells);
    }
    return *cells_;
}


const cellShapeList& polyMesh::cellShapes() const
{
    if (!cellShapes_)
    {
        const cellList& cs = cells();
        auto shapes = std::make_unique<cellShapeList>();
        shapes->reserve(nCells_);
        for (label c = 0; c < nCells_; ++c)
        {
            shapes->push_back(matchCellShape(c, cs[c], faces_, owner_));
        }
        cellShapes_ = std::move(shapes);
    }
    return *cellShapes_;
}


const labelListList& polyMesh::pointCells() const
{
    if (!pointCells_)
    {
        // A cell reaches a point through several faces: lastCell keeps it counted once.
        const cellList& cs = cells();
        labelList lastCell(nPoints(), -1);
        labelList nPointCells(nPoints(), 0);
        const auto forEachCellPoint = [&](auto&& action)
        {
            std::fill(lastCell.begin(), lastCell.end(), -1);
            for (label c = 0; c < nCells_; ++c)
            {
                for (const label facei : cs[c])
                {
                    for (const label p : faces_[facei])
                    {
                        if (lastCell[p] != c)
                        {
                            lastCell[p] = c;
                            action(p, c);
                        }
                    }
                }
            }
        };

        forEachCellPoint([&](label p, label) { ++nPointCells[p]; });
        auto pointCells = std::make_unique<labelListList>(nPoints());
        for (label p = 0; p < nPoints(); ++p) (*pointCells)[p].reserve(nPointCells[p]);
        forEachCellPoint([&](label p, label c) { (*pointCells)[p].push_back(c); });
        pointCells_ = std::move(pointCells);
    }
    return *pointCells_;
}


// * * * * * * * * * * * * * * * * * Geometry * * * * * * * * * * * * * * * //

void polyMesh::calcFaceGeometry() const
{
    auto centres = std::make_unique<vectorField>(faces_.size());
    auto areas = std::make_unique<vectorField>(faces_.size());
    for (std::size_t facei = 0; facei < faces_.size(); ++facei)
    {
        faces_[facei].centreAndAreaNormal(points_, (*centres)[facei], (*areas)[facei]);
    }
    faceCentres_ = std::move(centres);
    faceAreas_ = std::move(areas);
}


const vectorField& polyMesh::faceCentres() const
{
    if (!faceCentres_) calcFaceGeometry();
    return *faceCentres_;
}


const vectorField& polyMesh::faceAreas() const
{
    if (!faceAreas_) calcFaceGeometry();
    return *faceAreas_;
}


const vectorField& polyMesh::cellCentres() const
{
    if (!cellCentres_)
    {
        const vectorField& fCentres = faceCentres();
        const vectorField& fAreas = faceAreas();
        const label nInternal = nInternalFaces();

        // The apex shared by a cell's pyramids: the average of its face centres.
        vectorField apex(nCells_);
        labelList nCellFaces(nCells_, 0);
        for (label facei = 0; facei < nFaces(); ++facei)
        {
            apex[owner_[facei]] += fCentres[facei];
            ++nCellFaces[owner_[facei]];
            if (facei < nInternal)
            {
                apex[neighbour_[facei]] += fCentres[facei];
                ++nCellFaces[neighbour_[facei]];
            }
        }
        for (label c = 0; c < nCells_; ++c) apex[c] /= scalar(nCellFaces[c]);

        // Pyramid centroids lie a quarter of the way from the base centre to the apex; the
        // factor 1/3 of the pyramid volumes cancels out.
        auto centres = std::make_unique<vectorField>(nCells_);
        scalarField volumes(nCells_, 0);
        const auto addPyramid = [&](label c, label facei, scalar tripleVolume)
        {
            (*centres)[c] += tripleVolume*(0.75*fCentres[facei] + 0.25*apex[c]);
            volumes[c] += tripleVolume;
        };
        for (label facei = 0; facei < nFaces(); ++facei)
        {
            const label own = owner_[facei];
            addPyramid(own, facei, fAreas[facei] & (fCentres[facei] - apex[own]));
            if (facei < nInternal)
            {
                const label nei = neighbour_[facei];
                addPyramid(nei, facei, fAreas[facei] & (apex[nei] - fCentres[facei]));
            }
        }
        for (label c = 0; c < nCells_; ++c)
        {
            (*centres)[c] = volumes[c] != 0 ? (*centres)[c]/volumes[c] : apex[c];
        }
        cellCentres_ = std::move(centres);
    }
    return *cellCentres_;
}

} // namespace Vesk
