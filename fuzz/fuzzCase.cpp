/*
 * Keeps one scratch case directory per process and moves fuzz inputs in and out of it. The first
 * call of caseDir() makes the directory with a minimal control dictionary, and a static object
 * removes it at exit. The write and remove functions go through caseDir(), so they need no set-up
 * call. splitFiles and joinFiles work on memory alone and turn one input into several named files
 * and back.
 */
#include "fuzzCase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace fuzz
{

namespace fs = std::filesystem;

namespace
{

void writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("fuzz: cannot write " + path.string());
}

struct scratchCase
{
    // The process id in the parent's name keeps fuzzers running side by side apart. Removal works
    // on that parent, so nothing of the process stays behind.
    fs::path dir;

    scratchCase()
    {
        const char* tmp = std::getenv("TMPDIR");
        dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("veskFuzz-" + std::to_string(getpid())) / "case";
        fs::remove_all(dir.parent_path());
        writeFile
        (
            dir / "system/controlDict",
            "VeskFile { version 2.0; format ascii; class dictionary; object controlDict; }\n"
            "startFrom firstTime;\n"
        );
        fs::create_directories(dir / "constant/polyMesh");
    }

    ~scratchCase()
    {
        // The error code form is used because an exception leaving a destructor would end the
        // program.
        std::error_code ec;
        fs::remove_all(dir.parent_path(), ec);
    }
};

bool gzipped(std::string_view bytes)
{
    return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
}

} // namespace


const std::string& caseDir()
{
    // The order matters: dir copies its text from scratch, which must exist first.
    static const scratchCase scratch;
    static const std::string dir = scratch.dir.string();
    return dir;
}

void writeCaseFile(const std::string& rel, std::string_view bytes)
{
    const fs::path path = fs::path(caseDir()) / rel;
    const fs::path gzPath = path.string() + ".gz";
    std::error_code ec;
    fs::remove(gzipped(bytes) ? path : gzPath, ec);
    writeFile(gzipped(bytes) ? gzPath : path, bytes);
}

void removeCaseFile(const std::string& rel)
{
    const fs::path path = fs::path(caseDir()) / rel;
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(path.string() + ".gz", ec);
}

std::vector<std::pair<std::string, std::string_view>> splitFiles(std::string_view input)
{
    std::vector<std::pair<std::string, std::string_view>> files;
    const std::string_view mark = "@@ ";
    // A mark counts at the very start or after a newline. Bytes before the first mark are dropped,
    // and an input with no mark gives no files.
    std::size_t at = input.compare(0, mark.size(), mark) == 0 ? 0 : input.find("\n@@ ");
    if (at != 0 && at != std::string_view::npos) ++at;
    while (at != std::string_view::npos)
    {
        const std::size_t nameStart = at + mark.size();
        const std::size_t nameEnd = std::min(input.find('\n', nameStart), input.size());
        const std::size_t bodyStart = std::min(nameEnd + 1, input.size());
        // The search starts at the newline ending the name, so that newline can also open the next
        // mark: "@@ a\n@@ b\n" gives a and b, both empty.
        std::size_t next = input.find("\n@@ ", nameEnd);
        const std::size_t bodyEnd = next == std::string_view::npos ? input.size() : next + 1;
        files.emplace_back
        (
            std::string(input.substr(nameStart, nameEnd - nameStart)),
            input.substr(bodyStart, bodyEnd - bodyStart)
        );
        at = next == std::string_view::npos ? next : next + 1;
    }
    return files;
}

std::string joinFiles(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string input;
    for (const auto& [name, contents] : files)
    {
        input += "@@ " + name + "\n" + contents;
        // The next mark must start a line. Contents without a final newline therefore come back
        // from splitFiles one byte longer.
        if (contents.empty() || contents.back() != '\n') input += '\n';
    }
    return input;
}

} // namespace fuzz
