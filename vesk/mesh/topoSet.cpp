#include "topoSet.h"

#include "Time.h"
#include "polyMesh.h"

namespace Vesk
{

namespace
{

IOobject setObject
(
    const polyMesh& mesh,
    const word& name,
    IOobject::readOption r,
    IOobject::writeOption w
)
{
    const fileName setsDir = polyMesh::meshSubDir/"sets";
    const word instance = mesh.time().findInstance(mesh.dbDir()/setsDir, name, r);
    return IOobject(name, instance, setsDir, mesh, r, w);
}

} // namespace


topoSet::topoSet
(
    const polyMesh& mesh,
    const word& name,
    label maxLabel,
    IOobject::readOption r,
    IOobject::writeOption w
)
:
    regIOobject(setObject(mesh, name, r, w))
{
    if (r == NO_READ || (r == READ_IF_PRESENT && !isFile(objectPath()))) return;

    Istream is = readStream(word(), textBytesFor(std::size_t(maxLabel)));
    const labelList labels = readList<label>(is);
    for (const label l : labels)
    {
        if (l < 0 || l >= maxLabel)
        {
            fatalIOError
            (
                "topoSet::topoSet", is.name(), 0,
                "set " + quotedText(name) + " holds the label " + std::to_string(l) + ", outside 0.."
              + std::to_string(maxLabel - 1)
            );
        }
    }
    labelHashSet::operator=(labelHashSet(labels));
}


const word cellSet::typeName("cellSet");
const word faceSet::typeName("faceSet");
const word pointSet::typeName("pointSet");

cellSet::cellSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, mesh.nCells(), r, w)
{}

faceSet::faceSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, mesh.nFaces(), r, w)
{}

pointSet::pointSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, mesh.nPoints(), r, w)
{}

} // namespace Vesk
