/*
 * Fills a set of mesh labels in one of two ways, chosen by the mesh's type. For a plain mesh the
 * set file is located, read and range-checked. For a merged mesh a temporary set is built on each
 * part's own mesh, and its members are renumbered through that part's map.
 */
#include "topoSet.h"

#include <algorithm>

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

//- One processor's part of a set of a merged mesh.
class partSet final : public topoSet
{
public:
    using topoSet::topoSet;
    const word& type() const override { return name(); }
};

} // namespace


topoSet::topoSet
(
    const polyMesh& mesh,
    const word& name,
    const elements& kind,
    IOobject::readOption r,
    IOobject::writeOption w
)
:
    regIOobject(setObject(mesh, name, r, w))
{
    if (const reconstructedMesh* merged = reconstructedMesh::of(mesh))
    {
        labelList members;
        for (const reconstructedMesh::part& p : merged->parts())
        {
            const labelList& map = p.*kind.map;
            for (const label l : partSet(*p.mesh, name, kind, r, w)) members.push_back(map[l]);
        }
        // Parts that share a point or face give the same merged label, and unique drops adjacent
        // repeats only, hence the sort: 7 3 and 3 5 become 3 3 5 7, then 3 5 7.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        labelHashSet::operator=(labelHashSet(members));
        return;
    }

    // The set stays empty here; MUST_READ goes on to the read even without a file.
    if (r == NO_READ || (r == READ_IF_PRESENT && !isFile(objectPath()))) return;
    const label maxLabel = (mesh.*kind.count)();

    Istream is = readStream(word(), textBytesFor(std::size_t(maxLabel)));
    const labelList labels = readList<label>(is);
    // Checked before the set is filled, since merging uses these labels as indexes into a part's
    // map. With maxLabel 10, 9 passes and 10 is an error.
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

// Both pointers must concern the same kind of element: the first bounds the labels read, the
// second renumbers them.
cellSet::cellSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, {&polyMesh::nCells, &reconstructedMesh::part::cellMap}, r, w)
{}

faceSet::faceSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, {&polyMesh::nFaces, &reconstructedMesh::part::faceMap}, r, w)
{}

pointSet::pointSet(const polyMesh& mesh, const word& name, IOobject::readOption r, IOobject::writeOption w)
:
    topoSet(mesh, name, {&polyMesh::nPoints, &reconstructedMesh::part::pointMap}, r, w)
{}

} // namespace Vesk
