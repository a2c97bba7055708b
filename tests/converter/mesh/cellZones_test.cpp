// Cell zones and cell sets: grids of subset meshes with cell maps into the full mesh.

#include "volumeMeshes.h"

#include "vtkCellType.h"

using namespace meshTests;
using Entries = std::vector<std::string>;
using Labels = std::vector<Vesk::label>;

TEST(CellZones, SelectedZonesBecomeConsecutiveDataSetsWithFullMeshCellMaps)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(4, 4, 1));
    cw.writeCellZones({{"Z0", {12, 5, 9}, {}}, {"Z1", {0}, {}}, {"Z2", {15, 3}, {}}});
    Converter c(Converter::caseFile(tc), 0, 1);
    c.enableRegions({"Z0 - cellZone", "Z2 - cellZone"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, cellZone), (Entries{"Z0:cellZone", "Z2:cellZone"}));
    const auto& maps = Access::superCellZonesCells(*c);
    ASSERT_EQ(maps.size(), 3u);
    // The subset keeps the cells in full-mesh order.
    EXPECT_EQ(toVector(maps[0]), (Labels{5, 9, 12}));
    EXPECT_EQ(toVector(maps[1]), (Labels{3, 15}));

    auto* z0 = dataSet<vtkUnstructuredGrid>(output, cellZone, 0);
    ASSERT_NE(z0, nullptr);
    EXPECT_EQ(cellTypes(z0), std::vector<int>(3, VTK_HEXAHEDRON));
    // Only the points the zone's cells use: 5 and 9 share a face, 9 and 12 an edge.
    EXPECT_EQ(z0->GetNumberOfPoints(), 3*8 - 4 - 2);

    // region list: internalMesh, six patches, Z0 Z1 Z2
    EXPECT_EQ
    (
        toVector(Access::selectedRegionDatasetIds(*c)),
        (Labels{-1, -1, -1, -1, -1, -1, -1, 0, -1, 1})
    );
}


TEST(CellZones, PolyhedralZoneCellKeepsTheInternalMeshAddedPoints)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::mixedCellMesh());
    // Cell 12 is the polyhedron; cell 1 a wedge.
    cw.writeCellZones({{"poly", {12, 1}, {}}});
    Converter c(Converter::caseFile(tc), 0, 1);
    c.enableRegions({"internalMesh", "poly - cellZone"});

    auto output = c.update();

    EXPECT_EQ(toVector(Access::addPointCellLabels(*c)), Labels{12});
    const Vesk::labelList& map = Access::superCellZonesCells(*c)[0];
    // The wedge, then every cut of the polyhedron, as many as in the internal mesh.
    const Vesk::labelList& superCells = Access::superCells(*c);
    Labels expected{1};
    expected.insert(expected.end(), std::count(superCells.begin(), superCells.end(), 12), 12);
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ(toVector(map), expected);

    auto* zone = dataSet<vtkUnstructuredGrid>(output, cellZone, 0);
    ASSERT_NE(zone, nullptr);
    for (double v : vtkVolumes(zone))
    {
        EXPECT_GT(v, 1e-9);
    }
}


TEST(CellSets, SetsByNameIncludingAnEmptyOne)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(3, 1, 1));
    cw.writeSet("cellSet", "ends", {2, 0});
    cw.writeSet("cellSet", "empty", {});
    cw.writeSet("cellSet", "middle", {1});
    Converter c(Converter::caseFile(tc), 1, 0);
    c.enableRegions({"ends - cellSet", "empty - cellSet"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, cellSet), (Entries{"empty:cellSet", "ends:cellSet"}));
    const auto& maps = Access::superCellSetCells(*c);
    EXPECT_TRUE(maps[0].empty());
    EXPECT_EQ(toVector(maps[1]), (Labels{0, 2}));

    auto* empty = dataSet<vtkUnstructuredGrid>(output, cellSet, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumberOfCells(), 0);
    EXPECT_EQ(empty->GetNumberOfPoints(), 0);
}


TEST(CellZones, SwitchesOffMeansNoGridsEvenWhenSelected)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(2, 1, 1));
    cw.writeCellZones({{"Z", {0}, {}}});
    cw.writeSet("cellSet", "S", {1});
    Converter c(Converter::caseFile(tc), 1, 1);
    c.enableRegions({"Z - cellZone", "S - cellSet"});

    c.reader()->SetIncludeZones(0);
    c.reader()->SetIncludeSets(0);
    auto output = c.update();

    EXPECT_EQ(output->GetNumberOfBlocks(), 0u);
}
