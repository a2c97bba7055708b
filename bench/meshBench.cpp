// Mesh reading on the 100x100x100 hex box (1.03M points, 3M faces), ascii and binary, beside what
// it cannot beat: reading the files' bytes, and a bare std::from_chars pass over the numbers of the
// ascii files. Also the derived addressing the converter asks for. Ends with a table of the ratios.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "caseWriter.h"
#include "fvMesh.h"
#include "Time.h"

namespace
{

using caseWriter::Format;

constexpr int n = 100;
const std::vector<std::string> meshFiles{"points", "faces", "owner", "neighbour", "boundary"};

//- The box, written once per format and removed at exit.
class MeshCases
{
public:
    ~MeshCases()
    {
        for (const auto& [format, dir] : dirs_) std::filesystem::remove_all(dir);
    }

    const std::string& dir(Format format)
    {
        auto found = dirs_.find(format);
        if (found == dirs_.end())
        {
            const std::string dir =
            (
                std::filesystem::temp_directory_path()
              / (format == Format::ascii ? "veskMeshBench-ascii" : "veskMeshBench-binary")
            ).string();
            std::filesystem::remove_all(dir);
            caseWriter::CaseWriter cw(dir, {format});
            cw.writeControlDict();
            cw.writeMesh(box());
            found = dirs_.emplace(format, dir).first;
        }
        return found->second;
    }

private:
    const caseWriter::Mesh& box()
    {
        if (!box_) box_ = std::make_unique<caseWriter::Mesh>(caseWriter::hexBox(n, n, n));
        return *box_;
    }

    std::unique_ptr<caseWriter::Mesh> box_;
    std::map<Format, std::string> dirs_;
};

MeshCases cases;

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(std::size_t(file.tellg()), '\0');
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

std::string meshFile(Format format, const std::string& name)
{
    return cases.dir(format) + "/constant/polyMesh/" + name;
}

std::unique_ptr<Vesk::Time> caseTime(Format format)
{
    const std::filesystem::path dir(cases.dir(format));
    return std::make_unique<Vesk::Time>
    (
        Vesk::Time::controlDictName, dir.parent_path().string(), dir.filename().string()
    );
}

std::unique_ptr<Vesk::fvMesh> readMesh(const Vesk::Time& time)
{
    return std::make_unique<Vesk::fvMesh>
    (
        Vesk::IOobject(Vesk::polyMesh::defaultRegion, time.timeName(), time, Vesk::IOobject::MUST_READ)
    );
}

void fileBytesRead(benchmark::State& state, Format format)
{
    std::vector<std::string> paths;
    for (const std::string& name : meshFiles) paths.push_back(meshFile(format, name));
    std::size_t total = 0;
    for (auto _ : state)
    {
        total = 0;
        for (const std::string& path : paths) total += fileBytes(path).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["MB"] = double(total)/1e6;
}

//- Every number of the body (after the header's closing brace), as T.
template<class T>
std::size_t parseNumbers(const std::string& text, T& sum)
{
    const char* p = text.data() + text.find('}') + 1;
    const char* const end = text.data() + text.size();
    std::size_t count = 0;
    while (p < end)
    {
        if ((*p >= '0' && *p <= '9') || *p == '-')
        {
            T value = 0;
            const auto result = std::from_chars(p, end, value);
            sum += value;
            ++count;
            p = result.ptr > p ? result.ptr : p + 1;
        }
        else
        {
            ++p;
        }
    }
    return count;
}

void fromCharsPass(benchmark::State& state)
{
    const std::string points = fileBytes(meshFile(Format::ascii, "points"));
    std::vector<std::string> labelFiles;
    for (const char* name : {"faces", "owner", "neighbour"})
    {
        labelFiles.push_back(fileBytes(meshFile(Format::ascii, name)));
    }
    std::size_t numbers = 0;
    for (auto _ : state)
    {
        double scalars = 0;
        long long labels = 0;
        numbers = parseNumbers(points, scalars);
        for (const std::string& text : labelFiles) numbers += parseNumbers(text, labels);
        benchmark::DoNotOptimize(scalars);
        benchmark::DoNotOptimize(labels);
    }
    state.counters["numbers"] = double(numbers);
}

void meshRead(benchmark::State& state, Format format)
{
    const auto time = caseTime(format);
    for (auto _ : state)
    {
        auto mesh = readMesh(*time);
        benchmark::DoNotOptimize(mesh.get());
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
}

//- One derived quantity of a freshly read mesh (each is computed once and kept).
template<class Derive>
void derived(benchmark::State& state, Derive derive)
{
    const auto time = caseTime(Format::binary);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto mesh = readMesh(*time);
        mesh->cells();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&derive(*mesh));
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(fileBytesRead, ascii, Format::ascii)->Unit(benchmark::kMillisecond);
BENCHMARK(fromCharsPass)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, ascii, Format::ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileBytesRead, binary, Format::binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, binary, Format::binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(derived, cellShapes, [](const Vesk::fvMesh& m) -> auto& { return m.cellShapes(); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(derived, cellCentres, [](const Vesk::fvMesh& m) -> auto& { return m.C(); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(derived, pointCells, [](const Vesk::fvMesh& m) -> auto& { return m.pointCells(); })
    ->Unit(benchmark::kMillisecond);

//- The console table, and the times kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration)
            {
                milliseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void printSummary() const
    {
        const auto row = [&](const char* what, const char* name, const char* base)
        {
            const auto t = milliseconds_.find(name);
            const auto b = milliseconds_.find(base);
            if (t == milliseconds_.end() || b == milliseconds_.end()) return;
            std::printf
            (
                "%-34s %9.1f ms  %-28s %9.1f ms  %5.2fx\n",
                what, t->second, base, b->second, t->second/b->second
            );
        };
        std::printf("\n%-34s %12s  %-28s %12s  %6s\n", "", "time", "against", "time", "ratio");
        row("mesh read, binary", "meshRead/binary", "fileBytesRead/binary");
        row("mesh read, ascii", "meshRead/ascii", "fromCharsPass");
        row("mesh read, ascii (bytes)", "meshRead/ascii", "fileBytesRead/ascii");
    }

private:
    std::map<std::string, double> milliseconds_;
};

} // namespace


int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
