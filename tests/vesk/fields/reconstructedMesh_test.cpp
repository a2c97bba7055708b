// A decomposed case merged through its addressing: with every processor it is the whole case
// (mesh, zones, fields, sets, clouds, point interpolation), with some it is their part of it.

#include "Cloud.h"
#include "IOField.h"
#include "IOobjectList.h"
#include "decomposedCase.h"
#include "reconstructedMesh.h"
#include "topoSet.h"
#include "volPointInterpolation.h"

#include "fieldsTestCase.h"

#include <cstdlib>
#include <map>
#include <set>

namespace {

using Vesk::label;
using Zone = caseWriter::CaseWriter::Zone;
using Field = caseWriter::CaseWriter::Field;
using fieldsTest::listValue;
using fieldsTest::noValue;
using fieldsTest::uniformValue;

// One way of splitting a case. processor takes a cell and the cell count and must return a number
// from 0 to nProcessors - 1, because SetUp uses the result as that cell's processor. name becomes
// the suffix of the test names.
struct Decomposition {
    const char* name;
    int nProcessors;
    std::function<int(int cell, int nCells)> processor;
};

// The integer division in blocks cuts the cells into four runs: with 40 cells, cell 9 gives 36 /
// 40 = 0, cell 10 gives 1 and cell 39 gives 156 / 40 = 3. In interleaved, cells 0 and 1 go to
// processor 0, 2 and 3 to 1, 4 and 5 to 2, then 6 and 7 to 0 again, so a processor's cells are not
// contiguous in the whole case.
const Decomposition decompositions[] = {
    {"oneProcessor", 1, [](int, int) { return 0; }},
    {"blocks", 4, [](int c, int n) { return c * 4 / n; }},
    {"interleaved", 3, [](int c, int) { return (c / 2) % 3; }},
};

// Makes n * nComp values, the components of one entry side by side. With scale 1.5, value 8 is 12
// + 0.25 * 1 = 12.25. The result depends on nothing but the arguments, so a test can call it again
// to get its expected values. It serves patch faces and points as well as cells.
std::vector<double> cellValues(int n, int nComp, double scale)
{
    std::vector<double> v;
    for (int i = 0; i < n * nComp; ++i) v.push_back(scale * i + 0.25 * (i % 7));
    return v;
}

// Both forms of one case: the whole case at the top, its decomposition in processor*.
class Reconstructed : public fieldsTest::CaseTest, public ::testing::WithParamInterface<Decomposition> {
protected:
    void SetUp() override
    {
        fieldsTest::CaseTest::SetUp();
        whole_ = caseWriter::hexAndMixedMesh(4, 3, 2);
        for (int c = 0; c < whole_.nCells; ++c) cellProcessor_.push_back(GetParam().processor(c, whole_.nCells));

        caseWriter::CaseWriter w = writeCase(whole_);
        caseWriter::DecomposedCaseWriter d(dir(), whole_, cellProcessor_, GetParam().nProcessors);
        d.writeMesh();
        forBoth(w, d, [&](auto& out) {
            // Labels are whole-case ones. The zone without cells checks that an empty zone keeps
            // its place and name in the merge, and the flip flags pair with the face labels by
            // position.
            out.writeCellZones({{"left", {0, 1, 2, 5, 30}, {}}, {"empty", {}, {}}});
            out.writeFaceZones({{"cut", {1, 4, 9, 40}, {true, false, false, true}}});
            out.writePointZones({{"corners", {0, 7, 33}, {}}});
            out.writeSet("cellSet", "some", {2, 3, 17, 25});
            // The last label is the first face of the second patch, so the set is sure to hold a
            // boundary face.
            out.writeSet("faceSet", "faces", {0, 3, 8, 50, whole_.patches[1].start});
            out.writeSet("pointSet", "points", {1, 4, 40});
        });

        Field p{"volScalarField", "p", 1, false, cellValues(whole_.nCells, 1, 1.5), {}};
        Field U{"volVectorField", "U", 3, false, cellValues(whole_.nCells, 3, -0.5), {}};
        // The inlet gets one value per face, so a merge that put its faces in another order would
        // show. The walls take a single vector for the whole patch.
        for (const caseWriter::Patch& patch : whole_.patches) {
            p.boundary.push_back(patch.name == "inlet" ? listValue(patch.name, "fixedValue", cellValues(patch.size, 1, 3))
                                                      : noValue(patch.name, "zeroGradient"));
            U.boundary.push_back(patch.name == "walls" ? uniformValue(patch.name, "fixedValue", {0, 0, 1})
                                                      : noValue(patch.name, "zeroGradient"));
        }
        // A point field has one value per mesh point, so its length comes from the points and not
        // from nCells.
        Field pp{"pointScalarField", "pp", 1, false, cellValues(int(whole_.points.size()), 1, 2), {}};
        for (const caseWriter::Patch& patch : whole_.patches) pp.boundary.push_back(noValue(patch.name, "calculated"));

        std::vector<caseWriter::Point> positions;
        std::vector<int> cells;
        std::vector<double> diameters;
        // One particle for every fifth cell. Its x and its diameter both come from the cell
        // number, x = 1 and d = 0.01 for cell 10, so position, cell and field value can be matched
        // up after a merge has changed the particles' order.
        for (int c = 0; c < whole_.nCells; c += 5) {
            positions.push_back({0.1 * c, 0.5, 0.5});
            cells.push_back(c);
            diameters.push_back(1e-3 * c);
        }
        forBoth(w, d, [&](auto& out) {
            out.writeField("0", p);
            out.writeField("0", U);
            out.writeField("0", pp);
            out.writeCloudPositions("0", "cloud", positions, cells);
            out.writeCloudField("0", "cloud", "scalarField", "d", 1, diameters);
        });
        // The writer is local to SetUp, so its parts are kept here for the tests that work out
        // expected values from the addressing.
        for (int proc = 0; proc < d.nProcessors(); ++proc) parts_.push_back(d.part(proc));
    }

