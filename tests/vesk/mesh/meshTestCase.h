// A case directory of its own per test, written with the case writer; the toolkit layer reads the
// mesh from it, or builds one from components on its time database.
#pragma once

#include "caseWriter.h"
#include "scratchDir.h"
#include "fvMesh.h"
#include "Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meshTest {

namespace fs = std::filesystem;

class CaseTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        mesh_.reset();
        time_.reset();
    }

    std::string dir() const { return dir_.dir(); }
    std::string path(const std::string& rel) const { return dir_.path(rel); }

    // controlDict and the mesh in "constant".
    caseWriter::CaseWriter writeCase(const caseWriter::Mesh& m, caseWriter::WriteOptions opt = {})
    {
        caseWriter::CaseWriter w(dir_.dir(), opt);
        w.writeControlDict();
        w.writeMesh(m);
        return w;
    }

    const Vesk::Time& time()
    {
        if (!time_)
            time_ = std::make_unique<Vesk::Time>(Vesk::Time::controlDictName, dir_.parent(), dir_.name());
        return *time_;
    }

    Vesk::IOobject meshObject(bool registerObject = true)
    {
        return Vesk::IOobject(Vesk::polyMesh::defaultRegion, time().timeName(), time(),
                              Vesk::IOobject::MUST_READ, Vesk::IOobject::NO_WRITE, registerObject);
    }

    const Vesk::fvMesh& mesh()
    {
        if (!mesh_) mesh_ = std::make_unique<Vesk::fvMesh>(meshObject());
        return *mesh_;
    }

private:
    testSupport::scratchDir dir_;
    std::unique_ptr<Vesk::Time> time_;
    std::unique_ptr<Vesk::fvMesh> mesh_;
};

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

inline Vesk::point toPoint(const caseWriter::Point& p) { return Vesk::point(p[0], p[1], p[2]); }

inline void expectNear(const Vesk::vector& actual, const Vesk::vector& expected, double tol = 1e-12)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tol) << "component " << k;
}

}  // namespace meshTest
