// Writes Vesk cases for tests and benchmarks: meshes built from cells, fields, zones, sets and clouds,
// in ascii or binary, plain or gzipped. Independent of the toolkit layer, so that tests of that layer
// never read files that the layer itself produced.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace caseWriter {

using Point = std::array<double, 3>;
using Face = std::vector<int>;  // point labels

enum class Format { ascii, binary };

struct Patch {
    std::string name, type;
    int start = 0, size = 0;
    int myProcNo = -1, neighbProcNo = -1;  // written for patches of type "processor" only
    // Written as the patch's inGroups entry; when empty, a wall gets "1(wall)" and other types none.
    std::vector<std::string> inGroups = {};
};

// A finished polyhedral mesh in the toolkit's layout: internal faces first in upper-triangular order
// (sorted by owner, then neighbour), then boundary faces patch by patch. Every face normal (right-hand
// rule over its point order) points out of its owner cell; owner < neighbour for internal faces.
struct Mesh {
    std::vector<Point> points;
    std::vector<Face> faces;
    std::vector<int> owner, neighbour;
    std::vector<Patch> patches;
    int nCells = 0;
};

// Collects cells, then matches faces between cells and orders them. Misuse (a face shared by more than
// two cells, two cells whose common face they both orient the same way) throws std::invalid_argument.
class MeshBuilder {
public:
    int addPoint(const Point& p);  // returns its label

    // A cell given by its faces, each face's points ordered so the normal points out of this cell.
    int addCell(const std::vector<Face>& faces);  // returns the cell label

    // Convenience cells over existing point labels:
    // bottom 0123 (ccw seen from the top), top 4567 with 4 above 0, 5 above 1, ...
    int addHex(const std::array<int, 8>& p);
    // triangle 012 (ccw seen from 345), 345 with 3 above 0, 4 above 1, 5 above 2
    int addPrism(const std::array<int, 6>& p);
    // base 0123 (ccw seen from apex 4), apex 4
    int addPyramid(const std::array<int, 5>& p);
    // base 012 (ccw seen from 3)
    int addTet(const std::array<int, 4>& p);
    // A hex whose bottom edge 2-3 is collapsed into one point: the hex's points 0 1 2(=3) 4 5 6 7.
    // Bottom triangle 012 (ccw seen from the top), top quad 3456 with 3 above 0, 4 above 1, 5 and 6 above
    // the collapsed point. Faces: triangles 021 and 265, quads 3456, 0143, 1254, 2036.
    int addWedge(const std::array<int, 7>& p);
    // A prism (order as addPrism) whose top edge 4-5 is collapsed into one point: the prism's points
    // 0 1 2 3 4(=5). Faces: triangles 021 and 124, quads 0143 and 2034.
    int addTetWedge(const std::array<int, 5>& p);

    // A structured block of nx*ny*nz hexahedra filling [origin, origin+size], cells numbered x fastest,
    // then y, then z; returns the first cell label. The block's points are its own: blocks added by
    // separate calls share no points, so faces between them stay boundary faces.
    int addHexBlock(int nx, int ny, int nz, const Point& origin, const Point& size);

    // Boundary faces go to the first patch whose predicate accepts the face (centre, unit normal);
    // faces no predicate accepts go to the patch named by setDefaultPatch (default "defaultFaces",
    // type "empty"), which is appended after the added patches unless it is one of them.
    void addPatch(const std::string& name, const std::string& type,
                  std::function<bool(const Point& centre, const Point& normal)> accepts);
    void setDefaultPatch(const std::string& name, const std::string& type);

    // Patches with zero faces are kept (nFaces 0) in the order they were added.
    Mesh build() const;

private:
    // Shared by addCell and the convenience cells, which pass braced lists to avoid allocating.
    template <class Faces>
    int appendCell(const Faces& faces);

    struct PatchRule {
        std::string name, type;
        std::function<bool(const Point&, const Point&)> accepts;
    };

    std::vector<Point> points_;
    // Faces of all cells, as given, in compressed rows: face f has the points
    // facePoints_[faceStart_[f] .. faceStart_[f+1]); cell c has the faces cellStart_[c] .. cellStart_[c+1].
    std::vector<int> facePoints_;
    std::vector<int> faceStart_{0};
    std::vector<int> cellStart_{0};
    std::vector<PatchRule> patchRules_;
    std::string defaultName_ = "defaultFaces";
    std::string defaultType_ = "empty";
};

// Face centre and unit normal the way the toolkit computes them: a triangle fan around the average
// of the face's points, centre = area-weighted mean of the triangle centroids.
struct FaceGeometry {
    Point centre, normal;
    double area = 0;
};
FaceGeometry faceGeometry(const std::vector<Point>& points, const Face& face);

// Convenience: one block nx*ny*nz of hexahedra over [0,lx]x[0,ly]x[0,lz] with six patches
// "xMin","xMax","yMin","yMax","zMin","zMax" (types "patch"), in that order.
Mesh hexBox(int nx, int ny, int nz, double lx = 1, double ly = 1, double lz = 1);

