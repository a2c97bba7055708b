// The volume builder: one VTK cell per cell of a primitive shape; every other cell is cut into
// pyramids and tetrahedra around a point added at its centre, or kept whole as a VTK polyhedron.

#include "vtkPV3Vesk.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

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

//- What a mesh becomes: VTK cells, their point ids, the face streams of kept polyhedra and the
//  added points, counted before anything is filled.
struct volumeSizes
{
    std::size_t nVtkCells = 0;
    std::size_t nIds = 0;
    std::size_t nFaceIds = 0;
    label nAddPoints = 0;
};

volumeSizes countVolume(const fvMesh& mesh, const shapeLookup& shapes, bool keepPolyhedra)
{
    const cellShapeList& cellShapes = mesh.cellShapes();
    const faceList& faces = mesh.faces();
    std::vector<label> pointLabels;
    volumeSizes sizes;
    for (label celli = 0; celli < mesh.nCells(); ++celli)
    {
        if (const vtkCellShape* s = shapes.find(cellShapes[celli]))
        {
            ++sizes.nVtkCells;
            sizes.nIds += s->nIds;
        }
        else if (keepPolyhedra)
        {
            const cell cellFaces = mesh.cells()[celli];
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
            for (const label facei : mesh.cells()[celli])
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

//- Writes cells one after another into arrays sized for all of them: their types, the offsets of
//  their point ids, the ids (of type id) and the mesh cell each comes from.
template<class id>
class cellWriter
{
public:
    cellWriter(unsigned char* types, id* offsets, id* ids, labelList& superCells)
    : type_(types), offset_(offsets), ids_(ids), superCells_(superCells.data()) {}

    void beginCell(unsigned char vtkType, label celli)
    {
        *type_++ = vtkType;
        *offset_++ = nextId_;
        superCells_[nCells_++] = celli;
    }
    //- The cells begun so far.
    std::size_t nCells() const { return nCells_; }
    void addId(vtkIdType pointi) { ids_[nextId_++] = id(pointi); }
    void addIds(std::initializer_list<vtkIdType> pointIds)
    {
        for (const vtkIdType pointi : pointIds) addId(pointi);
    }
    //- The offset past the last cell.
    void finish() { *offset_ = nextId_; }

private:
    unsigned char* type_;
    id* offset_;
    id* ids_;
    label* superCells_;
    std::size_t nCells_ = 0;
    id nextId_ = 0;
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
//  added points at the centres of their cells.
template<class IdArray>
void fillCells
(
    const fvMesh& mesh,
    const shapeLookup& shapes,
    bool keepPolyhedra,
    const volumeSizes& sizes,
    vtkPoints* points,
    vtkUnsignedCharArray* types,
    vtkCellArray* cells,
    const polyhedronFaces& polyhedra,
    labelList& superCells,
    labelList* addPointCellLabels
)
{
    using id = typename IdArray::ValueType;
    auto offsets = vtkSmartPointer<IdArray>::New();
    auto connectivity = vtkSmartPointer<IdArray>::New();
    offsets->SetNumberOfValues(sizes.nVtkCells + 1);
    connectivity->SetNumberOfValues(sizes.nIds);
    cellWriter<id> writer
    (
        types->GetPointer(0), offsets->GetPointer(0), connectivity->GetPointer(0), superCells
    );

    const cellShapeList& cellShapes = mesh.cellShapes();
    const faceList& faces = mesh.faces();
    const labelList& owner = mesh.faceOwner();
    const label nPoints = mesh.nPoints();
    // Only the added points need the cell centres, which cost more than a mesh of primitive
    // shapes takes to convert.
    const vectorField* centres = sizes.nAddPoints ? &mesh.C() : nullptr;

    std::vector<label> pointLabels;
    vtkIdType nextFaceId = 0;
    label addPointi = 0;
    for (label celli = 0; celli < mesh.nCells(); ++celli)
    {
        const cellShape& shape = cellShapes[celli];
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
            polyhedra.locations->SetValue(vtkIdType(writer.nCells()), nextFaceId);
            writer.beginCell(VTK_POLYHEDRON, celli);
            cellPointLabels(mesh.cells()[celli], faces, pointLabels);
            for (const label pointi : pointLabels)
            {
                writer.addId(pointi);
            }
            vtkIdType* const stream = polyhedra.streams->GetPointer(0);
            nextFaceId = addFaceStream(stream + nextFaceId, mesh, celli) - stream;
            continue;
        }

        const vtkIdType apex = vtkIdType(nPoints) + addPointi;
        const point& c = (*centres)[celli];
        points->SetPoint(apex, c.x(), c.y(), c.z());
        if (addPointCellLabels)
        {
            (*addPointCellLabels)[addPointi] = celli;
        }
        for (const label facei : mesh.cells()[celli])
        {
            addFan(writer, faces[facei], owner[facei] == celli, celli, apex);
        }
        ++addPointi;
    }
    writer.finish();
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
    g.sizes = countVolume(mesh, shapes, keepPolyhedra);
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

    g.types = vtkSmartPointer<vtkUnsignedCharArray>::New();
    g.types->SetNumberOfValues(sizes.nVtkCells);
    g.cells = vtkSmartPointer<vtkCellArray>::New();

    if (sizes.nFaceIds)
    {
        g.polyhedra.locations = vtkSmartPointer<vtkIdTypeArray>::New();
        g.polyhedra.locations->SetNumberOfValues(sizes.nVtkCells);
        g.polyhedra.locations->FillValue(-1);
        g.polyhedra.streams = vtkSmartPointer<vtkIdTypeArray>::New();
        g.polyhedra.streams->SetNumberOfValues(sizes.nFaceIds);
    }

    // VTK keeps cells stored with 32-bit ids as they are, in half the memory of 64-bit ones;
    // those are only needed for ids beyond the 32-bit range.
    const std::size_t maxId32 = VTK_TYPE_INT32_MAX;
    if (sizes.nIds <= maxId32 && std::size_t(nPoints) + sizes.nAddPoints <= maxId32)
    {
        fillCells<vtkTypeInt32Array>
        (
            mesh, shapes, keepPolyhedra, sizes, g.points, g.types, g.cells, g.polyhedra,
            g.superCells, &g.addPointCellLabels
        );
    }
    else
    {
        fillCells<vtkIdTypeArray>
        (
            mesh, shapes, keepPolyhedra, sizes, g.points, g.types, g.cells, g.polyhedra,
            g.superCells, &g.addPointCellLabels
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
    // The steps are traced on every build, also when the grid kept for the mesh's files stands
    // in for them.
    if (debug)
    {
        Info<< "entered add volume mesh" << endl;
        Info<< "building cell-shapes" << endl;
        Info<< "scanning" << endl;
    }

    const bool keepPolyhedra = reader_->GetKeepPolyhedra();
    const auto grid = mesh.geometryDerived<volumeGrid>
    (
        "vtkVolumeGrid", [&] { return makeVolumeGrid(mesh, keepPolyhedra); }, keepPolyhedra
    );
    const volumeSizes& sizes = grid->sizes;

    if (debug)
    {
        Info<< "mesh.nCells()  = " << mesh.nCells() << '\n'
            << "mesh.nPoints() = " << mesh.nPoints() << '\n'
            << "nAddCells      = " << label(sizes.nVtkCells) - mesh.nCells() << '\n'
            << "nAddPoints     = " << sizes.nAddPoints << endl;
    }

    superCells = grid->superCells;
    if (addPointCellLabels)
    {
        *addPointCellLabels = grid->addPointCellLabels;
    }

    if (debug)
    {
        Info<< "converting points" << endl;
    }
    vtkmesh->SetPoints(grid->points);
    if (debug)
    {
        Info<< "converting cells" << endl;
    }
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
