// Conversion of the internal mesh of the boxes of hexahedra and of polyhedra into a VTK grid.
// convert: the data pass right after the mesh was read, which also derives the cells, shapes and
// (for polyhedra) cell centres that the grid needs; convertAgain: a later pass on the kept mesh,
// which only builds the grid.

#include <benchmark/benchmark.h>

#include <string>

#include "benchCases.h"
#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"
#include "vtkDataSet.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkSmartPointer.h"

namespace
{

using benchCases::Format;
using benchCases::Shape;

//- A reader that keeps its mesh, has read it in a pass that converted nothing, and converts the
//  internal mesh on its next pass.
vtkSmartPointer<vtkPV3VeskReader> readerWithMesh(Shape shape)
{
    auto reader = vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
    reader->SetFileName((benchCases::caseDir(shape, Format::binary) + "/case.vesk").c_str());
    reader->SetCacheMesh(1);
    reader->UpdateInformation();
    // An enabled first time entry would make every pass read the mesh again.
    reader->GetTimeSelection()->DisableAllArrays();
    reader->Update();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->Modified();
    return reader;
}

//- The VTK cells of the internal mesh of the reader's output.
double nVtkCells(vtkPV3VeskReader* reader)
{
    const auto block = vtkMultiBlockDataSet::SafeDownCast(reader->GetOutput()->GetBlock(0));
    const auto grid = block ? vtkDataSet::SafeDownCast(block->GetBlock(0)) : nullptr;
    return grid ? double(grid->GetNumberOfCells()) : 0;
}

void convert(benchmark::State& state, Shape shape)
{
    double nCells = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto reader = readerWithMesh(shape);
        state.ResumeTiming();

        reader->Update();

        state.PauseTiming();
        nCells = nVtkCells(reader);
        reader = nullptr;
        state.ResumeTiming();
    }
    state.counters["vtkCells"] = nCells;
}

void convertAgain(benchmark::State& state, Shape shape)
{
    auto reader = readerWithMesh(shape);
    reader->Update();
    for (auto _ : state)
    {
        reader->Modified();
        reader->Update();
    }
    state.counters["vtkCells"] = nVtkCells(reader);
}

// Every iteration of convert first reads the mesh untimed: a fixed few keep the run short.
BENCHMARK_CAPTURE(convert, hex, Shape::hex)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertAgain, hex, Shape::hex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, polyhedra, Shape::polyhedra)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertAgain, polyhedra, Shape::polyhedra)->Unit(benchmark::kMillisecond);

} // namespace
