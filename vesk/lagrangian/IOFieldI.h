/*
 * Reads a field from its single file, or joins the lists of a merged mesh's parts in part order,
 * noting each source file before opening it.
 */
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
    // Particles of a merged decomposed mesh come part by part; a part without the file holds none.
    const List<const objectRegistry*> parts = io.db().partRegistries();
    if (parts.empty())
    {
        sources_.push_back(sourceFileOf(io.objectPath()));
        Istream is = io.readStream(typeName());
        Field<Type>::operator=(readList<Type>(is));
        return;
    }
    bool found = false;
    for (const objectRegistry* part : parts)
    {
        const IOobject partIo
        (
            io.name(), io.instance(), io.local(), *part, IOobject::MUST_READ, IOobject::NO_WRITE, false
        );
        sources_.push_back(sourceFileOf(partIo.objectPath()));
        if (!sources_.back().id.exists()) continue;
        found = true;
        Istream is = partIo.readStream(typeName());
        List<Type> values = readList<Type>(is);
        // Still true after parts with empty lists, so the first values are moved in rather than
        // copied; later ones go behind them.
        if (this->empty())
        {
            Field<Type>::operator=(std::move(values));
        }
        else
        {
            this->insert(this->end(), values.begin(), values.end());
        }
    }
    // No part has the file, so the merged object's own is opened just for the outcome of that
    // call; its stream is dropped and no values are added.
    if (!found)
    {
        io.readStream(typeName());
    }
}

} // namespace Vesk
