// The VTK cells that the converter makes from cell shapes (model to VTK type and point order by
// its table of cell shapes) must be the mesh's cells: positive volume as vtkCellSizeFilter computes it, and the faces
// that VTK reports are the cell's own faces, turned outwards. Checked for cells whose faces come in
// any order and rotation, with the cell as owner or neighbour of each.

#include "caseWriter.h"
#include "fvMesh.h"
#include "Time.h"
#include "scratchDir.h"
#include "vtkPV3VeskCellShapes.h"

#include <gtest/gtest.h>

#include <vtkCell.h>
#include <vtkCellData.h>
#include <vtkCellSizeFilter.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using caseWriter::Face;
using caseWriter::Point;
using Vesk::label;

struct Model {
    const char* name;
    std::vector<Point> points;
    std::function<void(caseWriter::MeshBuilder&)> addCell;  // over points 0..n-1
};

const std::vector<Model>& models()
{
    static const std::vector<Model> m{
        {"hex",
         {{0, 0, 0}, {1, 0, 0}, {1.1, 1, 0}, {0, 0.9, 0}, {0.1, 0.1, 1}, {0.8, 0.2, 1}, {0.9, 0.9, 1.2}, {0.2, 0.8, 1}},
         [](caseWriter::MeshBuilder& b) { b.addHex({0, 1, 2, 3, 4, 5, 6, 7}); }},
        {"wedge",
         {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}, {1, 0, 1.1}, {1, 1, 1}, {0, 1, 0.9}},
         [](caseWriter::MeshBuilder& b) { b.addWedge({0, 1, 2, 3, 4, 5, 6}); }},
        {"prism",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.1, 0.1, 1}, {0.9, 0.1, 1.1}, {0.1, 0.8, 0.9}},
         [](caseWriter::MeshBuilder& b) { b.addPrism({0, 1, 2, 3, 4, 5}); }},
        {"tetWedge",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.6, 1.1}},
         [](caseWriter::MeshBuilder& b) { b.addTetWedge({0, 1, 2, 3, 4}); }},
        {"pyr",
         {{0, 0, 0}, {1, 0, 0}, {1.1, 0.9, 0}, {0, 1, 0}, {0.4, 0.5, 1}},
         [](caseWriter::MeshBuilder& b) { b.addPyramid({0, 1, 2, 3, 4}); }},
        {"tet",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.3, 1}},
         [](caseWriter::MeshBuilder& b) { b.addTet({0, 1, 2, 3}); }},
    };
    return m;
}

// The converter's VTK cell for the model.
const Vesk::vtkCellShape* vtkShapeOf(const char* model)
{
    for (const Vesk::vtkCellShape& s : Vesk::vtkCellShapes)
        if (std::string(s.model) == model) return &s;
    return nullptr;
}

// A turn and shear that keeps orientation, so that no cell lines up with the axes.
Vesk::point skewed(const Point& p)
{
    return Vesk::point(1.1 * p[0] + 0.3 * p[1] - 0.2 * p[2] + 5, 0.1 * p[0] + 0.9 * p[1] + 0.25 * p[2] - 2,
                       -0.15 * p[0] + 0.2 * p[1] + 1.3 * p[2] + 1);
}

std::vector<label> withoutRepeats(vtkIdList* ids)
{
    std::vector<label> points;
    for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i) {
        const label p = label(ids->GetId(i));
        if (points.empty() || points.back() != p) points.push_back(p);
    }
    while (points.size() > 1 && points.front() == points.back()) points.pop_back();
    return points;
}

bool sameCycle(const std::vector<label>& a, const Face& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t shift = 0; shift < a.size(); ++shift) {
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[(i + shift) % b.size()];
        if (same) return true;
    }
    return false;
}

class CellOrientationTest : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {
protected:
    void SetUp() override
    {
        caseWriter::CaseWriter(dir_.dir()).writeControlDict();
        time_ = std::make_unique<Vesk::Time>(Vesk::Time::controlDictName, dir_.parent(), dir_.name());
    }

    void TearDown() override { time_.reset(); }

    testSupport::scratchDir dir_;
    std::unique_ptr<Vesk::Time> time_;
};

