// Field conversion on the 100x100x100 box: data passes that read a scalar and a vector field,
// interpolate both to the points and attach them to the internal mesh, beside the same passes
// without fields. The mesh is cached, so the difference between the two is the field work.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"
#include "vtkSmartPointer.h"

namespace
{

using caseWriter::CaseWriter;
using caseWriter::Format;

constexpr int n = 100;

//- The box with the fields p and U, written once per format and removed at exit.
class FieldCases
{
public:
    ~FieldCases()
    {
        for (const auto& [format, dir] : dirs_) std::filesystem::remove_all(dir);
    }

    const std::string& dir(Format format)
    {
        auto found = dirs_.find(format);
        if (found == dirs_.end())
        {
            found = dirs_.emplace(format, write(format)).first;
        }
        return found->second;
    }

private:
    static std::string write(Format format)
    {
        const std::string dir =
        (
            std::filesystem::temp_directory_path()
          / (format == Format::ascii ? "veskFieldBench-ascii" : "veskFieldBench-binary")
        ).string();
        std::filesystem::remove_all(dir);

        CaseWriter cw(dir, {format});
        cw.writeControlDict();
        cw.writeMesh(caseWriter::hexBox(n, n, n));

        const std::size_t nCells = std::size_t(n)*n*n;
        std::vector<double> p(nCells), U(3*nCells);
        for (std::size_t c = 0; c < nCells; ++c)
        {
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
        return dir;
    }

    std::map<Format, std::string> dirs_;
};

FieldCases cases;

void dataPass(benchmark::State& state, Format format, bool withFields)
{
    auto reader = vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
    reader->SetFileName((cases.dir(format) + "/case.vesk").c_str());
    reader->SetCacheMesh(1);
    reader->UpdateInformation();
    // An enabled first time entry would make every pass read the mesh again.
    reader->GetTimeSelection()->DisableAllArrays();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    if (withFields)
    {
        reader->GetVolFieldSelection()->EnableArray("p");
        reader->GetVolFieldSelection()->EnableArray("U");
    }
    reader->Update();

    for (auto _ : state)
    {
        reader->Modified();
        reader->Update();
    }
    state.counters["cells"] = double(n)*n*n;
}

BENCHMARK_CAPTURE(dataPass, gridOnly_ascii, Format::ascii, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dataPass, gridAndFields_ascii, Format::ascii, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dataPass, gridOnly_binary, Format::binary, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dataPass, gridAndFields_binary, Format::binary, true)->Unit(benchmark::kMillisecond);

} // namespace
