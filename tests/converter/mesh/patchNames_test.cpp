// Patch-name labels: patch zones split at border edges, one label per zone at the mean of its
// face centres.

#include "converterCase.h"

#include "vtkAutoInit.h"
#include "vtkCoordinate.h"
#include "vtkPropCollection.h"
#include "vtkRenderer.h"
#include "vtkTextActor.h"
#include "vtkTextProperty.h"

// Text actors need a text renderer, which ParaView loads and a test must ask for.
VTK_MODULE_INIT(vtkRenderingFreeType);

using namespace meshTests;

namespace
{

//- A box of 2x2x2 cells whose whole boundary is the patch "box", beside a pair of separate
//  cubes whose bottoms are the patch "bottoms".
caseWriter::Mesh boxAndCubes()
{
    caseWriter::MeshBuilder b;
    b.addHexBlock(2, 2, 2, {0, 0, 0}, {2, 2, 2});
    b.addHexBlock(1, 1, 1, {5, 0, 0}, {1, 1, 1});
    b.addHexBlock(1, 1, 1, {8, 0, 0}, {1, 1, 1});
    b.addPatch("box", "wall", [](const caseWriter::Point& c, const caseWriter::Point&) {
        return c[0] < 3;
    });
    b.addPatch("bottoms", "wall", [](const caseWriter::Point&, const caseWriter::Point& n) {
        return n[2] < -0.5;
    });
    b.setDefaultPatch("cubeSides", "wall");
    return b.build();
}

//- The labels in the renderer: text and anchor.
std::vector<std::pair<std::string, caseWriter::Point>> labelsIn(vtkRenderer* renderer)
{
    std::vector<std::pair<std::string, caseWriter::Point>> labels;
    vtkPropCollection* props = renderer->GetViewProps();
    props->InitTraversal();
    while (vtkProp* prop = props->GetNextProp())
    {
        auto* text = vtkTextActor::SafeDownCast(prop);
        if (text)
        {
            double* x = text->GetPositionCoordinate()->GetValue();
            labels.push_back({text->GetInput(), {x[0], x[1], x[2]}});
        }
    }
    return labels;
}

} // namespace


TEST(PatchNames, OneLabelPerZoneOfEachSelectedPatch)
{
    TempCase tc;
    writeCase(tc, boxAndCubes());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"box - patch", "bottoms - patch"});
    c.update();
    vtkNew<vtkRenderer> renderer;

    c->addPatchNames(renderer);

    auto labels = labelsIn(renderer);
    std::sort(labels.begin(), labels.end());
    const std::vector<std::pair<std::string, caseWriter::Point>> expected
    {
        {"bottoms", {5.5, 0.5, 0}}, {"bottoms", {8.5, 0.5, 0}},
        {"box", {0, 1, 1}}, {"box", {1, 0, 1}}, {"box", {1, 1, 0}},
        {"box", {1, 1, 2}}, {"box", {1, 2, 1}}, {"box", {2, 1, 1}}
    };
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ(labels[i].first, expected[i].first);
        expectNear(labels[i].second, expected[i].second);
    }
    EXPECT_EQ(Access::patchTextActors(*c, renderer).size(), expected.size());

    // Boundary order: the box's labels first.
    vtkTextActor* first = Access::patchTextActors(*c, renderer)[0];
    EXPECT_STREQ(first->GetInput(), "box");
    EXPECT_EQ(first->GetPositionCoordinate()->GetCoordinateSystem(), VTK_WORLD);
    vtkTextProperty* tprop = first->GetTextProperty();
    EXPECT_EQ(tprop->GetFontFamily(), VTK_ARIAL);
    EXPECT_EQ(tprop->GetBold(), 0);
    EXPECT_EQ(tprop->GetShadow(), 0);
    EXPECT_EQ(tprop->GetLineSpacing(), 1.0);
    EXPECT_EQ(tprop->GetFontSize(), 12);
    EXPECT_EQ(tprop->GetJustification(), VTK_TEXT_CENTERED);
    const double* colour = tprop->GetColor();
    EXPECT_EQ(std::vector<double>(colour, colour + 3), (std::vector<double>{1, 0, 0}));
}


