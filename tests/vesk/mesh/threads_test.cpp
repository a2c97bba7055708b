// Work the mesh spreads over threads comes out as one thread makes it, bit for bit.

#include "meshTestCase.h"

#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using namespace meshTest;
using Vesk::label;

// Every value, in a form that compares bit for bit (doubles included).
template <class T, class Allocator>
std::vector<unsigned char> bytesOf(const std::vector<T, Allocator>& values)
{
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A mesh read afresh: a time database of its own, so nothing is shared with other meshes.
struct freshMesh {
    explicit freshMesh(const fs::path& caseDir)
    : time(Vesk::Time::controlDictName, caseDir.parent_path().string(), caseDir.filename().string()),
      mesh(Vesk::IOobject(Vesk::polyMesh::defaultRegion, time.timeName(), time, Vesk::IOobject::MUST_READ,
                          Vesk::IOobject::NO_WRITE, false))
    {}
    const Vesk::Time time;
    const Vesk::fvMesh mesh;
};

struct Derived {
    Vesk::labelList cellOffsets, cellFaces;
    std::vector<const Vesk::cellModel*> models;
    Vesk::labelList shapeOffsets, shapePoints;
    Vesk::labelList pointCellOffsets, pointCells;
    std::vector<unsigned char> cellCentres, faceCentres, faceAreas;
};

class Threads : public CaseTest {
protected:
    void TearDown() override
    {
        ::unsetenv("VESK_THREADS");
        CaseTest::TearDown();
    }

    // What a mesh read afresh derives on that many threads.
    Derived derive(const char* threads)
    {
        ::setenv("VESK_THREADS", threads, 1);
        const freshMesh fresh(dir());
        const Vesk::fvMesh& mesh = fresh.mesh;
        Derived d;
        // The centres first: they are made without the face geometry of all faces.
        d.cellCentres = bytesOf(mesh.C());
        d.cellOffsets = mesh.cells().offsets();
        d.cellFaces = mesh.cells().labels();
        for (const Vesk::cellShape& shape : mesh.cellShapes()) d.models.push_back(shape.modelPtr());
        d.shapeOffsets = mesh.cellShapes().points().offsets();
        d.shapePoints = mesh.cellShapes().points().labels();
        d.pointCellOffsets = mesh.pointCells().offsets();
        d.pointCells = mesh.pointCells().labels();
        d.faceCentres = bytesOf(mesh.faceCentres());
        d.faceAreas = bytesOf(mesh.faceAreas());
        return d;
    }
};

// Every cell model and a polyhedron, beside enough hexahedra for many ranges of work each.
TEST_F(Threads, deriveFromAMeshWhatOneThreadDerives)
{
    writeCase(caseWriter::hexAndMixedMesh(30, 30, 20), {caseWriter::Format::binary});
    const Derived one = derive("1");
    const Derived many = derive("7");

    ASSERT_EQ(one.models.size(), std::size_t(30 * 30 * 20 + 13));
    EXPECT_EQ(one.models.back(), nullptr);
    EXPECT_EQ(many.cellOffsets, one.cellOffsets);
    EXPECT_EQ(many.cellFaces, one.cellFaces);
    EXPECT_EQ(many.models, one.models);
    EXPECT_EQ(many.shapeOffsets, one.shapeOffsets);
    EXPECT_EQ(many.shapePoints, one.shapePoints);
    EXPECT_EQ(many.pointCellOffsets, one.pointCellOffsets);
    EXPECT_EQ(many.pointCells, one.pointCells);
    EXPECT_EQ(many.cellCentres, one.cellCentres);
    EXPECT_EQ(many.faceCentres, one.faceCentres);
    EXPECT_EQ(many.faceAreas, one.faceAreas);
}

// The cells of each face and the cells around each point, from the case writer's mesh.
struct Expected {
    std::vector<std::vector<label>> cellFaces, pointCells;
};

Expected expectedLists(const caseWriter::Mesh& m)
{
    Expected e;
    e.cellFaces.resize(m.nCells);
    std::vector<std::set<label>> pointCells(m.points.size());
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        std::vector<int> cells{m.owner[f]};
        if (f < m.neighbour.size()) cells.push_back(m.neighbour[f]);
        for (const int c : cells) {
            e.cellFaces[c].push_back(label(f));
            for (const int p : m.faces[f]) pointCells[p].insert(c);
        }
    }
    for (const auto& cells : pointCells) e.pointCells.emplace_back(cells.begin(), cells.end());
    return e;
}

