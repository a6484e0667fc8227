// Values, sharing and reference counts; the stacks, name lookup and the standard dictionaries.
#include "PostscriptTestSupport.h"
#include "postscript/PostscriptVM_Operator.h"

#include <gtest/gtest.h>

namespace unity_PostscriptObjectTest {

namespace {

// A new array with a separate integer object in each cell, so that changing one cell's object
// cannot alter another.
PsRef<CZR_PostscriptVM_Object_Array> ArrayOf(std::initializer_list<int32_t> values)
{
    auto array = PsNew<CZR_PostscriptVM_Object_Array>();
    for (int32_t v : values)
        array->Append(PsNew<CZR_PostscriptVM_Object_Int>(v));
    return array;
}

} // namespace

TEST(PostscriptObject, SimpleValuesAreCopiedCompositesShared)
{
    auto one = PsNew<CZR_PostscriptVM_Object_Int>(5);
    // Duplicate of an integer makes a second object, so the 9 written to the copy leaves the 5
    // alone.
    PsObjectRef copy = one->Duplicate();
    copy->SetInt(9);
    EXPECT_EQ(one->GetInt(), 5);
    EXPECT_EQ(copy->GetInt(), 9);

    auto array = ArrayOf({1, 2});
    // For an array Duplicate hands back the same object with one more reference, which is why the
    // count is 2 here.
    PsObjectRef same = array->Duplicate();
    EXPECT_EQ(same.get(), array.get());
    EXPECT_EQ(array->RefCount(), 2);

    auto name = PsNew<CZR_PostscriptVM_Object_Name>("abc", 1);
    name->SetBoundValue(PsNew<CZR_PostscriptVM_Object_Int>(1));
    // The copy of a name keeps its text and its executable flag but not the value bound to it.
    PsObjectRef nameCopy = name->Duplicate();
    EXPECT_EQ(nameCopy->GetText(), "abc");
    EXPECT_EQ(nameCopy->Executable(), 1);
    EXPECT_EQ(static_cast<CZR_PostscriptVM_Object_Name*>(nameCopy.get())->BoundValue(), nullptr);
}

TEST(PostscriptObject, SubArraysShareCells)
{
    auto parent = ArrayOf({10, 20, 30, 40});
    // A window on cells 1 and 2 of the parent, the 20 and the 30. Index 0 of sub is index 1 of
    // parent, so the 99 shows in both.
    auto sub = parent->SubArray(1, 2);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Length(), 2);
    sub->SetElement(0, PsNew<CZR_PostscriptVM_Object_Int>(99));
    EXPECT_EQ(parent->ElementAt(1)->GetInt(), 99);
    // Appending to either one never shows up in the other.
    sub->Append(PsNew<CZR_PostscriptVM_Object_Int>(7));
    // The cell after the window holds the parent's 40. The append must give sub a cell of its own
    // instead of writing there.
    EXPECT_EQ(parent->ElementAt(3)->GetInt(), 40);
    parent->Append(PsNew<CZR_PostscriptVM_Object_Int>(50));
    EXPECT_EQ(sub->ElementAt(2)->GetInt(), 7);
    EXPECT_EQ(DescribeObject(parent.get()), "[10 99 30 40 50]");
    EXPECT_EQ(DescribeObject(sub.get()), "[99 30 7]");

    // The parent now has 5 elements. A range may start at the very end if it is empty, so (5, 0)
    // works, while (4, 2) would reach one past the end and is refused.
    EXPECT_FALSE(parent->SubArray(-1, 1));
    EXPECT_FALSE(parent->SubArray(4, 2));
    EXPECT_EQ(parent->SubArray(5, 0)->Length(), 0);
    EXPECT_EQ(parent->ElementAt(5), nullptr);
    EXPECT_FALSE(parent->SetElement(-1, PsNew<CZR_PostscriptVM_Object_Null>()));
}

