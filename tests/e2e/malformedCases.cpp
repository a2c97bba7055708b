// The malformed cases of the end-to-end test malformed.py: DIR/malformed/good, a small case with
// fields, a cloud, zones and sets, and beside it one copy of it per row of the table below, each
// spoilt in one way. DIR/malformed/table.tsv lists the rows: the case, what the reader must do with
// it (kind), the file its message must name and a fragment of the message.
//
// Kinds: "error", the data pass fails with an error; "item", one item of the case (a field, a set,
// a zone, the cloud) is bad: an error or, where the reader contains such items, a warning, the
// rest converted; "warning", the pass succeeds with a warning; "ok", the pass succeeds quietly.
#include "caseWriter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace caseWriter;
namespace fs = std::filesystem;

// Builds a set of small cases on disk, each damaged on purpose, and a tab-separated list of what
// is expected of each. A row pairs the expectation with a function that does the damage.
// writeMalformedCases writes the complete good case into a row's directory first and then calls
// that function, which overwrites, removes or adds files there. The damage therefore relies on the
// good case's contents: 27 points, 36 faces, 8 cells and 2 particles. A change to goodMesh or
// writeGood must be carried into the labels and message fragments of the rows.
struct Spoilt {
    // Serves as the directory name too, so it must be unique among the rows. The four texts are
    // plain pointers that outlive table() only because they point to string literals.
    const char* name;
    const char* kind;
    const char* file;      // relative to the case
    const char* fragment;  // of the message
    // Gets the writer of the case and the same case's directory: the writer suits files with a
    // proper header and wrong content, the path suits removal and raw bytes.
    std::function<void(CaseWriter&, const fs::path& dir)> spoil;
};

// Replaces the whole file, header included, and makes its directory if needed. Binary mode keeps
// each byte as given, with no newline translation.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterator keeps blanks and newlines, which formatted reading would skip. A
    // file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file cut to its first half.
void truncate(const fs::path& path)
{
    const std::string bytes = readBytes(path);
    // The division rounds down: 101 bytes leave the first 50. The cut falls wherever the middle
    // is, so it may split a number or an entry.
    writeBytes(path, bytes.substr(0, bytes.size() / 2));
}

// A directory of the file's name in its place.
void replaceByDirectory(const fs::path& path)
{
    fs::remove(path);
    // Creates both the directory at path and one inside it, so the replacement is not empty. The
    // file has to go first, as a directory cannot be made over it.
    fs::create_directories(path / "inside");
}

// The plain file replaced by rel.gz holding the header, blanks by the megabyte, then the body.
void writeGzipOfBlanks(const fs::path& dir, const std::string& rel, const std::string& cls, std::size_t megabytes,
                       const std::string& body)
{
    // Without this the plain file of the good case would remain beside the compressed one.
    fs::remove(dir / rel);
    WriteOptions gzip;
    gzip.gzip = true;
    // The shift turns megabytes into bytes: 8 << 20 is 8388608 blanks. Such a run compresses to
    // very little, so the file on disk stays small while its content is large.
    CaseWriter(dir.string(), gzip).writeRaw(rel, cls, "\n" + std::string(megabytes << 20, ' ') + body);
}

// Declares little-endian data with 32-bit labels and 64-bit scalars. Callers append the raw bytes
// themselves, so nothing here makes the data match the header.
std::string binaryHeader(const std::string& cls)
{
    return "VeskFile\n{\n    format      binary;\n    arch        \"LSB;label=32;scalar=64\";\n    class       " + cls +
           ";\n}\n\n";
}

Mesh goodMesh()
{
    Mesh m = hexBox(2, 2, 2);  // 27 points, 36 faces (12 internal), 8 cells
    // Gives the case a wall among its patches.
    m.patches[0].type = "wall";
    return m;
}

