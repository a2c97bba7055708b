#pragma once
// The objects with a readable header in one directory of a case. Only headers are read.

#include "IOobject.h"

namespace Vesk
{

class IOobjectList
{
public:
    //- Lists registry path / instance / registry dbDir / local. A missing directory lists nothing;
    //  files whose header does not parse are left out, with a case warning naming each one that
    //  starts as a file of the toolkit (IOobject::headerOk). Objects are named by file name
    //  (".gz" cut).
    //  A registry made of parts lists what any part holds.
    IOobjectList(const objectRegistry& db, const fileName& instance, const fileName& local = "");
    //- An empty listing, to add to.
    IOobjectList() = default;

    //- Adds the objects of another listing whose names this one does not hold.
    void add(const IOobjectList& other);

    label size() const { return label(objects_.size()); }
    bool empty() const { return objects_.empty(); }
    const IOobject* lookup(const word& name) const;
    //- The objects whose header class is className.
    IOobjectList lookupClass(const word& className) const;
    //- Object names, ascending in byte order.
    wordList names() const;

    List<IOobject>::const_iterator begin() const { return objects_.begin(); }
    List<IOobject>::const_iterator end() const { return objects_.end(); }

private:
    List<IOobject> objects_;    // ascending by name
};

} // namespace Vesk
