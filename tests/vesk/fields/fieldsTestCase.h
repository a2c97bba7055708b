// A case directory of its own per test, written with the case writer and read with the toolkit
// layer: the time database starts at "0", the mesh is read from "constant".
#pragma once

#include "../mesh/meshTestCase.h"
#include "pointMesh.h"

#include <type_traits>

namespace fieldsTest {

using meshTest::expectError;

class CaseTest : public meshTest::CaseTest {
protected:
    void TearDown() override
    {
        pointMesh_.reset();
        meshTest::CaseTest::TearDown();
    }

    // controlDict, the mesh and an empty "0" directory.
    caseWriter::CaseWriter writeCase(const caseWriter::Mesh& m, caseWriter::WriteOptions opt = {})
    {
        caseWriter::CaseWriter w = meshTest::CaseTest::writeCase(m, opt);
        w.mkdirs("0");
        return w;
    }

    const Vesk::pointMesh& pointMesh()
    {
        if (!pointMesh_) pointMesh_ = std::make_unique<Vesk::pointMesh>(mesh());
        return *pointMesh_;
    }

    // An object of the current time directory (or of its sub-directory local), read as MUST_READ.
    Vesk::IOobject object(const std::string& name, const std::string& local = "")
    {
        return Vesk::IOobject(name, time().timeName(), local, mesh(), Vesk::IOobject::MUST_READ,
                              Vesk::IOobject::NO_WRITE, false);
    }

    Vesk::label patchID(const std::string& name) { return mesh().boundaryMesh().findPatchID(name); }

private:
    std::unique_ptr<Vesk::pointMesh> pointMesh_;
};

// boundaryField entries
using PatchValue = caseWriter::CaseWriter::PatchValue;
inline PatchValue noValue(const std::string& patch, const std::string& type) { return {patch, type, false, false, {}}; }
inline PatchValue uniformValue(const std::string& patch, const std::string& type, const std::vector<double>& value)
{
    return {patch, type, true, true, value};
}
inline PatchValue listValue(const std::string& patch, const std::string& type, const std::vector<double>& values)
{
    return {patch, type, true, false, values};
}

// Flat components of a value, and a value from flat components.
template <class T>
std::vector<double> components(const T& v)
{
    if constexpr (std::is_arithmetic_v<T>)
        return {double(v)};
    else
        return std::vector<double>(v.v_.begin(), v.v_.end());
}

template <class T>
T fromComponents(const double* c)
{
    if constexpr (std::is_arithmetic_v<T>) {
        return T(c[0]);
    } else {
        T v;
        for (int i = 0; i < T::nComponents; ++i) v[i] = c[i];
        return v;
    }
}

}  // namespace fieldsTest
