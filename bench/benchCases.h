// The cases the benchmarks read, written into the temporary directory on first use and removed at
// exit, so that every benchmark of a run reads the same files and none pays for writing them.
#pragma once

#include <string>

#include "caseWriter.h"

namespace benchCases
{

using caseWriter::Format;

//- Cells along each side of the boxes.
constexpr int n = 100;

//- Both cases have a scalar field p and a vector field U at time 0.
enum class Shape
{
    hex,        // n^3 hexahedra
    polyhedra   // the same box with every face across z cut into two triangles: n^3 cells of
                // four quadrilaterals and four triangles, which fit no cell model
};

//- The box of that shape. The polyhedra's boundary faces go to the same six patches as the hex
//  box's ("xMin", "xMax", "yMin", "yMax", "zMin", "zMax").
caseWriter::Mesh boxMesh(Shape shape);

//- The case directory of the box of that shape, in that format.
const std::string& caseDir(Shape shape, Format format);

//- The hex box with its fields, decomposed into 4 processor directories of n/4 layers of cells
//  each along z, binary; written on first use like the others.
const std::string& decomposedCaseDir();
//- Writes that case into dir.
void writeDecomposedCase(const std::string& dir);

//- The case's mesh file of that name.
std::string meshFile(Shape shape, Format format, const std::string& name);

//- The whole file, read the plain way.
std::string fileBytes(const std::string& path);

} // namespace benchCases
