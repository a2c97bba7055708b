// A fuzzed file read against a fixed small mesh (2x2x1 hexahedra, a wall and an empty patch): as
// a volume or point field of any value type (then interpolated to the points), a particle field,
// a cell, face or point set, or a cloud's positions, as its header class says.

#include <cstdint>
#include <memory>
#include <string_view>

#include "Cloud.h"
#include "IOField.h"
#include "Time.h"
#include "caseWriter.h"
#include "fuzzCase.h"
#include "topoSet.h"
#include "volPointInterpolation.h"

using namespace Vesk;

namespace
{

// The members are declared in the order they are built, so they are destroyed in reverse: the
// interpolation and point mesh go before the mesh they were built from, and the time goes last.
struct fixedMesh
{
    std::unique_ptr<Time> runTime;
    std::unique_ptr<fvMesh> mesh;
    std::unique_ptr<pointMesh> pMesh;
    std::unique_ptr<volPointInterpolation> interpolation;

    fixedMesh()
    {
        // hexBox makes its patches in the order xMin, xMax, yMin, yMax, zMin, zMax, so index 0 is
        // xMin and index 4 is zMin.
        caseWriter::Mesh m = caseWriter::hexBox(2, 2, 1);
        m.patches[0].type = "wall";
        m.patches[4].type = "empty";
        caseWriter::CaseWriter(fuzz::caseDir()).writeMesh(m);
        const fileName dir(fuzz::caseDir());
        runTime = std::make_unique<Time>(Time::controlDictName, dir.path(), dir.name());
        mesh = std::make_unique<fvMesh>
        (
            IOobject(polyMesh::defaultRegion, runTime->timeName(), *runTime, IOobject::MUST_READ, IOobject::NO_WRITE, false)
        );
        pMesh = std::make_unique<pointMesh>(*mesh);
        interpolation = std::make_unique<volPointInterpolation>(*mesh, *pMesh);
    }
};

const fixedMesh& fixed()
{
    // Built on the first call and then shared by all inputs, so reads must leave it unchanged.
    static const fixedMesh m;
    return m;
}

// The name and instance must match the "constant/f" that the entry point writes.
IOobject fieldObject(const objectRegistry& db)
{
    return IOobject("f", "constant", db, IOobject::MUST_READ, IOobject::NO_WRITE, false);
}

// At most one branch runs for a class name. The caller tries each value type in turn, and a class
// that fits none of them reads nothing here.
template<class Type>
void readFields(const word& cls)
{
    const fixedMesh& m = fixed();
    if (cls == volField<Type>::typeName())
    {
        const volField<Type> vf(fieldObject(*m.mesh), *m.mesh);
        m.interpolation->interpolate(vf);
    }
    else if (cls == pointFieldOf<Type>::typeName())
    {
        const pointFieldOf<Type> pf(fieldObject(*m.mesh), *m.pMesh);
        for (label celli = 0; celli < m.mesh->nCells(); ++celli) interpolatePointToCell(pf, celli);
    }
    else if (cls == IOField<Type>::typeName())
    {
        const IOField<Type> field(fieldObject(*m.mesh));
    }
}

} // namespace


extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Building the mesh here keeps its cost, and a failure to build it, out of the first input's
    // run.
    fixed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fixedMesh& m = fixed();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The same bytes go to three places, because fields, sets and clouds are each looked up in
    // their own directory. The header class then decides which copy is read.
    fuzz::writeCaseFile("constant/f", bytes);
    fuzz::writeCaseFile("constant/polyMesh/sets/f", bytes);
    fuzz::writeCaseFile("constant/lagrangian/f/positions", bytes);

    IOobject io = fieldObject(*m.mesh);
    if (!io.headerOk()) return 0;
    const word cls = io.headerClassName();
    try
    {
        readFields<label>(cls);
        readFields<scalar>(cls);
        readFields<vector>(cls);
        readFields<sphericalTensor>(cls);
        readFields<symmTensor>(cls);
        readFields<tensor>(cls);
        if (cls == cellSet::typeName) cellSet(*m.mesh, "f");
        if (cls == faceSet::typeName) faceSet(*m.mesh, "f");
        if (cls == pointSet::typeName) pointSet(*m.mesh, "f");
        // The prefix takes any particle type between the angle brackets. A shorter name such as
        // "Cloud" compares unequal.
        if (cls.compare(0, 6, "Cloud<") == 0) Cloud<passiveParticle>(*m.mesh, "f", false);
    }
    catch (const error&)
    {
    }
    return 0;
}
