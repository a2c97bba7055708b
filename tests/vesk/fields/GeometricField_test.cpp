/*
 * Writes small cases to disk, reads fields back from them and compares the result with the numbers
 * that went in. The files have to be written before the mesh and field objects are constructed,
 * since those read from the case directory. The typed tests repeat this for five value types and
 * several file forms, with expected fields built from the same flat component lists that the
 * writer gets. The later fixtures use scalar fields to fix what a patch holds for its entry and
 * which faults must raise an error naming the file.
 */
#include "GeometricField.h"

#include "fieldsTestCase.h"

#include <algorithm>
#include <typeinfo>

namespace {

using namespace fieldsTest;
using caseWriter::Format;
using caseWriter::WriteOptions;
using Vesk::label;

// The primary template is left undefined, so a value type without a specialisation fails to
// compile instead of writing a file under a wrong class name.
template <class T>
struct ClassNames;
template <>
struct ClassNames<Vesk::scalar> {
    static constexpr const char* vol = "volScalarField";
    static constexpr const char* point = "pointScalarField";
};
template <>
struct ClassNames<Vesk::vector> {
    static constexpr const char* vol = "volVectorField";
    static constexpr const char* point = "pointVectorField";
};
template <>
struct ClassNames<Vesk::sphericalTensor> {
    static constexpr const char* vol = "volSphericalTensorField";
    static constexpr const char* point = "pointSphericalTensorField";
};
template <>
struct ClassNames<Vesk::symmTensor> {
    static constexpr const char* vol = "volSymmTensorField";
    static constexpr const char* point = "pointSymmTensorField";
};
template <>
struct ClassNames<Vesk::tensor> {
    static constexpr const char* vol = "volTensorField";
    static constexpr const char* point = "pointTensorField";
};

// n elements of nComp components, all distinct and exact in single precision.
std::vector<double> distinctValues(int n, int nComp, double offset)
{
    // The values stay distinct while nComp is at most 10, because elements are 10 apart. With n =
    // 2, nComp = 3 and offset 100 the result is 100.5 101.5 102.5 110.5 111.5 112.5. Being exact
    // in 32-bit scalars too, they can be compared with EXPECT_EQ in every form.
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < nComp; ++c) v.push_back(offset + 10 * i + c + 0.5);
    return v;
}

// Groups a flat component list into elements: 18 numbers give 6 vectors or 2 tensors. The length
// should be a multiple of nComponents, as the integer division drops a remainder.
template <class T>
Vesk::Field<T> fieldOf(const std::vector<double>& flat)
{
    Vesk::Field<T> f(flat.size() / Vesk::pTraits<T>::nComponents);
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = fromComponents<T>(flat.data() + i * Vesk::pTraits<T>::nComponents);
    return f;
}

struct Form {
    std::string name;
    WriteOptions opt;
};

// The tests use the index of a form: fields written with forms[i] are named f0, f1 and so on, and
// the window test takes entries 1 and 2 as the binary ones. A new form therefore belongs at the
// end.
const std::vector<Form> forms{
    {"ascii", {}},
    {"binary", {Format::binary}},
    {"binary, 64-bit labels, 32-bit scalars", {Format::binary, false, false, true, true}},
    {"gzipped ascii", {Format::ascii, true}},
};

// Test bodies have to reach inherited members through this->, because their base class depends on
// the type parameter.
template <class T>
class FieldTypes : public CaseTest {};
using ValueTypes =
    ::testing::Types<Vesk::scalar, Vesk::vector, Vesk::sphericalTensor, Vesk::symmTensor, Vesk::tensor>;
TYPED_TEST_SUITE(FieldTypes, ValueTypes);

