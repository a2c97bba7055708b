// Mesh reading on the 100x100x100 boxes of hexahedra and of polyhedra, ascii and binary, beside
// what it cannot beat: reading the files' bytes, and a bare std::from_chars pass over the numbers
// of the ascii files. Also the derived addressing the converter asks for. Ends with a table of the
// ratios of this run's times, the conversions' included (convertBench.cpp).

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchCases.h"
#include "fvMesh.h"
#include "Time.h"

namespace
{

using benchCases::Format;
using benchCases::Shape;

const std::vector<std::string> meshFiles{"points", "faces", "owner", "neighbour", "boundary"};

std::unique_ptr<Vesk::Time> caseTime(Shape shape, Format format)
{
    const std::filesystem::path dir(benchCases::caseDir(shape, format));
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

//- The files read again into buffers they have filled before: the bare cost of their bytes. A
//  buffer fresh from the system would add the kernel's first touch of its pages, which varies with
//  what the allocator kept from earlier benchmarks.
void fileBytesRead(benchmark::State& state, Shape shape, Format format)
{
    std::vector<std::string> paths;
    std::vector<std::string> buffers;
    std::size_t total = 0;
    for (const std::string& name : meshFiles)
    {
        paths.push_back(benchCases::meshFile(shape, format, name));
        buffers.push_back(benchCases::fileBytes(paths.back()));
        total += buffers.back().size();
    }
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            std::ifstream file(paths[i], std::ios::binary);
            file.read(buffers[i].data(), std::streamsize(buffers[i].size()));
            benchmark::DoNotOptimize(buffers[i].data());
        }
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

void fromCharsPass(benchmark::State& state, Shape shape)
{
    const std::string points = benchCases::fileBytes(benchCases::meshFile(shape, Format::ascii, "points"));
    std::vector<std::string> labelFiles;
    for (const char* name : {"faces", "owner", "neighbour"})
    {
        labelFiles.push_back(benchCases::fileBytes(benchCases::meshFile(shape, Format::ascii, name)));
    }
    std::size_t numbers = 0;
    for (auto _ : state)
    {
        double scalars = 0;
        long long labels = 0;
        numbers = parseNumbers(points, scalars);
        for (const std::string& text : labelFiles)
        {
            numbers += parseNumbers(text, labels);
        }
        benchmark::DoNotOptimize(scalars);
        benchmark::DoNotOptimize(labels);
    }
    state.counters["numbers"] = double(numbers);
}

void meshRead(benchmark::State& state, Shape shape, Format format)
{
    const auto time = caseTime(shape, format);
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
    const auto time = caseTime(Shape::hex, Format::binary);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto mesh = readMesh(*time);
        // The time database keeps what was derived from the same files before.
        mesh->releaseCellData();
        mesh->cells();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&derive(*mesh));
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
}

// An ascii read takes about a second: a few of them give a stable mean.
BENCHMARK_CAPTURE(fileBytesRead, hex_ascii, Shape::hex, Format::ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fromCharsPass, hex, Shape::hex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, hex_ascii, Shape::hex, Format::ascii)
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileBytesRead, hex_binary, Shape::hex, Format::binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, hex_binary, Shape::hex, Format::binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileBytesRead, polyhedra_ascii, Shape::polyhedra, Format::ascii)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fromCharsPass, polyhedra, Shape::polyhedra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, polyhedra_ascii, Shape::polyhedra, Format::ascii)
    ->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fileBytesRead, polyhedra_binary, Shape::polyhedra, Format::binary)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshRead, polyhedra_binary, Shape::polyhedra, Format::binary)
    ->Unit(benchmark::kMillisecond);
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
            // Keyed by the name without the suffixes that fixed iteration counts add. With
            // repetitions, the median (reported after the single runs) is what stays.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
            {
                milliseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    //- The rows whose two times this run measured.
    void printSummary() const
    {
        struct row { const char* what; const char* name; const char* base; double target; };
        const row rows[] =
        {
            {"mesh read, hex binary", "meshRead/hex_binary", "fileBytesRead/hex_binary", 2},
            {"mesh read, hex ascii", "meshRead/hex_ascii", "fromCharsPass/hex", 2},
            {"mesh read, polyhedra binary", "meshRead/polyhedra_binary", "fileBytesRead/polyhedra_binary", 2},
            {"mesh read, polyhedra ascii", "meshRead/polyhedra_ascii", "fromCharsPass/polyhedra", 2},
            {"conversion, hex", "convert/hex", "meshRead/hex_ascii", 1},
            {"conversion, polyhedra", "convert/polyhedra", "meshRead/polyhedra_ascii", 1}
        };
        std::printf
        (
            "\n%-28s %11s  %-31s %11s  %6s  %6s\n", "", "time", "against", "time", "ratio", "target"
        );
        for (const row& r : rows)
        {
            const auto t = milliseconds_.find(r.name);
            const auto b = milliseconds_.find(r.base);
            if (t == milliseconds_.end() || b == milliseconds_.end())
            {
                continue;
            }
            std::printf
            (
                "%-28s %8.1f ms  %-31s %8.1f ms  %5.2fx  %5.1fx\n",
                r.what, t->second, r.base, b->second, t->second/b->second, r.target
            );
        }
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
