// The volume builder: one VTK cell per cell of a primitive shape; every other cell is cut into
// pyramids and tetrahedra around a point added at its centre, or kept whole as a VTK polyhedron.

#include "vtkPV3Vesk.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

#include "parallel.h"
#include "vtkPV3VeskCellShapes.h"
#include "vtkPV3VeskPoints.h"
#include "vtkPV3VeskReader.h"

#include "vtkCellArray.h"
#include "vtkIdTypeArray.h"
#include "vtkTypeInt32Array.h"
#include "vtkUnsignedCharArray.h"
#include "vtkUnstructuredGrid.h"

namespace
{

using namespace Vesk;

//- The table's cell models, looked up once per mesh: the VTK cell of a cell's shape.
class shapeLookup
{
public:
    shapeLookup()
    {
        for (std::size_t i = 0; i < std::size(vtkCellShapes); ++i)
        {
            models_[i] = cellModeller::lookup(vtkCellShapes[i].model);
        }
    }

    //- Null for a shape that no VTK cell has.
    const vtkCellShape* find(const cellShape& shape) const
    {
        for (std::size_t i = 0; i < std::size(vtkCellShapes); ++i)
        {
            if (shape.modelPtr() == models_[i])
            {
                return &vtkCellShapes[i];
            }
        }
        return nullptr;
    }

private:
    const cellModel* models_[std::size(vtkCellShapes)];
};

//- The number of pyramids and tetrahedra the fan of an n-point face gives.
struct fanSize
{
    explicit fanSize(std::size_t n)
    : nPyramids(n > 2 ? (n - 2)/2 : 0), nTets(n > 2 ? (n - 2)%2 : 0) {}
    std::size_t nPyramids;
    std::size_t nTets;
};

//- The points of a cell's faces, each once, ascending.
void cellPointLabels
(
    const cell& cellFaces,
    const faceList& faces,
    std::vector<label>& pointLabels
)
{
    pointLabels.clear();
    for (const label facei : cellFaces)
    {
        for (const label pointi : faces[facei])
        {
            pointLabels.push_back(pointi);
        }
    }
    std::sort(pointLabels.begin(), pointLabels.end());
    pointLabels.erase(std::unique(pointLabels.begin(), pointLabels.end()), pointLabels.end());
}

//- What cells become: VTK cells, their point ids, the face streams of kept polyhedra and the
//  added points, counted before anything is filled.
struct volumeSizes
{
    std::size_t nVtkCells = 0;
    std::size_t nIds = 0;
    std::size_t nFaceIds = 0;
    label nAddPoints = 0;

    volumeSizes& operator+=(const volumeSizes& s)
    {
        nVtkCells += s.nVtkCells;
        nIds += s.nIds;
        nFaceIds += s.nFaceIds;
        nAddPoints += s.nAddPoints;
        return *this;
    }
};

// Cells per range of the parallel work: each range is counted, then filled from where the
// ranges before it end, which gives the same arrays on any number of threads.
constexpr std::size_t cellGrain = 4096;

//- What the cells of a range become.
volumeSizes countCells
(
    const fvMesh& mesh,
    const shapeLookup& shapes,
    bool keepPolyhedra,
    std::size_t begin,
    std::size_t end
)
{
    const cellShapeList& cellShapes = mesh.cellShapes();
    const cellList& cells = mesh.cells();
    const faceList& faces = mesh.faces();
    std::vector<label> pointLabels;
    volumeSizes sizes;
    for (std::size_t celli = begin; celli < end; ++celli)
    {
        if (const vtkCellShape* s = shapes.find(cellShapes[celli]))
        {
            ++sizes.nVtkCells;
            sizes.nIds += s->nIds;
        }
        else if (keepPolyhedra)
        {
            const cell cellFaces = cells[celli];
            cellPointLabels(cellFaces, faces, pointLabels);
            ++sizes.nVtkCells;
            sizes.nIds += pointLabels.size();
            sizes.nFaceIds += 1 + cellFaces.size();
            for (const label facei : cellFaces)
            {
                sizes.nFaceIds += faces[facei].size();
            }
        }
        else
        {
            for (const label facei : cells[celli])
            {
                const fanSize fan(faces[facei].size());
                sizes.nVtkCells += fan.nPyramids + fan.nTets;
                sizes.nIds += 5*fan.nPyramids + 4*fan.nTets;
            }
            ++sizes.nAddPoints;
        }
    }
    return sizes;
}

//- Where the ranges of cells start in what the mesh becomes, and (last) the whole of it.
List<volumeSizes> countVolume(const fvMesh& mesh, const shapeLookup& shapes, bool keepPolyhedra)
{
    const std::size_t nCells = std::size_t(mesh.nCells());
    // The shapes and cells are made once, before the threads read them.
    mesh.cellShapes();
    mesh.cells();
    List<volumeSizes> starts((nCells + cellGrain - 1)/cellGrain + 1);
    parallelForRanges(nCells, cellGrain, [&](std::size_t begin, std::size_t end)
    {
        starts[begin/cellGrain + 1] = countCells(mesh, shapes, keepPolyhedra, begin, end);
    });
    for (std::size_t range = 1; range < starts.size(); ++range)
    {
        starts[range] += starts[range - 1];
    }
    return starts;
}

//- Writes cells one after another into arrays sized for all of them, from a given cell and
//  point id on: their types, the offsets of their point ids, the ids (of type id) and the mesh
//  cell each comes from.
template<class id>
class cellWriter
{
public:
    cellWriter
    (
        unsigned char* types,
        id* offsets,
        id* ids,
        label* superCells,
        const volumeSizes& start
    )
    :
        types_(types),
        offsets_(offsets),
        ids_(ids),
        superCells_(superCells),
        cell_(start.nVtkCells),
        nextId_(start.nIds)
    {}

