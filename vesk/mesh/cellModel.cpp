#include "cellModel.h"

#include <algorithm>

namespace Vesk
{

namespace
{

constexpr int maxModelFaces = 6;
constexpr int maxModelFacePoints = 4;

//- i modulo n for i in [0, 2n): a division per point of a face would cost more than the rest of
//  the matching.
constexpr int wrap(int i, int n)
{
    return i < n ? i : i - n;
}

constexpr int faceSize(const int (&f)[maxModelFacePoints])
{
    return f[maxModelFacePoints - 1] < 0 ? 3 : 4;
}

//- A model's faces, outward, in the model's point order (triangles padded with -1). Every face
//  after the first shares an edge with an earlier one, so that matching can walk them in order.
struct modelTopology
{
    int nPoints;
    int nFaces;
    int nTriangles;
    int faces[maxModelFaces][maxModelFacePoints];
};

//- The models in the order they are tried, each a constant of the matching code: a cell is
//  matched by loops the compiler lays out for that model.
constexpr int nModels = 6;
constexpr modelTopology topologies[nModels]
{
    {8, 6, 0, {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}}},
    {7, 6, 2, {{0, 2, 1, -1}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 6}, {2, 6, 5, -1}, {3, 4, 5, 6}}},
    {6, 5, 2, {{0, 1, 2, -1}, {1, 0, 3, 4}, {2, 1, 4, 5}, {0, 2, 5, 3}, {3, 5, 4, -1}}},
    {5, 4, 2, {{0, 2, 1, -1}, {1, 2, 4, -1}, {2, 0, 3, 4}, {0, 1, 4, 3}}},
    {5, 5, 4, {{0, 3, 2, 1}, {0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {3, 0, 4, -1}}},
    {4, 4, 4, {{0, 2, 1, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1}}},
};

//- The models, in the order of their topologies.
const List<cellModel>& models()
{
    static const List<cellModel> all
    {
        {"hex", 8}, {"wedge", 7}, {"prism", 6}, {"tetWedge", 5}, {"pyr", 5}, {"tet", 4}
    };
    return all;
}

//- A cell's faces turned to point out of it, in fixed-size storage: no allocation per cell.
struct outwardFaces
{
    int nFaces = 0;
    int nTriangles = 0;
    int size[maxModelFaces];
    label points[maxModelFaces][maxModelFacePoints];

    //- False when the cell has too many faces or faces of other than three or four points.
    bool gather(label celli, const cell& cellFaces, const faceList& faces, const labelList& owner)
    {
        if (cellFaces.size() > std::size_t(maxModelFaces)) return false;
        for (const label facei : cellFaces)
        {
            const face f = faces[facei];
            const int n = int(f.size());
            if (n < 3 || n > maxModelFacePoints) return false;
            const bool owned = owner[facei] == celli;
            for (int k = 0; k < n; ++k)
            {
                points[nFaces][k] = owned ? f[k] : f[wrap(n - k, n)];
            }
            size[nFaces++] = n;
            nTriangles += n == 3;
        }
        return true;
    }

    //- Index of an unused face of n points holding the directed edge a->b, and the position of a.
    bool findEdge(label a, label b, int n, const bool* used, int& facei, int& at) const
    {
        for (facei = 0; facei < nFaces; ++facei)
        {
            if (used[facei] || size[facei] != n) continue;
            for (at = 0; at < n; ++at)
            {
                if (points[facei][at] == a && points[facei][wrap(at + 1, n)] == b) return true;
            }
        }
        return false;
    }
};

//- Labels model M's points by laying its first face onto cell face base, rotated by shift, then
//  walking the other model faces across shared edges. True when every model face lands on its
//  own cell face and the points are distinct.
template<int M>
bool layModel(const outwardFaces& cf, int base, int shift, label* labels)
{
    constexpr const modelTopology& topo = topologies[M];
    std::fill(labels, labels + topo.nPoints, -1);
    bool used[maxModelFaces] = {};
    used[base] = true;
    constexpr int n0 = faceSize(topo.faces[0]);
    for (int k = 0; k < n0; ++k)
    {
        labels[topo.faces[0][k]] = cf.points[base][wrap(shift + k, n0)];
    }

    for (int mf = 1; mf < topo.nFaces; ++mf)
    {
        const int* m = topo.faces[mf];
        const int n = faceSize(topo.faces[mf]);
        int k = 0;
        while (k < n && (labels[m[k]] < 0 || labels[m[wrap(k + 1, n)]] < 0)) ++k;
        if (k == n) return false;

        int facei, at;
        if (!cf.findEdge(labels[m[k]], labels[m[wrap(k + 1, n)]], n, used, facei, at)) return false;
        used[facei] = true;
        for (int i = 0; i < n; ++i)
        {
            label& l = labels[m[wrap(k + i, n)]];
            const label p = cf.points[facei][wrap(at + i, n)];
            if (l < 0) l = p;
            else if (l != p) return false;
        }
    }

    for (int i = 1; i < topo.nPoints; ++i)
    {
        for (int j = 0; j < i; ++j)
        {
            if (labels[j] == labels[i]) return false;
        }
    }
    return true;
}

template<int M>
bool matchModel(const outwardFaces& cf, label* labels)
{
    constexpr int n0 = faceSize(topologies[M].faces[0]);
    for (int base = 0; base < cf.nFaces; ++base)
    {
        if (cf.size[base] != n0) continue;
        for (int shift = 0; shift < n0; ++shift)
        {
            if (layModel<M>(cf, base, shift, labels)) return true;
        }
    }
    return false;
}

//- The first model from M on with as many faces and triangles as the cell, if it fits.
template<int M = 0>
const cellModel* matchFirstModel(const outwardFaces& cf, label* labels)
{
    if constexpr (M == nModels)
    {
        return nullptr;
    }
    else
    {
        constexpr const modelTopology& topo = topologies[M];
        if (topo.nFaces != cf.nFaces || topo.nTriangles != cf.nTriangles)
        {
            return matchFirstModel<M + 1>(cf, labels);
        }
        return matchModel<M>(cf, labels) ? &models()[M] : nullptr;
    }
}

} // namespace


const cellModel* cellModeller::lookup(const word& name)
{
    for (const cellModel& model : models())
    {
        if (model.name() == name) return &model;
    }
    return nullptr;
}


const cellModel* matchCellModel
(
    label celli,
    const cell& cellFaces,
    const faceList& faces,
    const labelList& owner,
    label* labels
)
{
    outwardFaces cf;
    return cf.gather(celli, cellFaces, faces, owner) ? matchFirstModel(cf, labels) : nullptr;
}


void appendCellPoints(const cell& cellFaces, const faceList& faces, labelList& points)
{
    const std::ptrdiff_t start = std::ptrdiff_t(points.size());
    for (const label facei : cellFaces)
    {
        for (const label p : faces[facei])
        {
            if (std::find(points.begin() + start, points.end(), p) == points.end())
            {
                points.push_back(p);
            }
        }
    }
}

} // namespace Vesk
