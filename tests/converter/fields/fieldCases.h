// Meshes that several field tests share.
#pragma once

#include <map>
#include <vector>

#include "caseWriter.h"

namespace fieldTests
{

//- Adds a structured grid of hexahedra over the given coordinate lines, sharing its points;
//  cells numbered x fastest, then y, then z.
inline void addGrid
(
    caseWriter::MeshBuilder& b,
    const std::vector<double>& xs,
    const std::vector<double>& ys,
    const std::vector<double>& zs
)
{
    const auto nx = xs.size(), ny = ys.size(), nz = zs.size();
    std::vector<int> label(nx*ny*nz);
    for (std::size_t k = 0; k < nz; ++k)
        for (std::size_t j = 0; j < ny; ++j)
            for (std::size_t i = 0; i < nx; ++i)
                label[i + nx*(j + ny*k)] = b.addPoint({xs[i], ys[j], zs[k]});

    const auto at = [&](std::size_t i, std::size_t j, std::size_t k) { return label[i + nx*(j + ny*k)]; };
    for (std::size_t k = 0; k + 1 < nz; ++k)
        for (std::size_t j = 0; j + 1 < ny; ++j)
            for (std::size_t i = 0; i + 1 < nx; ++i)
                b.addHex({at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                          at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1),
                          at(i, j + 1, k + 1)});
}

//- A rule of MeshBuilder::addPatch: faces whose unit normal has component axis of that sign.
inline auto facing(int axis, double sign)
{
    return [axis, sign](const caseWriter::Point&, const caseWriter::Point& n)
    {
        return n[axis]*sign > 0.5;
    };
}

// Hex 0, a polyhedron 1 (a cube whose top is split into two triangles: seven faces, no model),
// hex 2, in a row along x. All boundary faces go to "walls".
struct PolyhedronCase
{
    caseWriter::Mesh mesh;
    std::vector<int> polyPoints;   // the polyhedron's points, the split diagonal's two first
};

inline PolyhedronCase polyhedronRow()
{
    caseWriter::MeshBuilder b;
    std::map<caseWriter::Point, int> labels;
    const auto at = [&](double x, double y, double z)
    {
        const auto [it, added] = labels.try_emplace({x, y, z}, 0);
        if (added) it->second = b.addPoint({x, y, z});
        return it->second;
    };

    b.addHex({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0),
              at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)});
    b.addCell({{at(1, 0, 0), at(1, 1, 0), at(2, 1, 0), at(2, 0, 0)},
               {at(1, 0, 1), at(2, 0, 1), at(2, 1, 1)},
               {at(1, 0, 1), at(2, 1, 1), at(1, 1, 1)},
               {at(1, 0, 0), at(1, 0, 1), at(1, 1, 1), at(1, 1, 0)},
               {at(2, 0, 0), at(2, 1, 0), at(2, 1, 1), at(2, 0, 1)},
               {at(1, 0, 0), at(2, 0, 0), at(2, 0, 1), at(1, 0, 1)},
               {at(1, 1, 0), at(1, 1, 1), at(2, 1, 1), at(2, 1, 0)}});
    b.addHex({at(2, 0, 0), at(3, 0, 0), at(3, 1, 0), at(2, 1, 0),
              at(2, 0, 1), at(3, 0, 1), at(3, 1, 1), at(2, 1, 1)});
    b.setDefaultPatch("walls", "wall");

    PolyhedronCase c;
    c.polyPoints = {at(1, 0, 1), at(2, 1, 1), at(1, 0, 0), at(2, 0, 0),
                    at(2, 1, 0), at(1, 1, 0), at(2, 0, 1), at(1, 1, 1)};
    c.mesh = b.build();
    return c;
}

} // namespace fieldTests
