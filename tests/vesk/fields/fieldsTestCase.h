// A case directory of its own per test, written with the case writer and read with the toolkit
// layer: the time database starts at "0", the mesh is read from "constant".
#pragma once

#include "caseWriter.h"
#include "fvMesh.h"
#include "pointMesh.h"
#include "Time.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fieldsTest {

namespace fs = std::filesystem;

class CaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::temp_directory_path() / ("veskFieldsTests-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
    }

    void TearDown() override
    {
        mesh_.reset();
        pointMesh_.reset();
        time_.reset();
        fs::remove_all(dir_);
    }

    std::string dir() const { return dir_.string(); }

    // controlDict, the mesh and an empty "0" directory.
    caseWriter::CaseWriter writeCase(const caseWriter::Mesh& m, caseWriter::WriteOptions opt = {})
    {
        caseWriter::CaseWriter w(dir_.string(), opt);
        w.writeControlDict();
        w.writeMesh(m);
        w.mkdirs("0");
        return w;
    }

    const Vesk::Time& time()
    {
        if (!time_)
            time_ = std::make_unique<Vesk::Time>(Vesk::Time::controlDictName, dir_.parent_path().string(),
                                                 dir_.filename().string());
        return *time_;
    }

    const Vesk::fvMesh& mesh()
    {
        if (!mesh_)
            mesh_ = std::make_unique<Vesk::fvMesh>(Vesk::IOobject(Vesk::polyMesh::defaultRegion,
                                                                  time().timeName(), time(),
                                                                  Vesk::IOobject::MUST_READ));
        return *mesh_;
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
    fs::path dir_;
    std::unique_ptr<Vesk::Time> time_;
    std::unique_ptr<Vesk::fvMesh> mesh_;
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

// Runs read and expects a toolkit error whose message holds every fragment.
inline void expectError(const std::function<void()>& read, const std::vector<std::string>& fragments)
{
    try {
        read();
        ADD_FAILURE() << "no Vesk::error";
    } catch (const Vesk::error& e) {
        for (const std::string& f : fragments)
            EXPECT_NE(std::string(e.what()).find(f), std::string::npos)
                << "message \"" << e.what() << "\" lacks \"" << f << "\"";
    }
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