std::vector<std::vector<label>> lists(const Vesk::labelRangeList& l)
{
    std::vector<std::vector<label>> result;
    for (const Vesk::labelRange r : l) result.emplace_back(r.begin(), r.end());
    return result;
}

enum class Numbering { alongTheBox, random, alongAThinSlab };

std::string numberingName(Numbering n)
{
    switch (n) {
    case Numbering::alongTheBox: return "alongTheBox";
    case Numbering::random: return "random";
    case Numbering::alongAThinSlab: return "alongAThinSlab";
    }
    return "";
}

class ThreadsLists : public Threads, public ::testing::WithParamInterface<Numbering> {};

//- The mesh numbered that way: box as it is, or with its cells relabelled at random; a slab one
//  cell thick instead of box.
caseWriter::Mesh numbered(Numbering numbering, caseWriter::Mesh box)
{
    if (numbering == Numbering::alongAThinSlab) return caseWriter::hexBox(300, 300, 1);
    if (numbering == Numbering::random) {
        std::vector<int> label(box.nCells);
        std::iota(label.begin(), label.end(), 0);
        std::shuffle(label.begin(), label.end(), std::mt19937(7));
        for (int& c : box.owner) c = label[c];
        for (int& c : box.neighbour) c = label[c];
    }
    return box;
}

