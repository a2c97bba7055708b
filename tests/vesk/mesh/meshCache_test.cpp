// Meshes made again of unchanged files share what was read and derived; any change of a file is
// seen by the next mesh made of it.

#include "meshTestCase.h"

#include <chrono>
#include <fstream>

namespace {

using namespace meshTest;
using caseWriter::Format;
using namespace std::chrono_literals;

//- Dates every file of the directory back, as the files of a case written long before it is opened.
void settle(const std::string& dir, fs::file_time_type::duration age = 60s)
{
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) fs::last_write_time(e.path(), fs::file_time_type::clock::now() - age);
}

class MeshCacheTest : public CaseTest {
protected:
    std::unique_ptr<Vesk::fvMesh> newMesh() { return std::make_unique<Vesk::fvMesh>(meshObject(false)); }

    std::string meshFile(const std::string& name) const { return path("constant/polyMesh/" + name); }

    //- The box's points moved by dx, written binary: the file keeps its size.
    void movePoints(caseWriter::CaseWriter& w, double dx)
    {
        std::vector<caseWriter::Point> points = box.points;
        for (auto& p : points) p[0] += dx;
        w.writePoints(points, "constant");
    }

    const caseWriter::Mesh box = caseWriter::hexBox(2, 2, 2);
};

TEST_F(MeshCacheTest, MeshOfUnchangedFilesSharesTheirListsAndWhatIsDerived)
{
    writeCase(box, {Format::binary});
    settle(dir());

    auto first = newMesh();
    const Vesk::cellList& cells = first->cells();
    const Vesk::cellShapeList& shapes = first->cellShapes();
    const Vesk::labelRangeList& pointCells = first->pointCells();
    const Vesk::vectorField& centres = first->C();
    const Vesk::pointField& points = first->points();

    const auto second = newMesh();
    EXPECT_EQ(&second->points(), &points);
    EXPECT_EQ(&second->faces(), &first->faces());
    EXPECT_EQ(&second->faceOwner(), &first->faceOwner());
    EXPECT_EQ(&second->faceNeighbour(), &first->faceNeighbour());
    EXPECT_EQ(&second->cells(), &cells);
    EXPECT_EQ(&second->cellShapes(), &shapes);
    EXPECT_EQ(&second->pointCells(), &pointCells);
    EXPECT_EQ(&second->C(), &centres);

    // What the second mesh shares outlives the first.
    const Vesk::vector centre0 = centres[0];
    first.reset();
    EXPECT_EQ(second->C()[0], centre0);
    EXPECT_EQ(second->nCells(), 8);
    EXPECT_EQ(second->boundaryMesh().size(), 6);
}

TEST_F(MeshCacheTest, MovedPointsAreReadAgainAndTheTopologyStaysShared)
{
    caseWriter::CaseWriter w = writeCase(box, {Format::binary});
    settle(dir(), 120s);
    const auto first = newMesh();
    const Vesk::vector centre0 = first->C()[0];
    const std::uintmax_t size = fs::file_size(meshFile("points"));

    movePoints(w, 0.5);
    fs::last_write_time(meshFile("points"), fs::file_time_type::clock::now() - 60s);
    ASSERT_EQ(fs::file_size(meshFile("points")), size);
    const auto second = newMesh();

    EXPECT_NE(&second->points(), &first->points());
    EXPECT_EQ(second->points()[0].x(), first->points()[0].x() + 0.5);
    EXPECT_DOUBLE_EQ(second->C()[0].x(), centre0.x() + 0.5);
    EXPECT_EQ(&second->faces(), &first->faces());
    EXPECT_EQ(&second->cells(), &first->cells());
}

// How a file may change under the same name without a change of size. Each must be seen.
struct ChangeCase {
    const char* name;
    std::function<void(const std::string& file, fs::file_time_type before)> restamp;
};

class UnseenChangeTest : public MeshCacheTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UnseenChangeTest, IsSeenByTheNextMesh)
{
    caseWriter::CaseWriter w = writeCase(box, {Format::binary});
    const std::string points = meshFile("points");
    settle(dir(), 120s);
    const auto first = newMesh();
    const fs::file_time_type before = fs::last_write_time(points);

    movePoints(w, 0.25);
    GetParam().restamp(points, before);
    const auto second = newMesh();
    EXPECT_EQ(second->points()[0].x(), first->points()[0].x() + 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnseenChangeTest,
    ::testing::Values(
        // A settled file rewritten long after it was read.
        ChangeCase{"rewritten", [](const std::string& file, fs::file_time_type) {
            fs::last_write_time(file, fs::file_time_type::clock::now() - 30s);
        }},
        // Replaced by renaming another file over it, which was given the old time: a new inode.
        ChangeCase{"replacedWithTheOldTime", [](const std::string& file, fs::file_time_type before) {
            fs::copy_file(file, file + ".new");
            fs::rename(file + ".new", file);
            fs::last_write_time(file, before);
        }},
        // Only a gzipped file is left.
        ChangeCase{"gzippedInstead", [](const std::string& file, fs::file_time_type before) {
            caseWriter::CaseWriter gz(fs::path(file).parent_path().parent_path().parent_path().string(),
                                      {Format::binary, true});
            std::vector<caseWriter::Point> points = caseWriter::hexBox(2, 2, 2).points;
            for (auto& p : points) p[0] += 0.25;
            gz.writePoints(points, "constant");
            fs::remove(file);
            fs::last_write_time(file + ".gz", before);
        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file read right after it was written may be rewritten within the same tick of the file
// system's clock, leaving size and time as they were: it is not trusted until it has settled.
TEST_F(MeshCacheTest, FileReadRightAfterItWasWrittenIsReadAgain)
{
    caseWriter::CaseWriter w = writeCase(box, {Format::binary});
    const std::string points = meshFile("points");
    const auto first = newMesh();
    const fs::file_time_type written = fs::last_write_time(points);

    {
        // Rewritten in place, the inode kept, with the time it had.
        std::vector<caseWriter::Point> moved = box.points;
        for (auto& p : moved) p[1] += 1;
        const fs::path other = dir() + "-other";
        caseWriter::CaseWriter(other.string(), {Format::binary}).writePoints(moved, "constant");
        std::ifstream in(other / "constant/polyMesh/points", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fstream out(points, std::ios::binary | std::ios::in | std::ios::out);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        fs::remove_all(other);
    }
    fs::last_write_time(points, written);

    const auto second = newMesh();
    EXPECT_EQ(second->points()[0].y(), first->points()[0].y() + 1);
}

// A bad file is an error each time a mesh is made of it, and once mended is read.
TEST_F(MeshCacheTest, BadFileIsAnErrorEveryTimeUntilMended)
{
    caseWriter::CaseWriter w = writeCase(box, {Format::binary});
    w.writeRaw("constant/polyMesh/owner", "labelList", "3(0 1 2)\n");
    settle(dir());
    for (int i = 0; i < 2; ++i) expectError([&] { newMesh(); }, {"owner", "owners for"});

    w.writeMesh(box);
    settle(dir(), 30s);
    EXPECT_EQ(newMesh()->nCells(), 8);
}

}  // namespace
