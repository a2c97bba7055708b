/*
 * Cuts sets of cells out of small box and mixed meshes and checks the mesh that results. A test
 * writes a case, makes a fvMeshSubset on mesh() and calls setLargeCellSubset; expectSubsetOf then
 * works out from the base mesh which faces and points the selected cells use and compares them
 * through cellMap, faceMap and pointMap, which lead from new labels to old ones. The case has to
 * be written before the first mesh() call, which reads the mesh and keeps it for the rest of the
 * test.
 */
#include "fvMeshSubset.h"

#include "meshTestCase.h"

#include <algorithm>
#include <set>

namespace {

using namespace meshTest;
using Vesk::label;

Vesk::labelHashSet setOf(const std::vector<label>& cells)
{
    Vesk::labelHashSet s;
    for (const label c : cells) s.insert(c);
    return s;
}

// A patch is a half-open range of face labels, so an empty patch matches no face. An internal face
// gives -1, which expectSubsetOf relies on: a face exposed by the cut that landed in a kept patch
// would give -1, not that patch's index.
label patchOf(const Vesk::polyBoundaryMesh& patches, label face)
{
    for (label i = 0; i < patches.size(); ++i)
        if (face >= patches[i].start() && face < patches[i].start() + patches[i].size()) return i;
    return -1;
}

// What holds for any subset: the selected cells ascending, their faces and points only, renumbered
// in ascending old order, every face pointing out of its owner, the base mesh's patches kept.
void expectSubsetOf(const Vesk::fvMesh& base, const Vesk::fvMeshSubset& subset, std::vector<label> cells)
{
    const Vesk::fvMesh& sub = subset.subMesh();
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::vector<label>(subset.cellMap().begin(), subset.cellMap().end()), cells);
    ASSERT_EQ(sub.nCells(), label(cells.size()));

    std::set<label> usedPoints, usedFaces;
    for (const label c : cells)
        for (const label f : base.cells()[c]) {
            usedFaces.insert(f);
            usedPoints.insert(base.faces()[f].begin(), base.faces()[f].end());
        }
    EXPECT_EQ(std::vector<label>(subset.pointMap().begin(), subset.pointMap().end()),
              std::vector<label>(usedPoints.begin(), usedPoints.end()));
    // Compared as sets, unlike the points, because faces are not simply ascending in old labels:
    // internal faces come first, then the patches, with the exposed faces at the end.
    EXPECT_EQ(std::set<label>(subset.faceMap().begin(), subset.faceMap().end()), usedFaces);
    ASSERT_EQ(sub.nFaces(), label(usedFaces.size()));
    for (label i = 0; i < sub.nPoints(); ++i) EXPECT_EQ(sub.points()[i], base.points()[subset.pointMap()[i]]);

    for (label f = 0; f < sub.nFaces(); ++f) {
        SCOPED_TRACE("subset face " + std::to_string(f));
        const label old = subset.faceMap()[f];
        const Vesk::face& oldFace = base.faces()[old];
        std::vector<label> mapped;
        for (const label p : sub.faces()[f]) mapped.push_back(subset.pointMap()[p]);
        // A turned face keeps its first point and reverses the rest: {5, 6, 8, 7} becomes {5, 7,
        // 8, 6}.
        std::vector<label> flipped{oldFace[0]};
        flipped.insert(flipped.end(), oldFace.rbegin(), oldFace.rend() - 1);
        const bool kept = mapped == std::vector<label>(oldFace.begin(), oldFace.end());
        EXPECT_TRUE(kept || mapped == flipped);

        const label own = sub.faceOwner()[f];
        // An unturned face still belongs to its old owner. Where the old owner was left out, the
        // old neighbour takes the face over, and it must be turned to point out of that cell.
        EXPECT_EQ(subset.cellMap()[own], kept ? base.faceOwner()[old] : base.faceNeighbour()[old]);
        // & is the dot product: a positive value means the area vector points away from the
        // owner's centre.
        EXPECT_GT(sub.faceAreas()[f] & (sub.faceCentres()[f] - sub.C()[own]), 0);
        if (f < sub.nInternalFaces()) {
            const label nei = sub.faceNeighbour()[f];
            // Both cells of an internal face are selected, so it is never turned, and as cellMap
            // ascends, the owner keeps the lower label.
            EXPECT_EQ(subset.cellMap()[nei], base.faceNeighbour()[old]);
            EXPECT_LT(own, nei);
            if (f > 0) {
                EXPECT_LE(sub.faceOwner()[f - 1], own);
            }
        }
    }

    const Vesk::polyBoundaryMesh& patches = sub.boundaryMesh();
    ASSERT_EQ(patches.size(), base.boundaryMesh().size() + 1);
    for (label i = 0; i < base.boundaryMesh().size(); ++i) {
        EXPECT_EQ(patches[i].name(), base.boundaryMesh()[i].name());
        EXPECT_EQ(patches[i].type(), base.boundaryMesh()[i].type());
        for (label f = patches[i].start(); f < patches[i].start() + patches[i].size(); ++f)
            EXPECT_EQ(patchOf(base.boundaryMesh(), subset.faceMap()[f]), i);
    }
    EXPECT_EQ(patches[patches.size() - 1].name(), "oldInternalFaces");
    for (label c = 0; c < sub.nCells(); ++c)
        EXPECT_EQ(sub.cellShapes()[c].modelPtr(), base.cellShapes()[subset.cellMap()[c]].modelPtr());
}

