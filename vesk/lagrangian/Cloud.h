#pragma once
// A particle cloud: the parcels of <current time>/lagrangian/<cloud>/positions, in file order.
// Each line of positions is "(x y z) cellLabel".

#include "polyMesh.h"

namespace Vesk
{

class passiveParticle
{
public:
    passiveParticle(const point& position, label cell) : position_(position), cell_(cell) {}
    const point& position() const { return position_; }
    label cell() const { return cell_; }

private:
    point position_;
    label cell_;
};

template<class ParticleType>
class Cloud : public List<ParticleType>
{
public:
    //- checkClass: require the positions header class Cloud<passiveParticle>.
    Cloud(const polyMesh& mesh, const word& cloudName, bool checkClass = true);
    const word& name() const { return name_; }

private:
    word name_;
};

extern template class Cloud<passiveParticle>;

} // namespace Vesk
