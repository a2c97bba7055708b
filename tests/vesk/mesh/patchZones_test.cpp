// Zones of a patch: faces joined across the edges that exactly two faces share, where the given
// rule joins them.

#include "primitivePatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Vesk::label;
using Vesk::point;
using Labels = std::vector<label>;
using Rule = std::function<bool(const Vesk::primitivePatch&, label, label)>;

// Faces whose unit normals are less than 60 degrees from parallel, either way round.
bool nearlyFlatOrFolded(const Vesk::primitivePatch& patch, label a, label b)
{
    return std::abs(patch.faceNormals()[a] & patch.faceNormals()[b]) >= 0.5;
}

bool always(const Vesk::primitivePatch&, label, label) { return true; }

struct ZonesCase {
    const char* name;
    std::vector<point> points;
    std::vector<Labels> faces;
    Rule rule;
    Labels zones;
};

const point o(0, 0, 0), x1(1, 0, 0), xy(1, 1, 0), y1(0, 1, 0);

// The unit square in z=0 and a second quad on its edge x=1, its far edge at (dx, dz) from it.
ZonesCase hinged(const char* name, double angle, const Labels& zones)
{
    const double dx = std::cos(angle), dz = std::sin(angle);
    return {name,
            {o, x1, xy, y1, point(1 + dx, 0, dz), point(1 + dx, 1, dz)},
            {{0, 1, 2, 3}, {1, 4, 5, 2}},
            nearlyFlatOrFolded,
            zones};
}

// The outward faces of the unit cube.
ZonesCase box(const char* name, Rule rule, const Labels& zones)
{
    return {name,
            {o, x1, xy, y1, point(0, 0, 1), point(1, 0, 1), point(1, 1, 1), point(0, 1, 1)},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}},
            rule,
            zones};
}

std::vector<ZonesCase> zonesCases()
{
    const double deg = M_PI / 180;
    return {
        box("box_edgesAtRightAngles", nearlyFlatOrFolded, {0, 1, 2, 3, 4, 5}),
        box("box_allJoined", always, {0, 0, 0, 0, 0, 0}),
        {"twoSeparateSurfaces",
         {o, x1, xy, y1, point(3, 0, 0), point(4, 0, 0), point(4, 1, 0), point(3, 1, 0)},
         {{0, 1, 2, 3}, {4, 5, 6, 7}},
         always,
         {0, 1}},
        hinged("flat", 0, {0, 0}),
        // Face normals 30 and 150 degrees apart: |a.b| = 0.87, joined.
        hinged("bentBy30Degrees", 30 * deg, {0, 0}),
        hinged("foldedBackTo30Degrees", 150 * deg, {0, 0}),
        hinged("atRightAngles", 90 * deg, {0, 1}),
        hinged("bentBy65Degrees", 65 * deg, {0, 1}),
        hinged("bentBy115Degrees", 115 * deg, {0, 1}),
        // An edge of three faces joins none of them, whatever the rule.
        {"threeFacesOnOneEdge",
         {o, x1, xy, y1, point(2, 0, 0), point(2, 1, 0), point(2, 0, 0.1), point(2, 1, 0.1)},
         {{0, 1, 2, 3}, {1, 4, 5, 2}, {1, 6, 7, 2}},
         always,
         {0, 1, 2}},
        {"zonesNumberedByTheirLowestFace",
         {o, x1, xy, y1, point(2, 0, 0), point(2, 1, 0), point(5, 0, 0), point(6, 0, 0), point(6, 1, 0)},
         {{0, 1, 2, 3}, {6, 7, 8}, {1, 4, 5, 2}},
         nearlyFlatOrFolded,
         {0, 1, 0}},
    };
}

class PatchZonesTest : public ::testing::TestWithParam<ZonesCase> {};

TEST_P(PatchZonesTest, FacesJoinAcrossEdgesThatAreNoBorder)
{
    const ZonesCase& zc = GetParam();
    const Vesk::pointField points(zc.points.begin(), zc.points.end());
    Vesk::faceList faces;
    for (const Labels& f : zc.faces) faces.append(f.begin(), f.end());
    const Vesk::primitivePatch patch(std::move(faces), points);

    label nZones = -1;
    const Vesk::labelList zones =
        Vesk::patchZones(patch, [&](label a, label b) { return zc.rule(patch, a, b); }, nZones);

    EXPECT_EQ(Labels(zones.begin(), zones.end()), zc.zones);
    EXPECT_EQ(nZones, *std::max_element(zc.zones.begin(), zc.zones.end()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Patches, PatchZonesTest, ::testing::ValuesIn(zonesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