    void beginCell(unsigned char vtkType, label celli)
    {
        types_[cell_] = vtkType;
        offsets_[cell_] = id(nextId_);
        superCells_[cell_++] = celli;
    }
    //- The VTK cell to begin next.
    std::size_t nextCell() const { return cell_; }
    void addId(vtkIdType pointi) { ids_[nextId_++] = id(pointi); }
    void addIds(std::initializer_list<vtkIdType> pointIds)
    {
        for (const vtkIdType pointi : pointIds) addId(pointi);
    }

private:
    unsigned char* types_;
    id* offsets_;
    id* ids_;
    label* superCells_;
    std::size_t cell_;
    std::size_t nextId_;
};

//- The fan of a face of the cell towards the apex at its centre. The fan from point 0 cuts the
//  face into quads of consecutive points and, for an odd point count, one last triangle. A face
//  points out of its owner, so on faces the cell owns each base is walked backwards from point 0
//  to turn it towards the apex.
template<class id>
void addFan(cellWriter<id>& cells, const face& f, bool owned, label celli, vtkIdType apex)
{
    const std::size_t n = f.size();
    const fanSize fan(n);
    for (std::size_t q = 1; q <= fan.nPyramids; ++q)
    {
        const std::size_t second = owned ? 2*q + 1 : 2*q - 1;
        const std::size_t fourth = owned ? 2*q - 1 : 2*q + 1;
        cells.beginCell(VTK_PYRAMID, celli);
        cells.addIds({f[0], f[second], f[2*q], f[fourth], apex});
    }
    if (fan.nTets)
    {
        const std::size_t second = owned ? n - 1 : n - 2;
        const std::size_t third = owned ? n - 2 : n - 1;
        cells.beginCell(VTK_TETRA, celli);
        cells.addIds({f[0], f[second], f[third], apex});
    }
}

//- The face stream of a cell kept whole: its face count, then per face its point count and
//  points. A face points out of its owner; VTK wants every face of a polyhedron pointing out of
//  it, so the faces of its neighbour go backwards. Returns the end of the stream.
vtkIdType* addFaceStream(vtkIdType* stream, const fvMesh& mesh, label celli)
{
    const cell cellFaces = mesh.cells()[celli];
    const faceList& faces = mesh.faces();
    const labelList& owner = mesh.faceOwner();
    *stream++ = vtkIdType(cellFaces.size());
    for (const label facei : cellFaces)
    {
        const face f = faces[facei];
        const std::size_t n = f.size();
        const bool owned = owner[facei] == celli;
        *stream++ = vtkIdType(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            *stream++ = f[owned ? i : (n - i)%n];
        }
    }
    return stream;
}

//- The face streams of kept polyhedra: per VTK cell where its stream starts, -1 for cells of a
//  primitive shape, and the streams.
struct polyhedronFaces
{
    vtkSmartPointer<vtkIdTypeArray> locations;
    vtkSmartPointer<vtkIdTypeArray> streams;
};

//- Fills the cells, with their point ids stored as the values of arrays of type IdArray, and the
//  added points at the centres of their cells: each range of cells from where it starts.
template<class IdArray>
void fillCells
(
    const fvMesh& mesh,
    const shapeLookup& shapes,
    bool keepPolyhedra,
    const List<volumeSizes>& starts,
    vtkPoints* points,
    vtkUnsignedCharArray* types,
    vtkCellArray* cells,
    const polyhedronFaces& polyhedra,
    labelList& superCells,
    labelList& addPointCellLabels
)
{
    using id = typename IdArray::ValueType;
    const volumeSizes& sizes = starts.back();
    const auto offsets = newArray<IdArray>(vtkIdType(sizes.nVtkCells) + 1);
    const auto connectivity = newArray<IdArray>(vtkIdType(sizes.nIds));

    const cellShapeList& cellShapes = mesh.cellShapes();
    const cellList& meshCells = mesh.cells();
    const faceList& faces = mesh.faces();
    const labelList& owner = mesh.faceOwner();
    const label nPoints = mesh.nPoints();
    // Only the added points need the cell centres, which cost more than a mesh of primitive
    // shapes takes to convert.
    const vectorField* centres = sizes.nAddPoints ? &mesh.C() : nullptr;

    // Raw storage, written by the threads; VTK is told of nothing until all is done.
    float* const xyz = vtkFloatArray::SafeDownCast(points->GetData())->GetPointer(0);
    vtkIdType* const locations =
        polyhedra.locations ? polyhedra.locations->GetPointer(0) : nullptr;
    vtkIdType* const streams = polyhedra.streams ? polyhedra.streams->GetPointer(0) : nullptr;

    const std::size_t nCells = std::size_t(mesh.nCells());
    parallelForRanges(nCells, cellGrain, [&](std::size_t begin, std::size_t end)
    {
        const volumeSizes& start = starts[begin/cellGrain];
        cellWriter<id> writer
        (
            types->GetPointer(0), offsets->GetPointer(0), connectivity->GetPointer(0),
            superCells.data(), start
        );
        std::vector<label> pointLabels;
        vtkIdType* stream = streams ? streams + start.nFaceIds : nullptr;
        label addPointi = start.nAddPoints;
        for (std::size_t c = begin; c < end; ++c)
        {
            const label celli = label(c);
            const cellShape shape = cellShapes[c];
            if (const vtkCellShape* s = shapes.find(shape))
            {
                writer.beginCell(s->vtkType, celli);
                for (int i = 0; i < s->nIds; ++i)
                {
                    writer.addId(shape[s->order[i]]);
                }
                continue;
            }

            if (keepPolyhedra)
            {
                locations[writer.nextCell()] = stream - streams;
                writer.beginCell(VTK_POLYHEDRON, celli);
                cellPointLabels(meshCells[c], faces, pointLabels);
                for (const label pointi : pointLabels)
                {
                    writer.addId(pointi);
                }
                stream = addFaceStream(stream, mesh, celli);
                continue;
            }

            const vtkIdType apex = vtkIdType(nPoints) + addPointi;
            const point& centre = (*centres)[c];
            float* const apexXyz = xyz + 3*apex;
            apexXyz[0] = float(centre.x());
            apexXyz[1] = float(centre.y());
            apexXyz[2] = float(centre.z());
            addPointCellLabels[addPointi] = celli;
            for (const label facei : meshCells[c])
            {
                addFan(writer, faces[facei], owner[facei] == celli, celli, apex);
            }
            ++addPointi;
        }
    });
    offsets->SetValue(vtkIdType(sizes.nVtkCells), id(sizes.nIds));
    cells->SetData(offsets, connectivity);
}

} // namespace