TEST_F(CaseTest, SubsetOfARowOfHexes)
{
    writeCase(caseWriter::hexBox(4, 1, 1));
    Vesk::fvMeshSubset subset(mesh());
    // With -1 no patch is named for the exposed faces; they go to one added behind the box's six,
    // at index 6.
    subset.setLargeCellSubset(setOf({3, 1, 2}), -1, true);
    expectSubsetOf(mesh(), subset, {3, 1, 2});

    const Vesk::fvMesh& sub = subset.subMesh();
    EXPECT_EQ(sub.nPoints(), 16);
    EXPECT_EQ(sub.nInternalFaces(), 2);
    const Vesk::polyPatch& exposed = sub.boundaryMesh()[6];
    ASSERT_EQ(exposed.size(), 1);
    // The face between old cells 0 and 1 now faces out of old cell 1, towards -x.
    expectNear(exposed.faceNormals()[0], {-1, 0, 0});
    EXPECT_EQ(exposed.faceCells(), (Vesk::labelList{0}));
    EXPECT_EQ(sub.boundaryMesh()[0].size(), 0);  // xMin belonged to old cell 0
    expectNear(sub.C()[0], mesh().C()[1]);
}

TEST_F(CaseTest, SubsetCutBetweenOwnerAndNeighbour)
{
    writeCase(caseWriter::hexBox(3, 2, 1));
    Vesk::fvMeshSubset subset(mesh());
    // Cells 0 and 4 meet along an edge only. Cell 0 loses its neighbours 1 and 3, cell 4 loses 1,
    // 3 and 5; cell 4 owned just the face to 5, so its other two are turned.
    subset.setLargeCellSubset(setOf({0, 4}), -1, true);
    expectSubsetOf(mesh(), subset, {0, 4});
    EXPECT_EQ(subset.subMesh().nInternalFaces(), 0);
    EXPECT_EQ(subset.subMesh().boundaryMesh()[6].size(), 5);  // two of cell 0, three of cell 4
}

TEST_F(CaseTest, SubsetOfMixedCells)
{
    writeCase(caseWriter::mixedCellMesh());
    Vesk::fvMeshSubset subset(mesh());
    // One subset object takes the selections in turn, so anything left over from the previous one
    // would show.
    for (const std::vector<label>& cells : {std::vector<label>{0, 1, 4, 12}, std::vector<label>{10, 11, 12},
                                            std::vector<label>{2, 3, 5, 6, 7, 8, 9}}) {
        subset.setLargeCellSubset(setOf(cells), -1, true);
        expectSubsetOf(mesh(), subset, cells);
    }
}

TEST_F(CaseTest, SubsetsOfFewAndOfManyCellsOfALargerBox)
{
    // A few cells' faces and points are sorted, those of many are marked in lists of the mesh's
    // size: the same subset either way.
    writeCase(caseWriter::hexBox(12, 12, 12));
    std::vector<label> half;
    // The step is 1 from a multiple of 3 and 2 from the label after it, giving 0, 1, 3, 4, 6, 7
    // and so on: 576 of the lower 864 cells, out of 1728.
    for (label c = 0; c < 864; c += 1 + c % 3) half.push_back(c);
    Vesk::fvMeshSubset subset(mesh());
    for (const std::vector<label>& cells : {std::vector<label>{1727, 0, 13, 14}, std::vector<label>{700}, half}) {
        subset.setLargeCellSubset(setOf(cells), -1, true);
        expectSubsetOf(mesh(), subset, cells);
    }
}

TEST_F(CaseTest, EmptySubsetIsAnEmptyMesh)
{
    writeCase(caseWriter::hexBox(2, 1, 1));
    Vesk::fvMeshSubset subset(mesh());
    subset.setLargeCellSubset(Vesk::labelHashSet(), -1, true);
    EXPECT_EQ(subset.subMesh().nCells(), 0);
    EXPECT_EQ(subset.subMesh().nFaces(), 0);
    EXPECT_EQ(subset.subMesh().nPoints(), 0);
    // The box's six patches and the one for exposed faces remain, though none has a face.
    EXPECT_EQ(subset.subMesh().boundaryMesh().size(), 7);
    EXPECT_TRUE(subset.cellMap().empty());
}

// The converter counts the registered meshes: a subset mesh must not be one of them.
TEST_F(CaseTest, SubsetMeshIsNotRegistered)
{
    writeCase(caseWriter::hexBox(2, 1, 1));
    Vesk::fvMeshSubset subset(mesh());
    subset.setLargeCellSubset(setOf({1}), -1, true);
    EXPECT_EQ(time().names(Vesk::fvMesh::typeName), (Vesk::wordList{"region0"}));
}

TEST_F(CaseTest, SubsetErrors)
{
    writeCase(caseWriter::hexBox(2, 1, 1));
    Vesk::fvMeshSubset subset(mesh());
    // The mesh has cells 0 and 1, so 2 is the first label past the end; the valid cell beside it
    // does not save the selection.
    expectError([&] { subset.setLargeCellSubset(setOf({0, 2}), -1, true); }, {"cell 2"});
    expectError([&] { subset.setLargeCellSubset(setOf({-1}), -1, true); }, {"cell -1"});
    expectError([&] { subset.setLargeCellSubset(setOf({0}), 0, true); }, {"patch 0"});
}

}  // namespace
