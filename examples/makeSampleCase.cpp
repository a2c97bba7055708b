// Writes the bundled sample case: a lid-driven cavity of 20x20x10 hexahedra with zones, sets, a
// zero-face patch, two time directories of p and U, and a small particle cloud.
//
//     makeSampleCase DIR
#include <fstream>
#include "caseWriter.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace caseWriter;

// Cells are 0.005 wide in x and y and 0.001 in z. There is one more point than cells along each
// axis, so the point grid is 21x21x11.
constexpr int nx = 20, ny = 20, nz = 10;
constexpr double lx = 0.1, ly = 0.1, lz = 0.01;
constexpr double pi = 3.14159265358979323846;

// The conditions overlap: the lid's outward normal (0, 1, 0) meets the first three, so they run
// from the narrowest to the catch-all and their order matters. "movingWall" must also stay first
// because writeZonesAndSets takes patches[0] as the lid. "baffle" matches no face, which gives the
// patch without faces.
Mesh cavityMesh()
{
    MeshBuilder b;
    b.addHexBlock(nx, ny, nz, {0, 0, 0}, {lx, ly, lz});
    b.addPatch("movingWall", "wall", [](const Point&, const Point& n) { return n[1] > 0.5; });
    b.addPatch("fixedWalls", "wall", [](const Point&, const Point& n) { return std::abs(n[2]) < 0.5; });
    b.addPatch("frontAndBack", "empty", [](const Point&, const Point&) { return true; });
    b.addPatch("baffle", "patch", [](const Point&, const Point&) { return false; });
    return b.build();
}

// Numbering runs fastest in i, then j, then k. Cell (1, 2, 3) is 1 + 20*(2 + 20*3) = 1241, while
// point (1, 2, 3) is 1 + 21*(2 + 21*3) = 1366.
int cellLabel(int i, int j, int k) { return i + nx * (j + ny * k); }
int pointLabel(int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); }

// A single vortex filling the cavity, from the stream function sin²(πx/L) sin²(πy/L).
Point vortexVelocity(const Point& c)
{
    // The velocity vanishes at the centre and on the four side walls. The x and y derivatives
    // cancel, leaving no divergence, only because lx equals ly.
    const double sx = std::sin(pi * c[0] / lx), sy = std::sin(pi * c[1] / ly);
    return {0.5 * sx * sx * std::sin(2 * pi * c[1] / ly), -0.5 * std::sin(2 * pi * c[0] / lx) * sy * sy, 0};
}

// Low in the vortex core, rising towards the lid.
double vortexPressure(const Point& c)
{
    // This gives -0.5 + 0.1 = -0.4 at the vortex centre, 0 on the bottom wall and 0.2 at the lid.
    const double sx = std::sin(pi * c[0] / lx), sy = std::sin(pi * c[1] / ly);
    return -0.5 * sx * sx * sy * sy + 0.2 * c[1] / ly;
}

Point cellCentre(int i, int j, int k)
{
    return {(i + 0.5) * lx / nx, (j + 0.5) * ly / ny, (k + 0.5) * lz / nz};
}

CaseWriter::PatchValue fixed(const std::string& patch, const Point& u)
{
    // One vector stands for the whole patch, whatever its number of faces.
    return {patch, "fixedValue", true, true, {u[0], u[1], u[2]}};
}

CaseWriter::PatchValue typeOnly(const std::string& patch, const std::string& type)
{
    return {patch, type, false, false, {}};
}

void writeFields(CaseWriter& w)
{
    // Both lists name all four patches of cavityMesh, the empty "baffle" included, and serve both
    // times; a patch added there needs an entry here.
    const std::vector<CaseWriter::PatchValue> pBoundary{
        typeOnly("movingWall", "zeroGradient"), typeOnly("fixedWalls", "zeroGradient"),
        typeOnly("frontAndBack", "empty"), typeOnly("baffle", "zeroGradient")};
    const std::vector<CaseWriter::PatchValue> uBoundary{
        fixed("movingWall", {1, 0, 0}), fixed("fixedWalls", {0, 0, 0}), typeOnly("frontAndBack", "empty"),
        typeOnly("baffle", "zeroGradient")};

    // Time 0 passes a single value per field, whereas time 0.5 passes one per cell: 4000 numbers
    // for p and 12000 for U.
    w.writeField("0", {"volScalarField", "p", 1, true, {0}, pBoundary});
    w.writeField("0", {"volVectorField", "U", 3, true, {0, 0, 0}, uBoundary});

    std::vector<double> p, u;
    p.reserve(nx * ny * nz);
    u.reserve(3 * nx * ny * nz);
    // The nesting must follow cellLabel, i innermost, because values are appended without a label
    // and their position alone ties them to a cell.
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const Point c = cellCentre(i, j, k);
                p.push_back(vortexPressure(c));
                const Point v = vortexVelocity(c);
                u.insert(u.end(), v.begin(), v.end());
            }
    w.writeField("0.5", {"volScalarField", "p", 1, false, p, pBoundary});
    w.writeField("0.5", {"volVectorField", "U", 3, false, u, uBoundary});
}

