// Point zones, point sets and the particle cloud: data sets of points without cells.

#include "converterCase.h"

#include "vtkPolyData.h"

using namespace meshTests;
using Entries = std::vector<std::string>;
using Labels = std::vector<Vesk::label>;

namespace
{

//- The data set holds exactly the given points, in order, and no cells.
void expectPoints(vtkPolyData* points, const std::vector<caseWriter::Point>& expected)
{
    // ASSERT leaves only this helper, so a null data set fails here and the calling test still
    // runs on.
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetNumberOfCells(), 0);
    // The count must match before the loop, which indexes the data set by the expected list and
    // would read past its end if points were missing.
    ASSERT_EQ(points->GetNumberOfPoints(), vtkIdType(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        expectNear(pointOf(points, i), expected[i]);
    }
}

// The coordinates come from the mesh the converter has loaded, so call this after update(). The
// order of the labels is kept: {4, 2, 9} gives point 4 first.
std::vector<caseWriter::Point> meshPoints(Converter& c, const Labels& labels)
{
    std::vector<caseWriter::Point> points;
    for (const Vesk::label pointi : labels)
    {
        points.push_back(toPoint(Access::mesh(*c)->points()[pointi]));
    }
    return points;
}

// A row of n points 0.001 apart in x, so that no two are alike and a changed order shows:
// parcels(3, 0.7) ends at x = 0.702.
std::vector<caseWriter::Point> parcels(int n, double offset)
{
    std::vector<caseWriter::Point> positions;
    for (int i = 0; i < n; ++i)
    {
        positions.push_back({offset + 0.001*i, 0.5, 0.25});
    }
    return positions;
}

} // namespace


TEST(PointZones, ZoneOrderAndOnlySelectedZones)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(2, 2, 1));
    // P1 lists its points unsorted, so that sorting them on the way would be noticed. P2 has none.
    cw.writePointZones({{"P0", {0, 1}, {}}, {"P1", {4, 2, 9}, {}}, {"P2", {}, {}}});
    Converter c(Converter::caseFile(tc), 0, 1);
    // P0 stays off, so P1 must become data set 0 although it is the second zone in the file.
    c.enableRegions({"P1 - pointZone", "P2 - pointZone"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, pointZone), (Entries{"P1:pointZone", "P2:pointZone"}));
    expectPoints(dataSet<vtkPolyData>(output, pointZone, 0), meshPoints(c, {4, 2, 9}));
    // An empty zone still has its (empty) points.
    auto* empty = dataSet<vtkPolyData>(output, pointZone, 1);
    expectPoints(empty, {});
    // A vtkPolyData without a points object also reports zero points, so the count alone would not
    // show the difference.
    EXPECT_NE(empty->GetPoints(), nullptr);
}


TEST(PointSets, SetIterationOrderAndSwitch)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(2, 2, 1));
    // Point 2 is listed twice. The expected points are 9, 2, 4: each once, and not sorted by
    // label.
    cw.writeSet("pointSet", "picked", {9, 2, 4, 2});
    cw.writePointZones({{"Z", {1}, {}}});
    Converter c(Converter::caseFile(tc), 1, 1);
    c.enableRegions({"picked - pointSet", "Z - pointZone"});

    auto output = c.update();
    EXPECT_EQ(dataSetNames(output, pointSet), (Entries{"picked:pointSet"}));
    expectPoints(dataSet<vtkPolyData>(output, pointSet, 0), meshPoints(c, {9, 2, 4}));

    // The entries were enabled before the switches go off. The same converter must then drop both
    // blocks altogether, not leave them empty.
    c.reader()->SetIncludeZones(0);
    c.reader()->SetIncludeSets(0);
    output = c.update();
    EXPECT_EQ(categoryBlock(output, pointZone), nullptr);
    EXPECT_EQ(categoryBlock(output, pointSet), nullptr);
}


