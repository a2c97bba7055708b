// Shared helpers of the core tests: a scratch case directory, streams over text, raw bytes of
// binary lists.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Istream.h"
#include "caseWriter.h"
#include "scratchDir.h"

namespace coreTest
{

namespace fs = std::filesystem;

//- A scratch case directory of the running test, with a case writer on it.
class scratchCase
{
public:
    explicit scratchCase(caseWriter::WriteOptions opt = {})
    :
        writer_(dir_.dir(), opt)
    {}

    //- The case directory: rootPath()/caseName().
    std::string dir() const { return dir_.dir(); }
    std::string rootPath() const { return dir_.parent(); }
    std::string caseName() const { return dir_.name(); }
    std::string path(const std::string& rel) const { return dir_.path(rel); }

    caseWriter::CaseWriter& writer() { return writer_; }

    //- A file of exactly these bytes (no header added).
    void writeFile(const std::string& rel, const std::string& bytes) const
    {
        const fs::path file = dir_.path(rel);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string readFile(const std::string& rel) const
    {
        std::ifstream in(dir_.path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void mkdir(const std::string& rel) const { fs::create_directories(dir_.path(rel)); }

private:
    testSupport::scratchDir dir_;
    caseWriter::CaseWriter writer_;
};

//- A stream over text, as if read from a file called name.
inline Vesk::Istream textStream
(
    const std::string& text,
    Vesk::streamFormat format = {},
    const std::string& name = "text"
)
{
    auto buffer = std::make_shared<const Vesk::byteBuffer>(text);
    return Vesk::Istream(buffer, 0, buffer->size(), name, 1, format);
}

//- The little-endian bytes of the values, one after the other.
template<class T>
std::string bytesOf(std::initializer_list<T> values)
{
    std::string bytes;
    for (const T v : values)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.append(b, sizeof(T));
    }
    return bytes;
}

//- A binary list "N(" raw ")".
inline std::string binaryList(std::size_t n, const std::string& raw)
{
    return std::to_string(n) + "(" + raw + ")";
}

inline Vesk::streamFormat binaryFormat(int labelBytes = 4, int scalarBytes = 8)
{
    return Vesk::streamFormat{true, labelBytes, scalarBytes};
}

} // namespace coreTest
