// A decomposed case read by the reader: the same lists as its reconstructed form, with one piece
// the same output, and pieces that together hold the whole case.

#include "readerSession.h"

#include <algorithm>
#include <map>

#include "vtkCellArray.h"
#include "vtkStreamingDemandDrivenPipeline.h"
#include "vtkUnstructuredGrid.h"

namespace fieldTests
{
namespace
{

// Compares what two reader sessions make of one case on disk, the reconstructed form giving the
// expected values and the decomposed form the tested ones. The fixture writes the case anew for
// each test, and session() moves a reader to a time and enables the entries listed there. The
// caller must then run UpdateTimeStep itself, since session() made its own data pass before
// anything was enabled. The outputs are flattened to maps by block and name and compared exactly,
// without a tolerance. The last two tests write cases of their own and check which form the reader
// picks and what it reports.
constexpr int reconstructed = 1;
// Both values go to the reader as the last of the Switches or through SetCaseType. A session made
// without Switches leaves the choice to the reader.
constexpr int decomposed = 2;

// Entries come in list order whether enabled or not, so comparing two results compares the order
// too.
std::vector<std::string> names(vtkDataArraySelection* select)
{
    std::vector<std::string> result;
    for (int i = 0; i < select->GetNumberOfArrays(); ++i)
    {
        result.push_back(select->GetArrayName(i));
    }
    return result;
}

void enableAll(vtkDataArraySelection* select)
{
    // The loop runs over a copy of the names, so changing the selection cannot disturb it.
    for (const std::string& name : names(select))
    {
        select->EnableArray(name.c_str());
    }
}

//- Every data set of the output by "block/name".
std::map<std::string, vtkDataSet*> dataSets(vtkMultiBlockDataSet* output)
{
    // A null output gives an empty map.
    std::map<std::string, vtkDataSet*> sets;
    for (unsigned b = 0; output && b < output->GetNumberOfBlocks(); ++b)
    {
        // A block that is not itself a multi-block becomes null here, and the inner loop's
        // condition skips it.
        auto* block = vtkMultiBlockDataSet::SafeDownCast(output->GetBlock(b));
        for (unsigned i = 0; block && i < block->GetNumberOfBlocks(); ++i)
        {
            const char* name = block->GetMetaData(i)->Get(vtkCompositeDataSet::NAME());
            // A set named cloud in block 2 gets the key "2/cloud". A leaf without a data set stays
            // in the map as null, so it counts in the size and fails later in expectSameDataSet.
            sets[std::to_string(b) + "/" + (name ? name : "")] = vtkDataSet::SafeDownCast(block->GetBlock(i));
        }
    }
    return sets;
}

std::vector<double> values(vtkDataArray* array)
{
    // Tuples follow each other, so component c of tuple i in a vector array lands at 3*i + c. A
    // null array gives an empty list.
    std::vector<double> v;
    for (vtkIdType i = 0; array && i < array->GetNumberOfTuples(); ++i)
    {
        for (int c = 0; c < array->GetNumberOfComponents(); ++c)
        {
            v.push_back(array->GetComponent(i, c));
        }
    }
    return v;
}

void expectSameArrays(vtkFieldData* a, vtkFieldData* b, const std::string& where)
{
    // This comes before the loop, which reads b by a's indexes. A failed ASSERT leaves only this
    // function, and the caller goes on.
    ASSERT_EQ(arrayNames(a), arrayNames(b)) << where;
    for (int i = 0; i < a->GetNumberOfArrays(); ++i)
    {
        // EXPECT lets one differing array be reported without hiding the ones after it.
        EXPECT_EQ(values(a->GetArray(i)), values(b->GetArray(i))) << where << " " << a->GetArrayName(i);
    }
}

//- The same points, cells and arrays.
void expectSameDataSet(vtkDataSet* a, vtkDataSet* b, const std::string& where)
{
    // The null check and the two counts have to come first, because the loops below index b with
    // a's counts.
    ASSERT_TRUE(a && b) << where;
    ASSERT_EQ(a->GetNumberOfPoints(), b->GetNumberOfPoints()) << where;
    ASSERT_EQ(a->GetNumberOfCells(), b->GetNumberOfCells()) << where;
    for (vtkIdType i = 0; i < a->GetNumberOfPoints(); ++i)
    {
        double x[3], y[3];
        a->GetPoint(i, x);
        b->GetPoint(i, y);
        // Equality is exact, so the decomposed form must reproduce each coordinate bit for bit in
        // value and keep the point order. ASSERT stops at the first difference instead of
        // reporting thousands.
        ASSERT_TRUE(x[0] == y[0] && x[1] == y[1] && x[2] == y[2]) << where << " point " << i;
    }
    for (vtkIdType c = 0; c < a->GetNumberOfCells(); ++c)
    {
        ASSERT_EQ(a->GetCellType(c), b->GetCellType(c)) << where << " cell " << c;
        vtkNew<vtkIdList> pa, pb;
        a->GetCellPoints(c, pa);
        b->GetCellPoints(c, pb);
        ASSERT_EQ(pa->GetNumberOfIds(), pb->GetNumberOfIds()) << where << " cell " << c;
        for (vtkIdType k = 0; k < pa->GetNumberOfIds(); ++k)
        {
            // The position within the cell counts too: the same points listed in another order
            // fail.
            ASSERT_EQ(pa->GetId(k), pb->GetId(k)) << where << " cell " << c;
        }
    }
    expectSameArrays(a->GetCellData(), b->GetCellData(), where + " cells");
    expectSameArrays(a->GetPointData(), b->GetPointData(), where + " points");
}

class Decomposed : public testing::Test
{
protected:
    Decomposed()
    :
        case_(std::string("decomposed_") + testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" + std::to_string(std::hash<std::string>()(testing::UnitTest::GetInstance()->current_test_info()->name()))),
        run_(caseWriter::writeParallelRunCase(case_.dir(), 3, 4, 3, 2))
    {}

    //- A reader of the case in that form, with every entry of the lists at that time enabled.
    ReaderSession session(int caseType, double time)
    {
        ReaderSession s(case_.dir(), Switches{0, 1, 1, caseType});
        // Listing comes before enabling, because the entries depend on the time the reader stands
        // at.
        relist(s, time);
        vtkPV3VeskReader* r = s.reader();
        for (vtkDataArraySelection* select :
             {r->GetRegionSelection(), r->GetVolFieldSelection(), r->GetPointFieldSelection(),
              r->GetLagrangianFieldSelection()})
        {
            enableAll(select);
        }
        return s;
    }

    //- The lists of that time: a data pass moves the reader there, an information pass lists.
    static void relist(ReaderSession& s, double time)
    {
        s.reader()->UpdateTimeStep(time);
        // Without this VTK would consider the information up to date after the data pass, and
        // UpdateInformation would not run the reader again.
        s.reader()->Modified();
        s.reader()->UpdateInformation();
    }

    // Must stay declared before run_, whose initializer writes into this directory.
    TempCase case_;
    caseWriter::ParallelRunCase run_;
};

TEST_F(Decomposed, listsTheEntriesOfTheReconstructedCase)
{
    ReaderSession whole(case_.dir(), Switches{0, 1, 1, reconstructed});
    ReaderSession parts(case_.dir(), Switches{0, 1, 1, decomposed});
    // Both readers live through both times, so the second round also checks that lists made at
    // time 0 are brought up to date at 0.5.
    for (double t : {0.0, 0.5})
    {
        relist(whole, t);
        relist(parts, t);
        const auto lists = [](vtkPV3VeskReader* r)
        {
            return std::vector<std::vector<std::string>>{
                names(r->GetTimeSelection()), names(r->GetRegionSelection()),
                names(r->GetVolFieldSelection()), names(r->GetPointFieldSelection()),
                names(r->GetLagrangianFieldSelection())};
        };
        EXPECT_EQ(lists(parts.reader()), lists(whole.reader())) << "time " << t;
    }
    const std::vector<std::string> regions = names(parts.reader()->GetRegionSelection());
    // Two equal lists could still share a surplus entry, so these check the decomposed list by
    // itself: one cloud entry however many processors there are, and no patches between
    // processors.
    EXPECT_EQ(std::count(regions.begin(), regions.end(), "lagrangian"), 1);
    EXPECT_EQ(std::count_if(regions.begin(), regions.end(), [](const std::string& r)
        { return r.find("procBoundary") != std::string::npos; }), 0);
}

class DecomposedAtTime : public Decomposed, public testing::WithParamInterface<double> {};

// One piece: every data set as the reconstructed case gives it, a moving mesh's too.
TEST_P(DecomposedAtTime, onePieceConvertsAsTheReconstructedCase)
{
    ReaderSession whole = session(reconstructed, GetParam());
    ReaderSession parts = session(decomposed, GetParam());
    // This pass converts what session() enabled.
    ASSERT_TRUE(whole.reader()->UpdateTimeStep(GetParam()));
    ASSERT_TRUE(parts.reader()->UpdateTimeStep(GetParam()));

    const auto a = dataSets(whole.reader()->GetOutput());
    const auto b = dataSets(parts.reader()->GetOutput());
    ASSERT_EQ(a.size(), b.size());
    // A fixed count keeps two equally empty or incomplete outputs from passing as the same.
    EXPECT_EQ(a.size(), 12u);
    for (const auto& [name, ds] : a)
    {
        // With equal sizes, finding each name of a in b means that both maps have the same names.
        ASSERT_TRUE(b.count(name)) << name;
        expectSameDataSet(ds, b.at(name), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, DecomposedAtTime, testing::Values(0.0, 0.5, 1.0));

// Pieces: each its block of processor directories, together the whole case's cells and values,
// every piece with the same data sets.
TEST_F(Decomposed, piecesHoldTheirProcessorsCells)
{
    ReaderSession whole = session(reconstructed, 0.5);
    ASSERT_TRUE(whole.reader()->UpdateTimeStep(0.5));
    // The mesh belongs to the reader in whole, which therefore has to outlive the loop below.
    vtkDataSet* wholeMesh = whole.internalMesh();
    const std::vector<double> wholeP = firstComponents(cellArray(wholeMesh, "p"));
    const std::size_t nSets = dataSets(whole.reader()->GetOutput()).size();

    for (int nPieces : {2, 3})
    {
        std::vector<double> pieceP;
        vtkIdType nCells = 0;
        for (int piece = 0; piece < nPieces; ++piece)
        {
            // A new reader for each piece, so that nothing carries over from the piece before.
            ReaderSession parts = session(decomposed, 0.5);
            ASSERT_TRUE(parts.reader()->UpdateTimeStep(0.5, piece, nPieces));
            // Holds for each piece, whatever share of the cells it got, so the block structure
            // does not depend on the piece.
            EXPECT_EQ(dataSets(parts.reader()->GetOutput()).size(), nSets);
            vtkDataSet* mesh = parts.internalMesh();
            ASSERT_NE(mesh, nullptr);
            nCells += mesh->GetNumberOfCells();
            const std::vector<double> p = firstComponents(cellArray(mesh, "p"));
            // Appending in piece order matters, as the comparison below is by position and not by
            // sorted value.
            pieceP.insert(pieceP.end(), p.begin(), p.end());
        }
        EXPECT_EQ(nCells, wholeMesh->GetNumberOfCells()) << nPieces << " pieces";
        // Blocks of consecutive cells: the pieces' cells in order are the whole case's.
        EXPECT_EQ(pieceP, wholeP) << nPieces << " pieces";
    }
}

// A case decomposed before its run keeps only its start at the top: Automatic reads the
// decomposed form and says so.
TEST(DecomposedAutomatic, readsTheProcessorsWhenTheyHoldLaterTimes)
{
    TempCase dir("automatic");
    caseWriter::writeParallelRunCase(dir.dir(), 2, 2, 2, 1, false);
    // The message is printed while the session is being constructed, so capturing starts before
    // it.
    testing::internal::CaptureStdout();
    ReaderSession s(dir.dir());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(names(s.reader()->GetTimeSelection()), (std::vector<std::string>{"0", "0.5", "1"}));
    EXPECT_NE(said.find("Reading the decomposed case"), std::string::npos) << said;
    EXPECT_NE(said.find("(2 processor directories)"), std::string::npos) << said;

    s.reader()->SetCaseType(reconstructed);
    testing::internal::CaptureStdout();
    // No Modified() is called here: setting the case type has to be enough to make the reader list
    // again. The times then shrink from 0, 0.5 and 1 to 0 alone.
    s.reader()->UpdateInformation();
    const std::string saidNow = testing::internal::GetCapturedStdout();
    EXPECT_EQ(names(s.reader()->GetTimeSelection()), (std::vector<std::string>{"0"}));
    EXPECT_NE(saidNow.find("Reading the reconstructed case"), std::string::npos) << saidNow;
}

// Asked for the decomposed form of a case that has none, the reader warns through VTK, naming
// the case, and reads the reconstructed case.
TEST(DecomposedAsked, withoutProcessorDirectoriesWarnsAndReadsTheReconstructedCase)
{
    TempCase dir("askedWithoutProcessors");
    caseWriter::CaseWriter cw(dir.dir());
    cw.writeControlDict();
    cw.writeMesh(caseWriter::hexBox(2, 1, 1));

    vtkNew<CapturingOutputWindow> messages;
    // Installed before the session exists, so that a warning is caught whether construction or the
    // update gives it.
    vtkOutputWindow::SetInstance(messages);
    ReaderSession s(dir.dir(), Switches{0, 1, 1, decomposed});
    s.regions({"internalMesh"});
    const int converted = s.update();
    // Taken out before the first ASSERT, whose early return would otherwise leave the window in
    // place for later tests.
    vtkOutputWindow::SetInstance(nullptr);

    ASSERT_EQ(converted, 1);
    // Two cells are the whole hexBox(2, 1, 1), so the fallback did read the mesh.
    EXPECT_EQ(s.internalMesh()->GetNumberOfCells(), 2);
    const std::string& text = messages->text();
    EXPECT_NE(text.find("Warning: In"), std::string::npos) << text;
    EXPECT_NE(text.find(dir.dir() + " has no processor directories: reading the reconstructed case"),
              std::string::npos) << text;
}

} // namespace
} // namespace fieldTests