TYPED_TEST(FieldTypes, volumeFieldReadsUniformAndNonuniformInEveryFormat)
{
    using T = TypeParam;
    const int nComp = Vesk::pTraits<T>::nComponents;
    this->writeCase(caseWriter::hexBox(2, 2, 1));  // 4 cells; xMin has 2 faces, xMax 2, zMin 4

    const std::vector<double> internal = distinctValues(4, nComp, 0);
    const std::vector<double> xMinValues = distinctValues(2, nComp, 100);
    const std::vector<double> single = distinctValues(1, nComp, 200);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // A second writer on the same directory changes the form of the fields alone; the mesh
        // stays as writeCase wrote it, with default options.
        caseWriter::CaseWriter w(this->dir(), forms[i].opt);
        // The pattern catches the four sides that are not named. Both fields share this boundary:
        // f lists a value for each of the 4 cells, u gives one value for all of them.
        const std::vector<PatchValue> boundary{listValue("xMin", "fixedValue", xMinValues),
                                               uniformValue("xMax", "fixedValue", single),
                                               noValue("\".*\"", "zeroGradient")};
        w.writeField("0", {ClassNames<T>::vol, "f" + std::to_string(i), nComp, false, internal, boundary});
        w.writeField("0", {ClassNames<T>::vol, "u" + std::to_string(i), nComp, true, single, boundary});
    }

    const Vesk::fvMesh& mesh = this->mesh();
    const label xMin = this->patchID("xMin"), xMax = this->patchID("xMax"), zMin = this->patchID("zMin");
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].name);
        const Vesk::volField<T> f(this->object("f" + std::to_string(i)), mesh);
        EXPECT_EQ(f.internalField(), fieldOf<T>(internal));
        ASSERT_EQ(f.boundaryField().size(), 6);
        EXPECT_EQ(f.boundaryField()[xMin], fieldOf<T>(xMinValues));
        // The one uniform value has to be spread over the 2 faces of xMax.
        EXPECT_EQ(f.boundaryField()[xMax], Vesk::Field<T>(2, fieldOf<T>(single)[0]));
        EXPECT_EQ(f.boundaryField()[zMin].size(), 4u);

        const Vesk::volField<T> u(this->object("u" + std::to_string(i)), mesh);
        EXPECT_EQ(u.internalField(), Vesk::Field<T>(4, fieldOf<T>(single)[0]));
    }
}

// Files larger than a stream's window are read a window at a time, their binary lists straight
// into the field: the mesh and the fields read the same wherever the windows' edges fall.
TYPED_TEST(FieldTypes, binaryFilesReadAWindowAtATimeGiveTheSameValues)
{
    using T = TypeParam;
    const int nComp = Vesk::pTraits<T>::nComponents;
    // The window size outlasts the test, so the destructor sets 64 KiB again on every way out, the
    // early return of a failed ASSERT included. Without it later tests would run with whatever
    // window was set last.
    struct windowScope {
        ~windowScope() { Vesk::setStreamWindowBytes(std::size_t(64) << 10); }
    } restore;
    const caseWriter::Mesh box = caseWriter::hexBox(5, 4, 3);  // 60 cells; xMin has 12 faces
    this->writeCase(box, {Format::binary});
    const std::vector<double> internal = distinctValues(60, nComp, 0);
    const std::vector<double> xMinValues = distinctValues(12, nComp, 1000);
    const std::vector<double> single = distinctValues(1, nComp, 200);
    for (std::size_t i = 1; i < 3; ++i) {
        caseWriter::CaseWriter w(this->dir(), forms[i].opt);
        w.writeField("0", {ClassNames<T>::vol, "f" + std::to_string(i), nComp, false, internal,
                           {listValue("xMin", "fixedValue", xMinValues),
                            uniformValue("xMax", "fixedValue", single), noValue("\".*\"", "zeroGradient")}});
    }

    // Set ahead of this test's first mesh() call, so that the mesh is read with it. Seven bytes
    // cannot hold a whole 8-byte scalar, so each binary coordinate crosses a window's edge.
    Vesk::setStreamWindowBytes(7);
    const Vesk::fvMesh& mesh = this->mesh();
    EXPECT_EQ(mesh.nCells(), 60);
    ASSERT_EQ(mesh.points().size(), box.points.size());
    for (std::size_t p = 0; p < box.points.size(); ++p) EXPECT_EQ(mesh.points()[p], meshTest::toPoint(box.points[p]));
    // The faces of a box of hexahedra are quads, which makes 4 labels per face in the flat list.
    EXPECT_EQ(mesh.faces().labels().size(), 4 * box.faces.size());

    const label xMin = this->patchID("xMin"), xMax = this->patchID("xMax");
    // One byte splits every scalar. 13 is a multiple of neither 4 nor 8, so the edges fall at
    // shifting places inside the scalars. 300 takes in whole runs of scalars but is still less
    // than 60 doubles, which need 480 bytes.
    for (const std::size_t window : {1, 13, 300}) {
        Vesk::setStreamWindowBytes(window);
        for (std::size_t i = 1; i < 3; ++i) {
            SCOPED_TRACE(forms[i].name + ", window of " + std::to_string(window) + " bytes");
            const Vesk::volField<T> f(this->object("f" + std::to_string(i)), mesh);
            EXPECT_EQ(f.internalField(), fieldOf<T>(internal));
            EXPECT_EQ(f.boundaryField()[xMin], fieldOf<T>(xMinValues));
            EXPECT_EQ(f.boundaryField()[xMax], Vesk::Field<T>(12, fieldOf<T>(single)[0]));
        }
    }
}