    // The two writers need no common base: write is a generic lambda, instantiated for each type,
    // so whatever it calls must exist in both.
    template <class Write>
    static void forBoth(caseWriter::CaseWriter& w, caseWriter::DecomposedCaseWriter& d, Write write)
    {
        write(w);
        write(d);
    }

    // merged_ was made from processors_, so it is released first, and both go before the base
    // class tears down.
    void TearDown() override
    {
        merged_.reset();
        processors_.reset();
        fieldsTest::CaseTest::TearDown();
    }

    // Built on first use, once SetUp has written the case, then set to the last time listed for
    // processor 0. setTime takes that time together with its index in the list. Later calls return
    // the same object.
    Vesk::decomposedCase& processors()
    {
        if (!processors_) {
            processors_ = std::make_unique<Vesk::decomposedCase>(dir(), GetParam().nProcessors);
            const Vesk::instantList times = processors_->time(0).times();
            processors_->setTime(times.back(), label(times.size()) - 1);
        }
        return *processors_;
    }

    // Merges the processors from first up to but not including last. The result replaces the mesh
    // held in merged_, so a reference from an earlier call ends with the next one.
    const Vesk::reconstructedMesh& merged(label first, label last)
    {
        merged_ = Vesk::reconstructedMesh::New(Vesk::polyMesh::defaultRegion, processors(), first, last);
        return *merged_;
    }

    const Vesk::reconstructedMesh& mergedAll() { return merged(0, GetParam().nProcessors); }

    // Describes an object that must be read at time 0 on the given mesh. local names a directory
    // below the time, such as lagrangian/cloud, and the final false leaves the object
    // unregistered.
    Vesk::IOobject objectOn(const Vesk::polyMesh& mesh, const std::string& name, const std::string& local = "")
    {
        return Vesk::IOobject(name, "0", local, mesh, Vesk::IOobject::MUST_READ, Vesk::IOobject::NO_WRITE, false);
    }

    caseWriter::Mesh whole_;
    std::vector<int> cellProcessor_;
    // Indexed by processor: each entry has the local mesh and the addressing from its labels to
    // those of the whole case.
    std::vector<caseWriter::ProcessorMesh> parts_;
    std::unique_ptr<Vesk::decomposedCase> processors_;
    // Declared after processors_, so that the members' own destruction keeps the order used in
    // TearDown.
    std::unique_ptr<Vesk::reconstructedMesh> merged_;
};

template <class ZoneMesh>
void expectSameZones(const ZoneMesh& a, const ZoneMesh& b)
{
    // Returns from this function before an index could pass the end of a shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t z = 0; z < a.size(); ++z) {
        EXPECT_EQ(a[z].name(), b[z].name());
        EXPECT_EQ(Vesk::labelList(a[z]), Vesk::labelList(b[z])) << a[z].name();
    }
}