TEST(Clouds, OnePointSetPerCloudWithPositionsInNameOrder)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    // Cloud A has a field but no positions, so it must not become a data set. C is written before
    // B to tell name order from writing order.
    cw.writeCloudField("0", "A", "scalarField", "d", 1, {1});
    cw.writeCloudPositions("0", "C", parcels(3, 0.7), std::vector<int>(3, 0));
    cw.writeCloudPositions("0", "B", parcels(120, 0.1), std::vector<int>(120, 0));

    Converter c(Converter::caseFile(tc));
    c.enableRegions({"lagrangian"});

    auto output = c.update();

    EXPECT_EQ(dataSetNames(output, lagrangian), (Entries{"B", "C"}));
    expectPoints(dataSet<vtkPolyData>(output, lagrangian, 0), parcels(120, 0.1));
    expectPoints(dataSet<vtkPolyData>(output, lagrangian, 1), parcels(3, 0.7));
    EXPECT_EQ(Access::selectedRegionDatasetIds(*c)[1], 0);
}


// Clouds whose particles appear at different times keep their data set numbers at every time;
// a cloud without positions at the time shows no particles.
TEST(Clouds, CloudsAppearingAtDifferentTimesKeepTheirPlaces)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    // An empty directory still counts as a time, so the time indices 0 to 3 below stand for the
    // times 0, 1, 2 and 3.
    cw.mkdirs("0");
    cw.writeCloudPositions("1", "spray", parcels(2, 0.1), {0, 0});
    cw.writeCloudPositions("2", "spray", parcels(4, 0.1), {0, 0, 0, 0});
    cw.writeCloudPositions("2", "dust", parcels(1, 0.5), {0}, "Cloud<basicKinematicParcel>");
    cw.writeCloudPositions("3", "ash", parcels(5, 0.3), std::vector<int>(5, 0));

    Converter c(Converter::caseFile(tc));
    c.enableRegions({"lagrangian"});

    // One row per time, with the columns ash, dust, spray. At time 2 dust has one particle, spray
    // four and ash none yet, hence {0, 1, 4}; at time 3 only ash is left.
    const std::vector<std::vector<int>> counts = {{0, 0, 0}, {0, 0, 2}, {0, 1, 4}, {5, 0, 0}};
    for (int time = 0; time < 4; ++time)
    {
        c->setTime(time);
        auto output = c.update();
        // Fatal, because the loop below takes the clouds by number and relies on these three being
        // there in this order.
        ASSERT_EQ(dataSetNames(output, lagrangian), (Entries{"ash", "dust", "spray"})) << time;
        for (unsigned k = 0; k < 3; ++k)
        {
            auto* cloud = dataSet<vtkPolyData>(output, lagrangian, k);
            ASSERT_NE(cloud, nullptr);
            EXPECT_EQ(cloud->GetNumberOfPoints(), counts[time][k]) << "time " << time << " cloud " << k;
            EXPECT_EQ(cloud->GetNumberOfCells(), 0);
        }
    }
}


TEST(Clouds, NoCloudAtTheCurrentTimeGivesAnEmptyDataSet)
{
    TempCase tc;
    caseWriter::CaseWriter cw = writeCase(tc, caseWriter::hexBox(1, 1, 1));
    cw.writeCloudPositions("0", "spray", parcels(2, 0.5), {0, 0});
    // Makes time 1 exist without any cloud in it.
    cw.mkdirs("1");
    Converter c(Converter::caseFile(tc));
    c.enableRegions({"lagrangian"});

    // A data pass at another time without a new information pass.
    c->setTime(1);
    auto output = c.update();

    // The name found at time 0 stays in the output. The cloud is an empty data set, not a missing
    // block.
    EXPECT_EQ(dataSetNames(output, lagrangian), (Entries{"spray"}));
    auto* cloud = dataSet<vtkPolyData>(output, lagrangian, 0);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetNumberOfPoints(), 0);
}
