// Writes the fuzz targets' seed corpora with the case writer: every file of small cases in every
// format variant (ascii, binary with either label and scalar size, gzip, compact faces) for the
// file target, their mesh files joined for the mesh target, fields, sets and clouds on the field
// target's fixed mesh, and a call of every method for the command target.
//
//     writeSeeds DIR        (makes DIR/file, DIR/mesh, DIR/field, DIR/command)

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "fuzzCase.h"

namespace fs = std::filesystem;
using namespace caseWriter;

namespace
{

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

//- The field target's fixed mesh, with a zone of each kind.
Mesh fixedMesh()
{
    Mesh m = hexBox(2, 2, 1);
    m.patches[0].type = "wall";
    m.patches[4].type = "empty";
    return m;
}

// One boundary entry per patch, in mesh order, covering three forms: no value, a uniform value of
// one element, and a nonuniform list with one element per face. For a vector on a patch of 2 faces
// the last has 3*2 = 6 numbers.
std::vector<CaseWriter::PatchValue> boundary(const Mesh& m, int nComp)
{
    std::vector<CaseWriter::PatchValue> values;
    for (const Patch& p : m.patches)
    {
        if (p.type == "empty") values.push_back({p.name, "empty", false, false, {}});
        else if (p.type == "wall") values.push_back({p.name, "fixedValue", true, true, std::vector<double>(nComp, 1)});
        else values.push_back({p.name, "calculated", true, false, std::vector<double>(nComp*p.size, 0.5)});
    }
    return values;
}

// Distinct values show up misplaced elements: ramp(4) is -1, -0.75, -0.5, -0.25. Quarters are
// exact in binary, so a 32 bit scalar holds them without rounding.
std::vector<double> ramp(int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(0.25*i - 1);
    return v;
}

//- One case of everything, in the given format.
void writeCase(const fs::path& dir, const WriteOptions& opt)
{
    CaseWriter w(dir.string(), opt);
    const Mesh m = fixedMesh();
    w.writeControlDict();
    w.writeMesh(m);
    w.writeCellZones({{"left", {0, 2}, {}}});
    w.writeFaceZones({{"mid", {0, 1}, {true, false}}});
    w.writePointZones({{"corner", {0, 1, 3}, {}}});
    // The labels are unsorted and one is repeated, so a reader of sets meets both cases.
    w.writeSet("cellSet", "c", {3, 1, 1});
    w.writeSet("faceSet", "f", {0, 5});
    w.writeSet("pointSet", "p", {2, 4});
    // Each row gives one value type's class names for volume, point and particle fields, with the
    // number of components written per element.
    const struct { const char* vol; const char* point; const char* particle; int nComp; } types[] =
    {
        {"volScalarField", "pointScalarField", "scalarField", 1},
        {"volVectorField", "pointVectorField", "vectorField", 3},
        {"volSphericalTensorField", "pointSphericalTensorField", "sphericalTensorField", 1},
        {"volSymmTensorField", "pointSymmTensorField", "symmTensorField", 6},
        {"volTensorField", "pointTensorField", "tensorField", 9},
    };
    for (const auto& t : types)
    {
        // The first letter of the name keeps the fields of one type apart: v for nonuniform volume
        // values, u for uniform ones, p for points and c for the cloud. Without it they would
        // overwrite each other in "0".
        w.writeField("0", {t.vol, std::string("v") + t.vol, t.nComp, false, ramp(t.nComp*m.nCells), boundary(m, t.nComp)});
        w.writeField("0", {t.vol, std::string("u") + t.vol, t.nComp, true, ramp(t.nComp), boundary(m, t.nComp)});
        w.writeField
        (
            "0", {t.point, std::string("p") + t.point, t.nComp, false, ramp(t.nComp*int(m.points.size())), boundary(m, t.nComp)}
        );
        // Two elements, to go with the two positions written below.
        w.writeCloudField("0", "cloud", t.particle, std::string("c") + t.particle, t.nComp, ramp(2*t.nComp));
    }
    w.writeCloudField("0", "cloud", "labelField", "id", 1, {0, 1});
    w.writeCloudPositions("0", "cloud", {{0.25, 0.25, 0.5}, {0.75, 0.75, 0.5}}, {0, 3});
}

} // namespace