// Variant 0: the faces as the case writer makes them, the cell owning all; variant 1: the cell as
// neighbour of all; the others: faces shuffled and rotated, each owned or not at random.
TEST_P(CellOrientationTest, VtkCellIsTheMeshCellOutwards)
{
    const Model& model = models()[std::get<0>(GetParam())];
    const int variant = std::get<1>(GetParam());

    caseWriter::MeshBuilder b;
    for (const Point& p : model.points) b.addPoint(p);
    model.addCell(b);
    const caseWriter::Mesh m = b.build();
    const std::vector<Face>& outward = m.faces;

    std::mt19937 random(variant);
    std::vector<Face> faces = outward;
    std::vector<bool> owned(faces.size(), variant != 1);
    if (variant > 1) {
        std::shuffle(faces.begin(), faces.end(), random);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            owned[f] = random() % 2;
            std::rotate(faces[f].begin(), faces[f].begin() + random() % faces[f].size(), faces[f].end());
        }
    }

    // Faces the cell does not own are stored turned round, owned by a cell 0 outside; they come
    // first, as internal faces, then the owned ones as one patch.
    Vesk::faceList meshFaces;
    Vesk::labelList owner, neighbour;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (!owned[f]) {
            meshFaces.append(faces[f].rbegin(), faces[f].rend());
            owner.push_back(0);
            neighbour.push_back(1);
        }
    const label cell = neighbour.empty() ? 0 : 1;
    const label nInternal = label(meshFaces.size());
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (owned[f]) {
            meshFaces.append(faces[f].begin(), faces[f].end());
            owner.push_back(cell);
        }
    Vesk::pointField points;
    for (const Point& p : model.points) points.push_back(skewed(p));
    const label nFaces = label(meshFaces.size());
    const Vesk::fvMesh mesh(
        Vesk::IOobject(Vesk::polyMesh::defaultRegion, "constant", *time_, Vesk::IOobject::NO_READ,
                       Vesk::IOobject::NO_WRITE, false),
        Vesk::pointField(points), std::move(meshFaces), std::move(owner), std::move(neighbour),
        {{"outside", "patch", nInternal, nFaces - nInternal}});

    const Vesk::cellShape& shape = mesh.cellShapes()[cell];
    ASSERT_EQ(shape.modelPtr(), Vesk::cellModeller::lookup(model.name));

    vtkNew<vtkPoints> vtkPoints;
    for (const Vesk::point& p : points) vtkPoints->InsertNextPoint(p.x(), p.y(), p.z());
    vtkNew<vtkUnstructuredGrid> grid;
    grid->SetPoints(vtkPoints);
    const Vesk::vtkCellShape* vtkShape = vtkShapeOf(model.name);
    ASSERT_NE(vtkShape, nullptr) << "no VTK cell for " << model.name;
    std::vector<vtkIdType> ids;
    for (int i = 0; i < vtkShape->nIds; ++i) ids.push_back(shape[vtkShape->order[i]]);
    grid->InsertNextCell(vtkShape->vtkType, vtkIdType(ids.size()), ids.data());

    vtkNew<vtkCellSizeFilter> sizes;
    sizes->SetInputData(grid);
    sizes->ComputeVolumeOn();
    sizes->Update();
    const double volume =
        vtkDataSet::SafeDownCast(sizes->GetOutputDataObject(0))->GetCellData()->GetArray("Volume")->GetTuple1(0);
    EXPECT_GT(volume, 0);

    Vesk::point centre;
    for (const Vesk::point& p : points) centre += p;
    centre /= double(points.size());

    vtkCell* vtkCell = grid->GetCell(0);
    std::vector<int> matched(outward.size(), 0);
    for (int i = 0; i < vtkCell->GetNumberOfFaces(); ++i) {
        const std::vector<label> facePoints = withoutRepeats(vtkCell->GetFace(i)->GetPointIds());
        if (facePoints.size() < 3) continue;  // a face collapsed by repeated points
        SCOPED_TRACE("VTK face " + std::to_string(i));

        const auto found = std::find_if(outward.begin(), outward.end(),
                                        [&](const Face& f) { return sameCycle(facePoints, f); });
        ASSERT_NE(found, outward.end()) << "not an outward face of the cell";
        ++matched[found - outward.begin()];

        Vesk::vector normal;  // Newell's normal
        Vesk::point faceCentre;
        for (std::size_t k = 0; k < facePoints.size(); ++k) {
            const Vesk::point& a = points[facePoints[k]];
            const Vesk::point& c = points[facePoints[(k + 1) % facePoints.size()]];
            normal += a ^ c;
            faceCentre += a;
        }
        faceCentre /= double(facePoints.size());
        EXPECT_GT(normal & (faceCentre - centre), 0);
    }
    EXPECT_EQ(matched, std::vector<int>(outward.size(), 1));
}

// Every VTK cell of the table is checked above.
TEST(CellShapeTable, EveryShapeHasACellCase)
{
    for (const Vesk::vtkCellShape& s : Vesk::vtkCellShapes) {
        const auto found = std::find_if(models().begin(), models().end(),
                                        [&](const Model& m) { return std::string(m.name) == s.model; });
        EXPECT_NE(found, models().end()) << s.model;
    }
    EXPECT_EQ(models().size(), std::size(Vesk::vtkCellShapes));
}

INSTANTIATE_TEST_SUITE_P(Models, CellOrientationTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 6), ::testing::Range(0, 10)),
                         [](const auto& info) {
                             return std::string(models()[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