TYPED_TEST(FieldTypes, pointFieldReadsAndGivesItsValuesAtPatchPoints)
{
    using T = TypeParam;
    const int nComp = Vesk::pTraits<T>::nComponents;
    const caseWriter::Mesh box = caseWriter::hexBox(2, 1, 1);
    this->writeCase(box);
    const int nPoints = int(box.points.size());
    const std::vector<double> internal = distinctValues(nPoints, nComp, 0);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        caseWriter::CaseWriter w(this->dir(), forms[i].opt);
        w.writeField("0", {ClassNames<T>::point, "f" + std::to_string(i), nComp, false, internal,
                           {listValue("xMin", "fixedValue", distinctValues(4, nComp, 0)),
                            noValue("\".*\"", "slip")}});
    }

    // The points with x = 0, ascending, and the field's values there.
    Vesk::Field<T> atXMin;
    const Vesk::Field<T> all = fieldOf<T>(internal);
    // Going through the points by rising number fixes the order of atXMin, so the comparison below
    // also pins the order of the points in the patch.
    for (int p = 0; p < nPoints; ++p)
        if (box.points[p][0] == 0) atXMin.push_back(all[p]);
    ASSERT_EQ(atXMin.size(), 4u);

    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].name);
        const Vesk::pointFieldOf<T> f(this->object("f" + std::to_string(i)), this->pointMesh());
        EXPECT_EQ(f.internalField(), all);
        ASSERT_EQ(f.boundaryField().size(), 6);
        const Vesk::pointPatchField<T>& xMin = f.boundaryField()[this->patchID("xMin")];
        EXPECT_EQ(xMin.patchType(), "fixedValue");
        // These values are gathered from the internal field at the patch's points, not taken from
        // the value list in the xMin entry.
        EXPECT_EQ(xMin.patchInternalField(), atXMin);
        EXPECT_EQ(f.boundaryField()[this->patchID("zMax")].patchType(), "slip");
    }
}

// The names are spelt out here instead of taken from ClassNames, which the typed tests use for the
// headers of the files they write.
TEST(FieldTypeNames, areTheClassNamesOfTheFiles)
{
    EXPECT_EQ(Vesk::volField<Vesk::scalar>::typeName(), "volScalarField");
    EXPECT_EQ(Vesk::volField<Vesk::sphericalTensor>::typeName(), "volSphericalTensorField");
    EXPECT_EQ(Vesk::volField<Vesk::symmTensor>::typeName(), "volSymmTensorField");
    EXPECT_EQ(Vesk::pointFieldOf<Vesk::vector>::typeName(), "pointVectorField");
    EXPECT_EQ(Vesk::pointFieldOf<Vesk::tensor>::typeName(), "pointTensorField");
}

class PatchFields : public CaseTest {};

// Drops the face order, so that a test can say which cell values a patch holds without relying on
// how its faces are numbered. Duplicates are kept, so a doubled or missing face still shows.
std::vector<double> sorted(const Vesk::scalarField& f)
{
    std::vector<double> s(f.begin(), f.end());
    std::sort(s.begin(), s.end());
    return s;
}

