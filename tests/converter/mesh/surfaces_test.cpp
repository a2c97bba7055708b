// Surfaces of patches, face zones and face sets: one polygon per face in the collection's order,
// over the used points in ascending mesh label order.

#include <numeric>

#include "volumeMeshes.h"

#include "vtkPolyData.h"

using namespace meshTests;
using Entries = std::vector<std::string>;
using Labels = std::vector<Vesk::label>;

namespace
{

//- The surface is exactly the faces, in order, over their points sorted by mesh label.
void expectSurfaceOfFaces(vtkPolyData* surface, const Vesk::fvMesh& mesh, const Labels& faceLabels)
{
    // A fatal assertion returns from this helper alone; the calling test carries on with its next
    // statement.
    ASSERT_NE(surface, nullptr);

    // Sorting and deduplicating the points of all faces gives the expected numbering: the position
    // in used is the surface's local point id, the value is the mesh label. Faces {4, 1, 5} and
    // {5, 1, 2} give used = {1, 2, 4, 5}, so mesh point 4 is local point 2.
    Labels used;
    for (const Vesk::label facei : faceLabels)
    {
        used.insert(used.end(), mesh.faces()[facei].begin(), mesh.faces()[facei].end());
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());

    // The sizes must agree before the loop, which reads a surface point for each entry of used.
    ASSERT_EQ(surface->GetNumberOfPoints(), vtkIdType(used.size()));
    for (std::size_t i = 0; i < used.size(); ++i)
    {
        expectNear(pointOf(surface, i), toPoint(mesh.points()[used[i]]));
    }

    ASSERT_EQ(surface->GetNumberOfPolys(), vtkIdType(faceLabels.size()));
    // Equal cell and polygon counts also rule out vertex, line or strip cells beside the polygons.
    EXPECT_EQ(surface->GetNumberOfCells(), vtkIdType(faceLabels.size()));
    for (std::size_t i = 0; i < faceLabels.size(); ++i)
    {
        Labels meshLabels;
        for (const vtkIdType local : cellPoints(surface, i))
        {
            // Local ids go back to mesh labels, so the comparison below covers each polygon's
            // first point and its direction as well as its set of points.
            meshLabels.push_back(used[local]);
        }
        const Vesk::face f = mesh.faces()[faceLabels[i]];
        EXPECT_EQ(meshLabels, Labels(f.begin(), f.end())) << "polygon " << i;
    }
}

Labels patchFaces(const Vesk::polyPatch& p)
{
    // A patch is a contiguous run of mesh faces, so start and size describe it fully: start 20 and
    // size 3 give {20, 21, 22}.
    Labels faces(p.size());
    std::iota(faces.begin(), faces.end(), p.start());
    return faces;
}

} // namespace


TEST(PatchSurfaces, EveryPatchOfMeshesOfMixedFaces)
{
    caseWriter::MeshBuilder prisms;
    addNgonPrism(prisms, 5, 0, 1);
    addNgonPrism(prisms, 7, 0, 1, 3);
    // The test on the z component picks one end cap of each prism, which puts a pentagon and a
    // heptagon into the same patch. The faces it does not pick go to the default patch.
    prisms.addPatch("bottoms", "wall", [](const caseWriter::Point&, const caseWriter::Point& n) {
        return n[2] < -0.5;
    });
    prisms.setDefaultPatch("sides", "patch");

    for (const caseWriter::Mesh& mesh : {caseWriter::hexBox(2, 3, 1), caseWriter::mixedCellMesh(), prisms.build()})
    {
        TempCase tc;
        writeCase(tc, mesh);
        Converter c(Converter::caseFile(tc));
        const Entries regions = c.regions();
        // Entry 0 is left out, so that just the patch entries behind it are enabled.
        for (std::size_t r = 1; r < regions.size(); ++r)
        {
            c.enableRegions({regions[r].c_str()});
        }

        // The output has to stay in scope while the surfaces are checked, because dataSet hands
        // out plain pointers into it.
        auto output = c.update();

        const Vesk::polyBoundaryMesh& boundary = Access::mesh(*c)->boundaryMesh();
        // With every patch enabled, the data set index equals the patch index. The loop relies on
        // that, and on this count, when it looks up names and surfaces by patchi.
        ASSERT_EQ(dataSetNames(output, patches).size(), std::size_t(boundary.size()));
        for (Vesk::label patchi = 0; patchi < boundary.size(); ++patchi)
        {
            SCOPED_TRACE(boundary[patchi].name());
            EXPECT_EQ(dataSetNames(output, patches)[patchi], boundary[patchi].name() + ":patch");
            expectSurfaceOfFaces
            (
                dataSet<vtkPolyData>(output, patches, patchi),
                *Access::mesh(*c),
                patchFaces(boundary[patchi])
            );
        }
    }
}


