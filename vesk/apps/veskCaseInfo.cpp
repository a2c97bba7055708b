// veskCaseInfo CASE [TIME]: prints what a case holds, read through the toolkit layer: its times,
// patches, zones, sets and the mesh's counts of points, faces, cells and cells per model.

#include <iostream>
#include <map>

#include "IOobjectList.h"
#include "Time.h"
#include "fvMesh.h"

using namespace Vesk;

namespace
{

// Trailing slashes go because main splits the result into path() and name(), and the name must be
// the case directory itself: "run/box//" becomes "run/box" below the working directory. A lone "/"
// is kept.
fileName absoluteCase(const fileName& dirName)
{
    fileName caseDir = dirName;
    while (caseDir.size() > 1 && caseDir.back() == '/') caseDir.pop_back();
    if (caseDir.empty() || caseDir[0] != '/') caseDir = cwd()/caseDir;
    return caseDir;
}

// Compares the text of the name, not its value, so "0.50" does not select a directory called 0.5.
// The position in the list goes to setTime as the time index.
void selectTime(Time& runTime, const char* requested)
{
    const instantList times = runTime.times();
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        if (times[i].name() == requested)
        {
            runTime.setTime(times[i], label(i));
            return;
        }
    }
    fatalError("veskCaseInfo", std::string("no time directory ") + requested);
}

template<class ZoneMesh>
void printZones(const char* kind, const ZoneMesh& zones)
{
    std::cout << kind << ": " << zones.size() << '\n';
    for (const auto& z : zones)
    {
        std::cout << "    " << z.name() << "  " << z.size() << '\n';
    }
}

void printSets(const Time& runTime, const fvMesh& mesh)
{
    // Sets lie beside the mesh they belong to, so the directory is the one where the mesh's faces
    // file is found, which may differ from the current time.
    const word instance =
        runTime.findInstance(polyMesh::meshSubDir, "faces", IOobject::READ_IF_PRESENT);
    const IOobjectList objects(mesh, instance, polyMesh::meshSubDir/"sets");
    std::cout << "sets: " << objects.size() << '\n';
    for (const word& name : objects.names())
    {
        // The names come from this same list, so lookup cannot return null here.
        std::cout << "    " << name << "  " << objects.lookup(name)->headerClassName() << '\n';
    }
}

void printMesh(const fvMesh& mesh)
{
    std::cout
        << "points: " << mesh.nPoints() << '\n'
        << "faces: " << mesh.nFaces() << " (internal " << mesh.nInternalFaces() << ")\n"
        << "cells: " << mesh.nCells() << '\n';

    // The map prints the models in alphabetical order, and a model's count starts from zero when
    // first met.
    std::map<std::string, label> perModel;
    for (const cellShape& shape : mesh.cellShapes())
    {
        // A shape without a model has a null modelPtr, which must be tested before model() is
        // used.
        ++perModel[shape.modelPtr() ? std::string(shape.model().name()) : "polyhedron"];
    }
    for (const auto& [model, count] : perModel)
    {
        std::cout << "    " << model << "  " << count << '\n';
    }

    const polyBoundaryMesh& patches = mesh.boundaryMesh();
    std::cout << "patches: " << patches.size() << '\n';
    for (label patchi = 0; patchi < patches.size(); ++patchi)
    {
        const polyPatch& p = patches[patchi];
        std::cout << "    " << p.name() << "  " << p.type() << "  " << p.size() << " faces\n";
    }
    printZones("cellZones", mesh.cellZones());
    printZones("faceZones", mesh.faceZones());
    printZones("pointZones", mesh.pointZones());
}

} // namespace

// Returns 2 for wrong usage, 1 when the toolkit raises an error and 0 on success. Lines printed
// before an error stay on standard output, while the message goes to standard error.
int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: veskCaseInfo CASE [TIME]\n";
        return 2;
    }
    try
    {
        const fileName caseDir = absoluteCase(argv[1]);
        Time runTime(Time::controlDictName, caseDir.path(), caseDir.name());
        // The time must be chosen before the mesh is built, because the mesh takes the current
        // time's name as its instance.
        if (argc == 3) selectTime(runTime, argv[2]);

        std::cout << "times:";
        for (const instant& t : runTime.times()) std::cout << ' ' << t.name();
        std::cout << "\ncurrent time: " << runTime.timeName() << '\n';

        fvMesh mesh
        (
            IOobject(polyMesh::defaultRegion, runTime.timeName(), runTime, IOobject::NO_READ)
        );
        printMesh(mesh);
        printSets(runTime, mesh);
    }
    catch (const Vesk::error& e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