TEST_P(Reconstructed, allProcessorsGiveTheWholeMesh)
{
    const Vesk::fvMesh& whole = mesh();
    const Vesk::reconstructedMesh& m = mergedAll();

    // These comparisons are exact and go by position. The same shape is not enough: points, faces
    // and cells must carry the whole case's numbers.
    EXPECT_EQ(m.points(), whole.points());
    // Offsets and labels together fix each face's length, its points and the point it starts from.
    EXPECT_EQ(m.faces().offsets(), whole.faces().offsets());
    EXPECT_EQ(m.faces().labels(), whole.faces().labels());
    EXPECT_EQ(m.faceOwner(), whole.faceOwner());
    EXPECT_EQ(m.faceNeighbour(), whole.faceNeighbour());
    ASSERT_EQ(m.boundaryMesh().size(), whole.boundaryMesh().size());
    for (label i = 0; i < whole.boundaryMesh().size(); ++i) {
        const Vesk::polyPatch& a = m.boundaryMesh()[i];
        const Vesk::polyPatch& b = whole.boundaryMesh()[i];
        EXPECT_EQ(a.name(), b.name());
        EXPECT_EQ(a.type(), b.type());
        EXPECT_EQ(a.start(), b.start());
        EXPECT_EQ(a.size(), b.size());
    }
    expectSameZones(m.cellZones(), whole.cellZones());
    expectSameZones(m.faceZones(), whole.faceZones());
    expectSameZones(m.pointZones(), whole.pointZones());
    // Cell and point zones have no flip map, so the common zone check leaves it out.
    for (std::size_t z = 0; z < whole.faceZones().size(); ++z)
        EXPECT_EQ(m.faceZones()[z].flipMap(), whole.faceZones()[z].flipMap());
    // No processor is left outside this merge, so there is none to share a point with.
    EXPECT_TRUE(m.sharedPoints().empty());
}

TEST_P(Reconstructed, allProcessorsGiveTheWholeFieldsAndPointValues)
{
    const Vesk::fvMesh& whole = mesh();
    const Vesk::reconstructedMesh& m = mergedAll();

    const Vesk::volScalarField pw(objectOn(whole, "p"), whole);
    const Vesk::volScalarField pm(objectOn(m, "p"), m);
    EXPECT_EQ(Vesk::scalarField(pm), Vesk::scalarField(pw));
    ASSERT_EQ(pm.boundaryField().size(), pw.boundaryField().size());
    for (label i = 0; i < pw.boundaryField().size(); ++i) {
        EXPECT_EQ(pm.boundaryField()[i].patchType(), pw.boundaryField()[i].patchType());
        EXPECT_EQ(Vesk::scalarField(pm.boundaryField()[i]), Vesk::scalarField(pw.boundaryField()[i]));
    }

    const Vesk::volVectorField Uw(objectOn(whole, "U"), whole);
    const Vesk::volVectorField Um(objectOn(m, "U"), m);
    const Vesk::pointMesh pmw(whole), pmm(m);
    const auto iw = Vesk::volPointInterpolation(whole, pmw).interpolate(Uw);
    const auto im = Vesk::volPointInterpolation(m, pmm).interpolate(Um);
    // Equality is exact here, while the test of two blocks allows 1e-12. Floating-point sums
    // repeat exactly when the same terms are added in the same order, which equal numbering makes
    // possible.
    EXPECT_EQ(Vesk::vectorField(*im), Vesk::vectorField(*iw));

    const Vesk::pointScalarField ppw(objectOn(whole, "pp"), pmw);
    const Vesk::pointScalarField ppm(objectOn(m, "pp"), pmm);
    EXPECT_EQ(Vesk::scalarField(ppm), Vesk::scalarField(ppw));
}