TEST(PostscriptObject, CellsInSeveralPiecesReadAsOne)
{
    // Prepends and appends to shared cells leave an array in pieces: every way of reading it
    // sees the pieces in order, and copies and sub-arrays of it share what they should.
    auto parent = ArrayOf({1, 2, 3, 4});
    // The window covers the 2 and the 3. The prepends and appends then add cells on both sides
    // that parent does not see: -1 0, then the shared 2 3, then 5 6.
    auto pieces = parent->SubArray(1, 2);
    pieces->Prepend(PsNew<CZR_PostscriptVM_Object_Int>(0));
    pieces->Append(PsNew<CZR_PostscriptVM_Object_Int>(5));
    pieces->Prepend(PsNew<CZR_PostscriptVM_Object_Int>(-1));
    pieces->Append(PsNew<CZR_PostscriptVM_Object_Int>(6));
    EXPECT_EQ(DescribeObject(pieces.get()), "[-1 0 2 3 5 6]");
    // Indexes 1 to 4 take one cell from the front piece, both shared ones and one from the back
    // piece.
    auto middle = pieces->SubArray(1, 4);
    ASSERT_TRUE(middle);
    EXPECT_EQ(DescribeObject(middle.get()), "[0 2 3 5]");
    // Index 1 of middle is index 2 of pieces and index 1 of parent, so this one write must show in
    // three arrays.
    middle->SetElement(1, PsNew<CZR_PostscriptVM_Object_Int>(20));
    EXPECT_EQ(DescribeObject(parent.get()), "[1 20 3 4]");
    EXPECT_EQ(DescribeObject(pieces.get()), "[-1 0 20 3 5 6]");
    // The target is made with 6 elements because CopyInto refuses one shorter than the source.
    auto copy = PsNew<CZR_PostscriptVM_Object_Array>(6);
    ASSERT_TRUE(pieces->CopyInto(copy.get()));
    EXPECT_EQ(DescribeObject(copy.get()), "[-1 0 20 3 5 6]");
    // Only this array lets go of its cells. middle has its own hold on them and still reads the
    // same, and pieces can be filled again from empty.
    pieces->ReleaseCells();
    EXPECT_EQ(pieces->Length(), 0);
    EXPECT_EQ(DescribeObject(middle.get()), "[0 20 3 5]");
    pieces->Append(PsNew<CZR_PostscriptVM_Object_Int>(8));
    EXPECT_EQ(DescribeObject(pieces.get()), "[8]");
}

TEST(PostscriptObject, StringCharactersAreSignedBytes)
{
    // The length is given explicitly. The byte 0xE9 is 233 and reads as 233 - 256 = -23. An index
    // past the end reads as 0, so a caller that must tell the end from a zero character has to
    // check the length.
    auto string = PsNew<CZR_PostscriptVM_Object_String>(std::string_view("\x41\xE9", 2));
    EXPECT_EQ(string->CharAt(0), 65);
    EXPECT_EQ(string->CharAt(1), -23);
    EXPECT_EQ(string->CharAt(2), 0);

    auto xyz = PsNew<CZR_PostscriptVM_Object_String>("xyz");
    // SetText writes over the start and never shortens: "ab" over "xyz" leaves the z. A longer
    // text makes the string grow.
    xyz->SetText("ab");
    EXPECT_EQ(xyz->GetText(), "abz");
    xyz->SetText("12345");
    EXPECT_EQ(xyz->GetText(), "12345");

    // A sub-string shares the characters; growing it appends private ones.
    auto parent = PsNew<CZR_PostscriptVM_Object_String>("abcdef");
    // The window covers "bc". W and X land in the shared characters, while Y and Z lie beyond the
    // window and must not overwrite the parent's "de".
    auto sub = parent->SubString(1, 2);
    sub->SetText("WXYZ");
    EXPECT_EQ(parent->GetText(), "aWXdef");
    EXPECT_EQ(sub->GetText(), "WXYZ");
}

