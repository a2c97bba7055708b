/*
 * Builds small polyhedral meshes and writes them, with fields, sets, zones and clouds, as case
 * files. Points and cells go into a MeshBuilder, whose build() pairs the cells' faces, orders them
 * and sorts the outer ones into patches. The resulting Mesh goes to a CaseWriter, whose write
 * methods put a header and a body together in a Contents and hand the text to writeFile, plain or
 * gzip. The WriteOptions given to the writer decide format, widths and layout throughout. Unusable
 * arguments throw invalid_argument, failed writes runtime_error.
 */
#include "caseWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace caseWriter {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- geometry

namespace {

Point operator-(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The result is as long as twice the area of the triangle spanned by a and b, hence the factors of
// 0.5 in faceGeometry.
Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double length(const Point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

}  // namespace

// Splits the face into triangles from the mean of its points to each edge and adds them up, which
// also works for warped faces. A unit square gives four triangles of 0.25. The normal follows the
// right-hand rule: it points at the viewer who sees the points run anticlockwise.
FaceGeometry faceGeometry(const std::vector<Point>& points, const Face& face)
{
    Point mid{0, 0, 0};
    for (int p : face)
        for (int k = 0; k < 3; ++k) mid[k] += points[p][k] / face.size();

    Point areaVector{0, 0, 0};
    Point weightedCentre{0, 0, 0};
    double area = 0;
    for (std::size_t i = 0; i < face.size(); ++i) {
        const Point& a = points[face[i]];
        // The remainder closes the loop, so the last point pairs with the first.
        const Point& b = points[face[(i + 1) % face.size()]];
        const Point triangleArea = cross(a - mid, b - mid);
        const double triangleSize = 0.5 * length(triangleArea);
        for (int k = 0; k < 3; ++k) {
            areaVector[k] += 0.5 * triangleArea[k];
            // A triangle's centre is the mean of its corners. Weighting it by size keeps the
            // centre right where points crowd along one edge, which the plain mean of the points
            // would not.
            weightedCentre[k] += triangleSize * (a[k] + b[k] + mid[k]) / 3;
        }
        area += triangleSize;
    }

    FaceGeometry g;
    const double normalLength = length(areaVector);
    for (int k = 0; k < 3; ++k) {
        // A face collapsed to a line or a point has no area to divide by. It gets the mean point
        // as its centre and a zero normal, which the tests in hexBox do not accept.
        g.centre[k] = area > 0 ? weightedCentre[k] / area : mid[k];
        g.normal[k] = normalLength > 0 ? areaVector[k] / normalLength : 0;
    }
    // This is the length of the summed vector, not the sum of the triangle sizes. The two agree on
    // a flat convex face; on a warped one this is smaller.
    g.area = normalLength;
    return g;
}

// ---------------------------------------------------------------- MeshBuilder

int MeshBuilder::addPoint(const Point& p)
{
    // Points at equal positions are not merged. Cells share a face through equal labels, so
    // neighbours must be given the same ones.
    points_.push_back(p);
    return static_cast<int>(points_.size()) - 1;
}

// Stores cells in three flat lists: the points of all faces end to end, where each face starts in
// them, and where each cell starts among the faces. Both start lists carry one closing entry more
// than there are faces or cells. A template, so that it takes vectors and brace lists alike.
template <class Faces>
int MeshBuilder::appendCell(const Faces& faces)
{
    // All checks come before the first insertion, so a refused cell leaves the builder as it was.
    if (faces.size() < 4) throw std::invalid_argument("caseWriter: a cell needs at least 4 faces");
    for (const auto& face : faces) {
        if (face.size() < 3) throw std::invalid_argument("caseWriter: a face needs at least 3 points");
        for (int p : face)
            if (p < 0 || p >= static_cast<int>(points_.size()))
                throw std::invalid_argument("caseWriter: face uses point " + std::to_string(p) +
                                            " that was never added");
    }
    for (const auto& face : faces) {
        facePoints_.insert(facePoints_.end(), face.begin(), face.end());
        faceStart_.push_back(static_cast<int>(facePoints_.size()));
    }
    cellStart_.push_back(static_cast<int>(faceStart_.size()) - 1);
    // The closing entry makes the size one more than the number of cells: after the first cell it
    // is 2, and the label returned is 0.
    return static_cast<int>(cellStart_.size()) - 2;
}

using FaceLists = std::initializer_list<std::initializer_list<int>>;

// For any polyhedron. The points of each face must run anticlockwise seen from outside the cell,
// as they do in the fixed shapes below; build() refuses neighbours that disagree.
int MeshBuilder::addCell(const std::vector<Face>& faces) { return appendCell(faces); }

// Points 0 to 3 form one side, anticlockwise seen from the opposite side, and 4 to 7 lie over them
// in the same order. Under that order each face listed here has its normal pointing out.
int MeshBuilder::addHex(const std::array<int, 8>& p)
{
    return appendCell(FaceLists{{p[0], p[3], p[2], p[1]},
                                {p[4], p[5], p[6], p[7]},
                                {p[0], p[1], p[5], p[4]},
                                {p[1], p[2], p[6], p[5]},
                                {p[2], p[3], p[7], p[6]},
                                {p[3], p[0], p[4], p[7]}});
}

// Points 0 to 2 form one triangle, anticlockwise seen from the other, and 3 to 5 lie over them.
int MeshBuilder::addPrism(const std::array<int, 6>& p)
{
    return appendCell(FaceLists{{p[0], p[2], p[1]},
                                {p[3], p[4], p[5]},
                                {p[0], p[1], p[4], p[3]},
                                {p[1], p[2], p[5], p[4]},
                                {p[2], p[0], p[3], p[5]}});
}

// Points 0 to 3 form the base, anticlockwise seen from the tip, which is point 4.
int MeshBuilder::addPyramid(const std::array<int, 5>& p)
{
    return appendCell(FaceLists{{p[0], p[3], p[2], p[1]},
                                {p[0], p[1], p[4]},
                                {p[1], p[2], p[4]},
                                {p[2], p[3], p[4]},
                                {p[3], p[0], p[4]}});
}

// Points 0 to 2 run anticlockwise seen from point 3.
int MeshBuilder::addTet(const std::array<int, 4>& p)
{
    return appendCell(
        FaceLists{{p[0], p[2], p[1]}, {p[0], p[1], p[3]}, {p[1], p[2], p[3]}, {p[2], p[0], p[3]}});
}

// A hex with one edge drawn together: the base is the triangle 0 1 2, the top the quad 3 4 5 6,
// and both 5 and 6 join down to point 2. That leaves six faces, two of them triangles.
int MeshBuilder::addWedge(const std::array<int, 7>& p)
{
    return appendCell(FaceLists{{p[0], p[2], p[1]},
                                {p[2], p[6], p[5]},
                                {p[3], p[4], p[5], p[6]},
                                {p[0], p[1], p[4], p[3]},
                                {p[1], p[2], p[5], p[4]},
                                {p[2], p[0], p[3], p[6]}});
}

// A prism whose points 4 and 5 are one. The triangle over the base vanishes and one quad becomes a
// triangle, so two triangles and two quads remain.
int MeshBuilder::addTetWedge(const std::array<int, 5>& p)
{
    return appendCell(FaceLists{{p[0], p[2], p[1]},
                                {p[1], p[2], p[4]},
                                {p[0], p[1], p[4], p[3]},
                                {p[2], p[0], p[3], p[4]}});
}

// Adds its own points even where another block touches it, so two blocks do not join. Both points
// and cells run fastest in x, then y, then z; the first cell's label is returned and the rest
// follow it. A block of 2 by 2 by 1 adds 18 points and 4 cells.
int MeshBuilder::addHexBlock(int nx, int ny, int nz, const Point& origin, const Point& size)
{
    if (nx < 1 || ny < 1 || nz < 1) throw std::invalid_argument("caseWriter: empty hex block");
    const int firstPoint = static_cast<int>(points_.size());
    points_.reserve(points_.size() + std::size_t(nx + 1) * (ny + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                points_.push_back({origin[0] + size[0] * i / nx, origin[1] + size[1] * j / ny,
                                   origin[2] + size[2] * k / nz});

    const std::size_t nCells = std::size_t(nx) * ny * nz;
    // A hex has six faces of four points each, hence 6 and 24 per cell.
    faceStart_.reserve(faceStart_.size() + 6 * nCells);
    facePoints_.reserve(facePoints_.size() + 24 * nCells);
    cellStart_.reserve(cellStart_.size() + nCells);

    // There is one more point than cells along each direction. With nx = ny = 2 and a first point
    // of 0, point (1, 1, 1) is 1 + 3*(1 + 3*1) = 13.
    auto label = [&](int i, int j, int k) { return firstPoint + i + (nx + 1) * (j + (ny + 1) * k); };
    const int firstCell = static_cast<int>(cellStart_.size()) - 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                addHex({label(i, j, k), label(i + 1, j, k), label(i + 1, j + 1, k), label(i, j + 1, k),
                        label(i, j, k + 1), label(i + 1, j, k + 1), label(i + 1, j + 1, k + 1),
                        label(i, j + 1, k + 1)});
    return firstCell;
}

// The rule is kept and called later, in build(), so whatever it refers to must still exist then.
// Rules are asked in the order added and the first to accept a face gets it, so narrower rules
// belong before wider ones.
void MeshBuilder::addPatch(const std::string& name, const std::string& type,
                           std::function<bool(const Point& centre, const Point& normal)> accepts)
{
    patchRules_.push_back({name, type, std::move(accepts)});
}

void MeshBuilder::setDefaultPatch(const std::string& name, const std::string& type)
{
    defaultName_ = name;
    defaultType_ = type;
}

// Matches faces that two cells have in common, sorts these by cell, gives the remaining ones to
// patches, and numbers the result: internal faces first, then patch after patch. The builder is
// not changed, so more cells can be added and build() called again.
Mesh MeshBuilder::build() const
{
    const int nCellFaces = static_cast<int>(faceStart_.size()) - 1;
    const int nCells = static_cast<int>(cellStart_.size()) - 1;
    auto pointsOf = [&](int f) {
        return std::pair(facePoints_.begin() + faceStart_[f], facePoints_.begin() + faceStart_[f + 1]);
    };

    // Gives the cell of each face directly, where cellStart_ would need a search.
    std::vector<int> cellOf(nCellFaces);
    for (int c = 0; c < nCells; ++c)
        std::fill(cellOf.begin() + cellStart_[c], cellOf.begin() + cellStart_[c + 1], c);

    // Two cells share a face when their faces have the same points. Such faces have the same lowest
    // point, so only faces bucketed under one lowest point need comparing.
    std::vector<int> bucketStart(points_.size() + 2, 0);
    std::vector<int> lowest(nCellFaces);
    // The sum of a face's labels is a cheap first test: faces with the same points have the same
    // sum. It is 64 bits wide so that large labels do not overflow it.
    std::vector<long long> labelSum(nCellFaces);
    for (int f = 0; f < nCellFaces; ++f) {
        auto [begin, end] = pointsOf(f);
        lowest[f] = *std::min_element(begin, end);
        labelSum[f] = std::accumulate(begin, end, 0LL);
        // Counting two places on makes the sums below leave the start of bucket p in entry p + 1.
        // Filling the bucket moves that entry to its end, so afterwards bucket p spans entries p
        // to p + 1. Lowest points 0, 1, 0 on two points give 0 0 2 3 before filling and 0 2 3 3
        // after.
        ++bucketStart[lowest[f] + 2];
    }
    for (std::size_t p = 2; p < bucketStart.size(); ++p) bucketStart[p] += bucketStart[p - 1];
    std::vector<int> byLowest(nCellFaces);
    for (int f = 0; f < nCellFaces; ++f) byLowest[bucketStart[lowest[f] + 1]++] = f;

    std::vector<int> partner(nCellFaces, -1);
    for (std::size_t p = 0; p + 1 < bucketStart.size(); ++p) {
        for (int a = bucketStart[p]; a < bucketStart[p + 1]; ++a) {
            const int f = byLowest[a];
            auto [fBegin, fEnd] = pointsOf(f);
            const auto n = fEnd - fBegin;
            for (int b = a + 1; b < bucketStart[p + 1]; ++b) {
                const int g = byLowest[b];
                auto [gBegin, gEnd] = pointsOf(g);
                // The tests run from cheap to dear. is_permutation needs the equal lengths checked
                // first, as it reads as many elements from the second range as from the first.
                if (gEnd - gBegin != n || labelSum[g] != labelSum[f] ||
                    !std::is_permutation(fBegin, fEnd, gBegin))
                    continue;
                auto refuse = [&](const char* why) {
                    throw std::invalid_argument("caseWriter: cells " + std::to_string(cellOf[f]) + " and " +
                                                std::to_string(cellOf[g]) + why);
                };
                // A face already paired that matches again would belong to three cells.
                if (cellOf[f] == cellOf[g] || partner[f] >= 0 || partner[g] >= 0)
                    refuse(": a face is used more than twice or twice by one cell");
                // A shared face runs the opposite way round in its two cells.
                const auto start = std::find(gBegin, gEnd, *fBegin) - gBegin;
                // Walks f forwards and g backwards from the point they start with; adding n keeps
                // the index from going negative. For f = 1 2 6 5 and g = 2 1 5 6, start is 1 and g
                // is read as 1 2 6 5. Equal points joined in another order are refused here too.
                for (std::ptrdiff_t i = 0; i < n; ++i)
                    if (fBegin[i] != gBegin[(start - i + n) % n]) refuse(" orient their common face the same way");
                partner[f] = g;
                partner[g] = f;
            }
        }
    }

    struct InternalFace {
        int owner, neighbour, cellFace;
    };
    std::vector<InternalFace> internal;
    // The extra list at the end collects faces that no rule accepts.
    std::vector<std::vector<int>> patchFaces(patchRules_.size() + 1);
    for (int f = 0; f < nCellFaces; ++f) {
        if (partner[f] >= 0) {
            // Both halves of a pair come by, and only the one in the lower numbered cell is kept.
            // The owner is therefore the lower label, and the face's normal points from owner to
            // neighbour.
            if (cellOf[f] < cellOf[partner[f]]) internal.push_back({cellOf[f], cellOf[partner[f]], f});
            continue;
        }
        auto [begin, end] = pointsOf(f);
        const FaceGeometry g = faceGeometry(points_, Face(begin, end));
        std::size_t patch = 0;
        while (patch < patchRules_.size() && !patchRules_[patch].accepts(g.centre, g.normal)) ++patch;
        // If no rule accepted the face, patch equals the number of rules, which is the extra list.
        patchFaces[patch].push_back(f);
    }
    std::sort(internal.begin(), internal.end(), [](const InternalFace& a, const InternalFace& b) {
        // Comparing the face index last fixes the order when two cells share several faces, so the
        // same input gives the same mesh.
        return std::tie(a.owner, a.neighbour, a.cellFace) < std::tie(b.owner, b.neighbour, b.cellFace);
    });

    // Faces accepted by no rule go to the default patch, which may be one of the added ones.
    std::vector<Patch> patches;
    // A patch whose rule accepted nothing stays in the mesh with size 0, so patch indices follow
    // the order of the rules.
    for (const PatchRule& rule : patchRules_) patches.push_back({rule.name, rule.type});
    const auto named = std::find_if(patches.begin(), patches.end(),
                                    [&](const Patch& p) { return p.name == defaultName_; });
    // Taking the extra list off leaves patchFaces matching patches index for index, which the
    // numbering below relies on.
    std::vector<int> unaccepted = std::move(patchFaces.back());
    patchFaces.pop_back();
    if (named != patches.end()) {
        std::vector<int>& into = patchFaces[named - patches.begin()];
        into.insert(into.end(), unaccepted.begin(), unaccepted.end());
        // Restores the order in which the faces were added, which appending broke.
        std::sort(into.begin(), into.end());
    } else if (!unaccepted.empty()) {
        patches.push_back({defaultName_, defaultType_});
        patchFaces.push_back(std::move(unaccepted));
    }

    Mesh m;
    m.points = points_;
    m.nCells = nCells;
    // Two hexes side by side have 12 cell faces and 1 pair, so 11 faces.
    const std::size_t nFaces = nCellFaces - internal.size();  // a shared face counts once
    m.faces.reserve(nFaces);
    m.owner.reserve(nFaces);
    m.neighbour.reserve(internal.size());
    // Owner is filled for each face, neighbour just for the internal ones. As those come first, a
    // face index below the size of neighbour means an internal face.
    auto addFace = [&](int f) {
        auto [begin, end] = pointsOf(f);
        m.faces.emplace_back(begin, end);
        m.owner.push_back(cellOf[f]);
    };
    for (const InternalFace& face : internal) {
        addFace(face.cellFace);
        m.neighbour.push_back(face.neighbour);
    }
    for (std::size_t p = 0; p < patches.size(); ++p) {
        // Must be read before the patch's faces are added. An empty patch gets the start of the
        // one after it.
        patches[p].start = static_cast<int>(m.faces.size());
        patches[p].size = static_cast<int>(patchFaces[p].size());
        for (int f : patchFaces[p]) addFace(f);
    }
    m.patches = std::move(patches);
    return m;
}

// A box with a corner at the origin and one patch per side. Normals there are 1, 0 or -1 along an
// axis, so 0.5 separates them with room for rounding. For 2 by 2 by 1 cells the mesh has 4
// internal and 16 boundary faces.
Mesh hexBox(int nx, int ny, int nz, double lx, double ly, double lz)
{
    MeshBuilder b;
    b.addHexBlock(nx, ny, nz, {0, 0, 0}, {lx, ly, lz});
    const char* names[3][2] = {{"xMin", "xMax"}, {"yMin", "yMax"}, {"zMin", "zMax"}};
    for (int k = 0; k < 3; ++k) {
        b.addPatch(names[k][0], "patch", [k](const Point&, const Point& n) { return n[k] < -0.5; });
        b.addPatch(names[k][1], "patch", [k](const Point&, const Point& n) { return n[k] > 0.5; });
    }
    return b.build();
}

// Thirteen joined cells that cover each shape the builder knows, plus one general polyhedron with
// seven faces: a hex, a wedge, two prisms, a tet wedge, five pyramids and two tets.
Mesh mixedCellMesh()
{
    MeshBuilder b;
    std::map<Point, int> labels;
    // Returns the label of the point at a position and adds it on first use, so neighbouring cells
    // get equal labels and join. Positions are compared exactly, which works because the
    // coordinates used are whole or half numbers.
    auto at = [&](double x, double y, double z) {
        const auto [it, added] = labels.try_emplace({x, y, z}, 0);
        if (added) it->second = b.addPoint({x, y, z});
        return it->second;
    };

    b.addHex({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0),
              at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
    // Hangs under the hex: its quad of four points is the hex's lower side.
    b.addWedge({at(0, 0, -1), at(1, 0, -1), at(0.5, 1, -1),
                at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)});

    // The two prisms halve the cube from x = 1 to 2 along its diagonal, and the second one meets
    // the hex at x = 1.
    b.addPrism({at(1, 0, 0), at(2, 0, 0), at(2, 1, 0), at(1, 0, 1), at(2, 0, 1), at(2, 1, 1)});
    b.addPrism({at(1, 0, 0), at(2, 1, 0), at(1, 1, 0), at(1, 0, 1), at(2, 1, 1), at(1, 1, 1)});
    // Below the first prism, triangle turned to face up into it.
    b.addTetWedge({at(1, 0, 0), at(2, 1, 0), at(2, 0, 0), at(1, 0, -1), at(2, 0.5, -1)});

    // The cube from x = 2 to 3 is filled from its centre: a pyramid on each of five sides, and two
    // tets on the upper side, which is cut along a diagonal.
    const int centre = at(2.5, 0.5, 0.5);
    b.addPyramid({at(2, 0, 0), at(2, 1, 0), at(2, 1, 1), at(2, 0, 1), centre});
    b.addPyramid({at(3, 0, 0), at(3, 0, 1), at(3, 1, 1), at(3, 1, 0), centre});
    b.addPyramid({at(2, 0, 0), at(2, 0, 1), at(3, 0, 1), at(3, 0, 0), centre});
    b.addPyramid({at(2, 1, 0), at(3, 1, 0), at(3, 1, 1), at(2, 1, 1), centre});
    b.addPyramid({at(2, 0, 0), at(3, 0, 0), at(3, 1, 0), at(2, 1, 0), centre});
    b.addTet({at(2, 0, 1), at(3, 1, 1), at(3, 0, 1), centre});
    b.addTet({at(2, 0, 1), at(2, 1, 1), at(3, 1, 1), centre});

    // The tets' two triangles below, the other five sides as a hex's.
    const int a = at(2, 0, 1), c = at(3, 1, 1);
    // Its lower side must be the same two triangles as the tets'. A single quad there would match
    // neither, and all three faces would end up on the boundary.
    b.addCell({{a, c, at(3, 0, 1)},
               {a, at(2, 1, 1), c},
               {at(2, 0, 2), at(3, 0, 2), at(3, 1, 2), at(2, 1, 2)},
               {at(2, 0, 1), at(3, 0, 1), at(3, 0, 2), at(2, 0, 2)},
               {at(3, 0, 1), at(3, 1, 1), at(3, 1, 2), at(3, 0, 2)},
               {at(3, 1, 1), at(2, 1, 1), at(2, 1, 2), at(3, 1, 2)},
               {at(2, 1, 1), at(2, 0, 1), at(2, 0, 2), at(2, 1, 2)}});

    // No rules were added, so the whole boundary falls to this patch.
    b.setDefaultPatch("walls", "wall");
    return b.build();
}

// ---------------------------------------------------------------- file contents

namespace {

// The body of one file: numbers as text in ascii, as little-endian bytes inside binary lists.
class Contents {
public:
    // The format comes apart from the options because some files are ascii whatever the options
    // say; the options then supply just the widths and the list style.
    Contents(Format format, const WriteOptions& opt) : binary_(format == Format::binary), opt_(opt) {}

    Contents& operator<<(std::string_view s)
    {
        text_ += s;
        return *this;
    }

    // Text in either format. Counts and dictionary entries stay readable in binary files and must
    // go through here, not through label().
    void labelText(long long v) { appendNumber(v); }
    void scalarText(double v) { appendNumber(v); }

    void label(long long v)
    {
        if (!binary_) return labelText(v);
        // The width must be the one the header's arch entry announces, or a reader loses its place
        // in the list.
        if (opt_.label64)
            appendBytes(static_cast<std::int64_t>(v));
        else
            appendBytes(static_cast<std::int32_t>(v));
    }

    void scalar(double v)
    {
        if (!binary_) return scalarText(v);
        // Rounds to single precision, so values that are not exact in 32 bits read back slightly
        // changed.
        if (opt_.scalar32)
            appendBytes(static_cast<float>(v));
        else
            appendBytes(v);
    }

    void boolean(bool v)
    {
        // One byte in both formats: the value 0 or 1 in binary, the digit in ascii.
        if (binary_)
            text_ += static_cast<char>(v);
        else
            text_ += v ? '1' : '0';
    }

    // One element of a value list: bare for scalars and labels, a tuple "(a b c)" otherwise.
    void value(const std::string& type, int nComp, const double* v)
    {
        // Field values are held as doubles, so labels are rounded back to whole numbers.
        if (type == "label") return label(std::llround(v[0]));
        // Decided by the type, not the count: a sphericalTensor has one component and still gets
        // its parentheses, as in "(0.5)".
        const bool tuple = type != "scalar";
        if (tuple && !binary_) text_ += '(';
        for (int k = 0; k < nComp; ++k) {
            if (k > 0 && !binary_) text_ += ' ';
            scalar(v[k]);
        }
        if (tuple && !binary_) text_ += ')';
    }

    // "N(" raw bytes ")" in binary; the count, then one element per line in ascii.
    template <class WriteElement>
    void list(std::size_t n, WriteElement&& writeElement)
    {
        // The count is text even in binary, and the raw bytes start right after the opening
        // parenthesis. A line break between them would be taken for data.
        labelText(static_cast<long long>(n));
        // With the option set an empty list is a lone "0"; otherwise the parentheses follow it as
        // usual.
        if (n == 0 && opt_.bareEmptyLists) return;
        text_ += binary_ ? "(" : "\n(\n";
        for (std::size_t i = 0; i < n; ++i) {
            writeElement(i);
            if (!binary_) text_ += '\n';
        }
        text_ += ')';
    }

    void labelList(const std::vector<int>& labels)
    {
        list(labels.size(), [&](std::size_t i) { label(labels[i]); });
    }

    // Moves the text out, so it must be the last call on the object.
    std::string take() { return std::move(text_); }

private:
    template <class T>
    void appendNumber(T v)
    {
        // Large enough for both uses: a 64 bit integer takes at most 20 characters and the
        // shortest form of a double at most 24.
        char buf[32];
        // Gives the shortest text that reads back to the same value, whatever the locale.
        const auto result = std::to_chars(buf, buf + sizeof buf, v);
        text_.append(buf, result.ptr);
    }

    template <class T>
    void appendBytes(T v)
    {
        static_assert(std::is_arithmetic_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));  // the machines we run on are little-endian, as the format
        text_.append(bytes, sizeof(T));
    }

    std::string text_;
    bool binary_;
    WriteOptions opt_;
};

std::string parentOf(const std::string& relPath)
{
    // "0/cloud/id" gives "0/cloud"; a file at the top of the case has no parent and gives ".".
    const std::string parent = fs::path(relPath).parent_path().generic_string();
    return parent.empty() ? "." : parent;
}

// The header dictionary; the body starts on the line after its closing brace.
Contents startFile(Format format, const WriteOptions& opt, const std::string& cls,
                   const std::string& relPath)
{
    Contents out(format, opt);
    out << "VeskFile\n{\n    version     2.0;\n    format      "
        << (format == Format::binary ? "binary" : "ascii") << ";\n";
    // Raw bytes cannot be read without knowing their widths, so a binary header states them, from
    // the same options that label() and scalar() follow.
    if (format == Format::binary)
        out << "    arch        \"LSB;label=" << (opt.label64 ? "64" : "32")
            << ";scalar=" << (opt.scalar32 ? "32" : "64") << "\";\n";
    out << "    class       " << cls << ";\n    location    \"" << parentOf(relPath)
        << "\";\n    object      " << fs::path(relPath).filename().string() << ";\n";
    // Makes the header harder to read: a quoted text with colons, a nested dictionary whose
    // closing brace is not the header's, and parentheses inside a word.
    if (opt.headerExtras)
        out << "    note        \"nPoints:8 nCells:1 nFaces:6\";\n    meta\n    {\n"
               "        names       1(none);\n        version     (1 2);\n    }\n";
    out << "}\n";
    return out;
}

// "volSymmTensorField" -> "symmTensor", "labelField" -> "label".
std::string valueTypeOf(const std::string& cls)
{
    std::string type = cls;
    // The prefix goes only when a capital follows it, so a name that merely begins with the same
    // letters is left whole.
    for (const std::string prefix : {"vol", "point"})
        if (type.size() > prefix.size() && type.compare(0, prefix.size(), prefix) == 0 &&
            std::isupper(static_cast<unsigned char>(type[prefix.size()])))
            type.erase(0, prefix.size());
    const std::string suffix = "Field";
    // The name must be longer than the suffix, so "Field" alone, or "volField" once its prefix is
    // gone, is refused instead of leaving an empty type.
    if (type.size() <= suffix.size() || type.compare(type.size() - suffix.size(), suffix.size(), suffix) != 0)
        throw std::invalid_argument("caseWriter: " + cls + " is not a field class");
    type.erase(type.size() - suffix.size());
    type[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(type[0])));
    return type;
}

std::size_t elementCount(const std::vector<double>& values, int nComp, const std::string& what)
{
    // Testing nComp first keeps the remainder from dividing by zero. With 3 components, 6 values
    // are 2 elements and 7 are refused.
    if (nComp < 1 || values.size() % nComp != 0)
        throw std::invalid_argument("caseWriter: " + what + ": " + std::to_string(values.size()) +
                                    " values are not whole elements of " + std::to_string(nComp));
    return values.size() / nComp;
}

// "uniform v" (always ascii) or "nonuniform List<type> N(...)".
void writeFieldValue(Contents& out, const std::string& type, int nComp, bool uniform,
                     const std::vector<double>& values, const std::string& what)
{
    const std::size_t n = elementCount(values, nComp, what);
    if (uniform) {
        if (n != 1) throw std::invalid_argument("caseWriter: " + what + ": uniform needs one element");
        out << "uniform ";
        // A uniform value is text even in a binary file, so it is built in a separate ascii
        // Contents and copied over.
        Contents text(Format::ascii, WriteOptions{});
        text.value(type, nComp, values.data());
        out << text.take();
        return;
    }
    out << "nonuniform List<" << type << "> ";
    out.list(n, [&](std::size_t i) { out.value(type, nComp, values.data() + i * nComp); });
}

}  // namespace

// ---------------------------------------------------------------- CaseWriter

CaseWriter::CaseWriter(std::string caseDir, WriteOptions opt) : dir_(std::move(caseDir)), opt_(opt) {}

const std::string& CaseWriter::dir() const { return dir_; }

// Returns a copy with the same directory and options, so writers for several regions can be used
// side by side and this one keeps its own region.
CaseWriter CaseWriter::region(const std::string& name) const
{
    CaseWriter writer(*this);
    writer.region_ = name;
    return writer;
}

std::string CaseWriter::inRegion(const std::string& instance) const
{
    // For a region named "solid", "constant" becomes "constant/solid"; without a region the
    // instance stands as it is.
    return region_.empty() ? instance : instance + "/" + region_;
}

void CaseWriter::mkdirs(const std::string& relPath) { fs::create_directories(fs::path(dir_) / relPath); }

void CaseWriter::writeFile(const std::string& relPath, const std::string& contents, bool mayCompress) const
{
    const fs::path path = fs::path(dir_) / relPath;
    fs::create_directories(path.parent_path());
    if (opt_.gzip && mayCompress) {
        const std::string gzPath = path.string() + ".gz";
        gzFile gz = gzopen(gzPath.c_str(), "wb1");  // fastest: size does not matter here
        if (!gz) throw std::runtime_error("caseWriter: cannot write " + gzPath);
        // gzwrite returns 0 for an error and for no bytes alike, so empty contents skip the call.
        const bool written = contents.empty() ||
                             gzwrite(gz, contents.data(), static_cast<unsigned>(contents.size())) ==
                                 static_cast<int>(contents.size());
        // gzclose stands first so that it runs, and frees the handle, even when the write failed.
        // It also flushes, so a full disk may first show here.
        if (gzclose(gz) != Z_OK || !written) throw std::runtime_error("caseWriter: cannot write " + gzPath);
        return;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Catches a failed open as well, since writing to an unopened stream sets the same state.
    if (!file) throw std::runtime_error("caseWriter: cannot write " + path.string());
}

void CaseWriter::writeControlDict(const std::string& startFrom, double startTime)
{
    const std::string relPath = "system/controlDict";
    // Ascii and never compressed, whatever the options, so each variant of a case starts from a
    // plain control dictionary.
    Contents out = startFile(Format::ascii, opt_, "dictionary", relPath);
    out << "\nstartFrom       " << startFrom << ";\nstartTime       ";
    out.scalarText(startTime);
    out << ";\n";
    writeFile(relPath, out.take(), false);
}

void CaseWriter::writePoints(const std::vector<Point>& pts, const std::string& instance)
{
    const std::string relPath = inRegion(instance) + "/polyMesh/points";
    Contents out = startFile(opt_.format, opt_, "vectorField", relPath);
    out << "\n";
    out.list(pts.size(), [&](std::size_t i) { out.value("vector", 3, pts[i].data()); });
    out << "\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeMesh(const Mesh& m, const std::string& instance)
{
    const std::string meshDir = inRegion(instance) + "/polyMesh/";
    writePoints(m.points, instance);

    // The faces in "faceList" form each carry their own count as text, which does not fit a raw
    // block, so binary always takes the compact form.
    const bool compact = opt_.format == Format::binary || opt_.compactFaces;
    Contents faces = startFile(opt_.format, opt_, compact ? "faceCompactList" : "faceList", meshDir + "faces");
    faces << "\n";
    if (compact) {
        // Face i owns the labels from offsets[i] up to offsets[i + 1], so there is one offset more
        // than faces. Faces of 4 and 3 points give 0 4 7 and seven labels. The offsets must be
        // written first.
        std::vector<int> offsets{0};
        std::vector<int> labels;
        offsets.reserve(m.faces.size() + 1);
        for (const Face& f : m.faces) {
            labels.insert(labels.end(), f.begin(), f.end());
            offsets.push_back(static_cast<int>(labels.size()));
        }
        faces.labelList(offsets);
        faces << "\n\n";
        faces.labelList(labels);
    } else {
        faces.list(m.faces.size(), [&](std::size_t i) {
            const Face& f = m.faces[i];
            // Gives lines such as "4(0 1 2 3)".
            faces.labelText(static_cast<long long>(f.size()));
            faces << "(";
            for (std::size_t k = 0; k < f.size(); ++k) {
                if (k > 0) faces << " ";
                faces.labelText(f[k]);
            }
            faces << ")";
        });
    }
    faces << "\n";
    writeFile(meshDir + "faces", faces.take(), true);

    // The pair holds references, so the label lists are not copied.
    for (const auto& [name, labels] : {std::pair<std::string, const std::vector<int>&>{"owner", m.owner},
                                       {"neighbour", m.neighbour}}) {
        Contents out = startFile(opt_.format, opt_, "labelList", meshDir + name);
        out << "\n";
        out.labelList(labels);
        out << "\n";
        writeFile(meshDir + name, out.take(), true);
    }

    // The entries are text in either format, though the header still names the format of the
    // options.
    Contents boundary = startFile(opt_.format, opt_, "polyBoundaryMesh", meshDir + "boundary");
    boundary << "\n";
    boundary.labelText(static_cast<long long>(m.patches.size()));
    boundary << "\n(\n";
    for (const Patch& p : m.patches) {
        boundary << "    " << p.name << "\n    {\n        type            " << p.type << ";\n";
        // A wall without groups of its own is put in the group "wall"; groups that were given are
        // written unchanged.
        const std::vector<std::string> groups =
            p.inGroups.empty() && p.type == "wall" ? std::vector<std::string>{"wall"} : p.inGroups;
        if (!groups.empty()) {
            boundary << "        inGroups        List<word> " << std::to_string(groups.size()) << "(";
            for (std::size_t i = 0; i < groups.size(); ++i) boundary << (i ? " " : "") << groups[i];
            boundary << ");\n";
        }
        if (p.type == "processor") {
            boundary << "        myProcNo        ";
            boundary.labelText(p.myProcNo);
            boundary << ";\n        neighbProcNo    ";
            boundary.labelText(p.neighbProcNo);
            boundary << ";\n";
        }
        boundary << "        nFaces          ";
        boundary.labelText(p.size);
        // These two must agree with the order of the faces file, which build() ensures by
        // numbering patch after patch.
        boundary << ";\n        startFace       ";
        boundary.labelText(p.start);
        boundary << ";\n    }\n";
    }
    boundary << ")\n";
    writeFile(meshDir + "boundary", boundary.take(), true);
}

void CaseWriter::writeZones(const std::string& zoneType, const std::string& labelsKey, bool withFlipMap,
                            const std::vector<Zone>& zones, const std::string& instance)
{
    // The file is named by the plural of the type: "cellZone" goes to "cellZones".
    const std::string relPath = inRegion(instance) + "/polyMesh/" + zoneType + "s";
    Contents out = startFile(opt_.format, opt_, "regIOobject", relPath);
    out << "\n";
    out.labelText(static_cast<long long>(zones.size()));
    out << "\n(\n";
    for (const Zone& z : zones) {
        out << z.name << "\n{\n    type " << zoneType << ";\n    " << labelsKey << " List<label> ";
        out.labelList(z.labels);
        out << ";\n";
        if (withFlipMap) {
            // The list below reads one flag per label, so a shorter map would be read past its
            // end.
            if (!z.flipMap.empty() && z.flipMap.size() != z.labels.size())
                throw std::invalid_argument("caseWriter: face zone " + z.name + ": flipMap size differs");
            out << "    flipMap List<bool> ";
            out.list(z.labels.size(),
                     [&](std::size_t i) { out.boolean(!z.flipMap.empty() && z.flipMap[i]); });
            out << ";\n";
        }
        out << "}\n";
    }
    out << ")\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeCellZones(const std::vector<Zone>& z, const std::string& instance)
{
    writeZones("cellZone", "cellLabels", false, z, instance);
}

void CaseWriter::writeFaceZones(const std::vector<Zone>& z, const std::string& instance)
{
    writeZones("faceZone", "faceLabels", true, z, instance);
}

void CaseWriter::writePointZones(const std::vector<Zone>& z, const std::string& instance)
{
    writeZones("pointZone", "pointLabels", false, z, instance);
}

// The class goes into the header and tells a reader what the labels mean. They are written as
// given, unsorted and with repeats, and are not checked against a mesh.
void CaseWriter::writeSet(const std::string& cls, const std::string& name, const std::vector<int>& labels,
                          const std::string& instance)
{
    const std::string relPath = inRegion(instance) + "/polyMesh/sets/" + name;
    Contents out = startFile(opt_.format, opt_, cls, relPath);
    out << "\n";
    out.labelList(labels);
    out << "\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeField(const std::string& time, const Field& f)
{
    const std::string relPath = inRegion(time) + "/" + f.name;
    // Throws on a class that is no field class before anything is written.
    const std::string type = valueTypeOf(f.cls);
    Contents out = startFile(opt_.format, opt_, f.cls, relPath);
    // The preamble goes in as it is, ahead of the first entry, so it must consist of complete
    // entries or comments.
    out << "\n" << f.preamble << "dimensions      [0 0 0 0 0 0 0];\n\ninternalField   ";
    writeFieldValue(out, type, f.nComp, f.uniform, f.internal, f.name + " internalField");
    out << ";\n\nboundaryField\n{\n";
    for (const PatchValue& p : f.boundary) {
        out << "    " << p.patch << "\n    {\n        type            " << p.type << ";\n";
        // Without a value just the type is written, as for an empty patch.
        if (p.hasValue) {
            out << "        value           ";
            writeFieldValue(out, type, f.nComp, p.uniform, p.values, f.name + " patch " + p.patch);
            out << ";\n";
        }
        out << "    }\n";
    }
    out << "}\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeCloudPositions(const std::string& time, const std::string& cloud,
                                     const std::vector<Point>& pos, const std::vector<int>& cells,
                                     const std::string& cls)
{
    if (pos.size() != cells.size())
        throw std::invalid_argument("caseWriter: cloud " + cloud + ": one cell per position needed");
    const std::string relPath = time + "/lagrangian/" + cloud + "/positions";
    // Ascii whatever the options, because each element mixes a vector with a label, as in "(0.25
    // 0.25 0.5) 0".
    Contents out = startFile(Format::ascii, opt_, cls, relPath);
    out << "\n";
    out.list(pos.size(), [&](std::size_t i) {
        out.value("vector", 3, pos[i].data());
        out << " ";
        out.labelText(cells[i]);
    });
    out << "\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeCloudField(const std::string& time, const std::string& cloud, const std::string& cls,
                                 const std::string& name, int nComp, const std::vector<double>& values)
{
    const std::string relPath = time + "/lagrangian/" + cloud + "/" + name;
    const std::string type = valueTypeOf(cls);
    Contents out = startFile(opt_.format, opt_, cls, relPath);
    out << "\n";
    // The body is a bare list without dimensions or patches. Its elements go with the positions by
    // index, so the caller must supply as many as there are particles.
    out.list(elementCount(values, nComp, name),
             [&](std::size_t i) { out.value(type, nComp, values.data() + i * nComp); });
    out << "\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeLabelList(const std::string& relPath, const std::vector<int>& labels)
{
    Contents out = startFile(opt_.format, opt_, "labelList", relPath);
    out << "\n";
    out.labelList(labels);
    out << "\n";
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeRaw(const std::string& relPath, const std::string& cls, const std::string& body,
                          Format fmt)
{
    // The format affects only the header. The body is copied as it is, so the caller must make its
    // bytes match the format and widths announced.
    Contents out = startFile(fmt, opt_, cls, relPath);
    out << body;
    writeFile(relPath, out.take(), true);
}

void CaseWriter::writeText(const std::string& relPath, const std::string& text)
{
    // No header is added, but the gzip option still applies.
    writeFile(relPath, text, true);
}

}  // namespace caseWriter