void writeZonesAndSets(CaseWriter& w, const Mesh& m)
{
    std::vector<int> lowerHalf, block;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Rows j = 0 to 9 pass, the last with its centre at 0.0475 < 0.05, making 2000
                // cells. The block holds 5*5*10 = 250.
                if (cellCentre(i, j, k)[1] < 0.5 * ly) lowerHalf.push_back(cellLabel(i, j, k));
                if (i < 5 && j < 5) block.push_back(cellLabel(i, j, k));
            }
    w.writeCellZones({{"lowerHalf", lowerHalf, {}}});

    const Patch& lid = m.patches[0];
    std::vector<int> lidFaces, lidCentre;
    for (int f = lid.start; f < lid.start + lid.size; ++f) {
        lidFaces.push_back(f);
        // Keeps centres within 0.01 of x = 0.05: the columns at 0.0425, 0.0475, 0.0525 and 0.0575,
        // so 40 of the lid's 200 faces.
        if (std::abs(faceGeometry(m.points, m.faces[f]).centre[0] - 0.5 * lx) < 0.1 * lx) lidCentre.push_back(f);
    }
    // The flags must match the face list in length, one per face.
    w.writeFaceZones({{"lidFaces", lidFaces, std::vector<bool>(lidFaces.size(), false)}});

    w.writePointZones({{"corner", {pointLabel(0, 0, 0), pointLabel(1, 0, 0), pointLabel(0, 1, 0),
                                   pointLabel(0, 0, 1)}, {}}});

    std::vector<int> centreLine;
    // The bound is inclusive because 10 layers of cells have 11 layers of points. With nx and ny
    // even, the line lies exactly on the centre.
    for (int k = 0; k <= nz; ++k) centreLine.push_back(pointLabel(nx / 2, ny / 2, k));

    w.writeSet("cellSet", "block", block);
    w.writeSet("faceSet", "lidCentre", lidCentre);
    w.writeSet("pointSet", "centreLine", centreLine);
}

// Particles on a spiral around the vortex centre, one per layer in turn.
void writeCloud(CaseWriter& w)
{
    constexpr int nParticles = 50;
    std::vector<Point> positions;
    std::vector<int> cells;
    std::vector<double> diameters, ids;
    for (int n = 0; n < nParticles; ++n) {
        const double angle = 0.5 * n + 0.25;
        // The radius grows from 0.05 to 0.4 of lx, so every particle stays inside the box and its
        // cell indices stay in range. Multiplying by 0.35 first keeps the division by 49 in
        // floating point.
        const double radius = (0.05 + 0.35 * n / (nParticles - 1)) * lx;
        const Point pos{0.5 * lx + radius * std::cos(angle), 0.5 * ly + radius * std::sin(angle),
                        (n % nz + 0.5) * lz / nz};
        positions.push_back(pos);
        // Truncation finds the cell holding the position, and n % nz repeats the layer used for z.
        // Particle 0 lies at about (0.0548, 0.0512), so i = j = 10, k = 0 and the label is 210.
        cells.push_back(cellLabel(int(pos[0] / lx * nx), int(pos[1] / ly * ny), n % nz));
        diameters.push_back(1e-4 * (1 + n % 5));
        ids.push_back(n);
    }
    w.writeCloudPositions("0.5", "kinematicCloud", positions, cells);
    w.writeCloudField("0.5", "kinematicCloud", "scalarField", "d", 1, diameters);
    w.writeCloudField("0.5", "kinematicCloud", "labelField", "origId", 1, ids);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        // Construction is inside the try block so that an exception from it also ends in the
        // message and exit code 1; wrong usage returns 2.
        CaseWriter w(argv[1]);
        const Mesh m = cavityMesh();
        w.writeControlDict();
        w.writeMesh(m);
        writeZonesAndSets(w, m);
        writeFields(w);
        writeCloud(w);
        // The reader is given a file inside the case directory; this empty one is there to be opened.
        std::ofstream(w.dir() + "/case.vesk");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makeSampleCase: %s\n", e.what());
        return 1;
    }
    return 0;
}
