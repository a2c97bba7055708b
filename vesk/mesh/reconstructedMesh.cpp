/*
 * Builds one mesh from the meshes of a consecutive block of processors of a decomposed case. New
 * takes over or reads the parts, reads their addressing, numbers the block's cells and points in
 * the whole case's order and turns faces held by two parts into internal faces. It then lays out
 * the faces, internal ones first, then the case's patches, then what remains of the processor
 * patches, and fills the parts' maps on the way. Zones are merged through these maps, so they come
 * after the faces but before the parts are moved into the new mesh.
 */
#include "reconstructedMesh.h"

#include <algorithm>
#include <map>

#include "parallel.h"

namespace Vesk
{

namespace
{

const char* const mergeFunction = "Vesk::reconstructedMesh";

//- One of the addressing files of a processor's mesh, from the newest instance that holds it;
//  it must hold one label per element, each valid as the file's kind says.
template<class Valid>
labelList readAddressing(const fvMesh& mesh, const word& name, label size, Valid valid)
{
    const word instance = mesh.time().findInstance
    (
        mesh.dbDir()/polyMesh::meshSubDir, name, IOobject::MUST_READ
    );
    const IOobject io
    (
        name, instance, polyMesh::meshSubDir, mesh, IOobject::MUST_READ, IOobject::NO_WRITE, false
    );
    Istream is = io.readStream("labelList");
    labelList labels = readList<label>(is);
    // The merging uses positions in this list as the part's own element labels, so a list of
    // another length must stop here.
    if (label(labels.size()) != size)
    {
        fatalIOError
        (
            mergeFunction, is.name(), 0,
            name + " holds " + std::to_string(labels.size()) + " labels, but the mesh has "
          + std::to_string(size) + " elements it addresses"
        );
    }
    for (const label l : labels)
    {
        if (!valid(l))
        {
            fatalIOError(mergeFunction, is.name(), 0, name + " holds the label " + std::to_string(l));
        }
    }
    return labels;
}

//- The part's mesh files of the current time are those it was read from.
bool current(const fvMesh& mesh)
{
    const fileName meshDir = mesh.dbDir()/polyMesh::meshSubDir;
    const Time& db = mesh.time();
    // Only the names of the instances are compared; the files themselves are not read. The answer
    // depends on the current time of the part's database.
    return
        db.findInstance(meshDir, "points", IOobject::READ_IF_PRESENT) == mesh.pointsInstance()
     && db.findInstance(meshDir, "faces", IOobject::READ_IF_PRESENT) == mesh.facesInstance();
}

struct addressingFiles
{
    labelList point, face, cell, boundary;
};

//- The boundary addressing may name −1 for processor patches only; a processor patch is told by
//  its type.
bool isProcessorPatch(const polyPatch& p)
{
    return p.type() == processorPolyPatch::typeName;
}

//- Where each face of the merged mesh comes from: a part's face, as it is or reversed.
struct faceSource
{
    // parti is the place in the list of parts, not the processor number, and facei is the part's
    // own face label.
    label parti;
    label facei;
    bool reversed;
};

//- Appends the face's points, renumbered, in reverse order (the first point kept) when asked.
void appendFace(face f, const labelList& pointMap, bool reversed, labelList& labels)
{
    // Reversed, the points 4 7 9 2 become 4 2 9 7: after the first point, k = 1, 2, 3 take
    // positions 3, 2, 1. This turns the face's normal round and keeps its starting point.
    const std::size_t n = f.size();
    labels.push_back(pointMap[f[0]]);
    for (std::size_t k = 1; k < n; ++k)
    {
        labels.push_back(pointMap[f[reversed ? n - k : k]]);
    }
}

//- The labels of every part's zone of that name merged, mapped, ascending, each once.
template<class ZoneType, class MapLabel>
List<std::pair<word, List<std::pair<label, bool>>>> mergeZones
(
    const List<reconstructedMesh::part>& parts,
    const ZoneMesh<ZoneType>& (polyMesh::*zonesOf)() const,
    MapLabel mapLabel
)
{
    List<std::pair<word, List<std::pair<label, bool>>>> merged;
    std::map<word, std::size_t> index;
    for (const reconstructedMesh::part& p : parts)
    {
        for (const ZoneType& z : ((*p.mesh).*zonesOf)())
        {
            // The map only finds a zone's place; the order of the result is that in which the
            // names first turn up. A zone that is empty in its part still gets an entry.
            const auto [it, added] = index.try_emplace(z.name(), merged.size());
            if (added) merged.push_back({z.name(), {}});
            auto& labels = merged[it->second].second;
            for (std::size_t i = 0; i < z.size(); ++i)
            {
                labels.push_back(mapLabel(p, z, i));
            }
        }
    }
    for (auto& zone : merged)
    {
        auto& labels = zone.second;
        // Pairs sort by label and then by flag, false before true, and unique keeps the first of a
        // run. So if a label comes with both flags, as in (5, true) and (5, false), then (5,
        // false) stays.
        std::sort(labels.begin(), labels.end());
        labels.erase
        (
            std::unique
            (
                labels.begin(), labels.end(),
                [](const auto& a, const auto& b) { return a.first == b.first; }
            ),
            labels.end()
        );
    }
    return merged;
}

labelList firstOf(const List<std::pair<label, bool>>& pairs)
{
    labelList labels(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) labels[i] = pairs[i].first;
    return labels;
}

} // namespace


reconstructedMesh::reconstructedMesh
(
    const IOobject& io,
    pointField&& points,
    faceList&& faces,
    labelList&& owner,
    labelList&& neighbour,
    const List<patchInfo>& patches,
    List<part>&& parts
)
:
    fvMesh
    (
        io, std::move(points), std::move(faces), std::move(owner), std::move(neighbour), patches
    ),
    parts_(std::move(parts))
{}


List<const objectRegistry*> reconstructedMesh::partRegistries() const
{
    // The pointers are borrowed from parts_. They outlast this mesh only if New is given it as
    // previous and takes the parts over, after which this list is empty.
    List<const objectRegistry*> registries;
    registries.reserve(parts_.size());
    for (const part& p : parts_) registries.push_back(p.mesh.get());
    return registries;
}


bool reconstructedMesh::upToDate() const
{
    // Without parts this is true, which is also the answer for a mesh whose parts New has taken.
    return std::all_of
    (
        parts_.begin(), parts_.end(), [](const part& p) { return current(*p.mesh); }
    );
}


std::unique_ptr<reconstructedMesh> reconstructedMesh::New
(
    const word& region,
    decomposedCase& processors,
    label first,
    label last,
    reconstructedMesh* previous
)
{
    // last is one past the block's end, so an equal first and last would be an empty block and is
    // refused. First 2 and last 5 give three parts, processors 2, 3 and 4.
    if (first < 0 || last > processors.size() || first >= last)
    {
        fatalError
        (
            mergeFunction,
            "processors " + std::to_string(first) + " to " + std::to_string(last - 1)
          + " of a case with " + std::to_string(processors.size())
        );
    }
    const label nParts = last - first;
    List<part> parts(nParts);
    List<addressingFiles> addressing(nParts);

    // Parts read before are taken over; those whose mesh has changed are read again below, and
    // the maps of all are made anew.
    if (previous)
    {
        for (part& old : previous->parts_)
        {
            if (old.proci >= first && old.proci < last)
            {
                parts[old.proci - first] = std::move(old);
            }
        }
        // Parts outside the new block go away here, and the previous mesh has none from now on,
        // though it keeps its own merged lists.
        previous->parts_.clear();
    }

    parallelFor(nParts, [&](label i)
    {
        // Each pass writes to its own entries of parts and addressing, so the passes share no
        // results.
        part& p = parts[i];
        const label proci = first + i;
        // The null test must come first, since current() looks into the mesh. Null means that no
        // previous mesh held this processor.
        if (!p.mesh || !current(*p.mesh))
        {
            Time& db = processors.time(proci);
            p.proci = proci;
            p.mesh = std::make_unique<fvMesh>
            (
                IOobject(region, db.timeName(), db, IOobject::NO_READ, IOobject::NO_WRITE, true)
            );
        }
        const fvMesh& mesh = *p.mesh;
        addressingFiles& a = addressing[i];
        const auto wholeLabel = [](label l) { return l >= 0; };
        a.point = readAddressing(mesh, "pointProcAddressing", mesh.nPoints(), wholeLabel);
        // Face labels count from 1 and carry a sign, so 0 names no face and is refused. The
        // merging takes the absolute value less 1.
        a.face = readAddressing
        (
            mesh, "faceProcAddressing", mesh.nFaces(), [](label l) { return l != 0; }
        );
        a.cell = readAddressing(mesh, "cellProcAddressing", mesh.nCells(), wholeLabel);
        a.boundary = readAddressing
        (
            mesh, "boundaryProcAddressing", mesh.boundaryMesh().size(),
            [](label l) { return l >= -1; }
        );
    });

    // The whole case's cells and points of the block, numbered in the whole case's order.
    const auto renumber = [&](labelList addressingFiles::*files, labelList part::*map, bool unique)
    {
        // One past the highest label in use, so that index below has a place for each of them.
        label nWhole = 0;
        for (const addressingFiles& a : addressing)
        {
            for (const label l : a.*files) nWhole = std::max(nWhole, l + 1);
        }
        // index is used twice: a 0 first marks a label as present, then its number in the block
        // replaces the mark. Parts with the labels 4 7 and 5 9 give the whole labels 4 5 7 9 and
        // the maps 0 2 and 1 3.
        labelList index(nWhole, -1);
        for (label i = 0; i < nParts; ++i)
        {
            for (const label l : addressing[i].*files)
            {
                // A cell belongs to one part, so a second mark is an error. Points on the border
                // between parts are held by several of them, and for these the test is switched
                // off.
                if (unique && index[l] >= 0)
                {
                    fatalError
                    (
                        mergeFunction,
                        "cell " + std::to_string(l) + " of the case is in two processors, "
                        "processor" + std::to_string(parts[i].proci) + " being one"
                    );
                }
                index[l] = 0;
            }
        }
        labelList wholeLabels;
        for (label l = 0; l < nWhole; ++l)
        {
            if (index[l] >= 0)
            {
                index[l] = label(wholeLabels.size());
                wholeLabels.push_back(l);
            }
        }
        for (label i = 0; i < nParts; ++i)
        {
            const labelList& labels = addressing[i].*files;
            labelList& m = parts[i].*map;
            m.resize(labels.size());
            for (std::size_t k = 0; k < labels.size(); ++k) m[k] = index[labels[k]];
        }
        return wholeLabels;
    };
    renumber(&addressingFiles::cell, &part::cellMap, true);
    // The whole-case point labels are kept for the shared points at the end; those of the cells
    // are not needed again.
    const labelList pointLabels = renumber(&addressingFiles::point, &part::pointMap, false);

    pointField points(pointLabels.size());
    for (label i = 0; i < nParts; ++i)
    {
        const pointField& partPoints = parts[i].mesh->points();
        const labelList& pointMap = parts[i].pointMap;
        // A point held by several parts is written by each of them, and the coordinates of the
        // last one stay.
        for (std::size_t k = 0; k < pointMap.size(); ++k) points[pointMap[k]] = partPoints[k];
    }

    // The whole case's patches that the parts hold, by their whole-case index.
    std::map<label, std::pair<word, word>> wholePatches;
    for (label i = 0; i < nParts; ++i)
    {
        const polyBoundaryMesh& patches = parts[i].mesh->boundaryMesh();
        for (label patchi = 0; patchi < patches.size(); ++patchi)
        {
            if (isProcessorPatch(patches[patchi])) continue;
            const label w = addressing[i].boundary[patchi];
            if (w < 0)
            {
                fatalError
                (
                    mergeFunction,
                    "patch " + patches[patchi].name() + " of processor"
                  + std::to_string(parts[i].proci) + " is no processor patch, but its "
                    "boundaryProcAddressing is -1"
                );
            }
            // Parts may hold pieces of the same patch. The first one met gives the name and the
            // type, and later ones are compared by name.
            const auto [it, added] =
                wholePatches.try_emplace(w, patches[patchi].name(), patches[patchi].type());
            if (!added && it->second.first != patches[patchi].name())
            {
                fatalError
                (
                    mergeFunction,
                    "patch " + std::to_string(w) + " of the case is " + it->second.first
                  + " in one processor and " + patches[patchi].name() + " in processor"
                  + std::to_string(parts[i].proci)
                );
            }
        }
    }
    std::map<label, label> mergedPatchOf;
    List<patchInfo> mergedPatches;
    for (const auto& [w, nameType] : wholePatches)
    {
        // The map runs by whole-case index, so the merged patches keep the case's order with the
        // gaps closed: 0, 2 and 5 become 0, 1 and 2. Their start and size are filled in when the
        // faces are laid out.
        mergedPatchOf[w] = label(mergedPatches.size());
        mergedPatches.push_back({nameType.first, nameType.second, 0, 0});
    }
    const label nWholePatches = label(mergedPatches.size());

    // Every face of the block by its whole-case label, with the (at most two) parts' faces of it.
    labelList partFaceStart(nParts + 1, 0);
    label nWholeFaces = 0;
    for (label i = 0; i < nParts; ++i)
    {
        // Running sums give each part's face a single number. With 10 and 12 faces the starts are
        // 0 10 22, and face 3 of the second part is 13.
        partFaceStart[i + 1] = partFaceStart[i] + parts[i].mesh->nFaces();
        for (const label l : addressing[i].face) nWholeFaces = std::max(nWholeFaces, std::abs(l));
    }
    labelList firstUse(nWholeFaces, -1);
    labelList secondUse(nWholeFaces, -1);
    for (label i = 0; i < nParts; ++i)
    {
        const labelList& faceAddr = addressing[i].face;
        for (std::size_t f = 0; f < faceAddr.size(); ++f)
        {
            // The sign is dropped and the count made to start at 0, so that 8 and -8 both mean
            // face 7 and the two copies of a face meet in one entry.
            const label g = std::abs(faceAddr[f]) - 1;
            const label use = partFaceStart[i] + label(f);
            if (firstUse[g] < 0) firstUse[g] = use;
            else if (secondUse[g] < 0) secondUse[g] = use;
            else
            {
                fatalError
                (
                    mergeFunction,
                    "face " + std::to_string(g) + " of the case is in more than two processors"
                );
            }
        }
    }
    const auto partOfUse = [&](label use)
    {
        // The last start not above use marks the part: with starts 0 10 22, use 10 gives 1. Parts
        // without faces repeat a start and are passed over.
        return label(std::upper_bound(partFaceStart.begin(), partFaceStart.end(), use)
          - partFaceStart.begin() - 1);
    };

    // Internal faces in the whole case's order, each oriented out of its lower cell as the whole
    // case has it; boundary faces as their part holds them, patch by patch.
    // Sized for all faces of the parts: those between two of them come once only.
    const label nPartFaces = partFaceStart.back();
    List<faceSource> internalFaces;
    internalFaces.reserve(nPartFaces);
    labelList owner;
    owner.reserve(nPartFaces);
    labelList neighbour;
    neighbour.reserve(nPartFaces);
    List<List<faceSource>> patchFaces(nWholePatches);
    std::map<std::pair<label, label>, List<faceSource>> processorFaces;
    for (label g = 0; g < nWholeFaces; ++g)
    {
        // Labels that no part of the block holds leave gaps, which are skipped.
        if (firstUse[g] < 0) continue;
        const label ia = partOfUse(firstUse[g]);
        const label fa = firstUse[g] - partFaceStart[ia];
        const fvMesh& ma = *parts[ia].mesh;
        // cellMap keeps the whole case's order, so comparing cells by their numbers in the block
        // orders them as the case does.
        const label ca = parts[ia].cellMap[ma.faceOwner()[fa]];
        if (secondUse[g] >= 0)
        {
            const label ib = partOfUse(secondUse[g]);
            const label fb = secondUse[g] - partFaceStart[ib];
            const label cb = parts[ib].cellMap[parts[ib].mesh->faceOwner()[fb]];
            // Each part's copy points out of that part's cell, so the copy on the side of the
            // lower cell already has the right direction and needs no reversal. With ca 6 and cb 2
            // the copy of part ib is taken, with owner 2 and neighbour 6.
            internalFaces.push_back(ca < cb ? faceSource{ia, fa, false} : faceSource{ib, fb, false});
            owner.push_back(std::min(ca, cb));
            neighbour.push_back(std::max(ca, cb));
        }
        else if (fa < ma.nInternalFaces())
        {
            const label cn = parts[ia].cellMap[ma.faceNeighbour()[fa]];
            // The part's own cell order may differ from the case's. If the owner maps to 6 and the
            // neighbour to 2, the face is reversed and the two change places.
            internalFaces.push_back({ia, fa, cn < ca});
            owner.push_back(std::min(ca, cn));
            neighbour.push_back(std::max(ca, cn));
        }
        else
        {
            const polyBoundaryMesh& patches = ma.boundaryMesh();
            // Patches follow one another in face order, so the first one that ends beyond fa holds
            // the face. An empty patch ends where it starts and is passed over.
            label patchi = 0;
            while (fa >= patches[patchi].start() + patches[patchi].size()) ++patchi;
            if (isProcessorPatch(patches[patchi]))
            {
                // Only one part of the block holds this face, so it stays on the border. The key
                // keeps the patches of different parts apart and sets their order: by part, then
                // by patch.
                processorFaces[{ia, patchi}].push_back({ia, fa, false});
            }
            else
            {
                // Faces arrive by ascending whole-case label, so pieces of a patch from several
                // parts are interleaved in the case's order.
                patchFaces[mergedPatchOf[addressing[ia].boundary[patchi]]].push_back({ia, fa, false});
            }
        }
    }

    // The faces, their maps and the patches' stretches, in the merged order.
    for (part& p : parts)
    {
        p.faceMap.assign(p.mesh->nFaces(), -1);
        p.faceFlipped.assign(p.mesh->nFaces(), false);
        // A processor patch whose faces have all become internal keeps the -1, as no merged patch
        // stands for it.
        p.patchMap.assign(p.mesh->boundaryMesh().size(), -1);
    }
    label nMergedFaces = label(internalFaces.size());
    for (const auto& fs : patchFaces) nMergedFaces += label(fs.size());
    for (const auto& [key, fs] : processorFaces) nMergedFaces += label(fs.size());
    labelList offsets;
    offsets.reserve(nMergedFaces + 1);
    offsets.push_back(0);
    labelList faceLabels;
    std::size_t nPartLabels = 0;
    // An upper bound for the reserve: a face between two parts is counted in both but stored once.
    for (const part& p : parts) nPartLabels += p.mesh->faces().labels().size();
    faceLabels.reserve(nPartLabels);
    const auto addFace = [&](const faceSource& s)
    {
        // offsets holds one entry more than there are faces, so this is the number the new face
        // gets.
        const label mergedFace = label(offsets.size()) - 1;
        part& p = parts[s.parti];
        appendFace(p.mesh->faces()[s.facei], p.pointMap, s.reversed, faceLabels);
        offsets.push_back(label(faceLabels.size()));
        p.faceMap[s.facei] = mergedFace;
        p.faceFlipped[s.facei] = s.reversed;

        // The other part's copy of a face between two parts of the block.
        const label g = std::abs(addressing[s.parti].face[s.facei]) - 1;
        // If the source is the first use, the other is the second, or -1 when there is none; if it
        // is the second, the other is the first.
        const label other = firstUse[g] == partFaceStart[s.parti] + s.facei ? secondUse[g] : firstUse[g];
        if (other >= 0)
        {
            const label io = partOfUse(other);
            parts[io].faceMap[other - partFaceStart[io]] = mergedFace;
            // The two copies of such a face point opposite ways and the chosen one is taken
            // unreversed, so the other counts as flipped.
            parts[io].faceFlipped[other - partFaceStart[io]] = true;
        }
    };
    // owner and neighbour were filled along with internalFaces, so the faces must be added in that
    // same order to match them. Boundary faces append their owners as they are added.
    for (const faceSource& s : internalFaces) addFace(s);
    for (label w = 0; w < nWholePatches; ++w)
    {
        mergedPatches[w].start = label(offsets.size()) - 1;
        mergedPatches[w].size = label(patchFaces[w].size());
        for (const faceSource& s : patchFaces[w])
        {
            addFace(s);
            owner.push_back(parts[s.parti].cellMap[parts[s.parti].mesh->faceOwner()[s.facei]]);
        }
    }
    for (label i = 0; i < nParts; ++i)
    {
        const polyBoundaryMesh& patches = parts[i].mesh->boundaryMesh();
        for (label patchi = 0; patchi < patches.size(); ++patchi)
        {
            if (isProcessorPatch(patches[patchi])) continue;
            // This goes over patches, not faces, so a patch that has no faces in this part is
            // mapped as well.
            parts[i].patchMap[patchi] = mergedPatchOf[addressing[i].boundary[patchi]];
        }
    }
    labelList sharedPoints;
    for (const auto& [key, fs] : processorFaces)
    {
        const auto [parti, patchi] = key;
        parts[parti].patchMap[patchi] = label(mergedPatches.size());
        mergedPatches.push_back
        (
            {
                parts[parti].mesh->boundaryMesh()[patchi].name(),
                processorPolyPatch::typeName,
                label(offsets.size()) - 1,
                label(fs.size())
            }
        );
        for (const faceSource& s : fs)
        {
            const label start = offsets.back();
            addFace(s);
            owner.push_back(parts[s.parti].cellMap[parts[s.parti].mesh->faceOwner()[s.facei]]);
            // What addFace has just appended, from the old last offset on, are the face's points
            // in the block's numbering.
            sharedPoints.insert(sharedPoints.end(), faceLabels.begin() + start, faceLabels.end());
        }
    }
    std::sort(sharedPoints.begin(), sharedPoints.end());
    // Neighbouring faces repeat their common points. After the sort each is kept once, in
    // ascending order.
    sharedPoints.erase(std::unique(sharedPoints.begin(), sharedPoints.end()), sharedPoints.end());

    // Zones merged by name: the first part that has one gives its place.
    const auto cellZones = mergeZones(parts, &polyMesh::cellZones, [](const part& p, const cellZone& z, std::size_t i)
    {
        return std::pair<label, bool>(p.cellMap[z[i]], false);
    });
    const auto faceZones = mergeZones(parts, &polyMesh::faceZones, [](const part& p, const faceZone& z, std::size_t i)
    {
        // A flip flag is relative to the face's direction, so it is inverted when the merged face
        // runs against the part's. A set flag on a flipped face becomes false, a clear one true.
        return std::pair<label, bool>(p.faceMap[z[i]], z.flipMap()[i] != p.faceFlipped[z[i]]);
    });
    const auto pointZones = mergeZones(parts, &polyMesh::pointZones, [](const part& p, const pointZone& z, std::size_t i)
    {
        return std::pair<label, bool>(p.pointMap[z[i]], false);
    });

    // The merged mesh is made in the time database of the block's first processor and at its
    // current time.
    Time& db = processors.time(first);
    auto mesh = std::make_unique<reconstructedMesh>
    (
        IOobject(region, db.timeName(), db, IOobject::NO_READ, IOobject::NO_WRITE, true),
        std::move(points),
        faceList(std::move(offsets), std::move(faceLabels)),
        std::move(owner),
        std::move(neighbour),
        mergedPatches,
        std::move(parts)
    );

    cellZoneMesh mergedCellZones;
    for (const auto& [name, labels] : cellZones)
    {
        mergedCellZones.emplace_back(name, firstOf(labels), label(mergedCellZones.size()));
    }
    faceZoneMesh mergedFaceZones;
    for (const auto& [name, labels] : faceZones)
    {
        boolList flipMap(labels.size());
        // The flags follow the sorted labels, so flipMap[i] belongs to the i-th face of the zone.
        // Cell and point zones carry a constant false that is dropped.
        for (std::size_t i = 0; i < labels.size(); ++i) flipMap[i] = labels[i].second;
        mergedFaceZones.emplace_back
        (
            name, firstOf(labels), std::move(flipMap), label(mergedFaceZones.size())
        );
    }
    pointZoneMesh mergedPointZones;
    for (const auto& [name, labels] : pointZones)
    {
        mergedPointZones.emplace_back(name, firstOf(labels), label(mergedPointZones.size()));
    }
    mesh->setZones
    (
        std::move(mergedCellZones), std::move(mergedFaceZones), std::move(mergedPointZones)
    );

    mesh->sharedPointLabels_.resize(sharedPoints.size());
    for (std::size_t k = 0; k < sharedPoints.size(); ++k)
    {
        // Entry k of both lists is the same point, here by its whole-case label and in
        // sharedPoints_ by its number in the block. With the point labels 4 5 7 9, the shared
        // points 1 3 give 5 9. This must come before sharedPoints is moved away.
        mesh->sharedPointLabels_[k] = pointLabels[sharedPoints[k]];
    }
    mesh->sharedPoints_ = std::move(sharedPoints);
    return mesh;
}

} // namespace Vesk