TEST_P(Reconstructed, allProcessorsGiveTheWholeSetsAndCloud)
{
    const Vesk::fvMesh& whole = mesh();
    const Vesk::reconstructedMesh& m = mergedAll();
    EXPECT_EQ(Vesk::cellSet(m, "some").toc(), Vesk::cellSet(whole, "some").toc());
    EXPECT_EQ(Vesk::faceSet(m, "faces").toc(), Vesk::faceSet(whole, "faces").toc());
    EXPECT_EQ(Vesk::pointSet(m, "points").toc(), Vesk::pointSet(whole, "points").toc());

    EXPECT_TRUE(Vesk::IOobjectList(m, "0", "lagrangian/cloud").lookup("positions"));
    // Particles come processor by processor: the same particles, with their fields alongside.
    const Vesk::Cloud<Vesk::passiveParticle> cw(whole, "cloud"), cm(m, "cloud");
    const Vesk::IOField<Vesk::scalar> dw(objectOn(whole, "d", "lagrangian/cloud"));
    const Vesk::IOField<Vesk::scalar> dm(objectOn(m, "d", "lagrangian/cloud"));
    ASSERT_EQ(cm.size(), cw.size());
    ASSERT_EQ(dm.size(), dw.size());
    // A multiset drops the order but still counts duplicates. With interleaved, processor 0 brings
    // the particles of cells 0, 25 and 30 first, where the whole case starts with 0, 5 and 10.
    // Keeping x, cell and diameter in one tuple makes a field value attached to the wrong particle
    // fail.
    std::multiset<std::tuple<double, label, double>> a, b;
    for (std::size_t i = 0; i < cw.size(); ++i) {
        a.insert({cw[i].position().x(), cw[i].cell(), dw[i]});
        b.insert({cm[i].position().x(), cm[i].cell(), dm[i]});
    }
    EXPECT_EQ(b, a);
}

// A block of processors holds their cells in the whole case's order, their values, and patches
// of type processor for the faces to the other processors, whose points are the shared ones.
TEST_P(Reconstructed, aBlockOfProcessorsGivesItsPart)
{
    // One processor gives the range 0 to 1, which is the whole case; three give 1 to 2, a single
    // middle processor; four give 1 to 3, two processors with neighbours outside on both sides.
    const int nProcs = GetParam().nProcessors;
    const label first = nProcs > 1 ? 1 : 0;
    const label last = nProcs > 2 ? nProcs - 1 : nProcs;
    const Vesk::reconstructedMesh& m = merged(first, last);

    std::vector<int> cells;
    for (label p = first; p < last; ++p)
        cells.insert(cells.end(), parts_[p].cellAddressing.begin(), parts_[p].cellAddressing.end());
    // After sorting, cells[c] is the whole-case cell expected at merged cell c. For processor 1 of
    // interleaved the cells are 2, 3, 8, 9 and so on, so merged cell 2 is whole cell 8.
    std::sort(cells.begin(), cells.end());
    ASSERT_EQ(m.nCells(), label(cells.size()));

    const Vesk::volScalarField pm(objectOn(m, "p"), m);
    const std::vector<double> wholeP = cellValues(whole_.nCells, 1, 1.5);
    for (label c = 0; c < m.nCells(); ++c) EXPECT_EQ(pm[c], wholeP[cells[c]]) << "cell " << c;

    // Each merged cell sits where its whole-case cell does.
    const Vesk::fvMesh& whole = mesh();
    for (label c = 0; c < m.nCells(); ++c) meshTest::expectNear(m.C()[c], whole.C()[cells[c]]);

    // Collects the points of processor patches whose neighbour lies outside the range, translated
    // to whole-case labels. The set removes the repeats of points common to several faces and
    // sorts the rest, so the comparison below also requires sharedPointLabels to be ascending and
    // free of duplicates.
    std::set<int> shared;
    for (label p = first; p < last; ++p) {
        const caseWriter::ProcessorMesh& part = parts_[p];
        for (const caseWriter::Patch& patch : part.mesh.patches) {
            if (patch.type != "processor" || (patch.neighbProcNo >= first && patch.neighbProcNo < last)) continue;
            for (int f = patch.start; f < patch.start + patch.size; ++f)
                for (int pt : part.mesh.faces[f]) shared.insert(part.pointAddressing[pt]);
        }
    }
    EXPECT_EQ(std::vector<int>(m.sharedPointLabels().begin(), m.sharedPointLabels().end()),
              std::vector<int>(shared.begin(), shared.end()));
    // Patches between two processors inside the range must have turned into internal faces. If one
    // were left as a processor patch, this count would exceed nFacesOut, which counts the faces
    // leading out of the range.
    label nProcessorFaces = 0;
    for (label i = 0; i < m.boundaryMesh().size(); ++i)
        if (m.boundaryMesh()[i].type() == "processor") nProcessorFaces += m.boundaryMesh()[i].size();
    label nFacesOut = 0;
    for (label p = first; p < last; ++p)
        for (const caseWriter::Patch& patch : parts_[p].mesh.patches)
            if (patch.type == "processor" && (patch.neighbProcNo < first || patch.neighbProcNo >= last))
                nFacesOut += patch.size;
    EXPECT_EQ(nProcessorFaces, nFacesOut);
}

