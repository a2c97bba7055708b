// Writes the cases that the end-to-end tests open beside the bundled sample case:
//
//     e2eCases DIR
//
// DIR/mixed: every cell model and one polyhedron (caseWriter::mixedCellMesh), with one volume field
//   of each value type whose values name their cell (component k of cell c is 10 c + k) and the
//   point field pointPos, which holds each point's own position.
// DIR/badField: a 2x2x2 box with a good field p and a field T of the wrong length.
// DIR/badBoundary: the same box with a boundary file cut off in the middle of an entry.
// DIR/regions: no top-level mesh; the fluid region "fluid" (2x2x2 hexahedra) and the solid region
//   "solid" (1x1x2), each with a field T whose values name their cell (100 c in fluid, 200 + c in
//   solid).
// DIR/malformed: a good case and its spoilt copies, with their table (malformedCases.cpp).
// DIR/parallel: a run on 4 processors in both forms (caseWriter::writeParallelRunCase); in
//   DIR/parallelStart the whole case holds only its start (time 0), and in DIR/parallelBroken
//   processor 1's field p at time 1 is cut short.
#include "caseWriter.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace caseWriter;

// Component k of cell c is 10 c + k, so that a tuple tells which cell and component it came from.
std::vector<double> cellNumbered(int nCells, int nComp)
{
    std::vector<double> values;
    values.reserve(nCells * nComp);
    for (int c = 0; c < nCells; ++c)
        for (int k = 0; k < nComp; ++k) values.push_back(10.0 * c + k);
    return values;
}

std::vector<CaseWriter::PatchValue> zeroGradientOn(const std::vector<Patch>& patches)
{
    std::vector<CaseWriter::PatchValue> boundary;
    for (const Patch& p : patches) boundary.push_back({p.name, "zeroGradient", false, false, {}});
    return boundary;
}

CaseWriter startCase(const std::string& dir, const Mesh& m)
{
    CaseWriter w(dir);
    w.writeControlDict();
    w.writeMesh(m);
    std::ofstream(w.dir() + "/case.vesk");
    return w;
}

void writeMixed(const std::string& dir)
{
    const Mesh m = mixedCellMesh();
    CaseWriter w = startCase(dir, m);
    const auto boundary = zeroGradientOn(m.patches);

    struct VolField {
        const char* cls;
        const char* name;
        int nComp;
    };
    for (const VolField& f : {VolField{"volScalarField", "cellNo", 1}, VolField{"volSphericalTensorField", "iso", 1},
                              VolField{"volSymmTensorField", "sigma", 6}, VolField{"volTensorField", "grad", 9}})
        w.writeField("0", {f.cls, f.name, f.nComp, false, cellNumbered(m.nCells, f.nComp), boundary});

    std::vector<double> positions;
    for (const Point& p : m.points) positions.insert(positions.end(), p.begin(), p.end());
    w.writeField("0", {"pointVectorField", "pointPos", 3, false, positions, boundary});
}

void writeBadField(const std::string& dir)
{
    const Mesh m = hexBox(2, 2, 2);
    CaseWriter w = startCase(dir, m);
    const auto boundary = zeroGradientOn(m.patches);
    w.writeField("0", {"volScalarField", "p", 1, true, {1}, boundary});
    w.writeField("0", {"volScalarField", "T", 1, false, {300, 301, 302}, boundary});
}

void writeBadBoundary(const std::string& dir)
{
    CaseWriter w = startCase(dir, hexBox(2, 2, 2));
    w.writeRaw("constant/polyMesh/boundary", "polyBoundaryMesh", "6\n(\n    xMin\n    {\n        type patch;\n        nFaces");
}

void writeRegions(const std::string& dir)
{
    CaseWriter w(dir);
    w.writeControlDict();
    std::ofstream(w.dir() + "/case.vesk");
    w.writeRaw("constant/regionProperties", "dictionary", "regions (fluid (fluid) solid (solid));\n");

    const Mesh fluid = hexBox(2, 2, 2);
    CaseWriter fluidWriter = w.region("fluid");
    fluidWriter.writeMesh(fluid);
    std::vector<double> fluidT;
    for (int c = 0; c < fluid.nCells; ++c) fluidT.push_back(100.0 * c);
    fluidWriter.writeField("0", {"volScalarField", "T", 1, false, fluidT, zeroGradientOn(fluid.patches)});

    const Mesh solid = hexBox(1, 1, 2, 1, 1, 2);
    CaseWriter solidWriter = w.region("solid");
    solidWriter.writeMesh(solid);
    solidWriter.writeField("0", {"volScalarField", "T", 1, false, {200, 201}, zeroGradientOn(solid.patches)});
}

void writeParallel(const std::string& dir, bool wholeTimes)
{
    writeParallelRunCase(dir, 4, 6, 4, 3, wholeTimes);
    std::ofstream(dir + "/case.vesk");
}

void writeParallelBroken(const std::string& dir)
{
    writeParallel(dir, true);
    CaseWriter(dir + "/processor1").writeRaw("1/p", "volScalarField", "internalField nonuniform List<scalar> 3(1 2");
}

}  // namespace

void writeMalformedCases(const std::string& dir);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        writeMixed(dir + "/mixed");
        writeBadField(dir + "/badField");
        writeBadBoundary(dir + "/badBoundary");
        writeRegions(dir + "/regions");
        writeMalformedCases(dir);
        writeParallel(dir + "/parallel", true);
        writeParallel(dir + "/parallelStart", false);
        writeParallelBroken(dir + "/parallelBroken");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "e2eCases: %s\n", e.what());
        return 1;
    }
    return 0;
}
