// The volume builder: one VTK cell per cell of a primitive shape; every other cell is cut into
// pyramids and tetrahedra around a point added at its centre.

#include "vtkPV3Vesk.h"

#include <initializer_list>
#include <iterator>
#include <type_traits>

#include "vtkPV3VeskCellShapes.h"
#include "vtkPV3VeskPoints.h"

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

//- What a mesh becomes: VTK cells, their point ids and the added points, counted before anything
//  is filled.
struct volumeSizes
{
    std::size_t nVtkCells = 0;
    std::size_t nIds = 0;
    label nAddPoints = 0;
};

volumeSizes countVolume(const fvMesh& mesh, const shapeLookup& shapes)
{
    const cellShapeList& cellShapes = mesh.cellShapes();
    const faceList& faces = mesh.faces();
    volumeSizes sizes;
    for (label celli = 0; celli < mesh.nCells(); ++celli)
    {
        if (const vtkCellShape* s = shapes.find(cellShapes[celli]))
        {
            ++sizes.nVtkCells;
            sizes.nIds += s->nIds;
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
        *superCells_++ = celli;
    }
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

//- Fills the cells, with their point ids stored as the values of arrays of type IdArray, and the
//  added points at the centres of their cells.
template<class IdArray>
void fillCells
(
    const fvMesh& mesh,
    const shapeLookup& shapes,
    const volumeSizes& sizes,
    vtkPoints* points,
    vtkUnsignedCharArray* types,
    vtkCellArray* cells,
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


void Vesk::vtkPV3Vesk::addVolumeMesh
(
    const fvMesh& mesh,
    vtkUnstructuredGrid* vtkmesh,
    labelList& superCells,
    labelList* addPointCellLabels
)
{
    if (debug)
    {
        Info<< "entered add volume mesh" << endl;
    }

    const shapeLookup shapes;
    // Size everything once: VTK cells, their point ids and the added points.
    const volumeSizes sizes = countVolume(mesh, shapes);
    const label nPoints = mesh.nPoints();

    if (debug)
    {
        Info<< "mesh.nCells()  = " << mesh.nCells() << '\n'
            << "mesh.nPoints() = " << nPoints << '\n'
            << "nAddCells      = " << label(sizes.nVtkCells) - mesh.nCells() << '\n'
            << "nAddPoints     = " << sizes.nAddPoints << endl;
    }

    superCells.setSize(sizes.nVtkCells);
    if (addPointCellLabels)
    {
        addPointCellLabels->setSize(sizes.nAddPoints);
    }

    const pointField& meshPoints = mesh.points();
    vtkSmartPointer<vtkPoints> points = makePoints
    (
        nPoints,
        [&meshPoints](label i) -> const point& { return meshPoints[i]; },
        sizes.nAddPoints
    );

    auto types = vtkSmartPointer<vtkUnsignedCharArray>::New();
    types->SetNumberOfValues(sizes.nVtkCells);
    auto cells = vtkSmartPointer<vtkCellArray>::New();

    // VTK keeps cells stored with 32-bit ids as they are, in half the memory of 64-bit ones;
    // those are only needed for ids beyond the 32-bit range.
    const std::size_t maxId32 = VTK_TYPE_INT32_MAX;
    if (sizes.nIds <= maxId32 && std::size_t(nPoints) + sizes.nAddPoints <= maxId32)
    {
        fillCells<vtkTypeInt32Array>
        (
            mesh, shapes, sizes, points, types, cells, superCells, addPointCellLabels
        );
    }
    else
    {
        fillCells<vtkIdTypeArray>
        (
            mesh, shapes, sizes, points, types, cells, superCells, addPointCellLabels
        );
    }

    vtkmesh->SetPoints(points);
    vtkmesh->SetCells(types, cells);
}
