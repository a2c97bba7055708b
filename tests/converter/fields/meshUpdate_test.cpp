// The mesh kept from one data pass to the next: reused while it is the current one, read anew when
// the current time holds other points, and never left dangling by a failed read.

#include "readerSession.h"

#include "vtkNew.h"
#include "vtkPV3Vesk.h"

#include "vtkCellArray.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkUnstructuredGrid.h"

#include <chrono>
#include <iostream>
#include <sstream>

using namespace fieldTests;
using caseWriter::CaseWriter;

namespace
{

//- Collects standard output (the converter's debug lines) while it lives.
class StdoutCapture
{
public:
    StdoutCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    ~StdoutCapture() { std::cout.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

//- Turns the converter's debug lines on while it lives.
class ConverterDebug
{
public:
    ConverterDebug() : old_(Vesk::vtkPV3Vesk::debug) { Vesk::vtkPV3Vesk::debug = 1; }
    ~ConverterDebug() { Vesk::vtkPV3Vesk::debug = old_; }

private:
    int old_;
};

struct Pass
{
    int result;
    std::string log;
    double xMax;
};

Pass passAt(ReaderSession& s, double time)
{
    Pass p{};
    {
        StdoutCapture out;
        s.reader()->Modified();
        p.result = s.reader()->UpdateTimeStep(time);
        p.log = out.text();
    }
    vtkDataSet* grid = s.internalMesh();
    p.xMax = grid ? grid->GetBounds()[1] : -1;
    return p;
}

bool has(const std::string& log, const char* line)
{
    return log.find(line) != std::string::npos;
}

// A unit box in constant; time 1 moves its points by 10 along x; time 2 holds broken points.
TEST(MeshUpdate, cachedMeshIsReusedReplacedWhenItMovesAndNeverLeftDangling)
{
    TempCase tmp("meshUpdate");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh box = caseWriter::hexBox(1, 1, 1);
    cw.writeMesh(box);
    cw.mkdirs("0");
    std::vector<caseWriter::Point> moved = box.points;
    for (caseWriter::Point& p : moved) p[0] += 10;
    cw.writePoints(moved, "1");
    cw.writeRaw("2/polyMesh/points", "vectorField", "2((0 0 0))\n");

    ReaderSession s(tmp.dir());
    s.reader()->SetCacheMesh(1);
    // An enabled first time entry would make every pass read the mesh again.
    s.reader()->GetTimeSelection()->DisableAllArrays();
    s.regions({"internalMesh"});
    ConverterDebug debug;

    const Pass first = passAt(s, 0);
    EXPECT_EQ(first.result, 1);
    EXPECT_TRUE(has(first.log, "Creating Vesk mesh")) << first.log;
    EXPECT_EQ(first.xMax, 1);

    const Pass again = passAt(s, 0);
    EXPECT_EQ(again.result, 1);
    EXPECT_TRUE(has(again.log, "Using existing Vesk mesh")) << again.log;
    EXPECT_FALSE(has(again.log, "Creating Vesk mesh")) << again.log;

    const Pass movedPass = passAt(s, 1);
    EXPECT_EQ(movedPass.result, 1);
    EXPECT_TRUE(has(movedPass.log, "Creating Vesk mesh")) << movedPass.log;
    EXPECT_EQ(movedPass.xMax, 11);

    vtkNew<CapturingOutputWindow> messages;
    vtkOutputWindow::SetInstance(messages);
    const Pass broken = passAt(s, 2);
    vtkOutputWindow::SetInstance(nullptr);
    EXPECT_EQ(broken.result, 0);
    EXPECT_TRUE(has(messages->text(), "2/polyMesh/points")) << messages->text();

    const Pass back = passAt(s, 0);
    EXPECT_EQ(back.result, 1);
    EXPECT_TRUE(has(back.log, "Creating Vesk mesh")) << back.log;
    EXPECT_EQ(back.xMax, 1);
}

//- Dates every file of the case back, as the files of a case written long before it is opened.
void settle(const std::string& dir)
{
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(dir))
    {
        if (e.is_regular_file())
        {
            fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));
        }
    }
}

