#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "IOobject.h"
#include "coreTestCase.h"

using namespace Vesk;
using namespace coreTest;

namespace
{

template<class T>
List<T> parse(const std::string& text, streamFormat format = {})
{
    Istream is = textStream(text, format);
    List<T> list = readList<T>(is);
    EXPECT_TRUE(is.eof()) << "list not read to its end: " << text;
    return list;
}

template<class T, int N>
T make(const std::array<scalar, N>& components)
{
    T v;
    for (int i = 0; i < N; ++i) v[i] = components[i];
    return v;
}

TEST(asciiLists, everyFormOfALabelList)
{
    const labelList l123{1, 2, 3};
    EXPECT_EQ(parse<label>("3(1 2 3)"), l123);
    EXPECT_EQ(parse<label>("3\n(\n1\n2\n3\n)"), l123);
    EXPECT_EQ(parse<label>("(1 2 3)"), l123);
    EXPECT_EQ(parse<label>("( 1 /* c */ 2 // c\n 3 )"), l123);
    EXPECT_EQ(parse<label>("3{7}"), labelList(3, 7));
    EXPECT_EQ(parse<label>("0()"), labelList());
    EXPECT_EQ(parse<label>("()"), labelList());
    EXPECT_EQ(parse<label>("0{5}"), labelList());
    EXPECT_EQ(parse<label>("5(1 -2 +3\t4 00000000005)"), labelList({1, -2, 3, 4, 5}));
    EXPECT_EQ(parse<label>("(1 2 /* c */ 3)"), l123);
}

TEST(asciiLists, scalarBoolAndWordElements)
{
    EXPECT_EQ(parse<scalar>("3(1.5 -2e3 4)"), scalarList({1.5, -2e3, 4}));
    EXPECT_EQ(parse<scalar>("(0.25)"), scalarList({0.25}));
    EXPECT_EQ(parse<scalar>("2{-0.5}"), scalarList(2, -0.5));
    EXPECT_EQ(parse<bool>("6(1 0 true false on off)"), boolList({true, false, true, false, true, false}));
    EXPECT_EQ(parse<bool>("(yes no)"), boolList({true, false}));
    EXPECT_EQ(parse<word>("2(wall patch)"), wordList({"wall", "patch"}));
}

TEST(asciiLists, vectorSpaceElementsAreTuples)
{
    EXPECT_EQ(parse<vector>("2((1 2 3) (4 5 -6e-1))"), List<vector>({vector(1, 2, 3), vector(4, 5, -0.6)}));
    EXPECT_EQ(parse<vector>("2{(1 2 3)}"), List<vector>(2, vector(1, 2, 3)));
    EXPECT_EQ(parse<sphericalTensor>("2((2) (3))"), List<sphericalTensor>({sphericalTensor(2), sphericalTensor(3)}));

    const symmTensor s = make<symmTensor, 6>({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(parse<symmTensor>("1((1 2 3 4 5 6))"), List<symmTensor>({s}));
    const tensor t = make<tensor, 9>({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(parse<tensor>("((1 2 3 4 5 6 7 8 9) (1 2 3 4 5 6 7 8 9))"), List<tensor>({t, t}));
}

TEST(asciiLists, listsOfLabelListsAndParticles)
{
    EXPECT_EQ
    (
        parse<labelList>("3( 4(0 1 2 3) 3(4 5 6) (7 8) )"),
        labelListList({{0, 1, 2, 3}, {4, 5, 6}, {7, 8}})
    );
    EXPECT_EQ(parse<labelList>("2{2(1 2)}"), labelListList(2, labelList{1, 2}));

    const List<positionAndCell> particles = parse<positionAndCell>("2\n(\n(0 0.5 1) 5\n(1 2 3) 7\n)");
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].first, vector(0, 0.5, 1));
    EXPECT_EQ(particles[0].second, 5);
    EXPECT_EQ(particles[1].first, vector(1, 2, 3));
    EXPECT_EQ(particles[1].second, 7);
}


// Binary lists hold raw little-endian values; bytes that would be brackets, quotes, newlines or
// comment starts in ascii must not disturb them.
TEST(binaryLists, labelsOf32And64Bits)
{
    const label awkward = 0x3B292F0A;   // bytes '\n' '/' ')' ';'
    const std::string raw32 = bytesOf<std::int32_t>({0, -1, awkward, 2147483647});
    EXPECT_EQ
    (
        parse<label>(binaryList(4, raw32), binaryFormat(4)),
        labelList({0, -1, awkward, 2147483647})
    );
    const std::string raw64 = bytesOf<std::int64_t>({5, -2147483648LL, awkward});
    EXPECT_EQ
    (
        parse<label>("\n" + binaryList(3, raw64), binaryFormat(8)),
        labelList({5, -2147483647 - 1, awkward})
    );
}

TEST(binaryLists, scalarsOf64And32Bits)
{
    const std::string raw64 = bytesOf<double>({1.5, -1e300, 0.1});
    EXPECT_EQ(parse<scalar>(binaryList(3, raw64), binaryFormat(4, 8)), scalarList({1.5, -1e300, 0.1}));
    const std::string raw32 = bytesOf<float>({1.5f, -2.25f, 0.1f});
    EXPECT_EQ
    (
        parse<scalar>(binaryList(3, raw32), binaryFormat(4, 4)),
        scalarList({1.5, -2.25, double(0.1f)})
    );
}

TEST(binaryLists, boolsAreOneByteEach)
{
    const std::string raw{char(1), char(0), char(0), char(7)};
    EXPECT_EQ(parse<bool>(binaryList(4, raw), binaryFormat()), boolList({true, false, false, true}));
}

TEST(binaryLists, vectorsAndTensorsAreTheirComponentsInARow)
{
    EXPECT_EQ
    (
        parse<vector>(binaryList(2, bytesOf<double>({1, 2, 3, 4, 5, 6})), binaryFormat()),
        List<vector>({vector(1, 2, 3), vector(4, 5, 6)})
    );
    EXPECT_EQ
    (
        parse<vector>(binaryList(1, bytesOf<float>({0.5f, -1, 2})), binaryFormat(4, 4)),
        List<vector>({vector(0.5, -1, 2)})
    );
    EXPECT_EQ
    (
        parse<sphericalTensor>(binaryList(2, bytesOf<double>({2, 3})), binaryFormat()),
        List<sphericalTensor>({sphericalTensor(2), sphericalTensor(3)})
    );
    EXPECT_EQ
    (
        parse<symmTensor>(binaryList(1, bytesOf<float>({1, 2, 3, 4, 5, 6})), binaryFormat(8, 4)),
        List<symmTensor>({make<symmTensor, 6>({1, 2, 3, 4, 5, 6})})
    );
    EXPECT_EQ
    (
        parse<tensor>(binaryList(1, bytesOf<double>({1, 2, 3, 4, 5, 6, 7, 8, 9})), binaryFormat()),
        List<tensor>({make<tensor, 9>({1, 2, 3, 4, 5, 6, 7, 8, 9})})
    );
}

TEST(binaryLists, inABinaryStreamUniformListsAndWordListsStayAscii)
{
    EXPECT_EQ(parse<scalar>("3{1.5}", binaryFormat()), scalarList(3, 1.5));
    EXPECT_EQ(parse<word>("2(wall patch)", binaryFormat()), wordList({"wall", "patch"}));
    // the outer list of a list of lists is ascii, its inner lists are binary
    const std::string faces =
        "2(" + binaryList(3, bytesOf<std::int32_t>({0, 1, 2})) + "\n"
      + binaryList(1, bytesOf<std::int32_t>({9})) + ")";
    EXPECT_EQ(parse<labelList>(faces, binaryFormat()), labelListList({{0, 1, 2}, {9}}));
}


// The case writer's mesh files in every format: the same points and labels come back.
struct meshFormatCase
{
    const char* what;
    caseWriter::WriteOptions options;
};

void PrintTo(const meshFormatCase& c, std::ostream* os) { *os << c.what; }

class meshFiles : public testing::TestWithParam<meshFormatCase> {};

TEST_P(meshFiles, readBackAsWritten)
{
    const caseWriter::WriteOptions opt = GetParam().options;
    scratchCase c(opt);
    const caseWriter::Mesh mesh = caseWriter::hexBox(3, 2, 2, 1.1, 0.7, 0.3);
    c.writer().writeMesh(mesh);

    Istream pointsStream(c.path("constant/polyMesh/points"));
    readHeader(pointsStream);
    EXPECT_EQ(pointsStream.binary(), opt.format == caseWriter::Format::binary);
    const List<vector> points = readList<vector>(pointsStream);
    ASSERT_EQ(points.size(), mesh.points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            const double expected = opt.scalar32 ? double(float(mesh.points[i][k])) : mesh.points[i][k];
            EXPECT_EQ(points[i][k], expected) << "point " << i;
        }
    }

    Istream ownerStream(c.path("constant/polyMesh/owner"));
    readHeader(ownerStream);
    const labelList owner = readList<label>(ownerStream);
    EXPECT_EQ(std::vector<int>(owner.begin(), owner.end()), mesh.owner);

    // faces: a faceList, or two lists (offsets, point labels) of a faceCompactList
    Istream facesStream(c.path("constant/polyMesh/faces"));
    const dictionary header = readHeader(facesStream);
    std::vector<std::vector<int>> faces;
    if (header.get<word>("class") == "faceCompactList")
    {
        const labelList offsets = readList<label>(facesStream);
        const labelList labels = readList<label>(facesStream);
        for (std::size_t f = 0; f + 1 < offsets.size(); ++f)
        {
            faces.emplace_back(labels.begin() + offsets[f], labels.begin() + offsets[f + 1]);
        }
    }
    else
    {
        for (const labelList& f : readList<labelList>(facesStream))
        {
            faces.emplace_back(f.begin(), f.end());
        }
    }
    EXPECT_EQ(faces, mesh.faces);
}

INSTANTIATE_TEST_SUITE_P
(
    table, meshFiles,
    testing::Values
    (
        meshFormatCase{"ascii", {}},
        meshFormatCase{"asciiCompactFaces", {caseWriter::Format::ascii, false, true}},
        meshFormatCase{"asciiGzip", {caseWriter::Format::ascii, true}},
        meshFormatCase{"binary", {caseWriter::Format::binary}},
        meshFormatCase{"binaryLabel64", {caseWriter::Format::binary, false, false, true}},
        meshFormatCase{"binaryScalar32", {caseWriter::Format::binary, false, false, false, true}},
        meshFormatCase{"binaryGzip64And32", {caseWriter::Format::binary, true, false, true, true}}
    ),
    [](const testing::TestParamInfo<meshFormatCase>& info) { return std::string(info.param.what); }
);


TEST(files, gzipIsReadWhenThePlainFileIsMissingAndThePlainOneWinsOtherwise)
{
    scratchCase gz(caseWriter::WriteOptions{caseWriter::Format::ascii, true});
    gz.writer().writeRaw("constant/list", "labelList", "2(4 5)\n");
    ASSERT_FALSE(fs::exists(gz.path("constant/list")));

    Istream fromGzip(gz.path("constant/list"));
    EXPECT_EQ(fromGzip.name(), gz.path("constant/list.gz"));
    readHeader(fromGzip);
    EXPECT_EQ(readList<label>(fromGzip), labelList({4, 5}));

    gz.writeFile("constant/list", "VeskFile { format ascii; class labelList; }\n1(9)\n");
    Istream plain(gz.path("constant/list"));
    readHeader(plain);
    EXPECT_EQ(readList<label>(plain), labelList({9}));
}


//- The flags of the mapping of this process that holds the address, as /proc/self/smaps lists
//  them ("rd wr mr mw me ac hg"), or "" when none does.
std::string mappingFlags(const void* address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = std::uintptr_t(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);)
    {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        const bool rangeLine = line.find(':') > line.find(' ');
        if (rangeLine && range >> std::hex >> begin >> dash >> end && dash == '-')
        {
            inside = begin <= at && at < end;
        }
        else if (inside && line.rfind("VmFlags:", 0) == 0)
        {
            return line.substr(8);
        }
    }
    return "";
}

TEST(listStorage, largeListsAreAdvisedOntoHugePagesAndSmallOnesAreLeftAlone)
{
    if (!fs::exists("/sys/kernel/mm/transparent_hugepage"))
    {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    // The first and the last whole huge page of each, the smallest large list among them.
    for (const std::size_t n : {2*hugePage/sizeof(label), 6*hugePage/sizeof(label) + 3})
    {
        labelList large(n, 1);
        const auto begin = (std::uintptr_t(large.data()) + hugePage - 1) & ~(hugePage - 1);
        const auto end = (std::uintptr_t(large.data() + n) & ~(hugePage - 1)) - hugePage;
        for (const std::uintptr_t at : {begin, end})
        {
            const std::string flags = mappingFlags(reinterpret_cast<const void*>(at));
            EXPECT_NE(flags.find(" hg"), std::string::npos)
                << n << " labels, at " << at - std::uintptr_t(large.data()) << ": " << flags;
        }
    }

    const labelList small(1000, 1);
    EXPECT_EQ(mappingFlags(small.data()).find(" hg"), std::string::npos);
}

} // namespace
