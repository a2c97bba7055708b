/*
 * Fills a cloud with the parcels of its positions file, in text or raw binary form. For a mesh
 * merged from parts, the constructor runs itself on each part that has the file and renumbers the
 * cells through that part's cellMap. Otherwise, or when no part has the file, it reads the mesh's
 * own file and stops at a cell outside the mesh.
 */
#include "Cloud.h"

#include <cstring>
#include <limits>

#include "Time.h"
#include "reconstructedMesh.h"

namespace Vesk
{

namespace
{

// Copies bytes because a raw record need not be aligned for Stored. The caller's pointer moves
// past the value, so calls must follow the file's order.
template<class Stored>
Stored decode(const char*& p)
{
    Stored value;
    std::memcpy(&value, p, sizeof(Stored));
    p += sizeof(Stored);
    return value;
}

//- "N (" then per parcel three scalars and a label, raw, sized as the header's arch says, then ")".
List<positionAndCell> readBinaryParcels(Istream& is)
{
    const label n = is.readLabel();
    // Checked before the size_t conversion below, which would turn a negative count into a huge
    // one.
    if (n < 0)
    {
        is.fatal("negative list size " + std::to_string(n));
    }
    const streamFormat& format = is.format();
    // With 8-byte scalars and 4-byte labels a record is 3*8 + 4 = 28 bytes, without padding.
    const std::size_t recordBytes = 3*format.scalarBytes + format.labelBytes;
    is.readPunct('(');
    const char* p = is.readRaw(std::size_t(n)*recordBytes);

    List<positionAndCell> parcels(n);
    for (positionAndCell& parcel : parcels)
    {
        for (int i = 0; i < 3; ++i)
        {
            parcel.first[i] = format.scalarBytes == 4 ? decode<float>(p) : decode<double>(p);
        }
        // Held in 64 bits whatever the file's width, so the range is tested before narrowing can
        // change the value.
        const std::int64_t cell =
            format.labelBytes == 4 ? decode<std::int32_t>(p) : decode<std::int64_t>(p);
        if (cell < std::numeric_limits<label>::min() || cell > std::numeric_limits<label>::max())
        {
            is.fatal("cell label " + std::to_string(cell) + " is out of the 32-bit range");
        }
        parcel.second = label(cell);
    }
    is.readPunct(')');
    return parcels;
}

} // namespace


template<class ParticleType>
Cloud<ParticleType>::Cloud(const polyMesh& mesh, const word& cloudName, bool checkClass)
:
    name_(cloudName)
{
    // A merged decomposed mesh's particles come part by part, with their cells renumbered; a
    // part without the cloud holds none of its particles.
    if (const reconstructedMesh* merged = reconstructedMesh::of(mesh))
    {
        bool found = false;
        for (const reconstructedMesh::part& p : merged->parts())
        {
            const fileName positions =
                p.mesh->time().timePath()/"lagrangian"/cloudName/"positions";
            if (!isFile(positions)) continue;
            found = true;
            for (const ParticleType& parcel : Cloud(*p.mesh, cloudName, checkClass))
            {
                const label celli = parcel.cell();
                // With a cellMap of {4, 7}, cell 1 becomes 7 and cell 2 becomes -1.
                this->emplace_back
                (
                    parcel.position(),
                    celli >= 0 && celli < label(p.cellMap.size()) ? p.cellMap[celli] : -1
                );
            }
        }
        // A part whose file lists no parcels counts as found too, so the merged cloud may be
        // empty.
        if (found) return;
    }

    const objectRegistry& db = mesh;
    const IOobject positions
    (
        "positions",
        db.time().timeName(),
        fileName("lagrangian")/cloudName,
        mesh,
        IOobject::MUST_READ,
        IOobject::NO_WRITE,
        false
    );
    Istream is = positions.readStream(checkClass ? "Cloud<passiveParticle>" : "");
    const List<positionAndCell> parcels =
        is.binary() ? readBinaryParcels(is) : readList<positionAndCell>(is);

    const label nCells = mesh.nCells();
    this->reserve(parcels.size());
    for (const auto& [position, celli] : parcels)
    {
        if (celli < 0 || celli >= nCells)
        {
            // Earlier parcels are already stored, so size() is this parcel's index, from 0.
            fatalIOError
            (
                "Cloud::Cloud", is.name(), 0,
                "parcel " + std::to_string(this->size()) + " is in cell " + std::to_string(celli)
              + ", outside the mesh's cells 0.." + std::to_string(nCells - 1)
            );
        }
        this->emplace_back(position, celli);
    }
}


template class Cloud<passiveParticle>;

} // namespace Vesk