TEST(PostscriptObject, NumberConversionsOfStrings)
{
    // The leading digits count and the rest is ignored; with no digits the value is 0. Values too
    // large for 32 bits stop at 2147483647 instead of wrapping.
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_String>("12abc")->GetInt(), 12);
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_String>("abc")->GetInt(), 0);
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_String>("99999999999")->GetInt(), 2147483647);
    EXPECT_DOUBLE_EQ(PsNew<CZR_PostscriptVM_Object_String>("2.5")->GetReal(), 2.5);
    // Reals are cut towards zero: -3.7 gives -3, where rounding down would give -4.
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_Real>(-3.7)->GetInt(), -3);
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_Real>(1e30)->GetInt(), 2147483647);
    // A boolean does not convert to a number: even true reads as 0.0.
    EXPECT_EQ(PsNew<CZR_PostscriptVM_Object_Boolean>(true)->GetReal(), 0.0);
}

TEST(PostscriptObject, DictionariesAreNamedBySerial)
{
    auto first = PsNew<CZR_PostscriptVM_Object_Dict>();
    // An empty name counts as no name, so the text becomes an underscore and the serial. The two
    // dictionaries must be made back to back, since another one created in between would take the
    // next serial.
    auto second = PsNew<CZR_PostscriptVM_Object_Dict>("");
    EXPECT_EQ(second->Serial(), first->Serial() + 1);
    EXPECT_EQ(second->GetText(), "_" + std::to_string(second->Serial()));
    auto named = PsNew<CZR_PostscriptVM_Object_Dict>("mine");
    EXPECT_EQ(named->GetText(), "mine");
    EXPECT_EQ(named->Clone()->GetText(), "mine");
}

TEST(PostscriptObject, DictionaryEntries)
{
    auto dict = PsNew<CZR_PostscriptVM_Object_Dict>();
    auto old = PsNew<CZR_PostscriptVM_Object_Int>(1);
    dict->Put("b", old);
    // One reference is held here and one by the dictionary. Replacing the entry must drop exactly
    // the latter; dropping it twice would free the object while old still points to it.
    EXPECT_EQ(old->RefCount(), 2);
    dict->Put("b", PsNew<CZR_PostscriptVM_Object_Int>(2));
    EXPECT_EQ(old->RefCount(), 1); // released exactly once
    dict->Put("a", PsNew<CZR_PostscriptVM_Object_Int>(3));
    dict->Put("A", PsNew<CZR_PostscriptVM_Object_Int>(4));
    std::string key;
    // Entries come in byte order of their keys, not in the order they were put: A (65), a (97), b
    // (98). Keys that differ only in case are separate entries.
    ASSERT_TRUE(dict->EntryAt(0, &key));
    EXPECT_EQ(key, "A");
    EXPECT_EQ(dict->EntryAt(2, &key)->GetInt(), 2);
    EXPECT_EQ(key, "b");
    EXPECT_EQ(dict->EntryAt(3, &key), nullptr);
    // Replace changes an existing entry only; the lookup after it checks that the failed call
    // added nothing.
    EXPECT_FALSE(dict->Replace("zz", PsNew<CZR_PostscriptVM_Object_Null>()));
    EXPECT_EQ(dict->Find("zz"), nullptr);
    EXPECT_TRUE(dict->Remove("a"));
    EXPECT_FALSE(dict->Remove("a"));
    EXPECT_EQ(dict->Length(), 2);
}