//- A case of the mixed-cell mesh with p at the given times, cell c holding scale*c.
CaseWriter mixedCellCase(const TempCase& tmp, double scale, std::initializer_list<const char*> times)
{
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh mesh = caseWriter::mixedCellMesh();
    cw.writeMesh(mesh);
    CaseWriter::Field p{"volScalarField", "p", 1, false, {}, {}};
    for (int c = 0; c < mesh.nCells; ++c) p.internal.push_back(scale*c);
    p.boundary.push_back({"walls", "zeroGradient", false, false, {}});
    for (const char* time : times) cw.writeField(time, p);
    return cw;
}

//- What a pass's internal mesh was made of, and what it shows.
struct Grid
{
    vtkSmartPointer<vtkPoints> points;
    vtkSmartPointer<vtkCellArray> cells;
    std::vector<double> coordinates;
    std::vector<vtkIdType> connectivity;
    std::vector<double> p;
};

Grid gridAt(ReaderSession& s, double time, std::string& log)
{
    log = passAt(s, time).log;
    auto* grid = vtkUnstructuredGrid::SafeDownCast(s.internalMesh());
    Grid g;
    if (!grid)
    {
        return g;
    }
    g.points = grid->GetPoints();
    g.cells = grid->GetCells();
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
    {
        for (int d = 0; d < 3; ++d) g.coordinates.push_back(grid->GetPoint(i)[d]);
    }
    for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c)
    {
        vtkIdType n;
        const vtkIdType* ids;
        grid->GetCellPoints(c, n, ids);
        g.connectivity.insert(g.connectivity.end(), ids, ids + n);
    }
    g.p = firstComponents(pointArray(grid, "p"));
    return g;
}

// With every time entry on, as ParaView leaves them, every pass creates a mesh. Made again of the
// same files it shares their conversion with the last pass; moved points are converted anew, and
// the output is what a fresh reader makes of the files.
TEST(MeshUpdate, newMeshOfUnchangedFilesSharesTheLastConversionAndSeesMovedPoints)
{
    TempCase tmp("meshShared");
    CaseWriter cw = mixedCellCase(tmp, 1, {"0", "1"});
    std::vector<caseWriter::Point> moved = caseWriter::mixedCellMesh().points;
    for (caseWriter::Point& x : moved) x[2] += 5;
    cw.writePoints(moved, "1");
    settle(tmp.dir());

    ReaderSession s(tmp.dir());
    s.reader()->SetCacheMesh(1);
    s.regions({"internalMesh"});
    s.volFields({"p"});
    ConverterDebug debug;

    std::string log;
    const Grid first = gridAt(s, 0, log);
    ASSERT_TRUE(first.points);
    const Grid again = gridAt(s, 0, log);
    EXPECT_TRUE(has(log, "Creating Vesk mesh")) << log;
    EXPECT_TRUE(has(log, "nAddPoints     = 1")) << log;
    EXPECT_EQ(again.points.Get(), first.points.Get());
    EXPECT_EQ(again.cells.Get(), first.cells.Get());
    EXPECT_EQ(again.coordinates, first.coordinates);
    EXPECT_EQ(again.p, first.p);

    const Grid movedGrid = gridAt(s, 1, log);
    EXPECT_TRUE(has(log, "Creating Vesk mesh")) << log;
    EXPECT_NE(movedGrid.points.Get(), first.points.Get());
    ReaderSession fresh(tmp.dir());
    fresh.regions({"internalMesh"});
    fresh.volFields({"p"});
    const Grid expected = gridAt(fresh, 1, log);
    EXPECT_EQ(movedGrid.coordinates, expected.coordinates);
    EXPECT_EQ(movedGrid.connectivity, expected.connectivity);
    EXPECT_EQ(movedGrid.p, expected.p);
    // The added point at the polyhedron's centre moved with it.
    EXPECT_DOUBLE_EQ(movedGrid.coordinates.back(), first.coordinates.back() + 5);
}

// The volume builder traces its steps in their order on every build, whether it converts the mesh
// or hands on the grid kept for the mesh's files.
TEST(MeshUpdate, volumeBuilderTracesEveryStepAlsoWhenItHandsOnAKeptGrid)
{
    TempCase tmp("meshTraces");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::mixedCellMesh());
    settle(tmp.dir());

    ReaderSession s(tmp.dir());
    s.reader()->SetCacheMesh(1);
    s.regions({"internalMesh"});
    ConverterDebug debug;

    const char* const steps[] =
    {
        "entered add volume mesh", "building cell-shapes", "scanning", "mesh.nCells()  = ",
        "mesh.nPoints() = ", "nAddCells      = ", "nAddPoints     = ", "converting points",
        "converting cells"
    };
    for (const char* pass : {"first", "kept grid"})
    {
        std::string log;
        gridAt(s, 0, log);
        std::size_t at = 0;
        for (const char* step : steps)
        {
            at = log.find(step, at);
            ASSERT_NE(at, std::string::npos) << pass << " pass: no \"" << step << "\" in order in\n" << log;
        }
    }
}