int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try
    {
        const fs::path out(argv[1]);
        const fs::path scratch = out / "cases";
        // Leftovers of an interrupted run would otherwise be picked up by the directory walk and
        // become seeds.
        fs::remove_all(scratch);

        std::vector<std::pair<std::string, WriteOptions>> variants;
        variants.push_back({"ascii", {}});
        WriteOptions compact;
        compact.compactFaces = true;
        variants.push_back({"compact", compact});
        WriteOptions gzip;
        gzip.gzip = true;
        variants.push_back({"gzip", gzip});
        WriteOptions binary;
        binary.format = Format::binary;
        variants.push_back({"binary", binary});
        // Copied from the binary options, so only the widths differ: labels grow to 64 bits while
        // scalars shrink to 32. A reader that swaps the two sizes fails on it.
        WriteOptions wide = binary;
        wide.label64 = true;
        wide.scalar32 = true;
        variants.push_back({"binary64", wide});
        WriteOptions binaryGzip = binary;
        binaryGzip.gzip = true;
        variants.push_back({"binaryGzip", binaryGzip});

        const char* const meshFiles[] = {"points", "faces", "owner", "neighbour", "boundary", "cellZones", "faceZones", "pointZones"};
        for (const auto& [name, opt] : variants)
        {
            const fs::path dir = scratch / name;
            writeCase(dir, opt);
            for (const auto& entry : fs::recursive_directory_iterator(dir))
            {
                if (!entry.is_regular_file()) continue;
                std::string rel = fs::relative(entry.path(), dir).string();
                // The path becomes one flat file name, such as "constant_polyMesh_sets_c", so the
                // corpus needs no subdirectories.
                for (char& c : rel) if (c == '/') c = '_';
                writeFile(out / "file" / (name + "_" + rel), readFile(entry.path()));

                // The text before the first underscore is the top directory. "0" picks the fields
                // and cloud files, and the sets are found by their directory's name, since the
                // field target reads these kinds.
                const std::string first = rel.substr(0, rel.find('_'));
                if (first == "0" || rel.find("_sets_") != std::string::npos)
                {
                    writeFile(out / "field" / (name + "_" + rel), readFile(entry.path()));
                }
            }
            std::vector<std::pair<std::string, std::string>> files;
            for (const char* file : meshFiles)
            {
                const fs::path plain = dir / "constant/polyMesh" / file;
                const fs::path gz = plain.string() + ".gz";
                // A gzip file is joined under its plain name with its bytes still compressed.
                // writeCaseFile recognises them by their first two bytes and adds the ".gz" again.
                if (fs::exists(plain)) files.push_back({file, readFile(plain)});
                else if (fs::exists(gz)) files.push_back({file, readFile(gz)});
            }
            writeFile(out / "mesh" / name, fuzz::joinFiles(files));
        }
        fs::remove_all(scratch);

        // Every method once without arguments, once with one of each kind
        for (int method = 0; method < 52; ++method)
        {
            // The command target takes these bytes in order: the method's index, the target kind
            // (1 is not a multiple of 16, so the reader) and the number of arguments. The braces
            // make a string of three characters, zero byte included.
            writeFile(out / "command" / ("noArguments" + std::to_string(method)), std::string{char(method), 1, 0});
            std::string call{char(method), 1, 1};
            for (int kind = 0; kind < 9; ++kind)
            {
                // After the kind byte come eight bytes of argument. The explicit length keeps the
                // zeros, at which the literal would otherwise end. An integer takes four of them
                // and reads 1 on a little-endian machine; for a string the first byte is its
                // length. Bytes a kind leaves over are read as further calls.
                writeFile
                (
                    out / "command" / ("argument" + std::to_string(method) + "_" + std::to_string(kind)),
                    call + char(kind) + std::string("\x01\0\0\0\0\0\0\0", 8)
                );
            }
        }
    }
    catch (const std::exception& e)
    {
        // Both a refused argument and a failed write in the case writer arrive here, and the exit
        // code tells the build that the corpora are incomplete.
        std::fprintf(stderr, "writeSeeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