void writeGood(CaseWriter& w)
{
    const Mesh m = goodMesh();
    w.writeControlDict();
    w.writeMesh(m);
    std::vector<CaseWriter::PatchValue> boundary;
    for (const Patch& p : m.patches) boundary.push_back({p.name, "zeroGradient", false, false, {}});
    // The false marks a value per cell, eight for the eight cells; U below is uniform, with one
    // vector for all of them.
    w.writeField("0", {"volScalarField", "p", 1, false, {1, 2, 3, 4, 5, 6, 7, 8}, boundary});
    w.writeField("0", {"volVectorField", "U", 3, true, {1, 0, 0}, boundary});
    // The last list holds the cell label of each particle: 0 and 7, the first and last cells.
    w.writeCloudPositions("0", "cloud", {{0.25, 0.25, 0.25}, {0.75, 0.75, 0.75}}, {0, 7});
    w.writeCloudField("0", "cloud", "scalarField", "d", 1, {1e-3, 2e-3});
    w.writeCellZones({{"z0", {0, 1}, {}}});
    w.writeFaceZones({{"fz", {0, 1}, {false, true}}});
    w.writePointZones({{"pz", {0, 26}, {}}});
    w.writeSet("cellSet", "cs", {0, 7});
    // Face 0 is internal and face 13 is on the boundary, since the internal faces are 0 to 11.
    w.writeSet("faceSet", "fs", {0, 13});
    w.writeSet("pointSet", "ps", {1, 2});
    std::ofstream(w.dir() + "/case.vesk");
}

// The trailing slash is harmless when a path is joined to it: no second separator is added.
const char* const polyMesh = "constant/polyMesh/";