//- A zone's or set's grid: its cells array, what its cells are, and its cell values of p.
struct SubsetGrid
{
    vtkSmartPointer<vtkCellArray> cells;
    std::vector<int> types;
    vtkIdType nPoints = 0;
    std::vector<double> p;
};

SubsetGrid subsetGrid(vtkDataSet* ds)
{
    SubsetGrid g;
    auto* grid = vtkUnstructuredGrid::SafeDownCast(ds);
    if (!grid)
    {
        return g;
    }
    g.cells = grid->GetCells();
    for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c)
    {
        g.types.push_back(grid->GetCellType(c));
    }
    g.nPoints = grid->GetNumberOfPoints();
    g.p = firstComponents(cellArray(grid, "p"));
    return g;
}

// The grids of cell zones and sets are kept from pass to pass while the mesh's files and the
// zone's or set's cells stay; a set file rewritten with other cells, and polyhedra kept whole
// instead of cut, give what a fresh reader gives. A kept grid's build is traced as a new one is.
TEST(MeshUpdate, zoneAndSetGridsAreKeptWhileTheirCellsStayAndMadeAgainWhenTheyChange)
{
    TempCase tmp("subsetsKept");
    CaseWriter cw = mixedCellCase(tmp, 10, {"0"});
    // Cell 12 is the polyhedron.
    cw.writeCellZones({{"poly", {12, 1}, {}}});
    cw.writeSet("cellSet", "S", {0});
    settle(tmp.dir());

    const Switches zonesAndSets{0, 1, 1, 0};
    const auto open = [&](ReaderSession& s, bool keepPolyhedra)
    {
        s.reader()->SetCacheMesh(1);
        s.reader()->SetKeepPolyhedra(keepPolyhedra);
        s.regions({"poly - cellZone", "S - cellSet"});
        s.volFields({"p"});
    };
    ReaderSession s(tmp.dir(), zonesAndSets);
    open(s, false);
    const auto grids = [&](ReaderSession& session, std::string& log)
    {
        log = passAt(session, 0).log;
        return std::make_pair
        (
            subsetGrid(session.dataSet(3, "poly:cellZone")),
            subsetGrid(session.dataSet(6, "S:cellSet"))
        );
    };
    const auto expectFresh = [&](const SubsetGrid& got, const char* block, bool keepPolyhedra)
    {
        ReaderSession fresh(tmp.dir(), zonesAndSets);
        open(fresh, keepPolyhedra);
        std::string log;
        const auto expected = grids(fresh, log);
        const SubsetGrid& e = block[0] == 'z' ? expected.first : expected.second;
        EXPECT_EQ(got.types, e.types) << block;
        EXPECT_EQ(got.nPoints, e.nPoints) << block;
        EXPECT_EQ(got.p, e.p) << block;
    };

    ConverterDebug debug;
    std::string firstLog;
    const auto first = grids(s, firstLog);
    ASSERT_TRUE(first.first.cells && first.second.cells);
    EXPECT_EQ(first.second.p, std::vector<double>{0});
    EXPECT_GT(first.first.types.size(), 2u);

    std::string keptLog;
    const auto kept = grids(s, keptLog);
    EXPECT_EQ(kept.first.cells.Get(), first.first.cells.Get());
    EXPECT_EQ(kept.second.cells.Get(), first.second.cells.Get());
    EXPECT_EQ(kept.first.p, first.first.p);
    for (const char* step : {"entered add volume mesh", "nAddPoints     = 1", "converting cells"})
    {
        EXPECT_EQ(count(keptLog, step), count(firstLog, step)) << step;
    }

    cw.writeSet("cellSet", "S", {3, 0, 5});
    // Dated back alone: the mesh's files stay as they were.
    const std::filesystem::path setFile = tmp.dir() + "/constant/polyMesh/sets/S";
    std::filesystem::last_write_time
    (
        setFile, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1)
    );
    std::string log;
    const auto rewritten = grids(s, log);
    EXPECT_EQ(rewritten.first.cells.Get(), first.first.cells.Get());
    EXPECT_EQ(rewritten.second.p, (std::vector<double>{0, 30, 50}));
    expectFresh(rewritten.second, "set", false);

    s.reader()->SetKeepPolyhedra(1);
    const auto whole = grids(s, log);
    EXPECT_EQ(whole.first.types.size(), 2u);
    expectFresh(whole.first, "zone", true);
}

