// A whole mesh from fuzzed mesh files: the input holds any of points, faces, owner, neighbour,
// boundary and the three zone files (see splitFiles), each plain or gzip. A mesh that reads is
// then walked as the converter walks it: cells, shapes, centres, point cells, patch faces.

#include <cstdint>
#include <set>
#include <string>

#include "fuzzCase.h"
#include "fvMesh.h"
#include "Time.h"

using namespace Vesk;

namespace
{

const std::set<std::string> meshFiles
{
    "points", "faces", "owner", "neighbour", "boundary", "cellZones", "faceZones", "pointZones"
};

} // namespace


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::caseDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const std::string& name : meshFiles) fuzz::removeCaseFile("constant/polyMesh/" + name);
    for (const auto& [name, contents] : fuzz::splitFiles({reinterpret_cast<const char*>(data), size}))
    {
        if (meshFiles.count(name)) fuzz::writeCaseFile("constant/polyMesh/" + name, contents);
    }

    const fileName dir(fuzz::caseDir());
    try
    {
        const Time runTime(Time::controlDictName, dir.path(), dir.name());
        const fvMesh mesh
        (
            IOobject(polyMesh::defaultRegion, runTime.timeName(), runTime, IOobject::MUST_READ, IOobject::NO_WRITE, false)
        );
        mesh.cellShapes();
        mesh.cellCentres();
        mesh.pointCells();
        const polyBoundaryMesh& patches = mesh.boundaryMesh();
        for (label patchi = 0; patchi < patches.size(); ++patchi)
        {
            patches[patchi].localFaces();
            patches[patchi].meshPoints();
        }
    }
    catch (const error&)
    {
    }
    return 0;
}
