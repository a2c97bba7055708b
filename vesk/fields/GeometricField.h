#pragma once
// Volume fields (one value per cell, with fvPatchFields) and point fields (one value per point,
// with pointPatchFields), read from a time directory.
//
// A volume field file: dimensions, internalField (uniform v | nonuniform List<T> N(...)) and a
// boundaryField dictionary with one entry per patch (pattern keywords allowed). A patch entry with a
// value holds those values; one without (zeroGradient, unknown types) holds the values of the cells
// next to the patch; an empty patch field holds none. A patch's entry is found by its name, then
// its groups, then patterns. A constraint patch without one takes its patch type; any other patch
// without one holds the values of the cells next to it, with a warning. A wrong value count is an
// error naming the field and the patch.

#include "fieldSources.h"
#include "fvMesh.h"
#include "pointMesh.h"
#include "reconstructedMesh.h"

namespace Vesk
{

// * * * * * * * * * * * * * * * * Patch fields * * * * * * * * * * * * * * //

template<class Type>
class fvPatchField : public Field<Type>
{
public:
    //- A plain patch field whose values are the patch-internal values.
    fvPatchField(const fvPatch& p, const Field<Type>& internalField);
    fvPatchField
    (
        const fvPatch& p,
        const Field<Type>& internalField,
        const word& patchType,
        Field<Type>&& values
    );
    virtual ~fvPatchField() = default;

    //- The type word of the file's entry ("fixedValue", "zeroGradient", "calculated", ...).
    const word& patchType() const { return patchType_; }
    const fvPatch& patch() const { return patch_; }
    //- The values of the cells next to the patch, in patch face order.
    Field<Type> patchInternalField() const { return patch_.patchInternalField(internalField_); }

private:
    const fvPatch& patch_;
    const Field<Type>& internalField_;
    word patchType_;
};

//- The patch field of an empty patch: no values.
template<class Type>
class emptyFvPatchField final : public fvPatchField<Type>
{
public:
    emptyFvPatchField(const fvPatch& p, const Field<Type>& internalField)
    : fvPatchField<Type>(p, internalField, "empty", Field<Type>()) {}
};

template<class Type>
class pointPatchField
{
public:
    pointPatchField(const pointPatch& p, const Field<Type>& internalField, const word& patchType)
    : patch_(p), internalField_(internalField), patchType_(patchType) {}
    virtual ~pointPatchField() = default;

    const word& patchType() const { return patchType_; }
    const pointPatch& patch() const { return patch_; }
    //- The field's values at the patch's points, in the patch's local point order.
    Field<Type> patchInternalField() const;

private:
    const pointPatch& patch_;
    const Field<Type>& internalField_;
    word patchType_;
};


// * * * * * * * * * * * * * * * * Geometric fields * * * * * * * * * * * * //

struct volMesh { using Mesh = fvMesh; };

template<class Type, template<class> class PatchField, class GeoMesh>
class GeometricField : public regIOobject, public Field<Type>
{
public:
    using Mesh = typename GeoMesh::Mesh;
    using Patch = PatchField<Type>;

    //- "volScalarField", "pointVectorField", ...
    static const word& typeName();

    //- Reads the field named by io (MUST_READ) on the mesh. On a merged decomposed mesh, every
    //  processor's field is read (several on threads) and merged: each patch takes the type of
    //  the first processor that has faces on it and the values of all.
    GeometricField(const IOobject& io, const Mesh& mesh);

    //- A field from its values, with one patch field of the given type per patch (for volume
    //  fields: holding the patch-internal values).
    GeometricField(const IOobject& io, const Mesh& mesh, Field<Type>&& internal, const word& patchType);

    const word& type() const override { return typeName(); }
    const Mesh& mesh() const { return mesh_; }
    const Field<Type>& internalField() const { return *this; }
    const PtrList<Patch>& boundaryField() const { return boundary_; }
    //- The files the field was read from (the field's, those it includes; every processor's):
    //  the field's as it was before it was read, the included ones as they were right after (a
    //  rewrite in between is too recent to be trusted); none for a field made of values.
    const List<sourceFile>& sourceFiles() const { return sources_; }

private:
    void readParts(const IOobject& io, const reconstructedMesh& merged);

    const Mesh& mesh_;
    PtrList<Patch> boundary_;
    List<sourceFile> sources_;
};

template<class Type>
using volField = GeometricField<Type, fvPatchField, volMesh>;
template<class Type>
using pointFieldOf = GeometricField<Type, pointPatchField, pointMesh>;

using volScalarField = volField<scalar>;
using volVectorField = volField<vector>;
using pointScalarField = pointFieldOf<scalar>;
using pointVectorField = pointFieldOf<vector>;

} // namespace Vesk

#include "GeometricFieldI.h"
