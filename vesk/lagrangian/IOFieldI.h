#pragma once

namespace Vesk
{

template<class Type>
const word& IOField<Type>::typeName()
{
    static const word name = std::string(pTraits<Type>::typeName()) + "Field";
    return name;
}


template<class Type>
IOField<Type>::IOField(const IOobject& io)
:
    regIOobject(io)
{
    Istream is = io.readStream(typeName());
    Field<Type>::operator=(readList<Type>(is));
}

} // namespace Vesk
