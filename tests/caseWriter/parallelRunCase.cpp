// The sample of a parallel run: a case in both of its forms.

#include "caseWriter.h"

#include <algorithm>

namespace caseWriter {

// Builds one mesh from two separate pieces: a block of nx by ny by nz hexahedra and, beyond it in
// x, the cells of mixedCellMesh(). The block is added first.
Mesh hexAndMixedMesh(int nx, int ny, int nz)
{
    MeshBuilder b;
    b.addHexBlock(nx, ny, nz, {0, 0, 0}, {double(nx), double(ny), double(nz)});
    const Mesh mixed = mixedCellMesh();
    const double shift = nx + 6;
    std::vector<int> labels;
    // The builder gives each added point its own label, so the faces of the mixed mesh have to be
    // translated through this list.
    for (const Point& p : mixed.points) labels.push_back(b.addPoint({p[0] + shift, p[1], p[2]}));
    // Each cell from its faces: owned faces as they are, the others reversed.
    std::vector<std::vector<Face>> cells(mixed.nCells);
    for (std::size_t f = 0; f < mixed.faces.size(); ++f) {
        Face face;
        for (int p : mixed.faces[f]) face.push_back(labels[p]);
        cells[mixed.owner[f]].push_back(face);
        // An internal face is handed over twice, once for each of its cells, reversed for the
        // neighbour so that it points outwards from both.
        if (f < mixed.neighbour.size()) {
            std::reverse(face.begin() + 1, face.end());
            cells[mixed.neighbour[f]].push_back(face);
        }
    }
    for (const auto& c : cells) b.addCell(c);
    // The limit on x keeps the patch to the block, and the normal selects the faces that look
    // towards negative x.
    b.addPatch("inlet", "patch", [nx](const Point& c, const Point& n) { return c[0] < nx + 1 && n[0] < -0.5; });
    // The bound lies at nx + 5, beyond the block's end at nx, so no face of the block can fall
    // into this patch.
    b.addPatch("walls", "wall", [shift](const Point& c, const Point&) { return c[0] > shift - 1; });
    // Matches no face, which puts an empty patch into the whole mesh and every part.
    b.addPatch("unused", "patch", [](const Point&, const Point&) { return false; });
    b.setDefaultPatch("sides", "patch");
    return b.build();
}

namespace {

std::vector<double> values(std::size_t n, int nComp, double scale, double time)
{
    std::vector<double> v(n * nComp);
    // The remainders keep the numbers small on large meshes while neighbouring entries still
    // differ. Entry 1010 with scale 0.5 at time 0 is 0.5 * 1 + 0.25 * 2 = 1.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = scale * double(i % 1009) + 0.25 * double(i % 7) + time;
    return v;
}

}  // namespace

// Writes the same data through a whole and a decomposed writer into one case directory, and
// returns the mesh and its split for comparison. Without wholeTimes the whole form has fields at
// time 0 only, and neither the cloud nor the moved points.
ParallelRunCase writeParallelRunCase(const std::string& caseDir, int nProcessors, int nx, int ny, int nz,
                                     bool wholeTimes, WriteOptions opt)
{
    ParallelRunCase run;
    run.mesh = hexAndMixedMesh(nx, ny, nz);
    const Mesh& m = run.mesh;
    // Gives each processor a contiguous run of cells of nearly equal length: 10 cells on 4
    // processors are split 3, 2, 3, 2. The product is formed in long long because it can exceed an
    // int on large meshes.
    for (int c = 0; c < m.nCells; ++c)
        run.cellProcessor.push_back(static_cast<int>(static_cast<long long>(c) * nProcessors / m.nCells));

    CaseWriter whole(caseDir, opt);
    DecomposedCaseWriter parts(caseDir, m, run.cellProcessor, nProcessors, opt);
    whole.writeControlDict();
    whole.writeMesh(m);
    parts.writeMesh();

    const int nCells = m.nCells;
    const int last = nCells - 1;
    const std::vector<CaseWriter::Zone> cellZones{{"inside", {0, 1, nx, nCells / 2, last}, {}}, {"none", {}, {}}};
    // Takes in the last internal face and the first face of the first patch, with both flip
    // values, so the split meets both kinds of face.
    const std::vector<CaseWriter::Zone> faceZones{
        {"cut", {0, 2, static_cast<int>(m.neighbour.size()) - 1, m.patches[0].start}, {false, true, true, false}}};
    const std::vector<CaseWriter::Zone> pointZones{{"corners", {0, nx, static_cast<int>(m.points.size()) - 1}, {}}};
    // The lambda is generic because the two writers are passed as their own types; they need only
    // offer the same calls.
    const auto forBoth = [&](auto write) {
        write(whole);
        write(parts);
    };
    forBoth([&](auto& out) {
        out.writeCellZones(cellZones);
        out.writeFaceZones(faceZones);
        out.writePointZones(pointZones);
        out.writeSet("cellSet", "band", {1, 2, nCells / 3, last});
        out.writeSet("faceSet", "someFaces", {0, 5, m.patches[0].start, m.patches[1].start});
        out.writeSet("pointSet", "somePoints", {2, 3, static_cast<int>(m.points.size()) / 2});
    });

    for (const char* time : {"0", "0.5", "1"}) {
        const double t = std::stod(time);
        using Field = CaseWriter::Field;
        using PatchValue = CaseWriter::PatchValue;
        Field p{"volScalarField", "p", 1, false, values(nCells, 1, 0.5, t), {}};
        Field U{"volVectorField", "U", 3, false, values(nCells, 3, -0.25, t), {}};
        Field pp{"pointScalarField", "pp", 1, false, values(m.points.size(), 1, 2, t), {}};
        for (const Patch& patch : m.patches) {
            // The boundary entries cover a list of values, a single value and no value. The point
            // field has none, as the decomposed writer refuses value lists on point patches.
            if (patch.name == "inlet")
                p.boundary.push_back(PatchValue{patch.name, "fixedValue", true, false, values(patch.size, 1, 3, t)});
            else
                p.boundary.push_back(PatchValue{patch.name, "zeroGradient", false, false, {}});
            if (patch.name == "walls")
                U.boundary.push_back(PatchValue{patch.name, "fixedValue", true, true, {0, 0, t}});
            else
                U.boundary.push_back(PatchValue{patch.name, "zeroGradient", false, false, {}});
            pp.boundary.push_back(PatchValue{patch.name, "calculated", false, false, {}});
        }
        if (wholeTimes || t == 0) {
            whole.writeField(time, p);
            whole.writeField(time, U);
            whole.writeField(time, pp);
        }
        parts.writeField(time, p);
        parts.writeField(time, U);
        parts.writeField(time, pp);
    }

    std::vector<Point> positions;
    std::vector<int> cells;
    std::vector<double> diameters;
    // The step spreads the particles over the cells, and so over the processors: 100 cells give a
    // step of 2 and 50 particles. The lower limit of 1 keeps the loop moving when there are fewer
    // than 40 cells.
    for (int c = 0; c < nCells; c += std::max(1, nCells / 40)) {
        positions.push_back({0.5 + c % nx, 0.5, 0.5});
        cells.push_back(c);
        // The diameter grows with the cell label, so each particle can be told apart by its value
        // after the split.
        diameters.push_back(1e-3 * (c + 1));
    }
    if (wholeTimes) {
        whole.writeCloudPositions("0.5", "cloud", positions, cells);
        whole.writeCloudField("0.5", "cloud", "scalarField", "d", 1, diameters);
    }
    // The positions must come first, as they record which particles each processor's field values
    // belong to.
    parts.writeCloudPositions("0.5", "cloud", positions, cells);
    parts.writeCloudField("0.5", "cloud", "scalarField", "d", 1, diameters);

    std::vector<Point> moved = m.points;
    // Only z is stretched and the point order stays, so the faces and cells already written remain
    // valid for the points at time 1.
    for (Point& p : moved) p[2] *= 1.5;
    if (wholeTimes) whole.writePoints(moved, "1");
    parts.writePoints(moved, "1");

    for (int proc = 0; proc < nProcessors; ++proc) run.processors.push_back(parts.part(proc));
    return run;
}

}  // namespace caseWriter
