#pragma once
// Patch fields and the reading of volume and point fields.

#include <optional>

#include "parallel.h"

namespace Vesk
{

// * * * * * * * * * * * * * * * * Patch fields * * * * * * * * * * * * * * //

template<class Type>
fvPatchField<Type>::fvPatchField(const fvPatch& p, const Field<Type>& internalField)
:
    fvPatchField(p, internalField, "calculated", p.patchInternalField(internalField))
{}


template<class Type>
fvPatchField<Type>::fvPatchField
(
    const fvPatch& p,
    const Field<Type>& internalField,
    const word& patchType,
    Field<Type>&& values
)
:
    Field<Type>(std::move(values)),
    patch_(p),
    internalField_(internalField),
    patchType_(patchType)
{}


template<class Type>
Field<Type> pointPatchField<Type>::patchInternalField() const
{
    const labelList& meshPoints = patch_.meshPoints();
    Field<Type> values(meshPoints.size());
    for (std::size_t i = 0; i < meshPoints.size(); ++i)
    {
        values[i] = internalField_[meshPoints[i]];
    }
    return values;
}


// * * * * * * * * * * * * * * * Field reading * * * * * * * * * * * * * * * //

namespace fieldIO
{

template<class GeoMesh> struct classPrefix;
template<> struct classPrefix<volMesh> { static constexpr const char* value = "vol"; };
template<> struct classPrefix<pointMesh> { static constexpr const char* value = "point"; };

inline label fieldSize(const fvMesh& mesh) { return mesh.nCells(); }
inline label fieldSize(const pointMesh& mesh) { return mesh.size(); }

inline const fvBoundaryMesh& patches(const fvMesh& mesh) { return mesh.boundary(); }
inline const List<pointPatch>& patches(const pointMesh& mesh) { return mesh.boundary(); }

inline const polyMesh& polyMeshOf(const fvMesh& mesh) { return mesh; }
inline const polyMesh& polyMeshOf(const pointMesh& mesh) { return mesh.mesh(); }

//- Where a processor's values went in a merged decomposed mesh.
inline const labelList& partMap(const fvMesh&, const reconstructedMesh::part& p) { return p.cellMap; }
inline const labelList& partMap(const pointMesh&, const reconstructedMesh::part& p) { return p.pointMap; }

//- The mesh of a processor's field: its own mesh, or a point mesh made of it and kept in storage.
inline const fvMesh& partMesh(const fvMesh&, const fvMesh& mesh, std::unique_ptr<pointMesh>&)
{
    return mesh;
}
inline const pointMesh& partMesh
(
    const pointMesh&,
    const fvMesh& mesh,
    std::unique_ptr<pointMesh>& storage
)
{
    storage = std::make_unique<pointMesh>(mesh);
    return *storage;
}

//- Reads "uniform v" or "nonuniform List<Type> N(...)" up to the end of the entry; the values
//  must number exactly size. what names the entry in messages.
template<class Type>
Field<Type> readFieldValue(Istream& is, label size, const std::string& what)
{
    const label line = is.lineNumber();
    const token kind = is.read();
    Field<Type> values;
    if (kind.isWord("uniform"))
    {
        values.assign(size, readValue<Type>(is));
    }
    else if (kind.isWord("nonuniform"))
    {
        is.readWord();    // List<Type>: the list itself says how to read it
        values = readList<Type>
        (
            is, std::size_t(size), "values of " + what + ", " + std::to_string(size) + " expected"
        );
        if (label(values.size()) != size)
        {
            fatalIOError
            (
                "Vesk::GeometricField", is.name(), line,
                what + ": " + std::to_string(values.size()) + " values, "
                + std::to_string(size) + " expected"
            );
        }
    }
    else
    {
        is.fatal(what + ": expected uniform or nonuniform, found " + kind.info());
    }
    if (!is.eof())
    {
        is.fatal(what + ": unexpected " + is.read().info() + " after the values");
    }
    return values;
}

//- A volume patch field of the type word: without values for "empty", otherwise holding the
//  given values or, without those, the values of the cells next to the patch.
template<class Type>
std::unique_ptr<fvPatchField<Type>> newPatchField
(
    const fvPatch& p,
    const Field<Type>& internal,
    const word& patchType,
    std::optional<Field<Type>>&& values
)
{
    if (patchType == "empty")
    {
        return std::make_unique<emptyFvPatchField<Type>>(p, internal);
    }
    if (!values)
    {
        values = p.patchInternalField(internal);
    }
    return std::make_unique<fvPatchField<Type>>(p, internal, patchType, std::move(*values));
}

//- Point patch fields keep only their type word; their values are the field's own.
template<class Type>
std::unique_ptr<pointPatchField<Type>> newPatchField
(
    const pointPatch& p,
    const Field<Type>& internal,
    const word& patchType,
    std::optional<Field<Type>>&&
)
{
    return std::make_unique<pointPatchField<Type>>(p, internal, patchType);
}

//- The patch field of one boundaryField entry.
template<class Type, class PatchType>
auto readPatchField(const PatchType& p, const Field<Type>& internal, const dictionary& dict)
{
    const word patchType = dict.get<word>("type");
    std::optional<Field<Type>> values;
    const entry* value = dict.findEntry("value");
    if (value && patchType != "empty")
    {
        Istream is = value->stream();
        values = readFieldValue<Type>(is, p.size(), "value of patch " + quotedText(p.name()));
    }
    return newPatchField(p, internal, patchType, std::move(values));
}

//- The boundaryField entry of a patch: the one of its exact name, else of its first group that
//  has one, else the last pattern that matches its name; null when there is none.
inline const entry* findPatchEntry(const dictionary& boundaryDict, const polyPatch& p)
{
    if (const entry* e = boundaryDict.findEntry(p.name(), false)) return e;
    for (const word& group : p.inGroups())
    {
        if (const entry* e = boundaryDict.findEntry(group, false)) return e;
    }
    return boundaryDict.findEntry(p.name());
}

//- What a patch without an entry shows, for the warning about it.
inline const char* withoutEntry(const fvMesh&) { return "the values of the cells next to it"; }
inline const char* withoutEntry(const pointMesh&) { return "the field's values at its points"; }

} // namespace fieldIO


// * * * * * * * * * * * * * * * Geometric fields * * * * * * * * * * * * * //

template<class Type, template<class> class PatchField, class GeoMesh>
const word& GeometricField<Type, PatchField, GeoMesh>::typeName()
{
    static const word name =
        fieldIO::classPrefix<GeoMesh>::value
      + capitalisedTypeName(pTraits<Type>::typeName()) + "Field";
    return name;
}


template<class Type, template<class> class PatchField, class GeoMesh>
GeometricField<Type, PatchField, GeoMesh>::GeometricField(const IOobject& io, const Mesh& mesh)
:
    regIOobject(io),
    mesh_(mesh)
{
    if (const reconstructedMesh* merged = reconstructedMesh::of(fieldIO::polyMeshOf(mesh)))
    {
        readParts(io, *merged);
        return;
    }

    // The values of the cells (or points) and of the patches, and each patch field's entry
    const auto& patches = fieldIO::patches(mesh);
    std::size_t nValues = std::size_t(fieldIO::fieldSize(mesh));
    for (label patchi = 0; patchi < label(patches.size()); ++patchi)
    {
        nValues += std::size_t(patches[patchi].size());
    }
    sources_.push_back(sourceFileOf(io.objectPath()));
    Istream is = io.readStream(typeName(), textBytesFor(pTraits<Type>::nComponents*nValues));
    const dictionary dict(is);
    for (const fileName& included : dict.includes())
    {
        sources_.push_back(sourceFileOf(included));
    }
    {
        Istream values = dict.lookup("internalField");
        Field<Type>::operator=
        (
            fieldIO::readFieldValue<Type>(values, fieldIO::fieldSize(mesh), "internalField")
        );
    }

    // The patch fields refer to the internal values, which are final from here on.
    const dictionary& boundaryDict = dict.subDict("boundaryField");
    boundary_.reserve(patches.size());
    for (label patchi = 0; patchi < label(patches.size()); ++patchi)
    {
        const auto& p = patches[patchi];
        const polyPatch& pp = p.patch();
        const entry* e = fieldIO::findPatchEntry(boundaryDict, pp);
        if (!e)
        {
            // Constraint patches are left out of real files (an include of the toolkit's
            // installation lists them): their type says all. Any other patch still shows.
            const bool constraint = polyPatch::constraintType(pp.type());
            if (!constraint)
            {
                caseWarning
                (
                    "Vesk::GeometricField",
                    "field " + quotedText(name()) + " in " + is.name()
                  + " has no boundaryField entry for patch " + quotedText(p.name())
                  + ": the patch shows " + fieldIO::withoutEntry(mesh)
                );
            }
            boundary_.append
            (
                fieldIO::newPatchField<Type>
                (
                    p, internalField(), constraint ? pp.type() : word("calculated"), std::nullopt
                )
            );
            continue;
        }
        if (!e->isDict())
        {
            fatalIOError
            (
                "Vesk::GeometricField", is.name(), e->line_,
                "the boundaryField entry for patch " + quotedText(p.name()) + " is not a dictionary"
            );
        }
        boundary_.append(fieldIO::readPatchField(p, internalField(), e->dict()));
    }
}


template<class Type, template<class> class PatchField, class GeoMesh>
void GeometricField<Type, PatchField, GeoMesh>::readParts
(
    const IOobject& io,
    const reconstructedMesh& merged
)
{
    const List<reconstructedMesh::part>& parts = merged.parts();
    const label nParts = label(parts.size());
    List<std::unique_ptr<pointMesh>> pointMeshes(nParts);
    List<std::unique_ptr<GeometricField>> partFields(nParts);
    // Warnings about the case go where the calling thread sends them, which the threads that read
    // the parts do not know: each part's are given here, in part order, once all are read.
    List<List<std::string>> partWarnings(nParts);
    const auto giveWarnings = [&]
    {
        for (const List<std::string>& warnings : partWarnings)
        {
            for (const std::string& message : warnings)
            {
                caseWarning("Vesk::GeometricField", message);
            }
        }
    };
    try
    {
        parallelFor(nParts, [&](label i)
        {
            const caseWarningHandler recording
            (
                [&warnings = partWarnings[i]](const std::string& message)
                {
                    warnings.push_back(message);
                }
            );
            const fvMesh& partMesh = *parts[i].mesh;
            partFields[i] = std::make_unique<GeometricField>
            (
                IOobject
                (
                    io.name(), io.instance(), io.local(), partMesh,
                    IOobject::MUST_READ, IOobject::NO_WRITE, false
                ),
                fieldIO::partMesh(mesh_, partMesh, pointMeshes[i])
            );
        });
    }
    catch (...)
    {
        giveWarnings();
        throw;
    }
    giveWarnings();

    Field<Type>::assign(fieldIO::fieldSize(mesh_), Type());
    for (label i = 0; i < nParts; ++i)
    {
        const labelList& map = fieldIO::partMap(mesh_, parts[i]);
        const Field<Type>& values = *partFields[i];
        for (std::size_t k = 0; k < map.size(); ++k) (*this)[map[k]] = values[k];
        const List<sourceFile>& files = partFields[i]->sources_;
        sources_.insert(sources_.end(), files.begin(), files.end());
    }

    const auto& patches = fieldIO::patches(mesh_);
    boundary_.reserve(patches.size());
    for (label patchi = 0; patchi < label(patches.size()); ++patchi)
    {
        const auto& p = patches[patchi];
        const label start = p.patch().start();
        word patchType;
        bool typeFromFaces = false;
        std::optional<Field<Type>> values;
        if constexpr (std::is_same_v<GeoMesh, volMesh>) values.emplace(p.size());
        for (label i = 0; i < nParts; ++i)
        {
            const labelList& patchMap = parts[i].patchMap;
            for (label parti = 0; parti < label(patchMap.size()); ++parti)
            {
                if (patchMap[parti] != patchi) continue;
                const Patch& pf = partFields[i]->boundaryField()[parti];
                const polyPatch& pp = pf.patch().patch();
                if (!typeFromFaces && (patchType.empty() || pp.size()))
                {
                    patchType = pf.patchType();
                    typeFromFaces = pp.size() != 0;
                }
                if constexpr (std::is_same_v<GeoMesh, volMesh>)
                {
                    if (label(pf.size()) != pp.size()) continue;
                    const labelList& faceMap = parts[i].faceMap;
                    for (label k = 0; k < pp.size(); ++k)
                    {
                        (*values)[faceMap[pp.start() + k] - start] = pf[k];
                    }
                }
            }
        }
        // A patch no processor holds (a processor patch's own field) takes the values next to it.
        if (patchType.empty())
        {
            patchType = "calculated";
            values.reset();
        }
        boundary_.append(fieldIO::newPatchField(p, internalField(), patchType, std::move(values)));
    }
}


template<class Type, template<class> class PatchField, class GeoMesh>
GeometricField<Type, PatchField, GeoMesh>::GeometricField
(
    const IOobject& io,
    const Mesh& mesh,
    Field<Type>&& internal,
    const word& patchType
)
:
    regIOobject(io),
    Field<Type>(std::move(internal)),
    mesh_(mesh)
{
    if (label(this->size()) != fieldIO::fieldSize(mesh))
    {
        fatalError
        (
            "Vesk::GeometricField",
            "field " + name() + ": " + std::to_string(this->size()) + " values, "
            + std::to_string(fieldIO::fieldSize(mesh)) + " expected"
        );
    }
    const auto& patches = fieldIO::patches(mesh);
    boundary_.reserve(patches.size());
    for (label patchi = 0; patchi < label(patches.size()); ++patchi)
    {
        boundary_.append
        (
            fieldIO::newPatchField<Type>(patches[patchi], internalField(), patchType, std::nullopt)
        );
    }
}

} // namespace Vesk