// Two blocks' partial sums at the points they share, added, give the whole case's point values.
TEST_P(Reconstructed, blocksSumsAtTheirSharedPointsGiveTheWholeValues)
{
    const int nProcs = GetParam().nProcessors;
    if (nProcs < 2) GTEST_SKIP() << "one processor shares no points";
    const Vesk::fvMesh& whole = mesh();
    const Vesk::volVectorField Uw(objectOn(whole, "U"), whole);
    const Vesk::pointMesh pmw(whole);
    const auto expected = Vesk::volPointInterpolation(whole, pmw).interpolate(Uw);

    const label width = Vesk::volPointInterpolation::sumWidth(3);
    // Keyed by whole-case point label, because the two blocks number the same point differently.
    std::map<label, std::vector<double>> sums;
    std::map<label, Vesk::vector> local;
    // The two ranges cover the processors without overlap: 0 to 2 and 2 to 4 for four of them, 0
    // to 1 and 1 to 3 for three.
    for (const auto& [first, last] : {std::pair<label, label>{0, nProcs / 2}, {nProcs / 2, nProcs}}) {
        auto m = Vesk::reconstructedMesh::New(Vesk::polyMesh::defaultRegion, processors(), first, last);
        const Vesk::volVectorField U(objectOn(*m, "U"), *m);
        const Vesk::pointMesh pm(*m);
        const Vesk::volPointInterpolation interpolation(*m, pm);
        ASSERT_EQ(interpolation.sharedPoints(), m->sharedPoints());
        ASSERT_FALSE(m->sharedPoints().empty());
        const Vesk::List<Vesk::scalar> partial = interpolation.sharedPointSums(U);
        for (std::size_t k = 0; k < m->sharedPoints().size(); ++k) {
            // partial holds width numbers for each shared point, in the order of sharedPoints().
            // resize fills with zeros on the first block's visit and leaves the totals alone on
            // the second, so both contributions add up.
            std::vector<double>& total = sums[m->sharedPointLabels()[k]];
            total.resize(width, 0);
            for (label i = 0; i < width; ++i) total[i] += partial[k * width + i];
        }
        // Away from the shared points, a block's own values are the whole case's.
        const auto values = interpolation.interpolate(U);
        std::vector<bool> shared(m->nPoints(), false);
        for (const label p : m->sharedPoints()) shared[p] = true;
        for (label p = 0; p < m->nPoints(); ++p) {
            if (shared[p]) continue;
            // The blocks' local labels say nothing about the whole case here, so the point is
            // found by its exact coordinates.
            const label wholePoint = std::find(whole.points().begin(), whole.points().end(), m->points()[p])
                - whole.points().begin();
            meshTest::expectNear((*values)[p], (*expected)[wholePoint], 1e-12);
        }
    }
    // Values are formed after both blocks have added their sums; a total from one block would lack
    // the other block's cells or faces.
    for (const auto& [wholePoint, total] : sums) {
        Vesk::vector value;
        Vesk::volPointInterpolation::sharedPointValue(3, total.data(), value.v_.data());
        meshTest::expectNear(value, (*expected)[wholePoint], 1e-12);
    }
}

TEST_P(Reconstructed, threadsReadAsOneDoes)
{
    ::setenv("VESK_THREADS", "1", 1);
    // The thread count is set before the mesh is merged, so that it covers both the merge and the
    // reading of the field.
    const Vesk::reconstructedMesh& one = mergedAll();
    const Vesk::volVectorField U1(objectOn(one, "U"), one);
    // Copies, because the second mergedAll() destroys the mesh that one refers to.
    const Vesk::pointField points = one.points();
    const Vesk::labelList owner = one.faceOwner();
    const Vesk::vectorField values = U1;
    ::setenv("VESK_THREADS", "4", 1);
    const Vesk::reconstructedMesh& four = mergedAll();
    const Vesk::volVectorField U4(objectOn(four, "U"), four);
    ::unsetenv("VESK_THREADS");
    EXPECT_EQ(four.points(), points);
    EXPECT_EQ(four.faceOwner(), owner);
    EXPECT_EQ(Vesk::vectorField(U4), values);
}