// The result of copy is the start of the target, as PostScript's copy gives: a later change of
// the source (a reused read buffer) does not show through it.
TEST(PostscriptObject, CopyIntoGivesTheStartOfTheTarget)
{
    auto source = ArrayOf({1, 2});
    auto target = ArrayOf({7, 8, 9});
    // The first two cells of target are overwritten and the 9 stays. The result is a window on
    // those two cells, so the 5 written through it below shows in target but not in source.
    PsObjectRef result = source->CopyInto(target.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(DescribeObject(target.get()), "[1 2 9]");
    static_cast<CZR_PostscriptVM_Object_Array*>(result.get())->SetElement(0, PsNew<CZR_PostscriptVM_Object_Int>(5));
    EXPECT_EQ(DescribeObject(source.get()), "[1 2]");
    EXPECT_EQ(DescribeObject(target.get()), "[5 2 9]");
    // A target with 2 elements cannot take 3, and an array cannot be copied into a string.
    EXPECT_FALSE(target->CopyInto(source.get())); // target too short
    EXPECT_FALSE(source->CopyInto(PsNew<CZR_PostscriptVM_Object_String>("abc").get()));
}

TEST(PostscriptObject, CloneGivesEmptyLiteralArrays)
{
    auto proc = PsNew<CZR_PostscriptVM_Object_Proc>();
    proc->Append(PsNew<CZR_PostscriptVM_Object_Int>(1));
    // Unlike Duplicate, Clone carries over neither the elements nor the executable flag of a
    // procedure.
    PsObjectRef clone = proc->Clone();
    EXPECT_EQ(clone->Kind(), PsKindArray);
    EXPECT_EQ(clone->Executable(), 0);
    EXPECT_EQ(clone->Length(), 0);
}

TEST(PostscriptObject, StructuredCommentCodes)
{
    struct Case {
        const char* keyword;
        int32_t code;
        int32_t version;
    };
    // Code 1 is what a keyword gets when it matches no known one, as "%%EOFx" does although it
    // begins with "%%EOF". The version is the digit after %AI and is read even when the rest is
    // unknown: "%AI3_Other" gives 1 and 3. Comments that start with %% have version 0.
    const Case cases[] = {
        {"%%BeginResource:", 5, 0},
        {"%%Page:", 9, 0},
        {"%%PageTrailer", 10, 0},
        {"%%EOF", 17, 0},
        {"%%EOFx", 1, 0},
        {"%%EndComments", 2, 0},
        {"%%IncludeResource:", 16, 0},
        {"%AI5_EndLayer--", 20, 5},
        {"%AI8_BeginLayer", 19, 8},
        {"%AI5_Begin_NonPrinting", 25, 5},
        {"%AI3_Other", 1, 3},
        {"%%", 1, 0},
        {"%%BeginProlog", 3, 0},
    };
    for (const Case& c : cases) {
        CZR_PostscriptVM_Object_CommentStructured comment(c.keyword);
        EXPECT_EQ(comment.Code(), c.code) << c.keyword;
        EXPECT_EQ(comment.AiVersion(), c.version) << c.keyword;
    }
}

TEST(PostscriptObject, DeepNestingIsFreedWithoutRecursion)
{
    PsObjectRef outer = PsNew<CZR_PostscriptVM_Object_Array>();
    for (int i = 0; i < 300000; ++i) {
        auto wrapper = PsNew<CZR_PostscriptVM_Object_Array>();
        // Moving leaves the wrapper as the only holder of the inner array, so releasing the
        // outermost one sets off the freeing of the whole chain of 300001.
        wrapper->Append(std::move(outer));
        outer = std::move(wrapper);
    }
    outer.Reset(); // would overflow the native stack if destruction recursed
    SUCCEED();
}

TEST(PostscriptStack, OperandStackOperations)
{
    CZR_PostscriptVM_Stack stack;
    EXPECT_FALSE(stack.Pop());
    // A null push is ignored, so the stack never holds an empty slot from it.
    stack.Push(nullptr);
    EXPECT_EQ(stack.Count(), 0);
    for (int i = 1; i <= 3; ++i)
        stack.Push(PsNew<CZR_PostscriptVM_Object_Int>(i));
    // A positive roll moves the top to the bottom of the group: 1 2 3 becomes 3 1 2, and -1 undoes
    // it. The amount is taken modulo the group size, so 4 over 3 elements acts like 1. INT32_MIN
    // is tried because it cannot be negated in 32 bits.
    EXPECT_TRUE(stack.Roll(3, 1));
    EXPECT_EQ(DescribeStack(stack), "3 1 2");
    EXPECT_TRUE(stack.Roll(3, -1));
    EXPECT_EQ(DescribeStack(stack), "1 2 3");
    EXPECT_TRUE(stack.Roll(3, 4));
    EXPECT_EQ(DescribeStack(stack), "3 1 2");
    EXPECT_TRUE(stack.Roll(3, INT32_MIN));
    // A group larger than the stack or of negative size is refused.
    EXPECT_FALSE(stack.Roll(4, 1));
    EXPECT_FALSE(stack.Roll(-1, 1));
    // Without a mark the count covers the whole stack.
    EXPECT_EQ(stack.CountToMark(), 3);
    // Peek counts from the top and At from the bottom, so with 3 elements Peek(0) and At(2) are
    // the same object.
    EXPECT_EQ(stack.Peek(0), stack.At(2));
    EXPECT_EQ(stack.Peek(3), nullptr);
    EXPECT_FALSE(stack.CopyTop(4));
    EXPECT_TRUE(stack.Index(0));
    EXPECT_EQ(stack.Count(), 4);
}

TEST(PostscriptStack, PopToMarkKeepsOtherMarks)
{
    CZR_PostscriptVM_Stack stack;
    stack.Push(PsNew<CZR_PostscriptVM_Object_Mark>("["));
    stack.Push(PsNew<CZR_PostscriptVM_Object_Int>(1));
    stack.Push(PsNew<CZR_PostscriptVM_Object_Mark>("<<"));
    stack.Push(PsNew<CZR_PostscriptVM_Object_Int>(2));
    // CountToMark stops at the nearest mark of either kind, here the << with one operand above it.
    // PopToMark goes on to the [ and takes the << into the array as an ordinary element; the [
    // itself is dropped.
    EXPECT_EQ(stack.CountToMark(), 1);
    auto array = stack.PopToMark();
    ASSERT_TRUE(array);
    EXPECT_EQ(DescribeObject(array.get()), "[1 -mark- 2]");
    EXPECT_EQ(stack.Count(), 0);

    stack.Push(PsNew<CZR_PostscriptVM_Object_Int>(1));
    // With no mark to find, the call fails and the operands are gone all the same.
    EXPECT_FALSE(stack.PopToMark());
    EXPECT_EQ(stack.Count(), 0);
}

TEST(PostscriptStack, DepthLimitReportsOverflow)
{
    CZR_PostscriptVM_Stack stack;
    stack.SetDepthLimit(2);
    for (int i = 0; i < 3; ++i)
        stack.Push(PsNew<CZR_PostscriptVM_Object_Int>(i));
    // The third push is dropped and the first two stay. Overflowed is how the loss can be noticed.
    EXPECT_EQ(stack.Count(), 2);
    EXPECT_TRUE(stack.Overflowed());
}

TEST(PostscriptStack, DictionaryStackLookupAndAliases)
{
    CZR_PostscriptVM_DictStack stack;
    stack.Setup();
    auto illustrator = PsNew<CZR_PostscriptVM_Object_DictAi>();
    illustrator->Populate();
    stack.Push(illustrator);
    // Setup puts three dictionaries on the stack and the Illustrator one lies on top of them.
    EXPECT_EQ(stack.Count(), 4);

    CZR_PostscriptVM_Object_Dict* foundIn = nullptr;
    CZR_PostscriptVM_Object* s = stack.Lookup("s", &foundIn);
    ASSERT_TRUE(s);
    EXPECT_EQ(foundIn, illustrator.get());
    EXPECT_EQ(s->GetText(), "s");
    // No dictionary defines gry; it is an alias for setgray, so the operator and the dictionary
    // reported are those of setgray.
    CZR_PostscriptVM_Object* gry = stack.Lookup("gry", &foundIn);
    ASSERT_TRUE(gry);
    EXPECT_EQ(gry->GetText(), "setgray");
    EXPECT_EQ(foundIn, stack.m_systemDict.get());

    // A definition of the short name wins over the alias.
    stack.m_userDict->Put("gry", PsNew<CZR_PostscriptVM_Object_Int>(1));
    EXPECT_EQ(stack.Lookup("gry", nullptr)->Kind(), PsKindInteger);
    // Names are matched with their case.
    EXPECT_EQ(stack.Lookup("Moveto", nullptr), nullptr);

    // Only the pushed dictionary can be popped. The three from Setup stay, so the second Pop fails
    // and the count is 3.
    EXPECT_TRUE(stack.Pop());
    EXPECT_FALSE(stack.Pop());
    EXPECT_EQ(stack.Count(), 3);
    // With the Illustrator dictionary gone, s is no longer defined by that name and falls back to
    // its alias, stroke.
    CZR_PostscriptVM_Object* stroke = stack.Lookup("s", nullptr);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->GetText(), "stroke");
    EXPECT_EQ(stack.FindDictionary("userdict"), stack.m_userDict.get());
}

