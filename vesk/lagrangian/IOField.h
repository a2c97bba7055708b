#pragma once
// A plain list of values read from one file (particle fields).

#include "IOobject.h"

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
};

} // namespace Vesk

#include "IOFieldI.h"