INSTANTIATE_TEST_SUITE_P(Decompositions, Reconstructed, ::testing::ValuesIn(decompositions),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixture without a parameter: each test writes its own small decomposed case.
class ReconstructedCase : public fieldsTest::CaseTest {};

// A moving mesh: the processors' points of a later time give that time's whole mesh, and a mesh
// read before is out of date there; parts still current are taken over.
TEST_F(ReconstructedCase, movingMeshFollowsTheTimeAndKeepsCurrentParts)
{
    const caseWriter::Mesh whole = caseWriter::hexBox(4, 2, 1);
    std::vector<int> procs;
    // Eight cells, 0 to 3 on processor 0 and 4 to 7 on processor 1.
    for (int c = 0; c < whole.nCells; ++c) procs.push_back(c < 4 ? 0 : 1);
    caseWriter::DecomposedCaseWriter d(dir(), whole, procs, 2);
    caseWriter::CaseWriter(dir()).writeControlDict();
    d.writeMesh();
    std::vector<caseWriter::Point> moved = whole.points;
    for (auto& p : moved) p[2] *= 2;
    // Times are listed from processor 0, which therefore needs a directory 1 even though it has no
    // points there. Processor 1 does have points at 1, with unchanged positions, so at that time
    // its part alone is out of date. At time 2 both processors get the stretched points.
    d.processor(1).mkdirs("0");
    d.processor(0).mkdirs("0");
    d.processor(0).mkdirs("1");
    d.processor(1).writePoints(caseWriter::decompose(whole, procs, 2)[1].mesh.points, "1");
    d.writePoints(moved, "2");

    Vesk::decomposedCase processors(dir(), 2);
    const Vesk::instantList times = processors.time(0).times();
    // Times 0, 1 and 2 stand at indices 1 to 3 of the list.
    ASSERT_EQ(times.size(), 4u);
    processors.setTime(times[1], 1);
    auto m0 = Vesk::reconstructedMesh::New(Vesk::polyMesh::defaultRegion, processors, 0, 2);
    EXPECT_TRUE(m0->upToDate());
    processors.setTime(times[2], 2);
    EXPECT_FALSE(m0->upToDate());
    // Comparing this address with that of the next merge tells whether the part was taken over or
    // read again. m0 stays alive meanwhile, so the address cannot be reused by a new mesh.
    const Vesk::fvMesh* keptPart = m0->parts()[0].mesh.get();
    auto m1 = Vesk::reconstructedMesh::New(Vesk::polyMesh::defaultRegion, processors, 0, 2, m0.get());
    EXPECT_EQ(m1->parts()[0].mesh.get(), keptPart);
    EXPECT_EQ(m1->parts()[1].mesh->pointsInstance(), "1");
    processors.setTime(times[3], 3);
    auto m2 = Vesk::reconstructedMesh::New(Vesk::polyMesh::defaultRegion, processors, 0, 2, m1.get());
    ASSERT_EQ(m2->nPoints(), label(moved.size()));
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(m2->points()[i], meshTest::toPoint(moved[i]));
}

TEST_F(ReconstructedCase, missingOrWrongAddressingNamesTheFile)
{
    const caseWriter::Mesh whole = caseWriter::hexBox(2, 1, 1);
    caseWriter::CaseWriter(dir()).writeControlDict();
    caseWriter::DecomposedCaseWriter d(dir(), whole, {0, 1}, 2);
    d.writeMesh();
    // Each processor gets a different defect: processor 1 loses its cell addressing, and processor
    // 0 has 2 point labels for a hexahedron of 8 points. The one-processor ranges below then meet
    // one defect each.
    std::filesystem::remove(path("processor1/constant/polyMesh/cellProcAddressing"));
    d.processor(0).writeLabelList("constant/polyMesh/pointProcAddressing", {0, 1});
    Vesk::decomposedCase processors(dir(), 2);
    EXPECT_EQ(Vesk::nProcessorDirs(dir()), 2);
    fieldsTest::expectError([&] { Vesk::reconstructedMesh::New("region0", processors, 1, 2); },
                            {"processor1/constant/polyMesh/cellProcAddressing"});
    fieldsTest::expectError([&] { Vesk::reconstructedMesh::New("region0", processors, 0, 1); },
                            {"processor0/constant/polyMesh/pointProcAddressing", "2 labels"});
}

}  // namespace
