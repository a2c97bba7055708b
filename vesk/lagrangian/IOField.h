#pragma once
// A plain list of values read from one file (particle fields).

#include "IOobject.h"
#include "fieldSources.h"

namespace Vesk
{

template<class Type>
class IOField : public regIOobject, public Field<Type>
{
public:
    //- "labelField", "scalarField", "vectorField", "sphericalTensorField", "symmTensorField",
    //  "tensorField".
    static const word& typeName();

    //- Reads the list from io's file (MUST_READ).
    explicit IOField(const IOobject& io);

    const word& type() const override { return typeName(); }
    //- The files the list was read from (every part's, also of those without one), as they were
    //  before they were read.
    const List<sourceFile>& sourceFiles() const { return sources_; }

private:
    List<sourceFile> sources_;
};

} // namespace Vesk

#include "IOFieldI.h"