// The surfaces of patches, face zones and face sets are kept from pass to pass while the mesh's
// files and their faces stay: a zone file rewritten with other faces, and points moved at a later
// time, give what a fresh reader gives. A kept surface's build is traced as a new one is.
TEST(MeshUpdate, surfacesAreKeptWhileTheirFacesStayAndMadeAgainWhenTheyChange)
{
    TempCase tmp("surfacesKept");
    CaseWriter cw(tmp.dir());
    cw.writeControlDict();
    const caseWriter::Mesh box = caseWriter::hexBox(3, 1, 1, 3);
    cw.writeMesh(box);
    cw.mkdirs("0");
    std::vector<caseWriter::Point> moved = box.points;
    for (caseWriter::Point& p : moved) p[1] += 10;
    cw.writePoints(moved, "1");
    // The two internal faces, x = 1 and x = 2.
    cw.writeFaceZones({{"fz", {0}, {}}});
    cw.writeSet("faceSet", "fs", {1, 0});
    settle(tmp.dir());

    const Switches zonesAndSets{0, 1, 1, 0};
    const auto open = [&](ReaderSession& s)
    {
        s.reader()->SetCacheMesh(1);
        s.regions({"xMin - patch", "fz - faceZone", "fs - faceSet"});
    };
    struct Surfaces
    {
        std::vector<vtkSmartPointer<vtkCellArray>> polys;
        std::vector<std::vector<double>> bounds;
        std::string log;
    };
    const auto surfacesAt = [](ReaderSession& session, double time)
    {
        Surfaces got;
        got.log = passAt(session, time).log;
        for (vtkDataSet* ds :
             {session.patch("xMin"), session.dataSet(4, "fz:faceZone"), session.dataSet(7, "fs:faceSet")})
        {
            auto* surface = vtkPolyData::SafeDownCast(ds);
            got.polys.push_back(surface ? surface->GetPolys() : nullptr);
            got.bounds.emplace_back(6, -1.0);
            if (surface) surface->GetBounds(got.bounds.back().data());
        }
        return got;
    };
    const auto expectFresh = [&](const Surfaces& got, double time)
    {
        ReaderSession fresh(tmp.dir(), zonesAndSets);
        open(fresh);
        EXPECT_EQ(surfacesAt(fresh, time).bounds, got.bounds) << "at " << time;
    };

    ReaderSession s(tmp.dir(), zonesAndSets);
    open(s);
    ConverterDebug debug;
    const Surfaces first = surfacesAt(s, 0);
    for (const auto& polys : first.polys) ASSERT_TRUE(polys);
    EXPECT_EQ(first.bounds[1][0], 1);
    EXPECT_EQ(first.bounds[2][1], 2);

    const Surfaces kept = surfacesAt(s, 0);
    for (std::size_t i = 0; i < first.polys.size(); ++i)
    {
        EXPECT_EQ(kept.polys[i].Get(), first.polys[i].Get()) << i;
    }
    for (const char* step :
         {"Adding patch: xMin", "entered addFaceZoneMesh", "entered add face set internal mesh"})
    {
        EXPECT_EQ(count(kept.log, step), 1u) << step;
        EXPECT_EQ(count(first.log, step), 1u) << step;
    }

    cw.writeFaceZones({{"fz", {1}, {}}});
    const std::filesystem::path zoneFile = tmp.dir() + "/constant/polyMesh/faceZones";
    std::filesystem::last_write_time
    (
        zoneFile, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1)
    );
    const Surfaces rewritten = surfacesAt(s, 0);
    EXPECT_EQ(rewritten.polys[0].Get(), first.polys[0].Get());
    EXPECT_EQ(rewritten.bounds[1][0], 2);
    expectFresh(rewritten, 0);

    const Surfaces later = surfacesAt(s, 1);
    EXPECT_EQ(later.bounds[0][2], 10);
    expectFresh(later, 1);
}

} // namespace