TEST(PatchSurfaces, PentagonStaysOnePolygon)
{
    caseWriter::MeshBuilder b;
    addNgonPrism(b, 5, 0, 1);
    b.setDefaultPatch("walls", "wall");
    TempCase tc;
    writeCase(tc, b.build());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"walls - patch"});

    auto output = c.update();
    auto* surface = dataSet<vtkPolyData>(output, patches, 0);

    ASSERT_NE(surface, nullptr);
    // A prism over a pentagon has five quads and two pentagons. Any face split into triangles
    // would add a 3 to the sizes and raise their count above seven. Sorting takes the face order
    // out of the comparison.
    std::vector<vtkIdType> sizes;
    for (vtkIdType i = 0; i < surface->GetNumberOfCells(); ++i)
    {
        sizes.push_back(surface->GetCell(i)->GetNumberOfPoints());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<vtkIdType>{4, 4, 4, 4, 4, 5, 5}));
}


TEST(PatchSurfaces, EntryOfAPatchTheMeshLacksIsSkipped)
{
    TempCase tc;
    writeCase(tc, caseWriter::hexBox(1, 1, 1));
    Converter c(Converter::caseFile(tc));

    // The list as a catalogue of another boundary would have left it: same stretch, one name
    // the mesh does not know.
    vtkDataArraySelection* regions = c.reader()->GetRegionSelection();
    Entries texts = c.regions();
    // Replacing the text in place keeps the list's length, so the entries behind it keep their
    // positions. Entry 2 lies between xMin at 1 and yMin at 3.
    texts[2] = "ghost - patch";
    regions->RemoveAllArrays();
    for (const std::string& text : texts)
    {
        // The entries are added in their old order and disabled, so that the call below alone
        // decides what is selected.
        regions->AddArray(text.c_str(), false);
    }
    c.enableRegions({"xMin - patch", "ghost - patch", "yMin - patch"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, patches), (Entries{"xMin:patch", "yMin:patch"}));
    // One id per region entry, -1 where no data set was made. The selected ghost entry gets -1 and
    // uses up no id: yMin follows xMin with 1, not 2.
    EXPECT_EQ(toVector(Access::selectedRegionDatasetIds(*c)), (Labels{-1, 0, -1, 1, -1, -1, -1}));
}


TEST(FaceZoneSurfaces, ZoneOrderAndFlipMapIgnored)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(3, 3, 3));
    // The labels are out of ascending order, so a surface that sorted its faces would fail. A
    // 3x3x3 box has 54 internal faces, which come first in the mesh, so these three belong to no
    // patch.
    cw.writeFaceZones
    ({
        {"plain", {30, 10, 20}, {}},
        {"empty", {}, {}},
        {"flipped", {30, 10, 20}, {true, true, true}}
    });
    Converter c(Converter::caseFile(tc), 0, 1);
    c.enableRegions({"plain - faceZone", "empty - faceZone", "flipped - faceZone"});

    auto output = c.update();

    EXPECT_EQ
    (
        dataSetNames(output, faceZone),
        (Entries{"plain:faceZone", "empty:faceZone", "flipped:faceZone"})
    );
    expectSurfaceOfFaces(dataSet<vtkPolyData>(output, faceZone, 0), *Access::mesh(*c), {30, 10, 20});
    // A selected zone without faces still gives a surface, one with no points and no polygons; the
    // helper rejects a null pointer.
    expectSurfaceOfFaces(dataSet<vtkPolyData>(output, faceZone, 1), *Access::mesh(*c), {});
    // The expected polygons are the mesh faces as stored, so reversing them for the flip map would
    // fail here.
    expectSurfaceOfFaces(dataSet<vtkPolyData>(output, faceZone, 2), *Access::mesh(*c), {30, 10, 20});
}


TEST(FaceSetSurfaces, SetIterationOrder)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(3, 3, 3));
    // The second 10 adds no polygon: a set holds each label once. The other set exists but is not
    // selected, and must not appear in the output.
    cw.writeSet("faceSet", "picked", {40, 10, 25, 10});
    cw.writeSet("faceSet", "other", {1});
    Converter c(Converter::caseFile(tc), 1, 0);
    c.enableRegions({"picked - faceSet"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, faceSet), (Entries{"picked:faceSet"}));
    expectSurfaceOfFaces(dataSet<vtkPolyData>(output, faceSet, 0), *Access::mesh(*c), {40, 10, 25});
}


TEST(FaceZoneSurfaces, SwitchesOffMeansNoSurfacesEvenWhenSelected)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(2, 1, 1));
    cw.writeFaceZones({{"Z", {0}, {}}});
    cw.writeSet("faceSet", "S", {1});
    Converter c(Converter::caseFile(tc), 1, 1);
    c.enableRegions({"Z - faceZone", "S - faceSet", "xMin - patch"});

    // The switches go off after the entries were selected, so the selection still names the zone
    // and the set when the update runs.
    c.reader()->SetIncludeZones(0);
    c.reader()->SetIncludeSets(0);
    auto output = c.update();

    // The patch shows that the update did produce output; the two face categories have no block at
    // all, not even an empty one.
    EXPECT_EQ(dataSetNames(output, patches), (Entries{"xMin:patch"}));
    EXPECT_EQ(categoryBlock(output, faceZone), nullptr);
    EXPECT_EQ(categoryBlock(output, faceSet), nullptr);
}
