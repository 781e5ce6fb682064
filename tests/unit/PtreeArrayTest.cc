/*
 * Exercises a growable array of Ptree pointers: order across growth, when storage moves, the list
 * made from it, copying, and index checks. Fill appends numbered leaves and hands back the same
 * pointers, so a test can compare identities, not just texts. Failed accesses are judged by both
 * the exception and the text captured from cerr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PtreeTestSupport.h"
#include "parser/ErrorLog.h"
#include "parser/PtreeArray.h"
#include "CerrCapture.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// Appends n distinct leaves and answers them in order.
std::vector<Ptree*> Fill(PtreeArray& array, int n)
{
    std::vector<Ptree*> leaves;
    for (int i = 0; i < n; ++i) {
        leaves.push_back(Dup(std::to_string(i).c_str()));
        array.Append(leaves.back());
    }
    return leaves;
}

}  // namespace

TEST(PtreeArray, KeepsElementsInOrderAcrossGrowth)
{
    // Small sizes use the inline storage of 8; larger ones allocate at once.
    for (int size : {0, 3, 8, 9, 100}) {
        PtreeArray array(size);
        const std::vector<Ptree*> leaves = Fill(array, 40);
        ASSERT_EQ(40u, array.Number()) << size;
        for (unsigned i = 0; i < 40; ++i) {
            EXPECT_EQ(leaves[i], array[i]) << size;
            EXPECT_EQ(leaves[i], array.Ref(i)) << size;
        }
    }
}

TEST(PtreeArray, CapacityDoublesWhenFull)
{
    PtreeArray array(3);
    // A size of 3 still gives 8 inline slots, so these leaves use up the capacity and the ninth
    // append has to grow.
    Fill(array, 8);
    // Growth copies into new storage: a reference taken before it points
    // into the old storage, which is left as it was.
    Ptree*& before = array.Ref(0);
    // This copies the pointer itself, while `before` stays bound to the slot; the checks below
    // need both, one for the address and one for the content.
    Ptree* first = before;
    array.Append(L("ninth"));
    EXPECT_NE(&before, &array.Ref(0));
    EXPECT_EQ(first, before);
    // Sixteen elements fit without a second growth.
    Fill(array, 7);
    // With 9 + 7 = 16 elements, index 15 is the last slot.
    Ptree*& sixteenth = array.Ref(15);
    array.Ref(15) = L("replaced");
    EXPECT_EQ(&sixteenth, &array.Ref(15));
    EXPECT_EQ(16u, array.Number());
}

TEST(PtreeArray, ReferencesWriteThrough)
{
    PtreeArray array;
    Fill(array, 2);
    Ptree* x = L("x");
    array[1] = x;
    EXPECT_EQ(x, array.Ref(1));
}

TEST(PtreeArray, AllMakesAFreshListAndClearEmpties)
{
    PtreeArray array;
    EXPECT_EQ(nullptr, array.All());
    Ptree* a = L("a");
    array.Append(a);
    // A null is stored and counted like any other element, and shows as 0 in the bracketed list.
    array.Append(nullptr);
    array.Append(L("b"));
    Ptree* list = array.All();
    EXPECT_EQ("[a 0 b]", Bracketed(list));
    EXPECT_NE(list, array.All());
    EXPECT_EQ(a, list->Car());
    array.Clear();
    EXPECT_EQ(0u, array.Number());
    EXPECT_EQ(nullptr, array.All());
    array.Append(a);
    EXPECT_EQ("[a]", Bracketed(array.All()));
}

TEST(PtreeArray, CopiesAreIndependent)
{
    PtreeArray original;
    Fill(original, 3);
    PtreeArray copy(original);
    copy[0] = L("changed");
    copy.Append(L("more"));
    EXPECT_EQ("0 1 2", SourceText(original.All()));
    EXPECT_EQ("changed 1 2 more", SourceText(copy.All()));
    EXPECT_EQ(3u, original.Number());
    EXPECT_EQ(4u, copy.Number());

    PtreeArray big;
    Fill(big, 20);
    original = big;
    EXPECT_EQ(20u, original.Number());
    // Writing to the last of 20 elements shows whether assignment copied the storage: if it were
    // shared, big[19] would turn null too.
    original[19] = nullptr;
    EXPECT_NE(nullptr, big[19]);
}

TEST(PtreeArray, IndexOutOfRangeIsFatal)
{
    PtreeArray array;
    Fill(array, 2);
    CerrCapture capture;
    // Two elements make 1 the last valid index, so 2 tests the boundary itself.
    EXPECT_THROW(array.Ref(2), FatalErrorException);
    EXPECT_THROW(array[100], FatalErrorException);
    EXPECT_NE(std::string::npos, capture.Text().find("ksc: MOP error: in PtreeArray, out of range"));
}