TEST(PostscriptRegistration, DictionariesHoldEveryName)
{
    CZR_PostscriptVM_Object_DictSystem system;
    system.Populate();
    // The standard names and those other producers' prologues call.
    EXPECT_EQ(system.Length(), 328);
    std::string key;
    int operators = 0;
    for (int32_t i = 0; i < system.Length(); ++i) {
        CZR_PostscriptVM_Object* value = system.EntryAt(i, &key);
        if (value->Kind() == PsKindOperator) {
            ++operators;
            // A registered operator carries its key as its text, so an entry stored under a
            // different key would show here.
            EXPECT_EQ(value->GetText(), key);
            EXPECT_EQ(value->Executable(), 1);
        }
    }
    EXPECT_EQ(operators, 327);
    EXPECT_NE(system.Find("setblackgeneration"), nullptr);
    EXPECT_NE(system.Find("status"), nullptr);
    for (const char* name : {"makepattern", "setpattern", "rectfill", "rectstroke", "rectclip"})
        EXPECT_NE(system.Find(name), nullptr) << name;
    EXPECT_NE(system.Find("setundercolorremoval"), nullptr);
    EXPECT_EQ(system.Find("languagelevel")->GetInt(), 2);
    EXPECT_EQ(system.Find("ceiling"), nullptr);
    EXPECT_EQ(system.Find("ueofill"), nullptr);
    EXPECT_NE(system.Find("celing"), nullptr);
    EXPECT_NE(system.Find("uefill"), nullptr);
    // The two keys must lead to separate objects, not to one shared operator.
    EXPECT_NE(system.Find("break"), system.Find("stop"));

    CZR_PostscriptVM_Object_DictAi illustrator;
    illustrator.Populate();
    EXPECT_EQ(illustrator.Length(), 45);
    CZR_PostscriptVM_Object_DictHalftone halftone("current");
    halftone.Populate();
    EXPECT_EQ(halftone.Length(), 4);
    CZR_PostscriptVM_Object_DictCategory category;
    category.Populate();
    EXPECT_EQ(category.Length(), 8);
    CZR_PostscriptVM_Object* find = category.Find("FindResource");
    // The kind is checked first because the static_cast on the next line would be invalid for a
    // value that is not an array.
    ASSERT_TRUE(find && find->IsProcedure());
    EXPECT_EQ(static_cast<CZR_PostscriptVM_Object_Array*>(find)->ElementAt(0)->GetText(), "");

    CZR_PostscriptVM_ResourceCategories resources;
    resources.Setup();
    EXPECT_EQ(resources.Count(), 33u);
    // Categories are themselves resources of the category named Category, so Generic can be found
    // through it.
    EXPECT_TRUE(resources.FindResource("Category", "Generic"));
    EXPECT_TRUE(resources.FindCategory("TrappingType"));
}

TEST(PostscriptRegistration, DuplicatedOperatorHasNoName)
{
    CZR_PostscriptVM_Object_DictSystem system;
    system.Populate();
    CZR_PostscriptVM_Object* add = system.Find("add");
    // The copy is a new object of the same concrete class but without the name. Code that tells
    // operators apart by their text therefore works on the registered object and not on a copy.
    PsObjectRef copy = add->Duplicate();
    EXPECT_NE(copy.get(), add);
    EXPECT_EQ(copy->Kind(), PsKindOperator);
    EXPECT_EQ(copy->GetText(), "");
    EXPECT_NE(dynamic_cast<CZR_PostscriptVM_Object_Operator_Add*>(copy.get()), nullptr);
}

} // namespace unity_PostscriptObjectTest