namespace
{

//- The grid of a mesh: kept for the mesh's files and handed to the grid of every mesh made again
//  of them.
struct volumeGrid
{
    vtkSmartPointer<vtkPoints> points;
    vtkSmartPointer<vtkUnsignedCharArray> types;
    vtkSmartPointer<vtkCellArray> cells;
    polyhedronFaces polyhedra;
    volumeSizes sizes;
    labelList superCells;
    labelList addPointCellLabels;
};

volumeGrid makeVolumeGrid(const fvMesh& mesh, bool keepPolyhedra)
{
    const shapeLookup shapes;
    volumeGrid g;
    // Size everything once: VTK cells, their point ids, the face streams of kept polyhedra and
    // the added points.
    const List<volumeSizes> starts = countVolume(mesh, shapes, keepPolyhedra);
    g.sizes = starts.back();
    const volumeSizes& sizes = g.sizes;
    const label nPoints = mesh.nPoints();

    g.superCells.setSize(sizes.nVtkCells);
    g.addPointCellLabels.setSize(sizes.nAddPoints);

    const pointField& meshPoints = mesh.points();
    g.points = makePoints
    (
        nPoints,
        [&meshPoints](label i) -> const point& { return meshPoints[i]; },
        sizes.nAddPoints
    );

    g.types = newArray<vtkUnsignedCharArray>(vtkIdType(sizes.nVtkCells));
    g.cells = vtkSmartPointer<vtkCellArray>::New();

    if (sizes.nFaceIds)
    {
        g.polyhedra.locations = newArray<vtkIdTypeArray>(vtkIdType(sizes.nVtkCells));
        g.polyhedra.locations->FillValue(-1);
        g.polyhedra.streams = newArray<vtkIdTypeArray>(vtkIdType(sizes.nFaceIds));
    }

    // VTK keeps cells stored with 32-bit ids as they are, in half the memory of 64-bit ones;
    // those are only needed for ids beyond the 32-bit range.
    const std::size_t maxId32 = VTK_TYPE_INT32_MAX;
    if (sizes.nIds <= maxId32 && std::size_t(nPoints) + sizes.nAddPoints <= maxId32)
    {
        fillCells<vtkTypeInt32Array>
        (
            mesh, shapes, keepPolyhedra, starts, g.points, g.types, g.cells, g.polyhedra,
            g.superCells, g.addPointCellLabels
        );
    }
    else
    {
        fillCells<vtkIdTypeArray>
        (
            mesh, shapes, keepPolyhedra, starts, g.points, g.types, g.cells, g.polyhedra,
            g.superCells, g.addPointCellLabels
        );
    }
    return g;
}

} // namespace


