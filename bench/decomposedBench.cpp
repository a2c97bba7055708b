// The data pass of a decomposed case of a million cells in 4 processor directories (the internal
// mesh with the fields p and U): piece 0 of a run of 1, 2 or 4 pieces, which reads 4, 2 or 1
// directories, on one thread or, with several directories, on several. A parallel run's ranks
// each do their piece's pass at once, so the time of piece 0 is the time the run takes, but for
// the exchange at the interfaces, which only a run under MPI has.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "benchCases.h"
#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"
#include "vtkSmartPointer.h"

namespace
{

void decomposedDataPass(benchmark::State& state)
{
    const int nPieces = int(state.range(0));
    const std::string threads = std::to_string(state.range(1));
    setenv("VESK_THREADS", threads.c_str(), 1);

    auto reader = vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
    reader->SetFileName((benchCases::decomposedCaseDir() + "/case.vesk").c_str());
    reader->SetCaseType(2);
    reader->SetCacheMesh(0);
    reader->UpdateInformation();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetVolFieldSelection()->EnableArray("p");
    reader->GetVolFieldSelection()->EnableArray("U");
    for (auto _ : state)
    {
        reader->Modified();
        reader->UpdatePiece(0, nPieces, 0);
    }
    unsetenv("VESK_THREADS");
    state.counters["directories"] = 4.0/nPieces;
}

// Pieces, threads.
BENCHMARK(decomposedDataPass)
    ->Args({1, 1})->Args({2, 1})->Args({4, 1})->Args({1, 4})
    ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