TEST(PatchNames, LabelsFollowTheSelectionAndAreRemoved)
{
    TempCase tc;
    writeCase(tc, boxAndCubes());
    Converter c(Converter::caseFile(tc));
    vtkNew<vtkRenderer> renderer;

    // Without a mesh there is nothing to label.
    c.enableRegions({"box - patch"});
    c->addPatchNames(renderer);
    EXPECT_TRUE(labelsIn(renderer).empty());

    c.update();
    c->addPatchNames(renderer);
    EXPECT_EQ(labelsIn(renderer).size(), 6u);

    // Replaced, not added to.
    c.reader()->GetRegionSelection()->DisableArray("box - patch");
    c.enableRegions({"bottoms - patch"});
    c->addPatchNames(renderer);
    EXPECT_EQ(labelsIn(renderer).size(), 2u);

    c->removePatchNames(renderer);
    EXPECT_TRUE(labelsIn(renderer).empty());
    EXPECT_TRUE(Access::patchTextActors(*c, renderer).empty());

    c.reader()->GetRegionSelection()->DisableAllArrays();
    c->addPatchNames(renderer);
    EXPECT_TRUE(labelsIn(renderer).empty());
}


// Every render view has labels of its own: replacing or removing those of one view leaves the
// others alone, and labels go from every view at once when asked to or with the converter.
TEST(PatchNames, EachViewKeepsItsOwnLabels)
{
    TempCase tc;
    writeCase(tc, boxAndCubes());
    auto c = std::make_unique<Converter>(Converter::caseFile(tc));
    c->enableRegions({"box - patch"});
    c->update();
    vtkNew<vtkRenderer> first;
    vtkNew<vtkRenderer> second;

    EXPECT_FALSE((*c)->hasPatchNames(first));
    (*c)->addPatchNames(first);
    (*c)->addPatchNames(second);
    EXPECT_EQ(labelsIn(first).size(), 6u);
    EXPECT_EQ(labelsIn(second).size(), 6u);
    EXPECT_TRUE((*c)->hasPatchNames(first));

    // Replaced in the first view only, after the selection grew.
    c->enableRegions({"bottoms - patch"});
    (*c)->addPatchNames(first);
    EXPECT_EQ(labelsIn(first).size(), 8u);
    EXPECT_EQ(labelsIn(second).size(), 6u);
    EXPECT_EQ(Access::patchTextActors(**c, second).size(), 6u);

    (*c)->removePatchNames(second);
    EXPECT_EQ(labelsIn(first).size(), 8u);
    EXPECT_TRUE(labelsIn(second).empty());
    EXPECT_FALSE((*c)->hasPatchNames(second));

    (*c)->addPatchNames(second);
    (*c)->removeAllPatchNames();
    EXPECT_TRUE(labelsIn(first).empty());
    EXPECT_TRUE(labelsIn(second).empty());
    EXPECT_EQ(Access::nLabelledViews(**c), 0u);

    // A view labelled while there is nothing to label counts as labelled.
    c->reader()->GetRegionSelection()->DisableAllArrays();
    (*c)->addPatchNames(first);
    EXPECT_TRUE(labelsIn(first).empty());
    EXPECT_TRUE((*c)->hasPatchNames(first));

    c->enableRegions({"box - patch"});
    (*c)->addPatchNames(second);
    c.reset();
    EXPECT_TRUE(labelsIn(second).empty()) << "the converter's labels go with it";
}


TEST(PatchNames, AClosedViewIsForgottenWithoutHarm)
{
    TempCase tc;
    writeCase(tc, boxAndCubes());
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"box - patch"});
    c.update();
    vtkNew<vtkRenderer> kept;
    auto closed = vtkSmartPointer<vtkRenderer>::New();
    c->addPatchNames(closed);
    c->addPatchNames(kept);
    closed = nullptr;

    EXPECT_EQ(Access::nLabelledViews(*c), 2u);
    c->removePatchNames(kept);
    EXPECT_EQ(Access::nLabelledViews(*c), 0u);
    c->addPatchNames(kept);
    c->removeAllPatchNames();
    EXPECT_TRUE(labelsIn(kept).empty());
}