// One connected mesh holding every cell model and a general polyhedron, 13 cells over four unit
// columns: hex 0 with wedge 1 below it; prisms 2 and 3 splitting the next cube along a diagonal with
// tetWedge 4 below prism 2; the third cube split into pyramids 5-9 around its centre with its top
// pyramid split into tets 10 and 11; polyhedron 12 on top of those tets (a cube whose bottom is the
// tets' two triangles). All boundary faces go to one patch "walls" (type wall).
Mesh mixedCellMesh();

struct WriteOptions {
    Format format = Format::ascii;
    bool gzip = false;          // write name.gz instead of name
    bool compactFaces = false;  // ascii: write faces as faceCompactList (binary always does)
    bool label64 = false;       // binary: 64-bit labels (arch "label=64")
    bool scalar32 = false;      // binary: 32-bit scalars (arch "scalar=32")
    bool bareEmptyLists = false;  // an empty list as its count alone, "0", as some writers store it
    bool headerExtras = false;  // headers with a note and a meta sub-dictionary, as some writers add
};

// Writes files under caseDir, creating directories as needed. Every file goes through the options
// except system/controlDict, which is always plain ascii (it is an input the user writes by hand), and
// cloud positions, which are always ascii (one "(x y z) cell" line per particle).
class CaseWriter {
public:
    CaseWriter(std::string caseDir, WriteOptions opt = {});
    const std::string& dir() const;
    // A writer of the same case for one of its mesh regions: meshes, zones, sets and fields go to
    // <instance>/<name>/ instead of <instance>/ (clouds stay where they are).
    CaseWriter region(const std::string& name) const;

    // system/controlDict; startFrom one of firstTime|startTime|latestTime
    void writeControlDict(const std::string& startFrom = "firstTime", double startTime = 0);

    // <instance>/polyMesh/{points,faces,owner,neighbour,boundary}; instance "constant" or a time name
    void writeMesh(const Mesh& m, const std::string& instance = "constant");
    void writePoints(const std::vector<Point>& pts, const std::string& instance);  // moving mesh

    // Zones: file <instance>/polyMesh/cellZones|faceZones|pointZones (class regIOobject). A face zone
    // with an empty flipMap is written with flipMap all false.
    struct Zone {
        std::string name;
        std::vector<int> labels;
        std::vector<bool> flipMap;
    };
    void writeCellZones(const std::vector<Zone>& z, const std::string& instance = "constant");
    void writeFaceZones(const std::vector<Zone>& z, const std::string& instance = "constant");
    void writePointZones(const std::vector<Zone>& z, const std::string& instance = "constant");

    // Sets: <instance>/polyMesh/sets/<name>, cls "cellSet"|"faceSet"|"pointSet"
    void writeSet(const std::string& cls, const std::string& name, const std::vector<int>& labels,
                  const std::string& instance = "constant");

    // Volume/point fields. Values are flat component lists per element: nComp doubles each. The value
    // type (and with it the List<type> name) comes from cls.
    struct PatchValue {
        std::string patch, type;
        bool hasValue = false;
        bool uniform = false;
        std::vector<double> values;  // uniform: one element
    };
    struct Field {
        std::string cls;  // e.g. "volScalarField", "pointVectorField"
        std::string name;
        int nComp = 1;
        bool uniform = false;
        std::vector<double> internal;  // uniform: one element
        std::vector<PatchValue> boundary;
        std::string preamble = {};  // text between the header and internalField (#include lines, ...)
    };
    void writeField(const std::string& time, const Field& f);

    // Clouds: <time>/lagrangian/<cloud>/positions ((x y z) cell per line) and particle fields
    // cls: the header class; solvers name it after their particle type.
    void writeCloudPositions(const std::string& time, const std::string& cloud,
                             const std::vector<Point>& pos, const std::vector<int>& cells,
                             const std::string& cls = "Cloud<passiveParticle>");
    // cls e.g. "scalarField", "labelField", "vectorField"; values flat as above
    void writeCloudField(const std::string& time, const std::string& cloud, const std::string& cls,
                         const std::string& name, int nComp, const std::vector<double>& values);

    // Any file with a proper header and the given body text (for malformed-input tests). The header
    // takes 8 lines in ascii and 9 in binary (its arch line), so the body starts on line 9 or 10 (6 lines later with headerExtras).
    void writeRaw(const std::string& relPath, const std::string& cls, const std::string& body,
                  Format fmt = Format::ascii);
    // Any file as the text given, header and all (a file cut short in its header, say).
    void writeText(const std::string& relPath, const std::string& text);
    void mkdirs(const std::string& relPath);

    // A label list file of class labelList (the processor addressing files and the like).
    void writeLabelList(const std::string& relPath, const std::vector<int>& labels);

private:
    void writeFile(const std::string& relPath, const std::string& contents, bool mayCompress) const;
    // <instance>, or <instance>/<region> for a region's writer
    std::string inRegion(const std::string& instance) const;
    void writeZones(const std::string& zoneType, const std::string& labelsKey, bool withFlipMap,
                    const std::vector<Zone>& zones, const std::string& instance);

