#pragma once
// Cell-to-point interpolation of volume fields and the point-to-cell mean.
//
// The value at a mesh point is the inverse-distance-weighted mean of the cell values around it
// (weights 1/|point − cell centre|); at a point on non-empty boundary patches it is instead the
// inverse-distance-weighted mean of the boundary face values of those patches around it (weights
// 1/|point − face centre|). Empty patches do not count. The weights depend on the mesh alone: they
// are computed once for the mesh's files and shared by every interpolator on a mesh of them.

#include "GeometricField.h"

namespace Vesk
{

class volPointInterpolation
{
public:
    volPointInterpolation(const fvMesh& mesh, const pointMesh& pMesh);

    template<class Type>
    std::unique_ptr<pointFieldOf<Type>> interpolate(const volField<Type>& vf) const;

    //- Per point: (cell or boundary-face) sources and normalised weights, CSR layout.
    struct weights
    {
        labelList offsets;
        labelList sources;          // cell label, or nCells + boundary face index
        List<scalar> weights;
    };

private:
    const fvMesh& mesh_;
    const pointMesh& pMesh_;
    std::shared_ptr<const weights> weights_;
};

//- The plain mean of a point field over the distinct points of a cell.
template<class Type>
Type interpolatePointToCell(const pointFieldOf<Type>& pf, label celli);

} // namespace Vesk

#include "volPointInterpolationI.h"
