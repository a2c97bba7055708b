/*
 * Holds zones as label lists that carry a name and an index, with a flip list added for faces, and
 * gathers those of one kind in a list that can report their names.
 */
#pragma once
// Cell, face and point zones: named label lists of a mesh, in file order.

#include "primitives.h"

namespace Vesk
{

class zone : public labelList
{
public:
    zone(const word& name, labelList&& labels, label index)
    : labelList(std::move(labels)), name_(name), index_(index) {}
    const word& name() const { return name_; }
    label index() const { return index_; }

private:
    word name_;
    label index_;
};

class cellZone : public zone { public: using zone::zone; };
class pointZone : public zone { public: using zone::zone; };

class faceZone : public zone
{
public:
    // Takes over both lists from the caller, who must keep flipMap in step with labels.
    faceZone(const word& name, labelList&& labels, boolList&& flipMap, label index)
    : zone(name, std::move(labels), index), flipMap_(std::move(flipMap)) {}
    const boolList& flipMap() const { return flipMap_; }

private:
    boolList flipMap_;
};

template<class ZoneType>
class ZoneMesh : public List<ZoneType>
{
public:
    // Built anew on every call, with entry i naming zone i.
    wordList names() const
    {
        wordList n;
        n.reserve(this->size());
        for (const auto& z : *this) n.push_back(z.name());
        return n;
    }
};

using cellZoneMesh = ZoneMesh<cellZone>;
using faceZoneMesh = ZoneMesh<faceZone>;
using pointZoneMesh = ZoneMesh<pointZone>;

} // namespace Vesk
