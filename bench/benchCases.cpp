/*
 * Builds the box meshes and writes them out as cases for the benchmarks to read. A request through
 * caseDir() or meshFile() goes to the one Cases object, which on the first request for a shape
 * builds the mesh, writes it with the fields p and U in both formats, and keeps the directory
 * paths. Later requests return the kept path. decomposedCaseDir() takes a similar path through
 * writeDecomposedCase(), which assigns the hex box's cells to four processors.
 */
#include "benchCases.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace benchCases
{

namespace
{

using caseWriter::CaseWriter;
using caseWriter::Mesh;

//- The box of polyhedra: the hex box's points, each cell's bottom and top cut along the diagonal
//  from its corner 0 (and 4), which neighbours across z then share.
Mesh polyhedraBox()
{
    caseWriter::MeshBuilder b;
    for (int k = 0; k <= n; ++k)
    {
        for (int j = 0; j <= n; ++j)
        {
            for (int i = 0; i <= n; ++i)
            {
                b.addPoint({double(i)/n, double(j)/n, double(k)/n});
            }
        }
    }
    // Must match the order of the addPoint calls above, x fastest and z slowest: with n = 100, a
    // step in x adds 1, in y 101 and in z 10201.
    const auto label = [](int i, int j, int k) { return i + (n + 1)*(j + (n + 1)*k); };
    for (int k = 0; k < n; ++k)
    {
        for (int j = 0; j < n; ++j)
        {
            for (int i = 0; i < n; ++i)
            {
                // The hex corners as MeshBuilder::addHex numbers them.
                const std::array<int, 8> p
                {
                    label(i, j, k), label(i + 1, j, k), label(i + 1, j + 1, k), label(i, j + 1, k),
                    label(i, j, k + 1), label(i + 1, j, k + 1), label(i + 1, j + 1, k + 1),
                    label(i, j + 1, k + 1)
                };
                // The corner order makes the normals point out of the cell. The top triangles p4
                // p5 p6 and p4 p6 p7 use the same points, in reverse order, as the bottom
                // triangles of the cell above, so the two cells' faces match.
                b.addCell
                (
                    {
                        {p[0], p[3], p[2]}, {p[0], p[2], p[1]},
                        {p[4], p[5], p[6]}, {p[4], p[6], p[7]},
                        {p[0], p[1], p[5], p[4]}, {p[1], p[2], p[6], p[5]},
                        {p[2], p[3], p[7], p[6]}, {p[3], p[0], p[4], p[7]}
                    }
                );
            }
        }
    }
    const char* names[3][2] = {{"xMin", "xMax"}, {"yMin", "yMax"}, {"zMin", "zMax"}};
    for (int k = 0; k < 3; ++k)
    {
        // The sides of the box are axis-aligned, so a unit normal has -1, 0 or 1 in component k
        // and half separates the cases. Capturing k by value keeps the predicate usable after the
        // loop.
        b.addPatch(names[k][0], "wall", [k](const auto&, const auto& normal) { return normal[k] < -0.5; });
        b.addPatch(names[k][1], "wall", [k](const auto&, const auto& normal) { return normal[k] > 0.5; });
    }
    return b.build();
}

// Writer is CaseWriter or DecomposedCaseWriter. Both take the values for the whole box, n^3 cells,
// through the same writeField call.
template<class Writer>
void writeFields(Writer& cw)
{
    const std::size_t nCells = std::size_t(n)*n*n;
    std::vector<double> p(nCells), U(3*nCells);
    for (std::size_t c = 0; c < nCells; ++c)
    {
        // The values repeat with different periods: cell 1234 gets p = 234 and U = (1, 2, -12).
        // The remainder becomes a double before it is negated, because negating the unsigned value
        // would wrap.
        p[c] = double(c % 1000);
        U[3*c] = 1;
        U[3*c + 1] = double(c % 7);
        U[3*c + 2] = -double(c % 13);
    }
    const auto writeField =
        [&](const char* cls, const char* name, int nComp, std::vector<double>&& values)
    {
        CaseWriter::Field f;
        f.cls = cls;
        f.name = name;
        f.nComp = nComp;
        f.internal = std::move(values);
        for (const char* patch : {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"})
        {
            CaseWriter::PatchValue pv;
            pv.patch = patch;
            pv.type = "zeroGradient";
            f.boundary.push_back(pv);
        }
        cw.writeField("0", f);
    };
    writeField("volScalarField", "p", 1, std::move(p));
    writeField("volVectorField", "U", 3, std::move(U));
}

//- The cases written so far. Both formats of a shape are written together, from one build of
//  its mesh, which is not kept.
class Cases
{
public:
    // Runs at normal program exit, since the object has static storage duration.
    ~Cases()
    {
        for (const auto& [key, dir] : dirs_)
        {
            std::filesystem::remove_all(dir);
        }
        if (!decomposed_.empty())
        {
            std::filesystem::remove_all(decomposed_);
        }
    }

    const std::string& decomposedDir()
    {
        if (decomposed_.empty())
        {
            decomposed_ = (std::filesystem::temp_directory_path() / "veskBench-decomposed").string();
            std::filesystem::remove_all(decomposed_);
            writeDecomposedCase(decomposed_);
        }
        return decomposed_;
    }

    const std::string& dir(Shape shape, Format format)
    {
        // One key answers for both formats, because the loop below enters them together.
        if (!dirs_.count({shape, format}))
        {
            const Mesh mesh = boxMesh(shape);
            for (const Format f : {Format::ascii, Format::binary})
            {
                dirs_[{shape, f}] = write(shape, f, mesh);
            }
        }
        // The reference stays valid while other shapes are added, since a std::map does not move
        // its elements.
        return dirs_.at({shape, format});
    }

private:
    static std::string write(Shape shape, Format format, const Mesh& mesh)
    {
        const std::string dir =
        (
            std::filesystem::temp_directory_path()
          / (
                std::string("veskBench-") + (shape == Shape::hex ? "hex" : "polyhedra")
              + (format == Format::ascii ? "-ascii" : "-binary")
            )
        ).string();
        // The directory name is the same in every run, so files left by a run that ended early are
        // cleared first.
        std::filesystem::remove_all(dir);

        CaseWriter cw(dir, {format});
        cw.writeControlDict();
        cw.writeMesh(mesh);
        writeFields(cw);
        return dir;
    }

    std::map<std::pair<Shape, Format>, std::string> dirs_;
    std::string decomposed_;
};

Cases cases;

} // namespace


Mesh boxMesh(Shape shape)
{
    return shape == Shape::hex ? caseWriter::hexBox(n, n, n) : polyhedraBox();
}


const std::string& caseDir(Shape shape, Format format)
{
    return cases.dir(shape, format);
}


// Does not empty dir first; decomposedDir() does that before calling.
void writeDecomposedCase(const std::string& dir)
{
    const Mesh mesh = caseWriter::hexBox(n, n, n);
    std::vector<int> processor(mesh.nCells);
    for (int c = 0; c < mesh.nCells; ++c)
    {
        // Consecutive cells share a processor: of 1,000,000 cells, 0 to 249,999 give 0 and 250,000
        // gives 1. The last gives 3, as the division rounds down. The 64-bit product leaves room
        // for larger boxes.
        processor[c] = int(std::int64_t(c)*4/mesh.nCells);
    }
    CaseWriter(dir).writeControlDict();
    caseWriter::DecomposedCaseWriter parts(dir, mesh, processor, 4, {Format::binary});
    parts.writeMesh();
    writeFields(parts);
    // Creates an empty file, whose path the decomposed benchmark gives to the reader.
    std::ofstream(dir + "/case.vesk");
}


const std::string& decomposedCaseDir()
{
    return cases.decomposedDir();
}


std::string meshFile(Shape shape, Format format, const std::string& name)
{
    return caseDir(shape, format) + "/constant/polyMesh/" + name;
}


std::string fileBytes(const std::string& path)
{
    // Opening at the end makes tellg() return the file size, so path must name a readable file;
    // the seek back is needed before reading.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(std::size_t(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

} // namespace benchCases