// The faces of each cell and the cells around each point, in many blocks of work: cells numbered
// along the box, numbered at random (each block of faces then names cells all over the mesh), and
// along a slab one cell thick (its internal faces, then several blocks of boundary faces that
// each name cells all over it).
TEST_P(ThreadsLists, listTheFacesOfEachCellAndTheCellsAroundEachPointAscending)
{
    const caseWriter::Mesh m = numbered(GetParam(), caseWriter::hexBox(40, 30, 20));
    writeCase(m, {caseWriter::Format::binary});
    const Expected expected = expectedLists(m);
    for (const char* threads : {"1", "7"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        ::setenv("VESK_THREADS", threads, 1);
        const freshMesh fresh(dir());
        EXPECT_EQ(lists(fresh.mesh.cells()), expected.cellFaces);
        EXPECT_EQ(lists(fresh.mesh.pointCells()), expected.pointCells);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbering, ThreadsLists,
                         ::testing::Values(Numbering::alongTheBox, Numbering::random, Numbering::alongAThinSlab),
                         [](const auto& info) { return numberingName(info.param); });

// Cell centres made without the face geometry of all faces, each face worked out at most once
// per range of cells, are those made from the kept face geometry, bit for bit: on faces numbered
// by owner (a face shared by two cells of a range, or by cells of two ranges, or whose slot
// another face took before its second cell came), and on cells numbered at random (faces owned
// by the cell of the higher label, far apart).
TEST_P(ThreadsLists, centreCellsAsTheKeptFaceGeometryDoes)
{
    writeCase(numbered(GetParam(), caseWriter::hexAndMixedMesh(40, 30, 20)), {caseWriter::Format::binary});
    ::setenv("VESK_THREADS", "3", 1);
    const freshMesh fromFaces(dir());
    fromFaces.mesh.faceCentres();
    const freshMesh fromCells(dir());
    EXPECT_EQ(bytesOf(fromCells.mesh.C()), bytesOf(fromFaces.mesh.C()));
}

// Ranges cover every index once, whatever the grain (the last range shorter); work started from
// inside work spread over threads stays on its thread; the failure of the lowest range is the one
// rethrown.
TEST_F(Threads, rangesCoverEveryIndexOnceAndNestedWorkStaysOnItsThread)
{
    ::setenv("VESK_THREADS", "4", 1);
    for (const std::size_t grain : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(60)}) {
        SCOPED_TRACE("grain " + std::to_string(grain));
        std::vector<std::atomic<int>> visits(100);
        std::atomic<bool> nestedElsewhere(false);
        Vesk::parallelForRanges(visits.size(), grain, [&](std::size_t begin, std::size_t end) {
            const std::thread::id self = std::this_thread::get_id();
            Vesk::parallelForRanges(end - begin, 1, [&](std::size_t b, std::size_t e) {
                if (std::this_thread::get_id() != self) nestedElsewhere = true;
                for (std::size_t i = begin + b; i < begin + e; ++i) ++visits[i];
            });
        });
        for (std::size_t i = 0; i < visits.size(); ++i) EXPECT_EQ(visits[i], 1) << "index " << i;
        EXPECT_FALSE(nestedElsewhere);
    }
    Vesk::parallelForRanges(0, 10, [](std::size_t, std::size_t) { ADD_FAILURE() << "work for no index"; });

    try {
        Vesk::parallelForRanges(100, 10, [](std::size_t begin, std::size_t) {
            if (begin >= 30) throw std::runtime_error("range " + std::to_string(begin));
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "range 30");
    }
}


// Lists long enough to be filled on threads hold what short ones hold; one assigned copies of its
// own element keeps that value; one grown for overwriting keeps what it held and takes no more
// room than asked for.
TEST_F(Threads, longListsHoldWhatShortOnesHold)
{
    ::setenv("VESK_THREADS", "4", 1);
    for (const std::size_t n : {std::size_t(10), std::size_t(3) << 20}) {
        SCOPED_TRACE("n " + std::to_string(n));
        const auto count = [](const auto& list, const auto& value) {
            return std::size_t(std::count(list.begin(), list.end(), value));
        };
        EXPECT_EQ(count(Vesk::labelList(n), 0), n);
        EXPECT_EQ(count(Vesk::List<Vesk::vector>(n), Vesk::vector()), n);
        EXPECT_EQ(count(Vesk::List<Vesk::vector>(n, Vesk::vector(1, -2, 3)), Vesk::vector(1, -2, 3)), n);
        EXPECT_EQ(count(Vesk::boolList(n, true), true), n);
        EXPECT_EQ(count(Vesk::List<Vesk::word>(n), Vesk::word()), n);

        Vesk::labelList list(n, 7);
        list[0] = 5;
        list.assign(2 * n, list[0]);
        EXPECT_EQ(count(list, 5), 2 * n);

        Vesk::labelList grown(n, 9);
        grown.resizeForOverwrite(3 * n);
        EXPECT_EQ(grown.size(), 3 * n);
        EXPECT_EQ(grown.capacity(), 3 * n);
        EXPECT_EQ(std::size_t(std::count(grown.begin(), grown.begin() + n, 9)), n);
    }
}


struct FirstFault {
    const char* name;
    std::function<void(caseWriter::Mesh&)> change;  // two faults, far apart, the later one first
    std::vector<std::string> fragments;             // the earlier one, in file order
};

class ThreadsFirstFault : public Threads, public ::testing::WithParamInterface<FirstFault> {};

// Checks that search ranges of a mesh's lists on threads report the fault of the lowest face,
// as a search on one thread does, wherever a thread finds one first.
TEST_P(ThreadsFirstFault, isTheFaultOfTheLowestFaceOnAnyNumberOfThreads)
{
    caseWriter::Mesh m = caseWriter::hexBox(40, 30, 20);  // 74600 faces, 69400 of them internal
    GetParam().change(m);
    writeCase(m, {caseWriter::Format::binary});
    for (const char* threads : {"1", "7"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        ::setenv("VESK_THREADS", threads, 1);
        expectError([&] { const freshMesh fresh(dir()); }, GetParam().fragments);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadsFirstFault,
    ::testing::Values(FirstFault{"facePointOutOfRange",
                                 [](caseWriter::Mesh& m) {
                                     m.faces[70000][1] = 99999;
                                     m.faces[10][2] = 88888;
                                 },
                                 {"constant/polyMesh/faces", "face 10 uses point 88888"}},
                      FirstFault{"negativeOwner",
                                 [](caseWriter::Mesh& m) {
                                     m.owner[70000] = -2;
                                     m.owner[20] = -5;
                                 },
                                 {"constant/polyMesh/owner", "face 20 has the negative cell label -5"}},
                      FirstFault{"negativeNeighbour",
                                 [](caseWriter::Mesh& m) {
                                     m.neighbour[69000] = -2;
                                     m.neighbour[25] = -7;
                                 },
                                 {"constant/polyMesh/neighbour", "face 25 has the negative cell label -7"}},
                      FirstFault{"faceWithItsOwnerOnBothSides",
                                 [](caseWriter::Mesh& m) {
                                     m.neighbour[69000] = m.owner[69000];
                                     m.neighbour[30] = m.owner[30];
                                 },
                                 {"constant/polyMesh/neighbour", "face 30 has the cell ", " on both sides"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
