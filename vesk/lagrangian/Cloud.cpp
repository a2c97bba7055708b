#include "Cloud.h"

#include "Time.h"

namespace Vesk
{

template<class ParticleType>
Cloud<ParticleType>::Cloud(const polyMesh& mesh, const word& cloudName, bool checkClass)
:
    name_(cloudName)
{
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
    const List<std::pair<point, label>> parcels = readList<std::pair<point, label>>(is);

    this->reserve(parcels.size());
    for (const auto& [position, cell] : parcels)
    {
        this->emplace_back(position, cell);
    }
}


template class Cloud<passiveParticle>;

} // namespace Vesk