TEST_F(PatchFields, holdTheirValuesTheCellValuesOrNothingByType)
{
    caseWriter::Mesh box = caseWriter::hexBox(2, 2, 1);
    // A patch without faces starts one past the last face, which leaves the face ranges of the six
    // sides as they are.
    box.patches.push_back({"baffle", "patch", int(box.faces.size()), 0});
    caseWriter::CaseWriter w = writeCase(box);
    // Cells 0 1 on the y = 0 row, 2 3 above: xMax is next to cells 1 and 3, zMax to all four.
    w.writeField("0", {"volScalarField", "T", 1, false, {1, 2, 3, 4},
                       {uniformValue("xMin", "fixedValue", {7}),
                        noValue("xMax", "zeroGradient"),
                        listValue("\"y.*\"", "calculated", {300, 301}),
                        uniformValue("yMax", "fixedValue", {5}),  // the exact key wins over the pattern
                        noValue("zMin", "empty"),
                        noValue("zMax", "someUnknownCondition"),
                        listValue("baffle", "fixedValue", {})}});

    const Vesk::volScalarField T(object("T"), mesh());
    const auto& bf = T.boundaryField();
    const auto& xMin = bf[patchID("xMin")];
    const auto& xMax = bf[patchID("xMax")];
    const auto& yMin = bf[patchID("yMin")];
    const auto& yMax = bf[patchID("yMax")];
    const auto& zMin = bf[patchID("zMin")];
    const auto& zMax = bf[patchID("zMax")];

    EXPECT_EQ(xMin.patchType(), "fixedValue");
    EXPECT_EQ(xMin, Vesk::scalarField({7, 7}));
    EXPECT_EQ(xMax.patchType(), "zeroGradient");
    EXPECT_EQ(sorted(xMax), (std::vector<double>{2, 4}));
    EXPECT_EQ(yMin.patchType(), "calculated");
    EXPECT_EQ(yMin, Vesk::scalarField({300, 301}));
    EXPECT_EQ(yMax.patchType(), "fixedValue");
    EXPECT_EQ(yMax, Vesk::scalarField({5, 5}));
    // A condition the reader does not know is not an error: its name is kept and, as the entry has
    // no value, the patch takes the values of the cells next to it.
    EXPECT_EQ(zMax.patchType(), "someUnknownCondition");
    EXPECT_EQ(sorted(zMax), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(bf[patchID("baffle")].empty());

    // typeid of a reference to a polymorphic object gives its dynamic type, so this checks which
    // class was built for the patch.
    EXPECT_EQ(typeid(zMin), typeid(Vesk::emptyFvPatchField<Vesk::scalar>));
    EXPECT_TRUE(zMin.empty());
    EXPECT_EQ(zMin.patchType(), "empty");
    // The empty patch field holds no values of its own, yet it still reaches the cells behind its
    // 4 faces.
    EXPECT_EQ(sorted(zMin.patchInternalField()), (std::vector<double>{1, 2, 3, 4}));
    for (const auto* pf : {&xMin, &xMax, &yMin, &yMax, &zMax})
        EXPECT_EQ(typeid(*pf), typeid(Vesk::fvPatchField<Vesk::scalar>));
    // Comparing addresses makes sure that the patch field refers to the mesh's own patch and not
    // to a copy.
    EXPECT_EQ(&xMax.patch(), &mesh().boundary()[patchID("xMax")]);
}

TEST_F(PatchFields, ofAFieldMadeFromValuesHoldTheCellValues)
{
    writeCase(caseWriter::hexBox(2, 2, 1));
    // No file 0/T is written in this test, so the values can come from the argument alone,
    // although object() asks for MUST_READ.
    const Vesk::volScalarField T(object("T"), mesh(), Vesk::scalarField{1, 2, 3, 4}, "calculated");
    EXPECT_EQ(T.internalField(), Vesk::scalarField({1, 2, 3, 4}));
    ASSERT_EQ(T.boundaryField().size(), 6);
    for (label p = 0; p < 6; ++p) EXPECT_EQ(T.boundaryField()[p].patchType(), "calculated");
    EXPECT_EQ(sorted(T.boundaryField()[patchID("xMax")]), (std::vector<double>{2, 4}));
    EXPECT_EQ(sorted(T.boundaryField()[patchID("zMin")]), (std::vector<double>{1, 2, 3, 4}));

    // The box has 3 x 3 x 2 = 18 points, and 3 x 2 = 6 of them lie on xMin.
    const Vesk::pointScalarField P(object("P"), pointMesh(), Vesk::scalarField(18, 1), "calculated");
    EXPECT_EQ(P.boundaryField()[patchID("xMin")].patchInternalField(), Vesk::scalarField(6, 1));

    // Two values cannot fill 4 cells, and the error has to name the field.
    expectError([&] { Vesk::volScalarField(object("T"), mesh(), Vesk::scalarField{1, 2}, "calculated"); },
                {"T"});
}

// ------------------------------------------------------------ read errors

std::string fieldBody(const std::string& internal, const std::string& boundary)
{
    return "\ndimensions [0 0 0 0 0 0 0];\ninternalField " + internal + ";\nboundaryField\n{\n" + boundary +
           "}\n";
}

// Gives a valid entry to the patches a case does not name, so that the case fails for its own
// fault and not for a missing entry. It can follow a named entry because the exact key wins over
// the pattern.
const std::string everyPatch = "    \".*\" { type zeroGradient; }\n";

// Gives the 8-byte doubles in the host's byte order. The explicit length lets append keep zero
// bytes inside a number.
std::string rawScalars(std::initializer_list<double> values)
{
    std::string bytes;
    for (double v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// One faulty file: cls is the class it is written under, and its prefix also picks the field type
// used to read it. format comes last and has a default, so ascii cases can leave it out.
struct ReadError {
    std::string what;
    std::string cls;
    std::string body;
    std::vector<std::string> fragments;  // besides the file name
    Format format = Format::ascii;
};

class FieldReadErrors : public CaseTest {};

// Each case is built around one fault, and the error has to name the file and the listed
// fragments. The wrong counts are measured against the small mesh: 3 values or none for 2 cells, 2
// values for the one face of xMin, 1 value for its 4 points. The short binary list announces 2
// scalars, which is 16 bytes, but holds 8 before the closing bracket.
TEST_F(FieldReadErrors, nameTheFile)
{
    // hexBox(2, 1, 1): 2 cells, 12 points; xMin has 1 face and 4 points, yMin 2 faces.
    const std::vector<ReadError> cases{
        {"internal count", "volScalarField", fieldBody("nonuniform List<scalar> 3(1 2 3)", everyPatch),
         {"internalField"}},
        {"empty internal list", "volScalarField", fieldBody("nonuniform List<scalar> 0()", everyPatch),
         {"internalField"}},
        {"patch value count", "volScalarField",
         fieldBody("uniform 1", "xMin { type fixedValue; value nonuniform List<scalar> 2(1 2); }\n" + everyPatch),
         {"xMin"}},
        {"patch entry not a dictionary", "volScalarField",
         fieldBody("uniform 1", "xMin zeroGradient;\n" + everyPatch), {"xMin"}},
        {"patch without type", "volScalarField", fieldBody("uniform 1", "xMin { value uniform 1; }\n" + everyPatch),
         {"type"}},
        {"neither uniform nor nonuniform", "volScalarField", fieldBody("uniformly 1", everyPatch), {}},
        {"tokens after the value", "volScalarField", fieldBody("uniform 1 2", everyPatch), {}},
        {"bad element", "volScalarField", fieldBody("nonuniform List<scalar> 2(1 x)", everyPatch), {}},
        {"unclosed list", "volScalarField", fieldBody("nonuniform List<scalar> 2(1 2", everyPatch), {}},
        {"vector for a scalar", "volScalarField", fieldBody("uniform (1 2 3)", everyPatch), {}},
        {"no internalField", "volScalarField", "\nboundaryField\n{\n" + everyPatch + "}\n", {"internalField"}},
        {"no boundaryField", "volScalarField", "\ninternalField uniform 1;\n", {"boundaryField"}},
        {"wrong class", "volVectorField", fieldBody("uniform (1 2 3)", everyPatch), {}},
        {"short binary list", "volScalarField",
         fieldBody("nonuniform List<scalar> 2(" + rawScalars({1}) + ")", everyPatch), {}, Format::binary},
        {"point field with cell count", "pointScalarField",
         fieldBody("nonuniform List<scalar> 2(1 2)", everyPatch), {"internalField"}},
        {"point patch value with face count", "pointScalarField",
         fieldBody("uniform 1", "xMin { type fixedValue; value nonuniform List<scalar> 1(1); }\n" + everyPatch),
         {"xMin"}},
    };

    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 1, 1));
    for (std::size_t i = 0; i < cases.size(); ++i)
        w.writeRaw("0/bad" + std::to_string(i), cases[i].cls, cases[i].body, cases[i].format);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::vector<std::string> fragments = cases[i].fragments;
        fragments.push_back("0/bad" + std::to_string(i));
        // rfind with position 0 tests for a prefix. The volVectorField case lands in the else
        // branch and is read as a scalar field, which is what makes its class wrong.
        if (cases[i].cls.rfind("point", 0) == 0)
            expectError([&] { Vesk::pointScalarField(object("bad" + std::to_string(i)), pointMesh()); },
                        fragments);
        else
            expectError([&] { Vesk::volScalarField(object("bad" + std::to_string(i)), mesh()); }, fragments);
    }
}

TEST_F(FieldReadErrors, missingFileNamesTheFile)
{
    // The "0" directory stays empty here, so there is no file to open, and the path must still
    // appear in the error.
    writeCase(caseWriter::hexBox(1, 1, 1));
    expectError([&] { Vesk::volScalarField(object("p"), mesh()); }, {"0/p"});
}

// Counterpart to the last case of nameTheFile: a list of 4 values matches the 4 points of xMin and
// is accepted, while the 12 mesh points take the uniform value.
TEST_F(FieldReadErrors, pointPatchValuesOfTheRightCountRead)
{
    caseWriter::CaseWriter w = writeCase(caseWriter::hexBox(2, 1, 1));
    w.writeRaw("0/P", "pointScalarField",
               fieldBody("uniform 1", "xMin { type fixedValue; value nonuniform List<scalar> 4(1 2 3 4); }\n" +
                                          everyPatch));
    const Vesk::pointScalarField P(object("P"), pointMesh());
    EXPECT_EQ(P.internalField(), Vesk::scalarField(12, 1));
}

}  // namespace
