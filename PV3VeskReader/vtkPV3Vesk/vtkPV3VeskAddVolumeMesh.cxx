// The volume builder: one VTK cell per cell of a primitive shape; every other cell is cut into
// pyramids and tetrahedra around a point added at its centre, or kept whole as a VTK polyhedron.

#include "vtkPV3Vesk.h"

#include <algorithm>
#include <initializer_list>
#include <vector>
#include <type_traits>

#include "vtkPV3VeskPoints.h"
#include "vtkPV3VeskReader.h"

#include "vtkCellArray.h"
#include "vtkCellType.h"
#include "vtkIdTypeArray.h"
#include "vtkTypeInt32Array.h"
#include "vtkUnsignedCharArray.h"
#include "vtkUnstructuredGrid.h"

namespace
{

//- How a primitive shape becomes a VTK cell: the shape's points in VTK's order.
struct vtkShape
{
    const Vesk::cellModel* model;
    unsigned char vtkType;
    int nIds;
    int order[8];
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
    const Vesk::cell& cellFaces,
    const Vesk::faceList& faces,
    std::vector<Vesk::label>& pointLabels
)
{
    pointLabels.clear();
    for (const Vesk::label facei : cellFaces)
    {
        for (const Vesk::label pointi : faces[facei])
        {
            pointLabels.push_back(pointi);
        }
    }
    std::sort(pointLabels.begin(), pointLabels.end());
    pointLabels.erase(std::unique(pointLabels.begin(), pointLabels.end()), pointLabels.end());
}

//- The VTK cells of a mesh, which depend on its topology alone: kept for the mesh's files and
//  handed to every grid of them.
struct volumeCells
{
    vtkSmartPointer<vtkUnsignedCharArray> types;
    vtkSmartPointer<vtkCellArray> cells;
    //- Per VTK cell where its face stream starts, -1 for cells of a primitive shape; the streams
    //  hold the number of faces, then per face its point count and points. Null without kept
    //  polyhedra.
    vtkSmartPointer<vtkIdTypeArray> faceLocations;
    vtkSmartPointer<vtkIdTypeArray> faceStreams;
    Vesk::labelList superCells;
    //- The polyhedral cells, whose centres are the added points (none for kept polyhedra).
    Vesk::labelList addPointCellLabels;
};

volumeCells makeVolumeCells(const Vesk::fvMesh& mesh, bool keepPolyhedra)
{
    using namespace Vesk;

    // Hexahedra first: they are the common case.
    const vtkShape shapes[] =
    {
        {cellModeller::lookup("hex"), VTK_HEXAHEDRON, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {cellModeller::lookup("tet"), VTK_TETRA, 4, {0, 1, 2, 3}},
        {cellModeller::lookup("pyr"), VTK_PYRAMID, 5, {0, 1, 2, 3, 4}},
        {cellModeller::lookup("prism"), VTK_WEDGE, 6, {0, 1, 2, 3, 4, 5}},
        // A wedge is a hexahedron with points 2 and 3 coincident.
        {cellModeller::lookup("wedge"), VTK_HEXAHEDRON, 8, {0, 1, 2, 2, 3, 4, 5, 6}},
        // A tetWedge is a VTK wedge with its last two points coincident.
        {cellModeller::lookup("tetWedge"), VTK_WEDGE, 6, {0, 2, 1, 3, 4, 4}}
    };
    auto vtkShapeOf = [&shapes](const cellShape& shape) -> const vtkShape*
    {
        for (const vtkShape& s : shapes)
        {
            if (shape.modelPtr() == s.model)
            {
                return &s;
            }
        }
        return nullptr;
    };

    const cellShapeList& cellShapes = mesh.cellShapes();
    const faceList& faces = mesh.faces();
    const label nCells = mesh.nCells();
    const label nPoints = mesh.nPoints();
    std::vector<label> pointLabels;

    // Size everything once: VTK cells, their point ids, the face streams of kept polyhedra
    // and the added points.
    std::size_t nVtkCells = 0;
    std::size_t nIds = 0;
    std::size_t nFaceIds = 0;
    label nAddPoints = 0;
    for (label celli = 0; celli < nCells; ++celli)
    {
        if (const vtkShape* s = vtkShapeOf(cellShapes[celli]))
        {
            ++nVtkCells;
            nIds += s->nIds;
        }
        else if (keepPolyhedra)
        {
            const auto& cellFaces = mesh.cells()[celli];
            cellPointLabels(cellFaces, faces, pointLabels);
            ++nVtkCells;
            nIds += pointLabels.size();
            nFaceIds += 1 + cellFaces.size();
            for (const label facei : cellFaces)
            {
                nFaceIds += faces[facei].size();
            }
        }
        else
        {
            for (const label facei : mesh.cells()[celli])
            {
                const fanSize fan(faces[facei].size());
                nVtkCells += fan.nPyramids + fan.nTets;
                nIds += 5*fan.nPyramids + 4*fan.nTets;
            }
            ++nAddPoints;
        }
    }

    volumeCells v;
    v.superCells.setSize(nVtkCells);
    v.addPointCellLabels.setSize(nAddPoints);
    v.types = vtkSmartPointer<vtkUnsignedCharArray>::New();
    v.types->SetNumberOfValues(nVtkCells);
    v.cells = vtkSmartPointer<vtkCellArray>::New();
    if (nFaceIds)
    {
        v.faceLocations = vtkSmartPointer<vtkIdTypeArray>::New();
        v.faceLocations->SetNumberOfValues(nVtkCells);
        v.faceLocations->FillValue(-1);
        v.faceStreams = vtkSmartPointer<vtkIdTypeArray>::New();
        v.faceStreams->SetNumberOfValues(nFaceIds);
    }

    const labelList& owner = mesh.faceOwner();

    // Fills the cells with their point ids stored as the values of the given arrays.
    const auto fillCells = [&](auto offsets, auto connectivity)
    {
        using id = std::remove_pointer_t<decltype(connectivity->GetPointer(0))>;
        offsets->SetNumberOfValues(nVtkCells + 1);
        connectivity->SetNumberOfValues(nIds);

        unsigned char* type = v.types->GetPointer(0);
        id* offset = offsets->GetPointer(0);
        id* ids = connectivity->GetPointer(0);
        id nextId = 0;
        std::size_t vtkCelli = 0;

        auto beginCell = [&](unsigned char vtkType, label celli)
        {
            *type++ = vtkType;
            *offset++ = nextId;
            v.superCells[vtkCelli++] = celli;
        };
        auto addIds = [&](std::initializer_list<vtkIdType> cellIds)
        {
            for (const vtkIdType pointi : cellIds)
            {
                ids[nextId++] = id(pointi);
            }
        };

        vtkIdType nextFaceId = 0;
        label addPointi = 0;
        for (label celli = 0; celli < nCells; ++celli)
        {
            const cellShape& shape = cellShapes[celli];

            if (const vtkShape* s = vtkShapeOf(shape))
            {
                beginCell(s->vtkType, celli);
                for (int i = 0; i < s->nIds; ++i)
                {
                    ids[nextId++] = id(shape[s->order[i]]);
                }
                continue;
            }

            // A face points out of its owner; VTK wants every face of a polyhedron pointing out
            // of it, so the faces of its neighbour go backwards.
            if (keepPolyhedra)
            {
                const auto& cellFaces = mesh.cells()[celli];
                v.faceLocations->SetValue(vtkIdType(vtkCelli), nextFaceId);
                beginCell(VTK_POLYHEDRON, celli);
                cellPointLabels(cellFaces, faces, pointLabels);
                for (const label pointi : pointLabels)
                {
                    ids[nextId++] = id(pointi);
                }

                vtkIdType* stream = v.faceStreams->GetPointer(nextFaceId);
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
                nextFaceId = stream - v.faceStreams->GetPointer(0);
                continue;
            }

            const vtkIdType apex = vtkIdType(nPoints) + addPointi;
            v.addPointCellLabels[addPointi] = celli;

            // The fan from point 0 cuts each face into quads of consecutive points and, for an
            // odd point count, one last triangle. A face points out of its owner, so on faces the
            // cell owns each base is walked backwards from point 0 to turn it towards the apex.
            for (const label facei : mesh.cells()[celli])
            {
                const face f = faces[facei];
                const std::size_t n = f.size();
                const fanSize fan(n);
                const bool owned = owner[facei] == celli;

                for (std::size_t q = 1; q <= fan.nPyramids; ++q)
                {
                    const std::size_t second = owned ? 2*q + 1 : 2*q - 1;
                    const std::size_t fourth = owned ? 2*q - 1 : 2*q + 1;
                    beginCell(VTK_PYRAMID, celli);
                    addIds({f[0], f[second], f[2*q], f[fourth], apex});
                }
                if (fan.nTets)
                {
                    const std::size_t second = owned ? n - 1 : n - 2;
                    const std::size_t third = owned ? n - 2 : n - 1;
                    beginCell(VTK_TETRA, celli);
                    addIds({f[0], f[second], f[third], apex});
                }
            }

            ++addPointi;
        }
        *offset = nextId;
        v.cells->SetData(offsets.Get(), connectivity.Get());
    };

    // VTK keeps cells stored with 32-bit ids as they are, in half the memory of 64-bit ones;
    // those are only needed for ids beyond the 32-bit range.
    const std::size_t maxId32 = VTK_TYPE_INT32_MAX;
    if (nIds <= maxId32 && std::size_t(nPoints) + nAddPoints <= maxId32)
    {
        fillCells
        (
            vtkSmartPointer<vtkTypeInt32Array>::New(), vtkSmartPointer<vtkTypeInt32Array>::New()
        );
    }
    else
    {
        fillCells(vtkSmartPointer<vtkIdTypeArray>::New(), vtkSmartPointer<vtkIdTypeArray>::New());
    }
    return v;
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
        Info<< "building cell-shapes" << endl;
        Info<< "scanning" << endl;
    }

    // A mesh made again of the same files has the same cells: they are made once for them, and
    // the points once for their geometry.
    const bool keepPolyhedra = reader_->GetKeepPolyhedra();
    const auto cells = mesh.topologyDerived<volumeCells>
    (
        "vtkVolumeCells", [&] { return makeVolumeCells(mesh, keepPolyhedra); }, keepPolyhedra
    );
    const label nCells = mesh.nCells();
    const label nPoints = mesh.nPoints();
    const label nAddPoints = label(cells->addPointCellLabels.size());

    if (debug)
    {
        Info<< "mesh.nCells()  = " << nCells << '\n'
            << "mesh.nPoints() = " << nPoints << '\n'
            << "nAddCells      = " << label(cells->superCells.size()) - nCells << '\n'
            << "nAddPoints     = " << nAddPoints << endl;
    }

    superCells = cells->superCells;
    if (addPointCellLabels)
    {
        *addPointCellLabels = cells->addPointCellLabels;
    }

    if (debug)
    {
        Info<< "converting points" << endl;
    }
    const auto makeGridPoints = [&]
    {
        const pointField& meshPoints = mesh.points();
        vtkSmartPointer<vtkPoints> points = makePoints
        (
            nPoints,
            [&meshPoints](label i) -> const point& { return meshPoints[i]; },
            nAddPoints
        );
        // Only the added points need the cell centres, which cost more than a mesh of
        // primitive shapes takes to convert.
        if (nAddPoints)
        {
            const vectorField& centres = mesh.C();
            for (label k = 0; k < nAddPoints; ++k)
            {
                const point& c = centres[cells->addPointCellLabels[k]];
                points->SetPoint(vtkIdType(nPoints) + k, c.x(), c.y(), c.z());
            }
        }
        return points;
    };
    const auto points = mesh.geometryDerived<vtkSmartPointer<vtkPoints>>
    (
        "vtkVolumePoints", makeGridPoints, keepPolyhedra
    );

    if (debug)
    {
        Info<< "converting cells" << endl;
    }
    vtkmesh->SetPoints(*points);
    if (cells->faceStreams)
    {
        vtkmesh->SetCells(cells->types, cells->cells, cells->faceLocations, cells->faceStreams);
    }
    else
    {
        vtkmesh->SetCells(cells->types, cells->cells);
    }
}
