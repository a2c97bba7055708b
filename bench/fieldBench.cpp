// Field conversion on the 100x100x100 box: data passes that read a scalar and a vector field,
// interpolate both to the points and attach them to the internal mesh, beside the same passes
// without fields. The mesh is cached, so the difference between the two is the field work.

#include <benchmark/benchmark.h>

#include "benchCases.h"
#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"
#include "vtkSmartPointer.h"

namespace
{

using benchCases::Format;
using benchCases::n;

void dataPass(benchmark::State& state, Format format, bool withFields)
{
    auto reader = vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
    reader->SetFileName((benchCases::caseDir(benchCases::Shape::hex, format) + "/case.vesk").c_str());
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
