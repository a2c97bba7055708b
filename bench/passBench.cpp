// The passes a ParaView user waits for, against opening the same output saved as VTK's own XML
// files. Each case is a 100x100x100 box (hexahedra, or polyhedra), binary, ascii or gzipped ascii,
// with p and U at the times 0 and 1 on a static mesh. The reader is driven through the pipeline with
// CacheMesh on and the time list as the reader makes it (every time enabled), as ParaView leaves
// them; the selection is the internal mesh, two patches, p and U.
//
// Every run of a measurement is a fresh process (as a fresh pvbatch is): a fresh reader's first data
// pass, then on the same reader a step to time 1, U switched off and U switched on again. Against
// them: vtkXMLMultiBlockDataReader reading the first pass's output saved as raw binary appended
// .vtm; for the ascii cases also the bare std::from_chars parse of the numbers of the files a pass
// reads (gzip: inflating them as well). Memory is the heap in use as this program counts it: the peak
// during a pass above what was in use before it, and what stays in use after it beyond the output,
// both as multiples of the output's size.
//
// A program run by hand: passBench [runs per measurement, default 3] [substring of case names].
// VESK_THREADS sets the toolkit's thread count.

#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "benchCases.h"
#include "vtkPV3VeskReader.h"

#include "vtkDataArraySelection.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkSmartPointer.h"
#include "vtkXMLMultiBlockDataReader.h"
#include "vtkXMLMultiBlockDataWriter.h"


// * * * * * * * * * * * * * * * * Heap counting * * * * * * * * * * * * * * //

// Every allocation of the process goes through these, VTK's and the toolkit's alike.
extern "C"
{
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace
{

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void* counted(void* p)
{
    if (p)
    {
        const long long now = heapInUse += (long long)malloc_usable_size(p);
        long long peak = heapPeak.load(std::memory_order_relaxed);
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {}
    }
    return p;
}

void uncount(void* p)
{
    if (p) heapInUse -= (long long)malloc_usable_size(p);
}

} // namespace

extern "C"
{
void* malloc(size_t n) { return counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, size_t n)
{
    uncount(p);
    return counted(__libc_realloc(p, n));
}
void free(void* p)
{
    uncount(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) { return counted(__libc_memalign(alignment, n)); }
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** p, size_t alignment, size_t n)
{
    *p = memalign(alignment, n);
    return *p || !n ? 0 : ENOMEM;
}
void* valloc(size_t n) { return memalign(sysconf(_SC_PAGESIZE), n); }
}


namespace
{

using benchCases::Format;
using benchCases::Shape;
using clock_type = std::chrono::steady_clock;

struct benchCase
{
    std::string name;
    Shape shape;
    caseWriter::WriteOptions options;
    std::string dir;
    std::string vtm;

    bool ascii() const { return options.format == Format::ascii; }
};

//- One pass: its time, its peak heap above the heap before it, the heap after it and the output.
struct passFigures
{
    double seconds = 0;
    double peakBytes = 0;
    double inUseBytes = 0;
    double outputBytes = 0;
};

const char* const passNames[] = {"first pass", "time step", "U off", "U on"};
constexpr int nPasses = 4;

//- Runs f in a fresh process and hands back the figures it wrote.
template<class Result>
Result inChild(const std::function<Result()>& f)
{
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const Result r = f();
        if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Result r{};
    const bool complete = read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "a measurement failed (status %d)\n", status);
        std::exit(1);
    }
    return r;
}