void Vesk::vtkPV3Vesk::addVolumeMesh
(
    const fvMesh& mesh,
    vtkUnstructuredGrid* vtkmesh,
    labelList& superCells,
    labelList* addPointCellLabels
)
{
    const bool keepPolyhedra = reader_->GetKeepPolyhedra();
    const auto grid = mesh.geometryDerived<volumeGrid>
    (
        "vtkVolumeGrid", [&] { return makeVolumeGrid(mesh, keepPolyhedra); }, keepPolyhedra
    );
    traceVolumeMesh
    (
        mesh.nCells(), mesh.nPoints(), label(grid->sizes.nVtkCells), grid->sizes.nAddPoints
    );

    superCells = grid->superCells;
    if (addPointCellLabels)
    {
        *addPointCellLabels = grid->addPointCellLabels;
    }
    vtkmesh->SetPoints(grid->points);
    if (grid->polyhedra.streams)
    {
        vtkmesh->SetCells
        (
            grid->types, grid->cells, grid->polyhedra.locations, grid->polyhedra.streams
        );
    }
    else
    {
        vtkmesh->SetCells(grid->types, grid->cells);
    }
}


void Vesk::vtkPV3Vesk::traceVolumeMesh
(
    label nCells,
    label nPoints,
    label nVtkCells,
    label nAddPoints
)
{
    if (debug)
    {
        Info<< "entered add volume mesh" << endl;
        Info<< "building cell-shapes" << endl;
        Info<< "scanning" << endl;
        Info<< "mesh.nCells()  = " << nCells << '\n'
            << "mesh.nPoints() = " << nPoints << '\n'
            << "nAddCells      = " << nVtkCells - nCells << '\n'
            << "nAddPoints     = " << nAddPoints << endl;
        Info<< "converting points" << endl;
        Info<< "converting cells" << endl;
    }
}
