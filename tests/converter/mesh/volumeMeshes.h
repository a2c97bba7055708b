// Meshes of primitive and polyhedral cells, and the volume checks of their VTK grids.
#pragma once

#include <cmath>
#include <map>

#include "converterCase.h"

#include "vtkCellData.h"
#include "vtkCellSizeFilter.h"
#include "vtkDoubleArray.h"
#include "vtkUnstructuredGrid.h"

namespace meshTests
{

//- The points of a regular n-gon of radius 1 around (cx, cy) at height z, counter-clockwise
//  seen from above.
inline std::vector<int> ngonPoints(caseWriter::MeshBuilder& b, int n, double z, double cx = 0)
{
    std::vector<int> labels;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2*M_PI*i/n;
        labels.push_back(b.addPoint({cx + std::cos(a), std::sin(a), z}));
    }
    return labels;
}

//- A prism over an n-gon: bottom counter-clockwise seen from the top, top[i] above bottom[i].
//  For n other than 3 and 4 it matches no cell model.
inline int addNgonPrism
(
    caseWriter::MeshBuilder& b,
    const std::vector<int>& bottom,
    const std::vector<int>& top
)
{
    const std::size_t n = bottom.size();
    std::vector<caseWriter::Face> faces{{bottom.rbegin(), bottom.rend()}, top};
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::size_t j = (i + 1)%n;
        faces.push_back({bottom[i], bottom[j], top[j], top[i]});
    }
    return b.addCell(faces);
}

inline int addNgonPrism(caseWriter::MeshBuilder& b, int n, double z0, double z1, double cx = 0)
{
    return addNgonPrism(b, ngonPoints(b, n, z0, cx), ngonPoints(b, n, z1, cx));
}

//- The signed volume of every cell as VTK computes it.
inline std::vector<double> vtkVolumes(vtkDataSet* grid)
{
    vtkNew<vtkCellSizeFilter> sizes;
    sizes->SetInputData(grid);
    sizes->ComputeVertexCountOff();
    sizes->ComputeLengthOff();
    sizes->ComputeAreaOff();
    sizes->ComputeVolumeOn();
    sizes->Update();

    vtkDataArray* volume = vtkDataSet::SafeDownCast(sizes->GetOutputDataObject(0))
        ->GetCellData()->GetArray("Volume");
    std::vector<double> volumes;
    for (vtkIdType i = 0; volume && i < volume->GetNumberOfTuples(); ++i)
    {
        volumes.push_back(volume->GetTuple1(i));
    }
    return volumes;
}

//- Is every point of the face in the plane through its centre?
inline bool planar(const Vesk::fvMesh& mesh, Vesk::label facei)
{
    const Vesk::vector n = mesh.faceAreas()[facei]/Vesk::mag(mesh.faceAreas()[facei]);
    for (const Vesk::label pointi : mesh.faces()[facei])
    {
        if (std::abs((mesh.points()[pointi] - mesh.faceCentres()[facei]) & n) > 1e-9)
        {
            return false;
        }
    }
    return true;
}

//- Every cell of the grid has positive volume, and the VTK cells of each mesh cell with planar
//  faces add up to that cell's volume (divergence theorem over its faces). Warped faces leave
//  the volume to how each side splits them.
inline void expectExactPositiveCover
(
    vtkDataSet* grid,
    const Vesk::fvMesh& mesh,
    const Vesk::labelList& cellMap
)
{
    const std::vector<double> volumes = vtkVolumes(grid);
    ASSERT_EQ(volumes.size(), cellMap.size());

    std::vector<double> covered(mesh.nCells(), 0.0);
    for (std::size_t i = 0; i < volumes.size(); ++i)
    {
        EXPECT_GT(volumes[i], 1e-9) << "VTK cell " << i << " of mesh cell " << cellMap[i];
        covered[cellMap[i]] += volumes[i];
    }

    std::vector<double> expected(mesh.nCells(), 0.0);
    std::vector<bool> warped(mesh.nCells(), false);
    auto addFace = [&](Vesk::label celli, Vesk::label facei, double sign)
    {
        expected[celli] += sign*(mesh.faceCentres()[facei] & mesh.faceAreas()[facei])/3;
        warped[celli] = warped[celli] || !planar(mesh, facei);
    };
    for (Vesk::label facei = 0; facei < mesh.nFaces(); ++facei)
    {
        addFace(mesh.faceOwner()[facei], facei, 1);
        if (facei < mesh.nInternalFaces())
        {
            addFace(mesh.faceNeighbour()[facei], facei, -1);
        }
    }
    for (Vesk::label celli = 0; celli < mesh.nCells(); ++celli)
    {
        if (!warped[celli])
        {
            EXPECT_NEAR(covered[celli], expected[celli], 1e-5) << "mesh cell " << celli;
        }
    }
}

//- The VTK cells of one mesh cell, as point-id lists.
inline std::vector<std::vector<vtkIdType>> vtkCellsOf
(
    vtkDataSet* grid,
    const Vesk::labelList& cellMap,
    Vesk::label celli
)
{
    std::vector<std::vector<vtkIdType>> cells;
    for (std::size_t i = 0; i < cellMap.size(); ++i)
    {
        if (cellMap[i] == celli)
        {
            cells.push_back(cellPoints(grid, vtkIdType(i)));
        }
    }
    return cells;
}

//- Cell types of a grid, in cell order.
inline std::vector<int> cellTypes(vtkDataSet* grid)
{
    std::vector<int> types;
    for (vtkIdType i = 0; i < grid->GetNumberOfCells(); ++i)
    {
        types.push_back(grid->GetCellType(i));
    }
    return types;
}

} // namespace meshTests