    std::string dir_;
    WriteOptions opt_;
    std::string region_;
};

// One processor's part of a decomposed mesh: its cells in ascending whole-case order, its internal
// faces in whole-case order, its share of every whole-case patch (nFaces 0 where it has none), then
// one patch "procBoundary<p>to<q>" of type processor per neighbouring processor q, ascending, holding
// the faces between them in whole-case order, oriented out of this processor's cells (the faces the
// neighbour owns are reversed, keeping their first point). Points in ascending whole-case order.
struct ProcessorMesh {
    Mesh mesh;
    std::vector<int> pointAddressing;     // whole-case point of each point
    std::vector<int> faceAddressing;      // whole-case face + 1, negative where reversed
    std::vector<int> cellAddressing;      // whole-case cell of each cell
    std::vector<int> boundaryAddressing;  // whole-case patch of each patch, -1 for processor patches
};

// Splits a mesh by the processor of each cell, as a decomposition tool does.
std::vector<ProcessorMesh> decompose(const Mesh& whole, const std::vector<int>& cellProcessor,
                                     int nProcessors);

// Writes a case's decomposed form: processor0 .. processorN-1 beside system/, each a case of its
// own without a system directory. Everything is given for the whole case and split here the way a
// decomposition tool splits it: fields, zones, sets and clouds go to the processors that hold their
// cells, faces or points (a face between two processors to both), in their given order. Writing the
// whole case as well (with CaseWriter into the same directory) gives a case in both forms.
class DecomposedCaseWriter {
public:
    DecomposedCaseWriter(const std::string& caseDir, const Mesh& whole, std::vector<int> cellProcessor,
                         int nProcessors, WriteOptions opt = {});

    int nProcessors() const { return static_cast<int>(parts_.size()); }
    const ProcessorMesh& part(int proc) const { return parts_[proc]; }
    CaseWriter& processor(int proc) { return writers_[proc]; }
    // From now on the files of the mesh region of that name (processorN/<instance>/<name>/...).
    void setRegion(const std::string& name);

    // Each processor's mesh and its four addressing files in <instance>/polyMesh.
    void writeMesh(const std::string& instance = "constant");
    void writePoints(const std::vector<Point>& wholePoints, const std::string& instance);
    void writeCellZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance = "constant");
    void writeFaceZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance = "constant");
    void writePointZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance = "constant");
    void writeSet(const std::string& cls, const std::string& name, const std::vector<int>& labels,
                  const std::string& instance = "constant");
    // Patch values are given per whole-case patch; processor patches get type processor, volume
    // fields with the values of the cells next to them.
    void writeField(const std::string& time, const CaseWriter::Field& f);
    // Only processors that hold particles get the cloud.
    void writeCloudPositions(const std::string& time, const std::string& cloud,
                             const std::vector<Point>& pos, const std::vector<int>& cells);
    void writeCloudField(const std::string& time, const std::string& cloud, const std::string& cls,
                         const std::string& name, int nComp, const std::vector<double>& values);

private:
    // Per processor, the local label of each whole-case label (-1 where it holds none).
    std::vector<std::vector<int>> localLabels(const std::vector<int> ProcessorMesh::*addressing,
                                              int nWhole) const;
    // Per processor, the local face of each whole-case face and whether it is reversed.
    std::vector<std::vector<int>> localFaces() const;
    void writeZones(const std::vector<CaseWriter::Zone>& z, const std::string& instance, char kind);

    const Mesh& whole_;
    std::vector<int> cellProcessor_;
    std::vector<ProcessorMesh> parts_;
    std::vector<CaseWriter> writers_;
    std::vector<std::vector<int>> cloudCells_;  // per processor: the cloud's particles it holds
    std::string region_;
};

// A box of nx*ny*nz hexahedra over [0,nx]x[0,ny]x[0,nz] and, beside it, every cell model and a
// polyhedron (the cells of mixedCellMesh shifted along x). Patches: "inlet" (the box's x = 0 side),
// "walls" (wall: the faces of the mixed cells), "unused" (no faces) and "sides" (the rest).
Mesh hexAndMixedMesh(int nx, int ny, int nz);

// A run in parallel, written in both forms into one directory: the whole case and its
// decomposition into nProcessors processor directories (blocks of consecutive cells). It has the
// mesh of hexAndMixedMesh, zones, sets (ascending, as decomposition tools write them), the
// volume fields p and U and the point field pp at the times 0, 0.5 and 1, a cloud "cloud" with the
// particle field d at 0.5, and moved points at 1. With wholeTimes false the whole case keeps only
// time 0, as a case holds it that was decomposed before the run.
struct ParallelRunCase {
    Mesh mesh;
    std::vector<int> cellProcessor;
    std::vector<ProcessorMesh> processors;
};
ParallelRunCase writeParallelRunCase(const std::string& caseDir, int nProcessors, int nx, int ny, int nz,
                                     bool wholeTimes = true, WriteOptions opt = {});

}  // namespace caseWriter