double seconds(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

template<class Action>
passFigures measure(Action action)
{
    const long long before = heapInUse;
    heapPeak = before;
    const auto start = clock_type::now();
    vtkMultiBlockDataSet* output = action();
    passFigures f;
    f.seconds = seconds(start);
    f.peakBytes = double(heapPeak - before);
    f.inUseBytes = double(heapInUse.load());
    f.outputBytes = output ? 1024.0*double(output->GetActualMemorySize()) : 0;
    return f;
}


// * * * * * * * * * * * * * * * * * * Cases * * * * * * * * * * * * * * * * //

void writeCase(benchCase& c)
{
    c.dir = (std::filesystem::temp_directory_path() / ("vesk-passBench-" + c.name)).string();
    std::filesystem::remove_all(c.dir);
    caseWriter::CaseWriter cw(c.dir, c.options);
    cw.writeControlDict();
    cw.writeMesh(benchCases::boxMesh(c.shape));

    const std::size_t nCells = std::size_t(benchCases::n)*benchCases::n*benchCases::n;
    for (const int time : {0, 1})
    {
        caseWriter::CaseWriter::Field p{"volScalarField", "p", 1, false, {}, {}};
        caseWriter::CaseWriter::Field U{"volVectorField", "U", 3, false, {}, {}};
        p.internal.resize(nCells);
        U.internal.resize(3*nCells);
        for (std::size_t i = 0; i < nCells; ++i)
        {
            p.internal[i] = double((i + time) % 1000);
            U.internal[3*i] = 1 + time;
            U.internal[3*i + 1] = double(i % 7);
            U.internal[3*i + 2] = -double(i % 13);
        }
        for (const char* patch : {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"})
        {
            caseWriter::CaseWriter::PatchValue pv;
            pv.patch = patch;
            pv.type = "zeroGradient";
            p.boundary.push_back(pv);
            U.boundary.push_back(pv);
        }
        cw.writeField(std::to_string(time), p);
        cw.writeField(std::to_string(time), U);
    }
    c.vtm = c.dir + "/output.vtm";
}

vtkSmartPointer<vtkPV3VeskReader> newReader(const benchCase& c)
{
    auto reader = vtkSmartPointer<vtkPV3VeskReader>::Take(vtkPV3VeskReader::New());
    reader->SetFileName((c.dir + "/case.vesk").c_str());
    reader->SetCacheMesh(1);
    return reader;
}

void select(vtkPV3VeskReader* reader)
{
    reader->UpdateInformation();
    reader->GetRegionSelection()->EnableArray("internalMesh");
    reader->GetRegionSelection()->EnableArray("xMin - patch");
    reader->GetRegionSelection()->EnableArray("zMax - patch");
    reader->GetVolFieldSelection()->EnableArray("p");
    reader->GetVolFieldSelection()->EnableArray("U");
}

std::array<passFigures, nPasses> readerPasses(const benchCase& c)
{
    std::array<passFigures, nPasses> figures;
    const long long baseline = heapInUse;
    auto reader = newReader(c);
    const auto pass = [&](int i, double time, const std::function<void()>& change)
    {
        figures[i] = measure([&]
        {
            change();
            reader->UpdateTimeStep(time);
            return reader->GetOutput();
        });
        figures[i].inUseBytes -= double(baseline);
    };
    pass(0, 0, [&] { select(reader); });
    pass(1, 1, [] {});
    pass(2, 1, [&] { reader->GetVolFieldSelection()->DisableArray("U"); });
    pass(3, 1, [&] { reader->GetVolFieldSelection()->EnableArray("U"); });
    return figures;
}

void writeVtm(const benchCase& c)
{
    inChild<int>([&]
    {
        auto reader = newReader(c);
        select(reader);
        reader->UpdateTimeStep(0);
        auto writer = vtkSmartPointer<vtkXMLMultiBlockDataWriter>::New();
        writer->SetInputData(reader->GetOutput());
        writer->SetFileName(c.vtm.c_str());
        writer->SetDataModeToAppended();
        writer->EncodeAppendedDataOff();
        writer->SetCompressorTypeToNone();
        return writer->Write() ? 0 : 1;
    });
}

passFigures xmlRead(const benchCase& c)
{
    auto reader = vtkSmartPointer<vtkXMLMultiBlockDataReader>::New();
    reader->SetFileName(c.vtm.c_str());
    return measure([&]
    {
        reader->Update();
        return vtkMultiBlockDataSet::SafeDownCast(reader->GetOutput());
    });
}


// * * * * * * * * * * * * * * * * Bare parsing * * * * * * * * * * * * * * //

//- The files a first pass reads, as they are on disk.
std::vector<std::string> passFiles(const benchCase& c)
{
    std::vector<std::string> files;
    for (const char* name : {"points", "faces", "owner", "neighbour", "boundary"})
    {
        files.push_back(c.dir + "/constant/polyMesh/" + name);
    }
    files.push_back(c.dir + "/0/p");
    files.push_back(c.dir + "/0/U");
    if (c.options.gzip)
    {
        for (std::string& f : files) f += ".gz";
    }
    return files;
}

//- The size a gzip file inflates to, from its trailer: the benchmark's files are one member each,
//  of less than 4 GiB. Inflating them into a buffer of a guessed size instead would leave this
//  process's successor to fault in pages the host took back (on a VM returning freed memory), and
//  slow the next measurement.
std::size_t inflatedSize(const std::string& gz)
{
    std::size_t size = 0;
    for (int i = 1; i <= 4; ++i) size = size << 8 | (unsigned char)gz[gz.size() - i];
    return size;
}

std::string inflated(const std::string& gz, std::size_t size)
{
    std::string out(size, '\0');
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = uInt(gz.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

//- Every number after the header's closing brace: integers as such, the others as doubles.
double parseNumbers(const std::string& text)
{
    const char* p = text.data() + text.find('}') + 1;
    const char* const end = text.data() + text.size();
    double sum = 0;
    while (p < end)
    {
        if ((*p >= '0' && *p <= '9') || *p == '-')
        {
            const char* q = p + 1;
            bool integer = true;
            for (; q < end && ((*q >= '0' && *q <= '9') || *q == '.' || *q == 'e' || *q == '-'); ++q)
            {
                integer = integer && *q >= '0' && *q <= '9';
            }
            if (integer)
            {
                long long v = 0;
                std::from_chars(p, q, v);
                sum += double(v);
            }
            else
            {
                double v = 0;
                std::from_chars(p, q, v);
                sum += v;
            }
            p = q;
        }
        else
        {
            ++p;
        }
    }
    return sum;
}

//- The bare parse of the pass's files (held in memory), after inflating them for gzip.
double bareSeconds(const benchCase& c)
{
    std::vector<std::string> bytes;
    std::vector<std::size_t> sizes;
    for (const std::string& f : passFiles(c))
    {
        bytes.push_back(benchCases::fileBytes(f));
        sizes.push_back(c.options.gzip ? inflatedSize(bytes.back()) : 0);
    }
    volatile double sum = 0;
    const auto start = clock_type::now();
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        sum = sum + parseNumbers(c.options.gzip ? inflated(bytes[i], sizes[i]) : bytes[i]);
    }
    return seconds(start);
}


// * * * * * * * * * * * * * * * * * Reporting * * * * * * * * * * * * * * * //

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size()/2];
}

struct caseFigures
{
    std::array<passFigures, nPasses> passes;
    passFigures xml;
    double bare = 0;
};

caseFigures run(benchCase& c, int nRuns)
{
    writeCase(c);
    // A user's files were written well before they are opened; the reader does not trust files
    // that changed a moment ago.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    writeVtm(c);

    std::vector<std::array<passFigures, nPasses>> readerRuns;
    std::vector<passFigures> xmlRuns;
    std::vector<double> bareRuns;
    for (int i = 0; i < nRuns; ++i)
    {
        readerRuns.push_back(inChild<std::array<passFigures, nPasses>>([&] { return readerPasses(c); }));
        xmlRuns.push_back(inChild<passFigures>([&] { return xmlRead(c); }));
        if (c.ascii())
        {
            bareRuns.push_back(inChild<double>([&] { return bareSeconds(c); }));
        }
    }

    const auto medianOf = [](const std::vector<passFigures>& runs)
    {
        const auto of = [&](double passFigures::*m)
        {
            std::vector<double> v;
            for (const passFigures& f : runs) v.push_back(f.*m);
            return median(v);
        };
        return passFigures
        {
            of(&passFigures::seconds), of(&passFigures::peakBytes), of(&passFigures::inUseBytes),
            of(&passFigures::outputBytes)
        };
    };

    caseFigures result;
    for (int p = 0; p < nPasses; ++p)
    {
        std::vector<passFigures> runs;
        for (const auto& r : readerRuns) runs.push_back(r[p]);
        result.passes[p] = medianOf(runs);
    }
    result.xml = medianOf(xmlRuns);
    result.bare = median(bareRuns);
    std::filesystem::remove_all(c.dir);
    return result;
}

void report(const benchCase& c, const caseFigures& f)
{
    const double out = f.passes[0].outputBytes;
    std::printf
    (
        "\n%s: output %.1f MiB; VTK XML read %.3f s (peak %.2fx output)",
        c.name.c_str(), out/1048576, f.xml.seconds, f.xml.peakBytes/out
    );
    if (c.ascii())
    {
        std::printf(", bare %sparse %.3f s", c.options.gzip ? "inflate + " : "", f.bare);
    }
    std::printf
    (
        "\n  %-11s %8s %9s %9s %8s %12s\n",
        "pass", "time", "/ XML", c.ascii() ? "/ bare" : "", "peak", "kept beyond"
    );
    for (int p = 0; p < nPasses; ++p)
    {
        const passFigures& pf = f.passes[p];
        char bare[16] = "";
        if (c.ascii() && p == 0)
        {
            std::snprintf(bare, sizeof bare, "%.2fx", pf.seconds/f.bare);
        }
        std::printf
        (
            "  %-11s %6.3f s %8.2fx %9s %7.2fx %11.2fx\n",
            passNames[p], pf.seconds, pf.seconds/f.xml.seconds, bare, pf.peakBytes/out,
            (pf.inUseBytes - pf.outputBytes)/out
        );
    }
}

} // namespace


int main(int argc, char** argv)
{
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string filter = argc > 2 ? argv[2] : "";
    const char* threads = std::getenv("VESK_THREADS");
    // Under taskset the process may run on fewer cores than the machine has.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int nCores = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    std::printf
    (
        "%d runs per measurement, medians; %u hardware threads, %d cores to run on,"
        " VESK_THREADS %s\n"
        "targets: binary first pass <= 2x XML; time step and U off/on <= 1x XML; ascii first pass"
        " <= 2x bare parse, gzip <= 1.3x; peak <= 2x output, kept beyond it <= 1x\n",
        nRuns, std::thread::hardware_concurrency(), nCores, threads ? threads : "unset"
    );

    std::vector<benchCase> cases;
    for (const Shape shape : {Shape::hex, Shape::polyhedra})
    {
        const std::string stem = shape == Shape::hex ? "hex-" : "polyhedra-";
        cases.push_back({stem + "binary", shape, {Format::binary}, "", ""});
        cases.push_back({stem + "ascii", shape, {Format::ascii}, "", ""});
        caseWriter::WriteOptions gzip{Format::ascii};
        gzip.gzip = true;
        cases.push_back({stem + "gzip", shape, gzip, "", ""});
    }
    for (benchCase& c : cases)
    {
        if (c.name.find(filter) != std::string::npos)
        {
            report(c, run(c, nRuns));
            std::fflush(stdout);
        }
    }
    return 0;
}