// Builds the rows without touching the disk; the files change only when a row's spoil is called.
std::vector<Spoilt> table()
{
    // Fits a signed 32-bit label, whose largest value is 2147483647, so the count itself is a
    // valid number. The functions capture the string by copy because they run after table() has
    // returned. The fragments repeat the digits as literals and must change with it.
    const std::string huge = "2000000000";
    return {
        // mesh files: missing, empty, truncated, of the wrong count, with labels out of range
        {"missingPoints", "error", "constant/polyMesh/points", "cannot find",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / polyMesh / "points"); }},
        {"missingFaces", "error", "constant/polyMesh/faces", "cannot find",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / polyMesh / "faces"); }},
        {"missingOwner", "error", "constant/polyMesh/owner", "cannot find",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / polyMesh / "owner"); }},
        {"missingNeighbour", "error", "constant/polyMesh/neighbour", "cannot find",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / polyMesh / "neighbour"); }},
        {"missingBoundary", "error", "constant/polyMesh/boundary", "",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / polyMesh / "boundary"); }},
        {"missingControlDict", "error", "system/controlDict", "",
         [](CaseWriter&, const fs::path& d) { fs::remove(d / "system/controlDict"); }},
        {"emptyPoints", "error", "constant/polyMesh/points", "",
         [](CaseWriter&, const fs::path& d) { writeBytes(d / polyMesh / "points", ""); }},
        {"emptyOwner", "error", "constant/polyMesh/owner", "",
         [](CaseWriter&, const fs::path& d) { writeBytes(d / polyMesh / "owner", ""); }},
        {"truncatedPoints", "error", "constant/polyMesh/points", "",
         [](CaseWriter&, const fs::path& d) { truncate(d / polyMesh / "points"); }},
        {"truncatedFaces", "error", "constant/polyMesh/faces", "",
         [](CaseWriter&, const fs::path& d) { truncate(d / polyMesh / "faces"); }},
        {"truncatedBoundary", "error", "constant/polyMesh/boundary", "",
         [](CaseWriter&, const fs::path& d) { truncate(d / polyMesh / "boundary"); }},
        {"ownerShort", "error", "constant/polyMesh/owner", "35 owners for 36 faces",
         [](CaseWriter& w, const fs::path&) {
             // Starting again from goodMesh keeps the rest of the mesh in step with the fields,
             // zones and sets already written, so the edit below is the one difference.
             Mesh m = goodMesh();
             m.owner.pop_back();
             w.writeMesh(m);
         }},
        {"neighbourLong", "error", "constant/polyMesh/neighbour", "37 neighbours for 36 faces",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // Replaces the 12 labels by 37 ones, one more than all the faces, internal or not.
             // The label 1 is itself a valid cell.
             m.neighbour.assign(37, 1);
             w.writeMesh(m);
         }},
        {"facePointOutOfRange", "error", "constant/polyMesh/faces", "point 27",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // One past the last point, as 27 points are labelled 0 to 26.
             m.faces[3][1] = 27;
             w.writeMesh(m);
         }},
        {"ownerOutOfRange", "error", "constant/polyMesh/owner", "cell label 1000000",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // Face 20 lies on the boundary, so the bad label sits beyond the 12 internal faces.
             m.owner[20] = 1000000;
             w.writeMesh(m);
         }},
        {"negativeNeighbour", "error", "constant/polyMesh/neighbour", "-4",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // Face 2 is internal, so it does need a neighbour.
             m.neighbour[2] = -4;
             w.writeMesh(m);
         }},
        {"faceWithItsOwnerOnBothSides", "error", "constant/polyMesh/neighbour", "on both sides",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // Both labels stay within range; the error shows only when the two sides of a face
             // are compared.
             m.neighbour[0] = m.owner[0];
             w.writeMesh(m);
         }},
        {"cellOfTooFewFaces", "error", "constant/polyMesh/owner", "a cell needs at least 4",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // the last cell keeps its three internal faces only
             for (int& o : m.owner)
                 if (o == 7) o = 0;
             // The outer faces of cell 7 now belong to cell 0, so all labels and list lengths stay
             // valid and the fault is the face count of cell 7, three where four are needed.
             w.writeMesh(m);
         }},
        {"patchesNotCovering", "error", "constant/polyMesh/boundary", "the patches cover",
         [](CaseWriter& w, const fs::path&) {
             Mesh m = goodMesh();
             // The 36 faces less 12 internal ones leave 24 for the patches, which now cover 23:
             // the last face is in no patch.
             m.patches.back().size -= 1;
             w.writeMesh(m);
         }},
        {"wrongClassOwner", "error", "constant/polyMesh/owner", "vectorField",
         [](CaseWriter& w, const fs::path&) { w.writeRaw("constant/polyMesh/owner", "vectorField", "\n0()\n"); }},
        // bad binary and gzip data
        {"binaryPointsShort", "error", "constant/polyMesh/points", "binary data too short",
         [](CaseWriter&, const fs::path& d) {
             // By the header, 27 points of three 8-byte scalars take 648 bytes; only 100 follow
             // the bracket.
             writeBytes(d / polyMesh / "points", binaryHeader("vectorField") + "27(" + std::string(100, '\1'));
         }},
        {"binaryFacesGarbage", "error", "constant/polyMesh/faces", "",
         [](CaseWriter&, const fs::path& d) {
             std::string garbage;
             // A fixed formula gives the same bytes on every run: 11, 84, 157 and so on. As 73 is
             // odd, all 256 byte values occur within the first 256 steps.
             for (int i = 0; i < 300; ++i) garbage += char((i * 73 + 11) % 256);
             writeBytes(d / polyMesh / "faces", binaryHeader("faceCompactList") + garbage);
         }},
        {"corruptGzipOwner", "error", "constant/polyMesh/owner.gz", "",
         [](CaseWriter&, const fs::path& d) {
             fs::remove(d / polyMesh / "owner");
             // The length 4 is needed because the literal holds a zero byte, at which a string
             // built from the bare pointer would end. The four bytes begin a gzip header that
             // announces deflate data, so the file looks compressed until its content is read.
             writeBytes(d / polyMesh / "owner.gz", std::string("\x1f\x8b\x08\0", 4) + "not deflate data at all");
         }},
        {"gzipBombOfPoints", "error", "constant/polyMesh/points.gz", "decompresses to more than",
         [](CaseWriter&, const fs::path& d) { writeGzipOfBlanks(d, "constant/polyMesh/points", "vectorField", 40, "0()\n"); }},
        {"gzipBombOfOwner", "error", "constant/polyMesh/owner.gz", "decompresses to more than",
         [](CaseWriter&, const fs::path& d) { writeGzipOfBlanks(d, "constant/polyMesh/owner", "labelList", 8, "36{0}\n"); }},
        {"randomBytesInFaces", "error", "constant/polyMesh/faces", "",
         [](CaseWriter&, const fs::path& d) {
             std::string garbage;
             for (int i = 0; i < 2000; ++i) garbage += char((i * 131 + 7) % 256);
             // Unlike binaryFacesGarbage, this file has no header either.
             writeBytes(d / polyMesh / "faces", garbage);
         }},
        // uniform lists of huge count
        {"uniformOwnerOfHugeCount", "error", "constant/polyMesh/owner", "2000000000 owners for 36 faces",
         [huge](CaseWriter& w, const fs::path&) { w.writeRaw("constant/polyMesh/owner", "labelList", "\n" + huge + "{0}\n"); }},
        {"uniformPointsOfHugeCount", "error", "constant/polyMesh/points", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             // With 8-byte scalars, a file of a few dozen bytes describes 48 GB of points.
             w.writeRaw("constant/polyMesh/points", "vectorField", "\n" + huge + "{(0 0 0)}\n");
         }},
        {"uniformFacesOfHugeCount", "error", "constant/polyMesh/faces", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             // The face in braces is valid for this mesh in its labels, 0 to 3; the count is what
             // is wrong.
             w.writeRaw("constant/polyMesh/faces", "faceList", "\n" + huge + "{4(0 1 2 3)}\n");
         }},
        // directories where files belong
        {"pointsIsADirectory", "error", "constant/polyMesh/points", "",
         [](CaseWriter&, const fs::path& d) { replaceByDirectory(d / polyMesh / "points"); }},
        {"ownerIsADirectory", "error", "constant/polyMesh/owner", "",
         [](CaseWriter&, const fs::path& d) { replaceByDirectory(d / polyMesh / "owner"); }},
        {"fieldIsADirectory", "ok", "", "", [](CaseWriter&, const fs::path& d) { replaceByDirectory(d / "0/p"); }},
        // include loops and deep nesting
        {"boundaryIncludingItself", "error", "constant/polyMesh/boundary", "",
         [](CaseWriter& w, const fs::path&) {
             // The include names the file it stands in, so following it without a limit would
             // never end.
             w.writeRaw("constant/polyMesh/boundary", "polyBoundaryMesh", "\n#include \"boundary\"\n0()\n");
         }},
        {"controlDictNestedDeep", "error", "system/controlDict", "",
         [](CaseWriter&, const fs::path& d) {
             std::string deep;
             // The 5000 blocks are opened and never closed, so the file is both deep and
             // incomplete.
             for (int i = 0; i < 5000; ++i) deep += "a { ";
             writeBytes(d / "system/controlDict",
                        "VeskFile { format ascii; class dictionary; }\nstartFrom firstTime;\n" + deep + "\n");
         }},
        // fields: wrong size, wrong class, huge, bad files
        {"fieldOfWrongSize", "item", "0/p", "3 values, 8 expected",
         [](CaseWriter& w, const fs::path&) {
             // The patch entries match the mesh, so that the three values for eight cells are the
             // only mismatch.
             std::vector<CaseWriter::PatchValue> boundary;
             for (const Patch& p : goodMesh().patches) boundary.push_back({p.name, "zeroGradient", false, false, {}});
             w.writeField("0", {"volScalarField", "p", 1, false, {1, 2, 3}, boundary});
         }},
        {"fieldOfWrongClass", "item", "0/p", "",
         [](CaseWriter& w, const fs::path&) {
             // The header says vector while the list holds eight scalars, the right number for the
             // mesh.
             w.writeRaw("0/p", "volVectorField",
                        "\ndimensions [0 0 0 0 0 0 0];\ninternalField nonuniform List<scalar> 8(1 2 3 4 5 6 7 8);\n"
                        "boundaryField { \".*\" { type zeroGradient; } }\n");
         }},
        {"fieldOfHugeUniformCount", "item", "0/p", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             // The count is for a uniform list, so the one value in braces stands for all entries
             // and the file stays tiny.
             w.writeRaw("0/p", "volScalarField",
                        "\ndimensions [0 0 0 0 0 0 0];\ninternalField nonuniform List<scalar> " + huge +
                            "{0};\nboundaryField { \".*\" { type zeroGradient; } }\n");
         }},
        {"fieldTruncated", "item", "0/p", "", [](CaseWriter&, const fs::path& d) { truncate(d / "0/p"); }},
        {"fieldGzipBomb", "item", "0/p.gz", "decompresses to more than",
         [](CaseWriter&, const fs::path& d) {
             // The body after the blanks is a short uniform field, so the size of the decompressed
             // text is what this row is about.
             writeGzipOfBlanks(d, "0/p", "volScalarField", 8,
                               "dimensions [0 0 0 0 0 0 0];\ninternalField uniform 0;\nboundaryField {}\n");
         }},
        {"fieldIncludingItself", "item", "0/p", "",
         [](CaseWriter& w, const fs::path&) { w.writeRaw("0/p", "volScalarField", "\n#include \"p\"\n"); }},
        {"fieldNestedDeep", "item", "0/p", "",
         [](CaseWriter& w, const fs::path&) {
             std::string deep;
             for (int i = 0; i < 5000; ++i) deep += "boundaryField { ";
             w.writeRaw("0/p", "volScalarField", "\ninternalField uniform 0;\n" + deep);
         }},
        {"fieldWithNulBytes", "item", "0/p", "\\x00",
         [](CaseWriter& w, const fs::path&) {
             // The zero bytes come from a counted string, since a literal would end at the first
             // of them. The fragment in the row is the visible text of a backslash and x00, not a
             // zero byte.
             w.writeRaw("0/p", "volScalarField", "\ninternalField uniform 1" + std::string(2, '\0') + "x;\n");
         }},
        // clouds whose files disagree
        {"parcelOutsideTheMesh", "item", "0/lagrangian/cloud/positions", "cell 99",
         [](CaseWriter& w, const fs::path&) {
             // The positions are those of the good case; only the second cell label changes, from
             // 7 to 99, with cells 0 to 7 in the mesh.
             w.writeCloudPositions("0", "cloud", {{0.25, 0.25, 0.25}, {0.75, 0.75, 0.75}}, {0, 99});
         }},
        {"particleFieldOfWrongSize", "warning", "0/lagrangian/cloud/d", "the cloud has 2 particles",
         [](CaseWriter& w, const fs::path&) { w.writeCloudField("0", "cloud", "scalarField", "d", 1, {1, 2, 3}); }},
        {"particleFieldOfHugeCount", "item", "0/lagrangian/cloud/d", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             w.writeRaw("0/lagrangian/cloud/d", "scalarField", "\n" + huge + "{1}\n");
         }},
        {"positionsCutShort", "item", "0/lagrangian/cloud/positions", "",
         [](CaseWriter& w, const fs::path&) {
             // The list promises two particles and stops inside the second one's coordinates.
             w.writeRaw("0/lagrangian/cloud/positions", "Cloud<passiveParticle>", "\n2\n(\n(0.25 0.25 0.25) 0\n(0.75 0.7");
         }},
        // sets and zones
        {"cellSetLabelOutOfRange", "item", "constant/polyMesh/sets/cs", "label 8",
         [](CaseWriter& w, const fs::path&) { w.writeSet("cellSet", "cs", {0, 8}); }},
        {"pointSetOfHugeCount", "item", "constant/polyMesh/sets/ps", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             w.writeRaw("constant/polyMesh/sets/ps", "pointSet", "\n" + huge + "{1}\n");
         }},
        {"cellZoneLabelOutOfRange", "item", "constant/polyMesh/cellZones", "label 8",
         [](CaseWriter& w, const fs::path&) { w.writeCellZones({{"z0", {0, 8}, {}}}); }},
        {"faceZoneOfHugeCount", "item", "constant/polyMesh/faceZones", "2000000000",
         [huge](CaseWriter& w, const fs::path&) {
             // The zone is written by hand so that its face list can claim the huge count while
             // the flip map has no entries.
             w.writeRaw("constant/polyMesh/faceZones", "regIOobject",
                        "\n1\n(\nfz\n{\n type faceZone;\n faceLabels List<label> " + huge + "{0};\n flipMap List<bool> 0();\n}\n)\n");
         }},
        // odd time names
        {"timesOfOneValue", "warning", "0.0", "has the value of",
         [](CaseWriter&, const fs::path& d) { fs::create_directories(d / "0.0"); }},
        {"oddTimeNames", "ok", "", "",
         [](CaseWriter&, const fs::path& d) {
             // Some of these are read as numbers by common parsers, such as inf, nan and 0x10, and
             // 1e400 is beyond the range of a double. The directories stay empty, and the good
             // time 0 remains beside them.
             for (const char* name : {"0.orig", "inf", "nan", "1e400", "-", "0x10", "1,5", " 2"})
                 fs::create_directories(d / name);
         }},
    };
}

}  // namespace

// Writes the good case, then every row's case and its line in the table, in the order of table().
void writeMalformedCases(const std::string& dir)
{
    const fs::path root = fs::path(dir) / "malformed";
    {
        CaseWriter good((root / "good").string());
        writeGood(good);
    }
    // Opening a file makes no directories, so this has to come after the good case, whose writing
    // creates root.
    std::ofstream tableFile(root / "table.tsv");
    for (const Spoilt& s : table()) {
        const fs::path caseDir = root / s.name;
        CaseWriter w(caseDir.string());
        writeGood(w);
        // Must follow writeGood, which would otherwise restore the files that were spoilt.
        s.spoil(w, caseDir);
        // Empty texts still get their tabs, so each line has four columns. The texts are written
        // unescaped and must hold no tab or newline.
        tableFile << s.name << '\t' << s.kind << '\t' << s.file << '\t' << s.fragment << '\n';
    }
}
