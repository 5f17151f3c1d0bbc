// The generated System declaration tables, loaded through the real loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ParserFixture.h"
#include "PObjPool.h"
#include "PPreDef.h"

using namespace vordin;

namespace {

// Table slots in the order the listings are compared, with the listing word of their lines.
struct SlotWord {
    // Index handed to Context.Table to reach the table. Render also branches on it, because types
    // and constants are written in a shorter form than the other slots.
    int Slot;
    // First word of the listing lines that belong to the slot. For members it is exactly eight
    // characters, "member 6", because the listing test cuts member lines at eight characters to
    // keep the four member kinds apart.
    std::string Word;
};
// AllLines joins the tables in this order, so the expected differences in
// TargetsThatShareTheirRows depend on it. Parameters have no entry, since they are written inside
// the line of their routine. A listing word that is missing here makes the two totals in
// RegistrationsEqualTheExpandedListings differ.
const std::vector<SlotWord> ListedSlots{
    {csTypes, "type"},
    {csConstants, "constant"},
    {csVariables, "variable"},
    {csFunctions, "function"},
    {csProcedures, "procedure"},
    {csRecordFields, "recordfield"},
    {csClassFields, "classfield"},
    {csConstructors, "member 6"},
    {csDestructors, "member 7"},
    {csMethodFunctions, "member 8"},
    {csMethodProcedures, "member 9"},
};

// The slots summed up as members. This is wider than ListedSlots, which has the first four alone:
// a row landing in one of the record or operator slots would still raise the member count and
// break the stated figure.
const int MemberSlots[] = {csConstructors, csDestructors, csMethodFunctions, csMethodProcedures,
                           csRecordConstructors, csRecordDestructors, csClassOperators, csRecordOperators};

// Joins name and kind with a slash and writes "-" where no type element is linked, so a missing
// type with kind 4 reads "-/4". The kind stays visible even without a type, which is how built-in
// results with no named type are told apart.
std::string TypeText(const TAbsBaseElement* type, int kind) {
    return (type ? type->Name : std::string("-")) + "/" + std::to_string(kind);
}

// Lists the numbers of the set directive bits in rising order, with a leading blank so that Render
// can append the result as it is. Bits 3 and 5 give " {3,5}"; an empty set gives an empty string,
// not a pair of empty braces.
std::string DirectiveText(const TAbsElement* e) {
    std::string s;
    // Covers the full width of the 64-bit directive set. The separator depends on whether
    // something was written before, so the lowest set bit gets no comma in front of it.
    for (int b = 0; b < 64; ++b)
        if (e->DirectiveWords.Has(b)) s += (s.empty() ? "" : ",") + std::to_string(b);
    return s.empty() ? s : " {" + s + "}";
}

// Writes parameters as name, kind, optional type and optional default mark, split by "; ". Two
// other places read this form back from the listings: the parameter-kind test takes the number
// after the first blank, and CheckGroups counts the semicolons. A change here needs the listing
// files and both readers changed too.
std::string ParamText(const TAbsSubProg* r) {
    std::string s;
    for (int i = 0; i < r->GetParamCount(); ++i) {
        const TPascalParameter* p = r->GetParam(i);
        s += (i ? "; " : "") + p->Name + " " + std::to_string(p->GetParamKind());
        // The type part is dropped only when there is neither a type element nor a kind other than
        // tkSimple. A parameter without a type element but with another kind is still written,
        // with "-" as the type name.
        if (p->DeclaredType || p->TypeKind != tkSimple) s += " " + TypeText(p->DeclaredType, p->TypeKind);
        // Records just that a default exists, not its value, so two tables that differ in a
        // default value alone render alike.
        if (p->HasAttribute(eaHasDefault)) s += " =";
    }
    return s;
}

// Compares addresses, not names: an element counts as published only when a WellKnown pointer
// refers to this very object. A namesake in another table, or the same element of an earlier load,
// does not match. The seventeen pointers must stay in step with the cells in PublishedNames.
bool IsPublished(const TAbsElement* e) {
    // The casts bring all entries to one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (const TAbsElement* p :
         {static_cast<const TAbsElement*>(WellKnownTObject), static_cast<const TAbsElement*>(WellKnownByte),
          static_cast<const TAbsElement*>(WellKnownCardinal), static_cast<const TAbsElement*>(WellKnownInt64),
          static_cast<const TAbsElement*>(WellKnownInteger), static_cast<const TAbsElement*>(WellKnownLongint),
          static_cast<const TAbsElement*>(WellKnownLongWord), static_cast<const TAbsElement*>(WellKnownShortint),
          static_cast<const TAbsElement*>(WellKnownSmallint), static_cast<const TAbsElement*>(WellKnownWord),
          static_cast<const TAbsElement*>(WellKnownDouble), static_cast<const TAbsElement*>(WellKnownExtended),
          static_cast<const TAbsElement*>(WellKnownReal), static_cast<const TAbsElement*>(WellKnownReal48),
          static_cast<const TAbsElement*>(WellKnownSingle), static_cast<const TAbsElement*>(WellKnownSizeOf),
          static_cast<const TAbsElement*>(WellKnownTObjectFree)})
        if (p == e) return true;
    return false;
}

// One registered element as its line of the expanded listing.
std::string Render(const SlotWord& slot, const TAbsElement* e) {
    // The line starts with the slot's word, for instance "member 8 ", and the parts that follow
    // depend on the dynamic type of the element. The result has to equal the listing file
    // character for character, blanks included.
    std::string s = slot.Word + " ";
    // Routines are tested first, and the else keeps them out of the branch for typed elements, so
    // a routine is always written with its parameter list, even an empty one as "()".
    if (const auto* r = dynamic_cast<const TAbsSubProg*>(e)) {
        if (r->Owner) s += r->Owner->Name + ".";
        s += r->Name + "(" + ParamText(r) + ")";
        // A result type is written for free functions alone. Member functions have an owner and
        // get their visibility instead, so a wrong result type of a member does not show in the
        // listing comparison; that takes a Spot with a Type.
        if (const auto* f = dynamic_cast<const TAbsPascalFunction*>(e); f && !r->Owner)
            s += " " + TypeText(f->ResultType, f->ResultTypeKind);
        // Visibility is written as its number, followed by " class" for class methods. Both apply
        // to owned routines only; a free routine goes straight on to its directives.
        if (r->Owner) s += " vis " + std::to_string(r->GetVisibility()) + (r->HasAttribute(eaClassMethod) ? " class" : "");
    } else if (const auto* t = dynamic_cast<const TAbsTypedElement*>(e)) {
        // Types and constants show name and kind alone, as in "type Double 13". The base of a type
        // declared as another one is therefore not part of the listing and is checked separately
        // in TypesDeclaredAsOthersGetTheirBase.
        if (slot.Slot == csTypes || slot.Slot == csConstants) {
            s += t->Name + " " + std::to_string(t->TypeKind);
        } else {
            // Fields carry their owner as a prefix, which keeps namesakes such as the two VType
            // fields of TVarData and TVarRec distinct in the listing. Variables have no prefix
            // when they have no owner.
            if (t->Owner) s += t->Owner->Name + ".";
            s += t->Name + " " + TypeText(t->DeclaredType, t->TypeKind);
            // Of the typed elements, class fields alone carry a visibility; record fields end with
            // their type and directives.
            if (slot.Slot == csClassFields) s += " vis " + std::to_string(t->GetVisibility());
        }
    }
    // Directives of types and constants are left out here, so the listing comparison says nothing
    // about them.
    if (slot.Slot != csTypes && slot.Slot != csConstants) s += DirectiveText(e);
    // The mark has to stay the last part of the line. TargetsThatShareTheirRows appends it to a
    // line of one target and expects the exact line of another.
    if (IsPublished(e)) s += " published";
    return s;
}

// A run's tables with the predefined identifiers of one target.
class LoadedTarget {
public:
    // Resets the pools before the context is made and then fills the context through the loader.
    // Loading also rewrites the process-wide WellKnown pointers, so with two objects alive those
    // pointers describe the one built last. Finish the checks on one target before building the
    // next, unless the change itself is what the test looks at.
    explicit LoadedTarget(int target) {
        ResetPools();
        CreateParseContext(Context);
        LoadPredefined(Context, target);
    }
    // Releases the context, so element pointers obtained through Find must not be used once the
    // object has left its scope. Strings from Lines are copies and may outlive it, which AllLines
    // relies on.
    ~LoadedTarget() { FreeParseContext(Context); }
    int Count(int slot) const { return Context.Table(slot)->Count(); }
    // Adds up the eight member slots into the single figure that the stated counts give. For
    // target 8 this is 27 constructors, 221 functions and 12 procedures, together 260.
    int Members() const {
        int n = 0;
        for (int s : MemberSlots) n += Count(s);
        return n;
    }
    // Renders a table in registration order. Comparing the result with a listing therefore checks
    // the order of the rows as well as their contents.
    std::vector<std::string> Lines(const SlotWord& slot) const {
        std::vector<std::string> lines;
        TPascalElements* table = Context.Table(slot.Slot);
        for (int i = 0; i < table->Count(); ++i) lines.push_back(Render(slot, table->Item(i)));
        return lines;
    }
    // Returns the element that is the number-th of its name within one table, counted from 1 in
    // table order and across owners. It gives null when there are fewer namesakes. A number of 0
    // never enters the loop and gives null whatever the table holds, so callers asking for absence
    // must pass 1 or more.
    TAbsElement* Find(int slot, std::string_view name, int number = 1) const {
        TPascalElements* table = Context.Table(slot);
        // The table keeps its search position between calls. Without the reset, a second Find on
        // the same table would carry on behind the last hit and the namesake numbers would shift.
        table->ResetFind();
        TAbsElement* e = nullptr;
        // One FindNext per namesake: for number 3 the first two hits are passed over and the third
        // is returned. The first failing call ends the search at once.
        for (int i = 0; i < number; ++i)
            if (!table->FindNext(name, e)) return nullptr;
        return e;
    }

    // Public because several tests go past Count and Find, for example to read the first or last
    // row of a table or to walk its items.
    TParseContext Context;
};

// Collects the labels of those WellKnown pointers that are set at this moment. The result belongs
// to the last load in the process, not to a given LoadedTarget, so it has to be read before
// another target is loaded.
std::set<std::string> PublishedNames() {
    std::set<std::string> names;
    // Label and pointer in pairs. The label is what the stated name lists use, and only the Free
    // method carries its owner in it.
    const std::pair<const char*, const TAbsElement*> cells[] = {
        {"TObject", WellKnownTObject},   {"Byte", WellKnownByte},       {"Cardinal", WellKnownCardinal},
        {"Int64", WellKnownInt64},       {"Integer", WellKnownInteger}, {"Longint", WellKnownLongint},
        {"LongWord", WellKnownLongWord}, {"Shortint", WellKnownShortint}, {"Smallint", WellKnownSmallint},
        {"Word", WellKnownWord},         {"Double", WellKnownDouble},   {"Extended", WellKnownExtended},
        {"Real", WellKnownReal},         {"Real48", WellKnownReal48},   {"Single", WellKnownSingle},
        {"SizeOf", WellKnownSizeOf},     {"TObject.Free", WellKnownTObjectFree},
    };
    for (const auto& [name, element] : cells)
        if (element) {
            // Checks on the way that a pointer leads to an element of the expected name, so a
            // pointer set to the wrong row fails even though it is not null. The second form
            // serves Free, whose element is named "Free" while its label is "TObject.Free".
            EXPECT_TRUE(element->Name == name || std::string("TObject.") + element->Name == name) << name;
            names.insert(name);
        }
    return names;
}

// The name lists build on each other. This one lacks Int64 and LongWord, which come with target 4.
// It serves targets 1 and 3 as it stands, while target 2 adds Double.
const std::string Targets1 = "TObject Byte Cardinal Integer Longint Shortint Smallint Word SizeOf";
// Eleven names without a floating-point type. Targets 9 and 11 still use this list although they
// declare types such as Double: being declared and being published are separate things.
const std::string Targets4 = "TObject Byte Cardinal Int64 Integer Longint LongWord Shortint Smallint Word SizeOf";
// Eleven names plus five floating-point types make the sixteen. The strings are built at start-up
// in the order they stand in, so this one must follow Targets4 and come before StatedCounts, which
// copies it.
const std::string AllSixteen = Targets4 + " Double Extended Real Real48 Single";

// Turns a blank-separated list into a set, so the order of names in the stated lists does not
// matter and a repeated name counts once. An empty text gives an empty set, which is what target 0
// states.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // The end of a word is the next blank or the end of the text. For "AB C" the first round
        // takes 0 to 2, the second starts at 3, finds no blank and ends at 4.
        std::size_t e = text.find(' ', i);
        if (e == std::string::npos) e = text.size();
        // Skips the empty piece between two neighbouring blanks or before a leading one, so that
        // no empty name gets into the set.
        if (e > i) words.insert(text.substr(i, e - i));
        i = e + 1;
    }
    return words;
}

struct TargetCounts {
    // Must equal the row's position in StatedCounts; the test asserts this before it loads
    // anything for the row.
    int Target;
    // Members is the sum over all MemberSlots. Params is the one figure that may be -1, for the
    // targets whose parameter total is not stated; the other figures are always compared, zeros
    // included.
    int Types, Constants, Variables, Functions, Procedures, RecordFields, ClassFields, Members, Params;
    // Blank-separated names for Words. The comparison is for equality of sets, so a name missing
    // here fails just as an extra one does.
    std::string Published;
};

// The registrations per operation, the parameters (-1: no total stated) and the published names
// each target states.
const TargetCounts StatedCounts[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    {1, 23, 31, 2, 40, 42, 0, 0, 0, 110, Targets1},
    {2, 49, 40, 33, 73, 261, 55, 0, 19, 225, Targets1 + " Double"},
    {3, 76, 59, 40, 92, 323, 78, 2, 26, 381, Targets1},
    {4, 83, 64, 43, 102, 356, 83, 2, 29, 422, Targets4},
    {5, 85, 65, 45, 102, 363, 83, 2, 31, 428, Targets4},
    {6, 164, 131, 44, 169, 323, 187, 4, 37, 676, Targets4},
    {7, 166, 131, 49, 164, 273, 190, 4, 37, 578, Targets4},
    {8, 117, 60, 10, 120, 58, 13, 42, 260, -1, "TObject"},
    {9, 167, 131, 49, 169, 266, 190, 5, 38, -1, Targets4},
    {10, 117, 60, 10, 120, 58, 13, 42, 260, -1, "TObject"},
    {11, 178, 139, 52, 180, 272, 208, 5, 38, -1, Targets4},
    {12, 120, 60, 10, 120, 58, 13, 42, 260, -1, "TObject"},
    {13, 178, 139, 52, 180, 272, 208, 5, 38, -1, AllSixteen},
    {14, 120, 60, 10, 120, 58, 13, 42, 260, -1, "TObject"},
    {15, 207, 150, 60, 224, 316, 227, 7, 70, -1, AllSixteen},
    {16, 227, 163, 64, 236, 326, 255, 7, 70, 800, AllSixteen + " TObject.Free"},
    {17, 239, 167, 63, 235, 320, 268, 7, 78, 797, AllSixteen + " TObject.Free"},
    {18, 245, 173, 62, 270, 305, 264, 15, 117, 943, AllSixteen},
    {19, 252, 173, 62, 309, 263, 264, 17, 121, 1109, AllSixteen},
    {20, 250, 180, 60, 272, 307, 273, 14, 118, 953, AllSixteen},
    {21, 253, 179, 63, 272, 305, 261, 39, 263, 1162, AllSixteen},
    {22, 260, 179, 63, 309, 263, 261, 41, 266, 1323, AllSixteen},
    {23, 258, 186, 61, 272, 307, 270, 38, 263, 1169, AllSixteen},
};

// The directory comes from a macro set by the build, so the tests find the listings whatever the
// working directory is.
std::string DataFile(const std::string& name) { return std::string(VORDIN_PREDEFINED_DATA) + "/" + name; }

// Target number and stem of its listing file. Targets 8 and 10 read the same file, as do 12 and
// 14, because their tables hold the same rows; TargetsThatShareTheirRows checks that directly.
const std::pair<int, const char*> ListedTargets[] = {
    {0, "BP7"},   {1, "D1"},    {2, "D2"},      {3, "D3"},    {4, "D4"},    {5, "D5"},   {6, "D6"},
    {7, "D7"},    {8, "D8"},    {9, "D9W"},     {10, "D8"},   {11, "D10W"}, {12, "D10N"}, {13, "D11W"},
    {14, "D10N"}, {15, "D12W"}, {16, "D14W"},   {17, "DXEW"}, {18, "DXE2W32"},
    {19, "DXE2W64"}, {20, "DXE2OSX"}, {21, "DXE3W32"}, {22, "DXE3W64"}, {23, "DXE3OSX"}};

}  // namespace

// Every target in turn, twice in one process, through the real loader and its dispatch: the second
// round gives the figures of the first, so nothing of one load reaches the next.
TEST(PredefinedTables, LoadWithTheStatedCounts) {
    // One row for each of the targets 0 to 23. A row added or dropped stops the test here instead
    // of shifting the rows behind it.
    ASSERT_EQ(std::size(StatedCounts), 24u);
    // In the second round target 0, with all its counts stated as zero, is loaded right after
    // target 23, the last of the first round. Rows or published pointers left over from that load
    // would show at once.
    for (int round = 1; round <= 2; ++round) {
        for (std::size_t i = 0; i < std::size(StatedCounts); ++i) {
            const TargetCounts& c = StatedCounts[i];
            ASSERT_EQ(c.Target, static_cast<int>(i));
            SCOPED_TRACE("round " + std::to_string(round) + ", target " + std::to_string(c.Target));
            // Lives for one pass of the loop, so its context is freed before the next target is
            // loaded.
            LoadedTarget t(c.Target);
            EXPECT_EQ(t.Count(csTypes), c.Types);
            EXPECT_EQ(t.Count(csConstants), c.Constants);
            EXPECT_EQ(t.Count(csVariables), c.Variables);
            EXPECT_EQ(t.Count(csFunctions), c.Functions);
            EXPECT_EQ(t.Count(csProcedures), c.Procedures);
            EXPECT_EQ(t.Count(csRecordFields), c.RecordFields);
            EXPECT_EQ(t.Count(csClassFields), c.ClassFields);
            EXPECT_EQ(t.Members(), c.Members);
            // A parameter total of -1 means that none is stated. For those targets the parameters
            // are still covered by the listing comparison, which writes them out with their
            // routine.
            if (c.Params >= 0) {
                EXPECT_EQ(t.Count(csParameters), c.Params);
            }
            // Has to run while this target is the last one loaded, since it reads the process-wide
            // pointers and not the context of t.
            EXPECT_EQ(PublishedNames(), Words(c.Published));
        }
    }
}

// Unlike the stated counts, this covers all tables of the context, including those for which no
// figure is stated anywhere in these tests.
TEST(PredefinedTables, LoadingAgainGivesTheSameTables) {
    std::map<int, std::vector<int>> first;
    // Target 7 comes back after 3, and 3 comes back after 7 and 1, so both repeats follow a
    // different target. Target 1 is loaded once and serves just to stand in between.
    for (int target : {7, 3, 7, 1, 3}) {
        LoadedTarget t(target);
        std::vector<int> counts;
        for (int s = 0; s < ContextTableCount; ++s) counts.push_back(t.Count(s));
        // The number of published names goes in as the last entry behind the table counts, so one
        // vector comparison covers both.
        counts.push_back(static_cast<int>(PublishedNames().size()));
        // Does not overwrite an entry that exists: the first load of a target stores its counts,
        // and a later one leaves them alone and gets them back through the iterator for the
        // comparison.
        auto [it, fresh] = first.emplace(target, counts);
        if (!fresh) {
            EXPECT_EQ(counts, it->second) << target;
        }
    }
}

// Compares each table of each target line by line with its listing file, in both directions: the
// vectors must be equal per table, and the totals must show that no listing line was left over.
TEST(PredefinedTables, RegistrationsEqualTheExpandedListings) {
    for (const auto& [target, stem] : ListedTargets) {
        SCOPED_TRACE(stem);
        std::ifstream in(DataFile(std::string(stem) + ".expanded.txt"));
        // Stops at a file that cannot be opened, which would otherwise look like an empty listing.
        // An existing file without lines passes, and for target 0, which has no rows at all, that
        // is the expected content.
        ASSERT_TRUE(in) << "no listing for " << stem;
        std::map<std::string, std::vector<std::string>> listed;
        std::string line;
        while (std::getline(in, line)) {
            // The text up to the first blank selects the table. A line without a blank is taken
            // whole, finds no matching slot and then shows up in the comparison of totals.
            std::string word = line.substr(0, line.find(' '));
            // Member lines need the digit as well, because constructors, destructors, functions
            // and procedures share the first word. Eight characters make "member 6" to "member 9",
            // the words used in ListedSlots.
            if (word == "member") word = line.substr(0, 8);
            listed[word].push_back(line);
        }
        LoadedTarget t(target);
        std::size_t total = 0;
        for (const SlotWord& slot : ListedSlots) {
            // For a word that does not occur in the file the map yields a new empty vector, so a
            // table without listing lines must be empty too. Such added entries do not change the
            // sum over all lines below.
            EXPECT_EQ(t.Lines(slot), listed[slot.Word]) << slot.Word;
            total += listed[slot.Word].size();
        }
        std::size_t all = 0;
        // Counts the lines under every word that was read, including words that no slot claims. If
        // the sum differs from the total of the compared slots, the listing holds a kind of line
        // that was never checked.
        for (const auto& [word, lines] : listed) all += lines.size();
        EXPECT_EQ(total, all) << "listing lines of no compared table";
    }
}

namespace {

// One element of a loaded table and what its row says; a field left at its default is not checked.
struct Spot {
    // The tests set these fields by designated initializers, which must follow the order of
    // declaration. A new field has to go where the existing rows can still keep that order.
    int Target;
    // Part of the identity of an element: the same name may stand in several tables, such as
    // _AddRef of target 3, which is both a free function and a procedure.
    int Slot;
    const char* Name;
    // Namesakes are counted over the whole table in registration order and not per owner. The
    // VType of TVarRec in target 2 is number 2 because the one of TVarData was registered first.
    int Number = 1;                 // namesake number; 0: the name is not declared in this table
    // Name of the owning element. When it is given, the element must have an owner; there is no
    // value that asks for an element without one.
    const char* Owner = nullptr;
    const char* Type = nullptr;     // declared or result type element's name, "" for none
    int Kind = -1;                  // type kind, constant kind or result kind
    // Exact number of parameters, where 0 asks for a routine without any. Set it only on rows that
    // name routines, because CheckSpot reads it through the routine view of the element.
    int Params = -1;
    // Needs a routine with at least one parameter, as the check reads parameter 0 without looking
    // at the count.
    int FirstParamKind = -1;
    // Name of the first parameter's type, where "" asks for a parameter with no type element. A
    // null pointer leaves it unchecked, so "" and the default mean different things.
    const char* FirstParamType = nullptr;
    // All bits set stands for "not checked". Zero could not serve for that, because a value of 0
    // is a real statement: the row has no directives at all.
    std::uint64_t Directives = ~0ull;
    // 1 asks for a class method and 0 for the opposite; -1 leaves it open.
    int ClassMethod = -1;
    // Compared whenever it is not negative, so a stated 0 is a real check and several rows use it.
    int Visibility = -1;
    // Used with Number to fix how many namesakes there are. Finding number 4 of Pos in target 9
    // while number 5 is absent shows that there are exactly four.
    bool Absent = false;            // no element holds this number of the name
};

// Looks up one element and compares those fields that differ from their defaults. It tells by the
// dynamic type which view of the element to read, so the same Spot fields serve types, variables,
// fields and routines.
void CheckSpot(const LoadedTarget& t, const Spot& s) {
    SCOPED_TRACE(std::string("target ") + std::to_string(s.Target) + " " + s.Name + "#" + std::to_string(s.Number));
    // Number 0 is turned into a search for the first namesake. Passed on as 0, Find would return
    // null without searching, and the row would pass even if the name were declared.
    TAbsElement* e = t.Find(s.Slot, s.Name, s.Number == 0 ? 1 : s.Number);
    if (s.Number == 0 || s.Absent) {
        EXPECT_EQ(e, nullptr);
        return;
    }
    // Ends this Spot alone: a fatal assertion returns from the helper, and CheckSpots goes on with
    // the next row of the list.
    ASSERT_NE(e, nullptr);
    // The four views are null where the element is not of that kind. The function view decides
    // below between result type and declared type; the others are read directly, so a Spot should
    // state only fields that suit its slot.
    const auto* base = dynamic_cast<const TAbsBaseElement*>(e);
    const auto* typed = dynamic_cast<const TAbsTypedElement*>(e);
    const auto* function = dynamic_cast<const TAbsPascalFunction*>(e);
    const auto* routine = dynamic_cast<const TAbsSubProg*>(e);
    if (s.Owner) {
        // Fatal, because the next line reads the owner's name.
        ASSERT_NE(base->Owner, nullptr);
        EXPECT_EQ(base->Owner->Name, s.Owner);
    }
    if (s.Type) {
        // For a function the stated type is its result, for anything else its declared type. On a
        // type element the latter is its base, which TypesDeclaredAsOthersGetTheirBase uses.
        const TAbsBaseElement* type = function ? function->ResultType : base->DeclaredType;
        // A missing type element is compared as an empty name, so a stated "" passes only for an
        // element with no type, or one whose type has no name.
        EXPECT_EQ(type ? type->Name : std::string(), s.Type);
    }
    if (s.Kind >= 0) {
        // Follows the same choice as the type name: result kind for functions, and the element's
        // own kind for types, constants, variables and fields.
        EXPECT_EQ(function ? function->ResultTypeKind : typed->TypeKind, s.Kind);
    }
    if (s.Params >= 0) {
        EXPECT_EQ(routine->GetParamCount(), s.Params);
    }
    if (s.FirstParamKind >= 0) {
        EXPECT_EQ(routine->GetParam(0)->GetParamKind(), s.FirstParamKind);
    }
    if (s.FirstParamType) {
        const TAbsBaseElement* type = routine->GetParam(0)->DeclaredType;
        EXPECT_EQ(type ? type->Name : std::string(), s.FirstParamType);
    }
    if (s.Directives != ~0ull) {
        // Compares the whole set, so a directive that the row has and the Spot does not mention
        // fails as well.
        EXPECT_EQ(e->DirectiveWords.Bits, s.Directives);
    }
    if (s.ClassMethod >= 0) {
        // The negative value was filtered out before, so the comparison with 1 maps 1 to "must be
        // set" and 0 to "must not be set".
        EXPECT_EQ(e->HasAttribute(eaClassMethod), s.ClassMethod == 1);
    }
    if (s.Visibility >= 0) {
        EXPECT_EQ(base->GetVisibility(), s.Visibility);
    }
}

// Builds a directive set from bit numbers, for instance 1 and 4 give 2 + 16 = 18. The order of the
// numbers and repeats have no effect.
std::uint64_t Bits(std::initializer_list<int> bits) {
    std::uint64_t b = 0;
    // The one that is shifted has to be 64 bits wide; an int would not reach the upper half of the
    // set.
    for (int i : bits) b |= std::uint64_t{1} << i;
    return b;
}

// Sorts the rows by target first, so a target is loaded once however its rows are scattered
// through the list. Within a target the rows keep their written order, and the targets run in
// rising order.
void CheckSpots(std::initializer_list<Spot> spots) {
    std::map<int, std::vector<Spot>> byTarget;
    for (const Spot& s : spots) byTarget[s.Target].push_back(s);
    for (const auto& [target, list] : byTarget) {
        // Loaded inside the loop, so just one target is alive at a time and the lookups of a row
        // always go to the tables of its own target.
        LoadedTarget t(target);
        for (const Spot& s : list) CheckSpot(t, s);
    }
}

}  // namespace

// Target 0 declares nothing, so even Integer and Writeln must be missing. In target 1 HInstance is
// a constant; the row for the variables table makes sure that it is not registered there as well.
TEST(PredefinedTables, BorlandPascalAndDelphi1) {
    CheckSpots({
        {.Target = 0, .Slot = csTypes, .Name = "Integer", .Number = 0},
        {.Target = 0, .Slot = csProcedures, .Name = "Writeln", .Number = 0},
        {.Target = 1, .Slot = csFunctions, .Name = "Copy", .Type = "", .Kind = tkShortString, .Params = 3},
        {.Target = 1, .Slot = csTypes, .Name = "Char", .Kind = tkSimple},
        {.Target = 1, .Slot = csConstants, .Name = "HInstance", .Kind = tkSimple},
        {.Target = 1, .Slot = csVariables, .Name = "HInstance", .Number = 0},
        {.Target = 1, .Slot = csTypes, .Name = "Int64", .Number = 0},
        {.Target = 1, .Slot = csTypes, .Name = "AnsiString", .Number = 0},
        {.Target = 1, .Slot = csFunctions, .Name = "Abs", .Type = "", .Kind = tkSimple, .Params = 1},
        {.Target = 1, .Slot = csFunctions, .Name = "Pi", .Type = "Extended", .Params = 0},
        {.Target = 1, .Slot = csProcedures, .Name = "Exit", .Params = 0, .Directives = 0},
        {.Target = 1, .Slot = csProcedures, .Name = "FSafeDivide", .Directives = Bits({drExternal})},
        {.Target = 1, .Slot = csFunctions, .Name = "Eof", .FirstParamKind = pkUntypedVar},
        {.Target = 1, .Slot = csProcedures, .Name = "BlockRead", .Params = 4, .FirstParamKind = pkVar,
         .FirstParamType = ""},
    });
}

// Shows the steps from target 1: HInstance has moved from the constants to the variables, and Copy
// now gives a long string where it gave a short one. The rows for VType and VPointer rely on the
// fields of TVarData being registered before those of TVarRec.
TEST(PredefinedTables, Delphi2) {
    CheckSpots({
        {.Target = 2, .Slot = csRecordFields, .Name = "VType", .Number = 1, .Owner = "TVarData", .Type = "Word"},
        {.Target = 2, .Slot = csRecordFields, .Name = "VType", .Number = 2, .Owner = "TVarRec", .Type = "Byte"},
        {.Target = 2, .Slot = csRecordFields, .Name = "VPointer", .Number = 2, .Owner = "TVarRec"},
        {.Target = 2, .Slot = csVariables, .Name = "HInstance", .Type = "Longint", .Kind = tkInteger},
        {.Target = 2, .Slot = csConstants, .Name = "HInstance", .Number = 0},
        {.Target = 2, .Slot = csConstants, .Name = "ExceptList", .Number = 0},
        {.Target = 2, .Slot = csConstants, .Name = "HeapAllocFlags", .Kind = tkSimple},
        {.Target = 2, .Slot = csFunctions, .Name = "Copy", .Type = "", .Kind = tkLongString},
        {.Target = 2, .Slot = csRecordFields, .Name = "GetMem", .Owner = "TMemoryManager", .Type = "", .Kind = 0},
        {.Target = 2, .Slot = csRecordFields, .Name = "Bounds", .Owner = "TVarArray", .Type = "", .Kind = tkDynamicArray},
        {.Target = 2, .Slot = csTypes, .Name = "Char", .Kind = tkChar},
        {.Target = 2, .Slot = csTypes, .Name = "Variant", .Kind = tkSimple},
        {.Target = 2, .Slot = csMethodFunctions, .Name = "ClassName", .Owner = "TObject", .ClassMethod = 1},
        {.Target = 2, .Slot = csConstructors, .Name = "Create", .Owner = "TObject", .ClassMethod = 0},
        {.Target = 2, .Slot = csMethodFunctions, .Name = "NewInstance", .Directives = Bits({drAsmBody, drVirtual})},
        {.Target = 2, .Slot = csFunctions, .Name = "_VarArrayGet", .Type = "Variant", .Directives = Bits({drCdecl})},
        {.Target = 2, .Slot = csProcedures, .Name = "_DispInvoke", .Params = 0, .Directives = Bits({drAsmBody, drCdecl})},
    });
}

// HeapAllocFlags, a constant in target 2, is a variable here, and HInstance is no variable any
// more. QueryInterface stands both among the free functions and among the methods of
// TInterfacedObject, so the slot has to be stated to tell them apart.
TEST(PredefinedTables, Delphi3) {
    CheckSpots({
        {.Target = 3, .Slot = csVariables, .Name = "HInstance", .Number = 0},
        {.Target = 3, .Slot = csProcedures, .Name = "VarCopy", .Number = 0},
        {.Target = 3, .Slot = csVariables, .Name = "HeapAllocFlags", .Type = "Word"},
        {.Target = 3, .Slot = csVariables, .Name = "DLLProc", .Type = "", .Kind = tkPointer},
        {.Target = 3, .Slot = csFunctions, .Name = "QueryInterface", .Directives = Bits({drStdcall})},
        {.Target = 3, .Slot = csMethodFunctions, .Name = "QueryInterface", .Owner = "TInterfacedObject"},
        {.Target = 3, .Slot = csFunctions, .Name = "_AddRef", .Params = 0, .Directives = Bits({drStdcall})},
        {.Target = 3, .Slot = csProcedures, .Name = "_AddRef", .Directives = Bits({drAsmBody})},
        {.Target = 3, .Slot = csRecordFields, .Name = "Next", .Number = 2, .Owner = "TModuleUnloadRec"},
        {.Target = 3, .Slot = csClassFields, .Name = "RefCount", .Owner = "TInterfacedObject", .Type = "Integer",
         .Directives = Bits({drRead})},
        {.Target = 3, .Slot = csTypes, .Name = "UnitEntryTable", .Kind = tkStaticArray},
        {.Target = 3, .Slot = csProcedures, .Name = "_Halt0", .Directives = Bits({drAsmStatement})},
    });
}

// EnumModules has no directives in target 4, while target 5 has two overloads, of which the first
// alone also carries drAssembler. The rows with number 2 also hold the order in which the
// overloads were registered.
TEST(PredefinedTables, Delphi4And5) {
    CheckSpots({
        {.Target = 4, .Slot = csVariables, .Name = "InOutRes", .Number = 0},
        {.Target = 4, .Slot = csProcedures, .Name = "SetInOutRes", .Params = 1},
        {.Target = 4, .Slot = csFunctions, .Name = "RaiseList", .Params = 0, .Directives = Bits({drAsmBody})},
        {.Target = 4, .Slot = csFunctions, .Name = "Round", .Type = "Int64", .Kind = tkInteger},
        {.Target = 4, .Slot = csFunctions, .Name = "QueryInterface", .Type = "HRESULT", .Kind = tkSimple},
        {.Target = 4, .Slot = csMethodProcedures, .Name = "BeforeDestruction", .Number = 2, .Owner = "TInterfacedObject",
         .Directives = Bits({drOverride})},
        {.Target = 4, .Slot = csProcedures, .Name = "EnumModules", .Number = 1, .Directives = 0},
        {.Target = 4, .Slot = csVariables, .Name = "JITEnable", .Number = 0},
        {.Target = 5, .Slot = csProcedures, .Name = "EnumModules", .Number = 1, .FirstParamType = "TEnumModuleFunc",
         .Directives = Bits({drAssembler, drOverload})},
        {.Target = 5, .Slot = csProcedures, .Name = "EnumModules", .Number = 2, .FirstParamType = "TEnumModuleFuncLW",
         .Directives = Bits({drOverload})},
        {.Target = 5, .Slot = csProcedures, .Name = "RemoveModuleUnloadProc", .Number = 2,
         .FirstParamType = "TModuleUnloadProcLW"},
        {.Target = 5, .Slot = csMethodFunctions, .Name = "NewInstance", .Number = 2, .Owner = "TInterfacedObject",
         .ClassMethod = 1},
        {.Target = 5, .Slot = csRecordFields, .Name = "Proc", .Owner = "TModuleUnloadRec", .Type = "TModuleUnloadProcLW"},
        {.Target = 5, .Slot = csFunctions, .Name = "FindHInstance", .Type = "LongWord"},
        {.Target = 5, .Slot = csProcedures, .Name = "_SetUnion3", .Directives = Bits({drAsmBody})},
    });
}

// Pairs of rows mark what changes between the two targets: VSingle goes from tkFloat to tkSimple,
// and _VarAdd is declared in target 6 and gone in 7. _Release must be among the functions and not
// among the procedures.
TEST(PredefinedTables, Delphi6And7) {
    CheckSpots({
        {.Target = 6, .Slot = csFunctions, .Name = "_LStrAddRef", .Params = 1, .FirstParamKind = pkUntypedVar,
         .FirstParamType = ""},
        {.Target = 6, .Slot = csProcedures, .Name = "ChDir", .Number = 1, .FirstParamKind = pkConst,
         .Directives = Bits({drOverload})},
        {.Target = 6, .Slot = csProcedures, .Name = "ChDir", .Number = 2, .FirstParamType = "PChar"},
        {.Target = 6, .Slot = csProcedures, .Name = "UniqueString", .Number = 2, .FirstParamType = "WideString"},
        {.Target = 6, .Slot = csFunctions, .Name = "Utf8ToUnicode", .Number = 2, .Type = "Cardinal", .Params = 4},
        {.Target = 6, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 3, .Owner = "TContainedObject",
         .Directives = Bits({drStdcall, drVirtual})},
        {.Target = 6, .Slot = csConstructors, .Name = "Create", .Number = 2, .Owner = "TAggregatedObject", .Params = 1},
        {.Target = 6, .Slot = csClassFields, .Name = "Controller", .Owner = "TAggregatedObject", .Type = "IInterface",
         .Directives = Bits({drRead})},
        {.Target = 6, .Slot = csProcedures, .Name = "_Release", .Number = 0},
        {.Target = 6, .Slot = csFunctions, .Name = "_Release", .Directives = Bits({drStdcall})},
        {.Target = 6, .Slot = csVariables, .Name = "ErrorProc", .Type = "", .Kind = tkSimple},
        {.Target = 6, .Slot = csRecordFields, .Name = "ExitProcessTLS", .Owner = "TInitContext", .Type = "", .Kind = 0},
        {.Target = 6, .Slot = csFunctions, .Name = "UTF8Encode", .Type = "UTF8String", .Kind = tkLongString},
        {.Target = 6, .Slot = csFunctions, .Name = "VarType", .Number = 0},
        {.Target = 6, .Slot = csVariables, .Name = "Null", .Number = 0},
        {.Target = 6, .Slot = csFunctions, .Name = "GetLastError", .Directives = Bits({drExternal, drName, drStdcall})},
        {.Target = 6, .Slot = csTypes, .Name = "Single", .Kind = tkFloat},
        {.Target = 6, .Slot = csRecordFields, .Name = "VSingle", .Owner = "TVarData", .Kind = tkFloat},
        {.Target = 6, .Slot = csProcedures, .Name = "_VarAdd", .Params = 2},
        {.Target = 7, .Slot = csTypes, .Name = "Real48", .Kind = tkSimple},
        {.Target = 7, .Slot = csTypes, .Name = "Comp", .Kind = tkFloat},
        {.Target = 7, .Slot = csRecordFields, .Name = "VSingle", .Owner = "TVarData", .Type = "Single", .Kind = tkSimple},
        {.Target = 7, .Slot = csVariables, .Name = "VarClearProc", .Type = "", .Kind = tkSimple},
        {.Target = 7, .Slot = csProcedures, .Name = "_CVR_PROBE", .Params = 2, .Directives = Bits({drCdecl, drExternal, drName})},
        {.Target = 7, .Slot = csProcedures, .Name = "_VarAdd", .Number = 0},
        {.Target = 7, .Slot = csFunctions, .Name = "_VarToInt", .Number = 0},
        {.Target = 7, .Slot = csProcedures, .Name = "_IntfDispCall", .Directives = Bits({drAsmBody, drCdecl})},
        {.Target = 7, .Slot = csFunctions, .Name = "_WriteVariant", .FirstParamType = "TTextRec", .Directives = 0},
        {.Target = 7, .Slot = csFunctions, .Name = "IsVariantManagerSet", .Directives = Bits({drDeprecated})},
        {.Target = 7, .Slot = csFunctions, .Name = "UnicodeToUtf8", .Number = 2, .Type = "Cardinal"},
    });
}

namespace {

// The listing lines of a table, in list order.
std::vector<std::string> ListingLines(const std::string& stem) {
    // A file that does not open gives an empty vector here without a failure of its own.
    // CountStretches then reports the openings it never met, and the parameter test compares an
    // empty map with its figures.
    std::ifstream in(DataFile(stem + ".expanded.txt"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Rows of one stretch of a listing by kind, in the order type, constant, variable, function,
// procedure, record field, class field, member, then all rows.
using KindCounts = std::array<int, 9>;

// Cuts a listing into stretches, each starting with the first line that begins with its opening.
std::vector<KindCounts> CountStretches(const std::string& stem, const std::vector<std::string>& openings) {
    // The order is tied to KindCounts: a word's position here is its index in the array. The
    // member kinds share the one word, so constructors and methods are counted together.
    static const char* words[] = {"type", "constant", "variable", "function", "procedure",
                                  "recordfield", "classfield", "member"};
    std::vector<KindCounts> stretches;
    // Index of the opening looked for now. Openings are met strictly in their given order, and one
    // that appears ahead of its turn does not start a stretch.
    std::size_t next = 0;
    for (const std::string& line : ListingLines(stem)) {
        // A match at position 0 makes this a test for the start of the line. The opening line
        // itself is counted as the first row of its new stretch.
        if (next < openings.size() && line.rfind(openings[next], 0) == 0) {
            stretches.push_back({});
            ++next;
        }
        // Lines before the first opening belong to no stretch and are left out of the counts.
        if (stretches.empty()) continue;
        std::string word = line.substr(0, line.find(' '));
        for (int k = 0; k < 8; ++k)
            if (word == words[k]) ++stretches.back()[k];
        // Counts the row whatever its word is. Should a line carry a word outside the list, the
        // last figure would exceed the sum of the eight before it.
        ++stretches.back()[8];
    }
    // Without this check a missing opening would merge its stretch into the one before and show
    // just as a puzzling difference in figures.
    EXPECT_EQ(next, openings.size()) << stem << ": an opening line is missing";
    return stretches;
}

// First lines of the five stretches, in file order. The blank or parenthesis at the end closes the
// name, so that a longer name with the same start cannot open a stretch.
const std::vector<std::string> Win32Openings{"type Byte ", "constant S_OK ", "type TFileRec ", "procedure _ReadString(",
                                             "procedure _LStrCat("};
// The .NET listings have three stretches and their own openings; the first begins with a constant
// and not with a type.
const std::vector<std::string> DotNetOpenings{"constant RTLVersion ", "type TOADate ", "type ERuntimeError "};

}  // namespace

// The rows per stretch add up to the figures in StatedCounts. For D9W the types are 45 + 101 + 16
// + 4 + 1 = 167, as stated for target 9, so a change to one table of numbers needs the other
// changed as well.
TEST(PredefinedTables, StretchesOfTheDelphi8To2009TablesHoldTheirStatedRows) {
    //                     types consts vars funcs procs rfields cfields members all
    const KindCounts basic9{45, 70, 1, 30, 44, 13, 0, 25, 228}, basic15{60, 79, 1, 34, 48, 22, 0, 57, 301};
    // The column order is that of KindCounts, and the last figure is the sum of the eight before
    // it: 101 + 36 + 46 + 21 + 6 + 128 + 5 + 13 = 356.
    const KindCounts intf9{101, 36, 46, 21, 6, 128, 5, 13, 356}, intf11{111, 44, 49, 30, 11, 146, 5, 13, 409},
        intf15{126, 44, 57, 33, 11, 155, 7, 13, 446};
    const KindCounts files9{16, 0, 2, 54, 44, 38, 0, 0, 154}, files15{16, 0, 2, 69, 49, 38, 0, 0, 174};
    const KindCounts io9{4, 0, 0, 39, 82, 11, 0, 0, 136}, io15{4, 0, 0, 39, 83, 12, 0, 0, 138};
    const KindCounts str9{1, 25, 0, 25, 90, 0, 0, 0, 141}, str11{2, 25, 0, 27, 91, 0, 0, 0, 145},
        str15{1, 27, 0, 49, 125, 0, 0, 0, 202};
    // The second .NET set has one type more in this stretch and two more in the last. With 60 + 34
    // + 26 this makes the 120 types of target 12 against the 117 of target 8.
    const KindCounts model8{59, 14, 1, 5, 0, 6, 28, 101, 214}, model12{60, 14, 1, 5, 0, 6, 28, 101, 215};
    const KindCounts date8{34, 42, 1, 50, 6, 6, 13, 123, 275};
    const KindCounts run8{24, 4, 8, 65, 52, 1, 1, 36, 191}, run12{26, 4, 8, 65, 52, 1, 1, 36, 193};
    const std::pair<std::string, std::vector<KindCounts>> cases[] = {
        {"D9W", {basic9, intf9, files9, io9, str9}},    {"D10W", {basic9, intf11, files9, io9, str11}},
        {"D11W", {basic9, intf11, files9, io9, str11}}, {"D12W", {basic15, intf15, files15, io15, str15}},
        {"D8", {model8, date8, run8}},                  {"D10N", {model12, date8, run12}},
    };
    for (const auto& [stem, expected] : cases) {
        SCOPED_TRACE(stem);
        // The stem's last letter picks the openings: the Win32 stems of this test end in W, the
        // .NET ones in a digit or N.
        EXPECT_EQ(CountStretches(stem, stem.back() == 'W' ? Win32Openings : DotNetOpenings), expected);
    }
}

// Reads the kinds back from the text that ParamText produces, here from the listing file of D8.
// The stretch is the second of the three that DotNetOpenings describes.
TEST(PredefinedTables, DotNetDateStretchHasItsStatedParameterKinds) {
    std::map<int, int> kinds;
    bool inside = false;
    for (const std::string& line : ListingLines("D8")) {
        // The flag is switched on by the stretch's first line and off by the first line of the
        // next one. Both are type lines without a parenthesis, so neither adds to the counts.
        if (line.rfind("type TOADate ", 0) == 0) inside = true;
        if (line.rfind("type ERuntimeError ", 0) == 0) inside = false;
        // Takes the last closing parenthesis of the line, and the test below leaves out lines with
        // no list and lists with nothing in them.
        std::size_t open = line.find('('), close = line.rfind(')');
        if (!inside || open == std::string::npos || close == open + 1) continue;
        std::string params = line.substr(open + 1, close - open - 1);
        // Each round stands at the start of a parameter. For "A 0 Integer/3; B 2" the first round
        // reads kind 0 and moves to position 15, the second reads kind 2, finds no further
        // separator and ends the loop.
        for (std::size_t at = 0; at != std::string::npos;) {
            std::size_t blank = params.find(' ', at);
            // The kind follows the first blank after the name. Two characters are enough for it,
            // and stoi stops at a blank or semicolon, so both "0 " and "2;" are read properly.
            kinds[std::stoi(params.substr(blank + 1, 2))]++;
            at = params.find("; ", blank);
            // Steps over the semicolon and its blank, so that the next search for a blank finds
            // the one behind the name and not the one in front of it.
            if (at != std::string::npos) at += 2;
        }
    }
    EXPECT_EQ(kinds, (std::map<int, int>{{pkValue, 90}, {pkConst, 116}, {pkVar, 9}, {pkOut, 21}}));
}

// The first four figures add up to the member totals of StatedCounts: 27 + 0 + 221 + 12 = 260 for
// the .NET targets, 3 + 1 + 25 + 9 = 38 and 3 + 1 + 44 + 22 = 70 for the others. The remaining
// member slots are therefore empty for these targets.
TEST(PredefinedTables, MembersByKindInDelphi8To2009) {
    // constructors, destructors, functions, procedures, class methods
    const std::array<int, 5> dotNet{27, 0, 221, 12, 127}, win32{3, 1, 25, 9, 13}, d2009{3, 1, 44, 22, 37};
    const std::pair<int, std::array<int, 5>> cases[] = {{8, dotNet},  {9, win32},   {10, dotNet}, {11, win32},
                                                        {12, dotNet}, {13, win32}, {14, dotNet}, {15, d2009}};
    for (const auto& [target, expected] : cases) {
        LoadedTarget t(target);
        // Not a further kind of member: it counts the class-method flag over all member slots, so
        // those members are also contained in the first four figures.
        int classMethods = 0;
        for (int slot : MemberSlots)
            for (TAbsElement* e : t.Context.Table(slot)->Items()) classMethods += e->HasAttribute(eaClassMethod);
        EXPECT_EQ((std::array<int, 5>{t.Count(csConstructors), t.Count(csDestructors), t.Count(csMethodFunctions),
                                      t.Count(csMethodProcedures), classMethods}),
                  expected)
            << "target " << target;
    }
}

// Destroy shows how the slot separates namesakes: TMonitor has two of them as procedures, one a
// class method with a parameter, while the one of TObject is a destructor. Create of TMonitor
// likewise stands among the functions, not the constructors.
TEST(PredefinedTables, Win32BasicTypesAndTObject) {
    CheckSpots({
        {.Target = 9, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 1, .Owner = "TObject",
         .FirstParamType = "ShortString", .Directives = Bits({drAsmBody}), .ClassMethod = 1, .Visibility = viPublic},
        {.Target = 9, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 2, .Absent = true},
        {.Target = 11, .Slot = csMethodFunctions, .Name = "MethodAddress", .Directives = Bits({drAsmBody})},
        {.Target = 11, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 2, .Absent = true},
        {.Target = 13, .Slot = csMethodFunctions, .Name = "FieldAddress", .Directives = Bits({drAsmBody}),
         .Visibility = viPublic},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 1, .FirstParamType = "ShortString",
         .Directives = Bits({drAsmBody, drOverload}), .ClassMethod = 1, .Visibility = viDefault},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 2, .Owner = "TObject",
         .FirstParamKind = pkConst, .FirstParamType = "", .Directives = Bits({drOverload}), .ClassMethod = 1},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "FieldAddress", .Number = 2, .Directives = Bits({drOverload}),
         .ClassMethod = 0},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "ClassName", .Directives = 0},
        {.Target = 15, .Slot = csMethodProcedures, .Name = "Destroy", .Number = 1, .Owner = "TMonitor", .Params = 1,
         .ClassMethod = 1, .Visibility = 0},
        {.Target = 15, .Slot = csMethodProcedures, .Name = "Destroy", .Number = 2, .Owner = "TMonitor", .Params = 0},
        {.Target = 15, .Slot = csDestructors, .Name = "Destroy", .Owner = "TObject", .ClassMethod = 0},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "Create", .Owner = "TMonitor", .ClassMethod = 1},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "Wait", .Number = 3, .Owner = "TMonitor", .Params = 3,
         .Visibility = viPublic},
        {.Target = 15, .Slot = csTypes, .Name = "TMonitor", .Kind = tkRecordWithMethods},
        {.Target = 15, .Slot = csTypes, .Name = "UnicodeString", .Kind = tkLongString},
        {.Target = 15, .Slot = csTypes, .Name = "Int8", .Kind = tkSimple},
        {.Target = 15, .Slot = csFunctions, .Name = "MonitorWait", .Number = 2, .Params = 3},
        {.Target = 13, .Slot = csTypes, .Name = "UnicodeString", .Number = 0},
        {.Target = 13, .Slot = csTypes, .Name = "TMonitor", .Number = 0},
        {.Target = 9, .Slot = csVariables, .Name = "DLLProc", .Type = "", .Kind = tkPointer},
        {.Target = 9, .Slot = csTypes, .Name = "Pointer", .Kind = tkPointer},
        {.Target = 9, .Slot = csTypes, .Name = "Real48", .Kind = tkFloat},
        {.Target = 9, .Slot = csProcedures, .Name = "Read", .Params = 1, .FirstParamKind = pkValue, .FirstParamType = ""},
        {.Target = 9, .Slot = csProcedures, .Name = "Writeln", .FirstParamKind = pkVar, .FirstParamType = "Text"},
    });
}

// The pairs of a last number and an absent next one fix the number of overloads, such as four of
// Pos in target 9. The class-method flag on QueryInterface differs between targets 13 and 15 and
// is held here as the tables state it.
TEST(PredefinedTables, Win32InterfacesVariantsAndHeap) {
    CheckSpots({
        {.Target = 9, .Slot = csFunctions, .Name = "Invoke", .Type = "HRESULT", .Params = 8,
         .Directives = Bits({drStdcall})},
        {.Target = 9, .Slot = csFunctions, .Name = "Pos", .Number = 4, .FirstParamType = "WideString",
         .Directives = Bits({drOverload})},
        {.Target = 9, .Slot = csFunctions, .Name = "Pos", .Number = 5, .Absent = true},
        {.Target = 9, .Slot = csProcedures, .Name = "GetMemoryManager", .Directives = 0},
        {.Target = 9, .Slot = csProcedures, .Name = "GetMemoryManager", .Number = 2, .Absent = true},
        {.Target = 11, .Slot = csProcedures, .Name = "GetMemoryManager", .Number = 1, .FirstParamType = "TMemoryManager",
         .Directives = Bits({drDeprecated, drOverload})},
        {.Target = 11, .Slot = csProcedures, .Name = "SetMemoryManager", .Number = 2,
         .FirstParamType = "TMemoryManagerEx", .Directives = Bits({drOverload})},
        {.Target = 11, .Slot = csFunctions, .Name = "GetHeapStatus", .Directives = Bits({drDeprecated, drPlatform})},
        {.Target = 13, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 1, .Owner = "TInterfacedObject",
         .ClassMethod = 0},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 1, .Owner = "TInterfacedObject",
         .Directives = Bits({drStdcall}), .ClassMethod = 1},
        {.Target = 15, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 3, .Owner = "TContainedObject",
         .ClassMethod = 0},
        {.Target = 15, .Slot = csClassFields, .Name = "Current", .Number = 1, .Owner = "IEnumerator", .Type = "TObject"},
        {.Target = 15, .Slot = csClassFields, .Name = "Current", .Number = 2, .Owner = "IEnumerator", .Type = "T",
         .Directives = Bits({drRead}), .Visibility = viPublic},
        {.Target = 15, .Slot = csFunctions, .Name = "Equals", .FirstParamType = "T"},
        {.Target = 15, .Slot = csRecordFields, .Name = "VType", .Owner = "TVarData", .Type = "", .Kind = tkSimple},
        {.Target = 13, .Slot = csRecordFields, .Name = "VType", .Owner = "TVarData", .Type = "TVarType"},
        {.Target = 15, .Slot = csVariables, .Name = "RandSeed", .Type = "Longint", .Kind = tkInteger},
        {.Target = 15, .Slot = csVariables, .Name = "TestFDIV", .Type = "Shortint", .Kind = tkInteger},
        {.Target = 15, .Slot = csTypes, .Name = "UTF8String", .Kind = tkSimple},
        {.Target = 15, .Slot = csFunctions, .Name = "SysGetMem", .Directives = 0},
        {.Target = 11, .Slot = csFunctions, .Name = "SysGetMem", .Directives = Bits({drAsmBody})},
    });
}

// Pos has three overloads in target 15, with the Unicode form first, where target 9 has four. The
// row that finds PkgLoaderLock in target 15 is paired with one that demands its absence in target
// 13.
TEST(PredefinedTables, Win32FilesTextAndCompilerHelpers) {
    CheckSpots({
        {.Target = 15, .Slot = csFunctions, .Name = "UTF8ToString", .Number = 4, .FirstParamKind = pkConst,
         .FirstParamType = ""},
        {.Target = 15, .Slot = csFunctions, .Name = "UTF8ToString", .Number = 5, .Absent = true},
        {.Target = 13, .Slot = csFunctions, .Name = "UTF8ToString", .Number = 0},
        {.Target = 15, .Slot = csRecordFields, .Name = "RecSize", .Number = 1, .Owner = "TFileRec", .Type = "", .Kind = 0},
        {.Target = 15, .Slot = csRecordFields, .Name = "BufPtr", .Number = 2, .Owner = "TTextRec", .Type = "PAnsiChar"},
        {.Target = 9, .Slot = csRecordFields, .Name = "Flags", .Number = 2, .Owner = "TFileRec", .Type = "Word"},
        {.Target = 13, .Slot = csRecordFields, .Name = "Next", .Number = 1, .Owner = "TLibModule"},
        {.Target = 15, .Slot = csRecordFields, .Name = "Next", .Number = 2, .Owner = "TLibModule"},
        {.Target = 15, .Slot = csFunctions, .Name = "UpCase", .Number = 2, .Type = "WideChar",
         .Directives = Bits({drOverload})},
        {.Target = 9, .Slot = csFunctions, .Name = "UpCase", .Type = "Char", .Directives = Bits({drAsmBody})},
        {.Target = 15, .Slot = csFunctions, .Name = "Exp", .Type = "Extended", .Directives = Bits({drAsmBody})},
        {.Target = 15, .Slot = csFunctions, .Name = "_FilePos", .Type = "Longint", .Kind = tkInteger},
        {.Target = 15, .Slot = csFunctions, .Name = "_LStrLen", .Type = "Longint", .Directives = 0},
        {.Target = 13, .Slot = csFunctions, .Name = "_LStrLen", .Directives = Bits({drAsmBody})},
        {.Target = 15, .Slot = csProcedures, .Name = "_LStrFromUStr", .Params = 3},
        {.Target = 13, .Slot = csProcedures, .Name = "_LStrFromUStr", .Number = 0},
        {.Target = 15, .Slot = csRecordFields, .Name = "PkgLoaderLock", .Owner = "TInitContext", .Kind = tkPointer},
        {.Target = 13, .Slot = csRecordFields, .Name = "PkgLoaderLock", .Number = 0},
        {.Target = 15, .Slot = csProcedures, .Name = "_ReadLString", .Params = 3},
        {.Target = 15, .Slot = csProcedures, .Name = "_Rename", .FirstParamType = "TFileRec"},
        {.Target = 9, .Slot = csTypes, .Name = "UInt64", .Number = 0},
        {.Target = 9, .Slot = csProcedures, .Name = "SetMultiByteConversionCodePage", .Number = 0},
        {.Target = 11, .Slot = csTypes, .Name = "UInt64", .Kind = tkSimple},
        {.Target = 11, .Slot = csFunctions, .Name = "_Str0UInt64", .FirstParamType = "Int64"},
        {.Target = 15, .Slot = csFunctions, .Name = "_StrUInt64", .FirstParamType = "UInt64"},
        {.Target = 15, .Slot = csFunctions, .Name = "Pos", .Number = 1, .FirstParamType = "UnicodeString"},
        {.Target = 15, .Slot = csFunctions, .Name = "Pos", .Number = 2, .FirstParamType = "RawByteString"},
        {.Target = 15, .Slot = csFunctions, .Name = "Pos", .Number = 3, .FirstParamType = "WideString"},
        {.Target = 15, .Slot = csFunctions, .Name = "Pos", .Number = 4, .Absent = true},
        {.Target = 15, .Slot = csProcedures, .Name = "UniqueString", .Number = 3, .FirstParamType = "UnicodeString"},
        {.Target = 15, .Slot = csFunctions, .Name = "_ValInt64", .FirstParamType = ""},
        {.Target = 13, .Slot = csFunctions, .Name = "_ValInt64", .FirstParamType = "AnsiString"},
        {.Target = 15, .Slot = csFunctions, .Name = "_LStrAddRef", .FirstParamKind = pkUntypedVar, .FirstParamType = ""},
        {.Target = 15, .Slot = csFunctions, .Name = "_UStrAddRef", .FirstParamKind = pkValue},
        {.Target = 15, .Slot = csConstants, .Name = "reNoMonitorSupport", .Kind = tkSimple},
    });
}

// The constructors of target 8 number 27 and Create is found up to number 27, so all of them bear
// that name and the numbers run through all owners. A row inserted early in the table shifts the
// later numbers: 16 and 18 belong to Currency, 19 already to TDateTime.
TEST(PredefinedTables, DotNetObjectModelDatesAndStrings) {
    CheckSpots({
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 1, .Owner = "_TClass", .Params = 0,
         .Directives = Bits({drOverload})},
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 16, .Owner = "Currency", .Directives = 0},
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 18, .Owner = "Currency",
         .FirstParamKind = pkConst, .FirstParamType = ""},
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 19, .Owner = "TDateTime"},
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 26, .Owner = "TextErrOutput"},
        {.Target = 8, .Slot = csConstructors, .Name = "Create", .Number = 27, .Owner = "_AnsiString"},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "Implicit", .Number = 1, .Owner = "TMethod"},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "Implicit", .Number = 7, .Owner = "Currency",
         .FirstParamKind = pkConst, .FirstParamType = "", .Directives = 0, .ClassMethod = 0},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "Implicit", .Number = 13, .Owner = "TDateTime",
         .FirstParamType = "DateTime", .Visibility = viPublic},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "Add", .Number = 4, .Owner = "TDateTime", .Params = 2},
        {.Target = 8, .Slot = csMethodProcedures, .Name = "DecodeDate", .Owner = "TDateTime", .ClassMethod = 1},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "DecodeDate", .Number = 1, .Owner = "TDateTime", .Params = 5},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "ClassParent", .Number = 2, .Owner = "TObjectHelper"},
        {.Target = 8, .Slot = csMethodFunctions, .Name = "ToString", .Number = 2, .Owner = "Currency",
         .Directives = Bits({drOverload, drOverride})},
        {.Target = 8, .Slot = csTypes, .Name = "TObject", .Kind = tkClass},
        {.Target = 8, .Slot = csTypes, .Name = "Integer", .Kind = tkSimple},
        {.Target = 8, .Slot = csTypes, .Name = "Currency", .Kind = tkRecordWithMethods},
        {.Target = 8, .Slot = csRecordFields, .Name = "FValue", .Number = 2, .Owner = "TDateTime", .Type = "DateTime"},
        {.Target = 8, .Slot = csClassFields, .Name = "ID", .Owner = "MessageMethodAttribute", .Type = "Integer",
         .Directives = Bits({drRead}), .Visibility = viPublic},
        {.Target = 8, .Slot = csClassFields, .Name = "ElementType", .Owner = "TSetElementTypeAttribute", .Type = "",
         .Kind = 0, .Directives = 0, .Visibility = viPublic},
        {.Target = 8, .Slot = csClassFields, .Name = "Reader", .Owner = "Text", .Type = "", .Visibility = viDefault},
        {.Target = 8, .Slot = csClassFields, .Name = "Chars", .Owner = "_AnsiString", .Type = "", .Kind = tkDynamicArray,
         .Directives = Bits({drDefaultProperty, drRead, drWrite}), .Visibility = viDefault},
        {.Target = 8, .Slot = csFunctions, .Name = "Output", .Type = "Text"},
        {.Target = 8, .Slot = csFunctions, .Name = "MainThread", .Type = "", .Kind = 0, .Params = 0},
        {.Target = 8, .Slot = csVariables, .Name = "ProxySystemSupport", .Type = "IProxySystemSupport"},
        {.Target = 8, .Slot = csTypes, .Name = "UTF8String", .Kind = tkSimple},
        {.Target = 8, .Slot = csProcedures, .Name = "SetClassDelegator", .Number = 2, .Params = 2,
         .Directives = Bits({drDeprecated, drOverload})},
        {.Target = 8, .Slot = csTypes, .Name = "_TWideCharArray", .Number = 0},
        {.Target = 10, .Slot = csTypes, .Name = "_TAnsiStringArray", .Number = 0},
        {.Target = 12, .Slot = csTypes, .Name = "_TWideCharArray", .Kind = tkDynamicArray},
        {.Target = 14, .Slot = csTypes, .Name = "_TWideStringArray", .Kind = tkDynamicArray},
    });
}

// The pairs go from a target with many published names to one with fewer and the other way round,
// so both stale names that stay and new ones that are not set would be seen.
TEST(PredefinedTables, PublishedElementsFollowTheLastLoadedTarget) {
    const std::pair<std::vector<int>, std::string> sequences[] = {
        {{13, 9}, Targets4},
        {{15, 8}, "TObject"},
        {{8, 13}, AllSixteen},
        {{15, 11}, Targets4},
    };
    for (const auto& [targets, published] : sequences) {
        // Loads the sequence for its effect on the published pointers alone; the object is gone at
        // the end of each pass.
        for (int target : targets) LoadedTarget t(target);
        // The last target is loaded once more and kept, so that its tables can still be searched
        // below and its pointers lead to live elements.
        LoadedTarget last(targets.back());
        EXPECT_EQ(PublishedNames(), Words(published)) << targets.front() << " then " << targets.back();
        if (targets.back() == 9) {
            // Target 9 declares Double but does not publish it. The null pointer and the
            // successful lookup together show that this is a property of the target and no gap in
            // its table.
            EXPECT_EQ(WellKnownDouble, nullptr);
            EXPECT_NE(last.Find(csTypes, "Double"), nullptr);
        }
    }
}

namespace {

// Every table of a loaded target as listing lines, one table after the other.
std::vector<std::string> AllLines(int target) {
    // The target is freed on return. Two calls can be compared safely afterwards because the lines
    // are strings of their own and do not refer to the elements.
    LoadedTarget t(target);
    std::vector<std::string> lines;
    for (const SlotWord& slot : ListedSlots)
        for (std::string& line : t.Lines(slot)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

// Targets 8 and 10 agree in every line, as do 12 and 14. Targets 11 and 13 have the same rows too,
// but 13 publishes the five floating-point types, and the mark on those lines is the sole
// difference allowed.
TEST(PredefinedTables, TargetsThatShareTheirRows) {
    EXPECT_EQ(AllLines(8), AllLines(10));
    EXPECT_EQ(AllLines(12), AllLines(14));
    std::vector<std::string> d2006 = AllLines(11), d2007 = AllLines(13);
    // Fatal, because the loop below uses one index for both vectors.
    ASSERT_EQ(d2006.size(), d2007.size());
    std::vector<std::string> differing;
    const std::string mark = " published";
    for (std::size_t i = 0; i < d2006.size(); ++i)
        if (d2006[i] != d2007[i]) {
            // A differing line must become the other target's line by adding the mark. Any other
            // difference, in a kind or a directive for example, fails here.
            EXPECT_EQ(d2006[i] + mark, d2007[i]);
            differing.push_back(d2006[i]);
        }
    // Fixes which lines differ and in which order, so a further published type, or one that is no
    // longer published, fails even if its line differs by nothing but the mark.
    EXPECT_EQ(differing, (std::vector<std::string>{"type Double 13", "type Extended 13", "type Real 13",
                                                   "type Real48 13", "type Single 13"}));
}

namespace {

// The declared type of a variable of the parsed unit: the predefined type's name, or "" when the
// type name found no predefined type.
std::string PredefinedTypeOf(const vordin::test::TParserFixture& f, std::string_view variable) {
    // The table holds the predefined variables together with those of the parsed unit. The source
    // location tells them apart, so a System variable with the same name cannot be taken for the
    // one from the source.
    for (TAbsElement* e : f.Context.Table(csVariables)->Items()) {
        const auto* v = dynamic_cast<const TAbsBaseElement*>(e);
        if (!v || !v->HasSourceLocation() || !FastSameText(v->Name, variable)) continue;
        // An unresolved type name and one that resolved to something not predefined both give the
        // empty string.
        return v->DeclaredType && v->DeclaredType->IsPredefined() ? v->DeclaredType->Name : std::string();
    }
    // A variable that is not found is a failure of the test set-up. The returned "?" can equal no
    // expected entry, so it is not mistaken for a type that the target lacks.
    ADD_FAILURE() << "no variable " << variable;
    return "?";
}

}  // namespace

// Checks the tables from the user's side: the same unit is parsed for five targets, and a type
// name must resolve to a predefined type exactly where the target declares it.
TEST(PredefinedTables, SourceNamesOnlyTheTypesItsTargetDeclares) {
    const std::string unit =
        "{$H+}unit U;\r\ninterface\r\nvar\r\n"
        "  M: TMonitor;\r\n  S: UnicodeString;\r\n  R: RawByteString;\r\n  D: TDateTime;\r\n"
        "  A: _TWideCharArray;\r\n  X: TMemoryManagerEx;\r\n  Q: Real48;\r\n"
        "implementation\r\nend.\r\n";
    struct Case {
        int Target;
        // The position in this vector is tied to the list of variable names further down; both
        // have to be extended together, along with the unit's source.
        std::vector<std::string> Types;  // of M, S, R, D, A, X, Q
    };
    for (const Case& c : {
             Case{8, {"", "", "", "TDateTime", "", "", ""}},
             Case{9, {"", "", "", "TDateTime", "", "", "Real48"}},
             Case{12, {"", "", "", "TDateTime", "_TWideCharArray", "", ""}},
             Case{13, {"", "", "", "TDateTime", "", "TMemoryManagerEx", "Real48"}},
             Case{15, {"TMonitor", "UnicodeString", "RawByteString", "TDateTime", "", "TMemoryManagerEx", "Real48"}},
         }) {
        SCOPED_TRACE("target " + std::to_string(c.Target));
        // This test builds its context through the parser fixture and not through LoadedTarget, so
        // it has to do the reset and the load itself, in the same order.
        ResetPools();
        vordin::test::TParserFixture f(c.Target);
        // Has to come before the parse, because the unit's type names can be matched only against
        // predefined types that are already in the context.
        LoadPredefined(f.Context, c.Target);
        f.AddAndParse("U", unit);
        std::vector<std::string> types;
        for (const char* v : {"M", "S", "R", "D", "A", "X", "Q"}) types.push_back(PredefinedTypeOf(f, v));
        EXPECT_EQ(types, c.Types);
        // The fixture and its context go away at the end of this pass. Clearing the pointers first
        // keeps them from referring to elements of a context that no longer exists.
        ClearWellKnownElements();
    }
}

// Enter appears among both the functions and the procedures of the class members, so its numbers
// start at 1 in each table. Next of TModuleUnloadRec has become number 3, which shows that two
// other fields of that name are registered before it.
TEST(PredefinedTables, Delphi2010) {
    CheckSpots({
        {.Target = 16, .Slot = csConstructors, .Name = "Create", .Number = 1, .Owner = "TObject"},
        {.Target = 16, .Slot = csConstructors, .Name = "Create", .Number = 2, .Owner = "TAggregatedObject"},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "Create", .Owner = "TMonitor", .ClassMethod = 1, .Visibility = 0},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 1, .Owner = "TInterfacedObject",
         .ClassMethod = 1},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "QueryInterface", .Number = 3, .Owner = "TContainedObject",
         .Directives = Bits({drStdcall, drVirtual}), .ClassMethod = 0},
        {.Target = 16, .Slot = csFunctions, .Name = "QueryInterface", .Type = "HRESULT", .Directives = Bits({drStdcall})},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 1, .FirstParamType = "ShortString",
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 2, .FirstParamType = ""},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "Enter", .Number = 1, .Params = 1,
         .Directives = Bits({drAsmStatement, drOverload})},
        {.Target = 16, .Slot = csMethodFunctions, .Name = "Enter", .Number = 2, .Params = 2, .Visibility = viPublic},
        {.Target = 16, .Slot = csMethodProcedures, .Name = "Enter", .Number = 1, .Params = 1, .FirstParamKind = pkConst},
        {.Target = 16, .Slot = csMethodProcedures, .Name = "Free", .Owner = "TObject", .Visibility = viDefault},
        {.Target = 16, .Slot = csClassFields, .Name = "Current", .Number = 1, .Type = "TObject", .Directives = Bits({drRead})},
        {.Target = 16, .Slot = csClassFields, .Name = "Current", .Number = 2, .Type = "T", .Kind = tkSimple},
        {.Target = 16, .Slot = csTypes, .Name = "UInt64", .Kind = tkSimple},
        {.Target = 16, .Slot = csRecordFields, .Name = "elSize", .Type = "Longint", .Kind = tkInteger},
        {.Target = 16, .Slot = csRecordFields, .Name = "Next", .Number = 3, .Owner = "TModuleUnloadRec"},
        {.Target = 16, .Slot = csVariables, .Name = "Input", .Type = "Text", .Kind = tkFile},
        {.Target = 16, .Slot = csFunctions, .Name = "UTF8ToString", .Number = 4, .Params = 1, .FirstParamType = ""},
        {.Target = 16, .Slot = csProcedures, .Name = "UniqueString", .Number = 3, .FirstParamType = "UnicodeString"},
        {.Target = 16, .Slot = csFunctions, .Name = "GetLastError", .Type = "Integer", .Params = 0,
         .Directives = Bits({drExternal, drName, drStdcall})},
        {.Target = 16, .Slot = csProcedures, .Name = "_delayLoadHelper", .Params = 0, .Directives = Bits({drAsmBody})},
        {.Target = 16, .Slot = csVariables, .Name = "DelayLoadHelper", .Type = ""},
        {.Target = 16, .Slot = csFunctions, .Name = "GetLocaleOverride", .FirstParamKind = pkValue},
    });
}

// Pos has changed its order against target 15: the ShortString form comes first. UTC-style version
// differences are not at issue here; MainThreadID is typed as TThreadID, and envp is no longer
// expected among the variables.
TEST(PredefinedTables, DelphiXE) {
    CheckSpots({
        {.Target = 17, .Slot = csFunctions, .Name = "Pos", .Number = 1, .FirstParamType = "ShortString",
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 17, .Slot = csFunctions, .Name = "Pos", .Number = 2, .FirstParamType = "UnicodeString"},
        {.Target = 17, .Slot = csFunctions, .Name = "Pos", .Number = 3, .FirstParamType = "WideString"},
        {.Target = 17, .Slot = csFunctions, .Name = "Pos", .Number = 4, .FirstParamType = "RawByteString"},
        {.Target = 17, .Slot = csFunctions, .Name = "StringOfChar", .Number = 1, .FirstParamType = "WideChar"},
        {.Target = 17, .Slot = csFunctions, .Name = "Random", .Type = "Extended", .Params = 0,
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 17, .Slot = csProcedures, .Name = "UniqueString", .FirstParamType = "UnicodeString",
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 17, .Slot = csTypes, .Name = "TGUID", .Kind = tkRecordWithMethods},
        {.Target = 17, .Slot = csTypes, .Name = "NativeInt", .Kind = tkSimple},
        {.Target = 17, .Slot = csTypes, .Name = "TThreadID", .Kind = tkInteger},
        {.Target = 17, .Slot = csVariables, .Name = "MainThreadID", .Type = "TThreadID"},
        {.Target = 17, .Slot = csVariables, .Name = "envp", .Number = 0},
        {.Target = 17, .Slot = csConstants, .Name = "Sleep0Threshold", .Kind = tkSimple},
        {.Target = 17, .Slot = csMethodProcedures, .Name = "Spin", .Owner = "TMonitor", .Directives = Bits({drAsmStatement}),
         .ClassMethod = 1, .Visibility = viPublic},
        {.Target = 17, .Slot = csMethodProcedures, .Name = "QueueWaiter", .ClassMethod = 1, .Visibility = viPublic},
        {.Target = 17, .Slot = csMethodFunctions, .Name = "GetFieldAddress", .Visibility = 0},
        {.Target = 17, .Slot = csMethodFunctions, .Name = "Wait", .Number = 1, .Params = 2, .FirstParamType = "PMonitor"},
        {.Target = 17, .Slot = csMethodFunctions, .Name = "Empty", .Owner = "TGUID", .ClassMethod = 1},
        {.Target = 17, .Slot = csFunctions, .Name = "_UniqueStringA", .Type = "", .Kind = tkPointer},
        {.Target = 17, .Slot = csFunctions, .Name = "GetLocaleOverride", .FirstParamKind = pkConst},
    });
    // The lookups below ask for one namesake more than exist. With the numbers found above they
    // show that there are four forms of Pos, one of Random and one of UniqueString.
    LoadedTarget t(17);
    EXPECT_EQ(t.Find(csFunctions, "Pos", 5), nullptr);
    EXPECT_EQ(t.Find(csFunctions, "Random", 2), nullptr);
    EXPECT_EQ(t.Find(csProcedures, "UniqueString", 2), nullptr);
    int vtypes = 0;
    // Asks for namesake 1, 2, 3 and so on until Find returns null. Each call searches from the
    // start of the table, so the hits stay numbered correctly although the owner is checked in
    // between.
    for (int i = 1; TAbsElement* e = t.Find(csRecordFields, "VType", i); ++i)
        if (static_cast<TAbsBaseElement*>(e)->Owner->Name == "TVarRec") ++vtypes;
    // The count is limited to TVarRec because other records, such as TVarData, may have a VType of
    // their own.
    EXPECT_EQ(vtypes, 2);
}

// GetCurrent and CompareTo have two forms each here, of which just the second carries drOverload.
// Three names, among them _Assign and _LStrPos, must be missing from their tables.
TEST(PredefinedTables, DelphiXE2Win32) {
    CheckSpots({
        {.Target = 18, .Slot = csFunctions, .Name = "GetCurrent", .Number = 1, .Type = "TObject", .Directives = 0},
        {.Target = 18, .Slot = csFunctions, .Name = "GetCurrent", .Number = 2, .Type = "T", .Directives = Bits({drOverload})},
        {.Target = 18, .Slot = csFunctions, .Name = "CompareTo", .Number = 1, .FirstParamType = "TObject", .Directives = 0},
        {.Target = 18, .Slot = csFunctions, .Name = "CompareTo", .Number = 2, .FirstParamType = "T",
         .Directives = Bits({drOverload})},
        {.Target = 18, .Slot = csFunctions, .Name = "Random", .Number = 1, .Type = "Integer", .FirstParamKind = pkConst},
        {.Target = 18, .Slot = csFunctions, .Name = "Random", .Number = 2, .Type = "Extended", .Params = 0},
        {.Target = 18, .Slot = csTypes, .Name = "UInt64", .Kind = tkInteger},
        {.Target = 18, .Slot = csClassFields, .Name = "Exp", .Owner = "TSingleRec", .Type = "UInt64", .Kind = tkInteger,
         .Directives = Bits({drRead, drWrite}), .Visibility = viPublic},
        {.Target = 18, .Slot = csRecordFields, .Name = "Frac", .Owner = "TExtended80Rec", .Type = "", .Kind = tkSimple},
        {.Target = 18, .Slot = csMethodFunctions, .Name = "Explicit", .Number = 5, .Owner = "TExtended80Rec"},
        {.Target = 18, .Slot = csFunctions, .Name = "UnlockResource", .Directives = 0},
        {.Target = 18, .Slot = csFunctions, .Name = "FindResource", .Type = "TResourceHandle",
         .Directives = Bits({drExternal, drName, drStdcall})},
        {.Target = 18, .Slot = csFunctions, .Name = "DynArrayIndex", .Number = 2, .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 18, .Slot = csTypes, .Name = "OpenString", .Kind = tkSimple},
        {.Target = 18, .Slot = csTypes, .Name = "THandle", .Kind = tkSimple},
        {.Target = 18, .Slot = csMethodProcedures, .Name = "Free", .Owner = "TObject", .Visibility = viPublic},
        {.Target = 18, .Slot = csMethodFunctions, .Name = "QualifiedClassName", .ClassMethod = 1, .Visibility = viPublic},
        {.Target = 18, .Slot = csMethodProcedures, .Name = "Spin", .Directives = Bits({drAsmBody})},
        {.Target = 18, .Slot = csFunctions, .Name = "MonitorEnter", .FirstParamKind = pkValue},
        {.Target = 18, .Slot = csFunctions, .Name = "FindHInstance", .Type = "HINST"},
        {.Target = 18, .Slot = csFunctions, .Name = "LoadResourceModule", .Type = "LongWord"},
        {.Target = 18, .Slot = csVariables, .Name = "AlternateWriteUnicodeStringProc", .Type = "", .Kind = tkSimple},
        {.Target = 18, .Slot = csProcedures, .Name = "_Assign", .Number = 0},
        {.Target = 18, .Slot = csProcedures, .Name = "_LStrPos", .Number = 0},
        {.Target = 18, .Slot = csTypes, .Name = "ImgDelayDescr", .Number = 0},
        {.Target = 18, .Slot = csFunctions, .Name = "UnicodeFromLocaleChars", .Type = "Integer", .Params = 6},
    });
    LoadedTarget t(18);
    // A lookup in another case finds the type under the case its row registered.
    ASSERT_NE(t.Find(csTypes, "PLongint"), nullptr);
    // The search ignores letter case, but the element keeps the spelling of its row. Code that
    // compares names by plain equality would therefore miss it under the other spelling.
    EXPECT_EQ(t.Find(csTypes, "PLongint")->Name, "PLongInt");
    // A null from Find passes through the cast unchanged and is caught by the assertion before the
    // parameter is read.
    const auto* insert = static_cast<TAbsSubProg*>(t.Find(csProcedures, "_Insert"));
    ASSERT_NE(insert, nullptr);
    // Compares addresses: the second parameter must refer to the very element in the type table
    // and not to another one of the same name. Parameters are counted from 0.
    EXPECT_EQ(insert->GetParam(1)->DeclaredType, t.Find(csTypes, "OpenString"));
}

// The loader gives System's types declared as others their base as Delphi declares it for the target: Real
// is the six-byte real of its own before Delphi 4 and Double from it on, PChar a PAnsiChar before Delphi 2009
// (Delphi 1 has no PAnsiChar) and a PWideChar from it on; the distinct types (TDateTime, UTF8String) have
// their base as owner too. .NET's TDateTime is a record, and the fundamental types have no base.
TEST(PredefinedTables, TypesDeclaredAsOthersGetTheirBase) {
    // On a type element, Type names the base it was declared as and "" asks for none. Only the
    // direct base is linked: TTime leads to TDateTime, and from there a further step is needed to
    // reach Double.
    CheckSpots({
        {.Target = 3, .Slot = csTypes, .Name = "Real", .Type = ""},
        {.Target = 4, .Slot = csTypes, .Name = "Real", .Type = "Double"},
        {.Target = 21, .Slot = csTypes, .Name = "Real", .Type = "Double"},
        {.Target = 21, .Slot = csTypes, .Name = "Real48", .Type = ""},
        {.Target = 22, .Slot = csTypes, .Name = "Extended", .Type = ""},
        {.Target = 2, .Slot = csTypes, .Name = "TDateTime", .Owner = "Double", .Type = "Double"},
        {.Target = 8, .Slot = csTypes, .Name = "TDateTime", .Type = "", .Kind = tkRecordWithMethods},
        {.Target = 15, .Slot = csTypes, .Name = "TTime", .Owner = "TDateTime", .Type = "TDateTime"},
        {.Target = 1, .Slot = csTypes, .Name = "PChar", .Type = ""},
        {.Target = 13, .Slot = csTypes, .Name = "PChar", .Type = "PAnsiChar"},
        {.Target = 15, .Slot = csTypes, .Name = "PChar", .Type = "PWideChar"},
        {.Target = 6, .Slot = csTypes, .Name = "UCS2Char", .Type = "WideChar"},
        {.Target = 15, .Slot = csTypes, .Name = "PUCS2Char", .Type = "PWideChar"},
        {.Target = 7, .Slot = csTypes, .Name = "UTF8String", .Owner = "AnsiString", .Type = "AnsiString"},
        {.Target = 21, .Slot = csTypes, .Name = "RawByteString", .Owner = "AnsiString", .Type = "AnsiString"},
    });
}

// The two targets have much in common but differ in handles, threads and exception support. The
// row for target 18 in the middle is there for contrast: UTF8CompareLocale is a variable in it and
// a function in target 20.
TEST(PredefinedTables, DelphiXE2Win64AndOSX) {
    CheckSpots({
        // Win64: one GetCurrent and one CompareTo; no TObject member keeps the asm body.
        {.Target = 19, .Slot = csFunctions, .Name = "GetCurrent", .Type = "TObject", .Params = 0},
        {.Target = 19, .Slot = csFunctions, .Name = "CompareTo", .FirstParamType = "TObject"},
        {.Target = 19, .Slot = csFunctions, .Name = "MonitorWait", .Number = 2, .Directives = Bits({drOverload})},
        {.Target = 19, .Slot = csMethodFunctions, .Name = "InitInstance", .Owner = "TObject", .Directives = 0},
        {.Target = 19, .Slot = csMethodFunctions, .Name = "MethodAddress", .Number = 1, .Directives = Bits({drOverload})},
        {.Target = 19, .Slot = csMethodProcedures, .Name = "Dispatch", .Directives = Bits({drVirtual})},
        {.Target = 19, .Slot = csMethodProcedures, .Name = "Spin", .Directives = Bits({drAsmBody})},
        {.Target = 19, .Slot = csRecordFields, .Name = "_Filler", .Number = 2, .Owner = "TInterfaceTable", .Type = "LongWord"},
        {.Target = 19, .Slot = csMethodFunctions, .Name = "Explicit", .Number = 2, .Owner = "TSingleRec",
         .FirstParamType = "TSingleRec"},
        {.Target = 19, .Slot = csFunctions, .Name = "Sqrt", .Type = "Double", .FirstParamType = "Double",
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 19, .Slot = csFunctions, .Name = "Cos", .Type = "Double", .Directives = Bits({drOverload})},
        {.Target = 19, .Slot = csFunctions, .Name = "_round", .Type = "Int64", .Params = 1},
        {.Target = 19, .Slot = csProcedures, .Name = "_BeforeDestruction", .Params = 2},
        {.Target = 19, .Slot = csFunctions, .Name = "_BeforeDestruction", .Number = 0},
        {.Target = 19, .Slot = csFunctions, .Name = "_UStrClr", .Kind = tkPointer, .FirstParamKind = pkUntypedVar,
         .FirstParamType = ""},
        {.Target = 19, .Slot = csFunctions, .Name = "_DelphiExceptionHandler", .Directives = Bits({drStdcall})},
        {.Target = 19, .Slot = csProcedures, .Name = "_DynArrayCopyRange", .Params = 5, .FirstParamKind = pkVar},
        {.Target = 19, .Slot = csClassFields, .Name = "ExitCode", .Owner = "_TExitDllException",
         .Directives = Bits({drRead}), .Visibility = viPublic},
        {.Target = 19, .Slot = csProcedures, .Name = "_LStrCatN", .Params = 3, .Directives = Bits({drVarargs})},
        {.Target = 19, .Slot = csVariables, .Name = "RaiseExceptionProc", .Type = "TRaiseExceptionProc"},
        {.Target = 19, .Slot = csTypes, .Name = "NativeInt", .Kind = tkSimple},
        // OS X: integer handles, the unwinder, POSIX threads, the code-page tail.
        {.Target = 20, .Slot = csFunctions, .Name = "UTF8CompareLocale", .Type = "", .Kind = tkPointer, .Params = 0},
        {.Target = 20, .Slot = csVariables, .Name = "UTF8CompareLocale", .Number = 0},
        {.Target = 18, .Slot = csVariables, .Name = "UTF8CompareLocale", .Type = "Cardinal"},
        {.Target = 20, .Slot = csTypes, .Name = "TThreadID", .Kind = tkSimple},
        {.Target = 20, .Slot = csVariables, .Name = "MainThreadID", .Kind = tkSimple},
        {.Target = 20, .Slot = csVariables, .Name = "MainInstance", .Kind = tkInteger},
        {.Target = 20, .Slot = csFunctions, .Name = "GetModuleFileName", .FirstParamType = "HMODULE"},
        {.Target = 20, .Slot = csFunctions, .Name = "StringCodePage", .Number = 3, .FirstParamType = "WideString",
         .Directives = Bits({drOverload})},
        {.Target = 20, .Slot = csRecordFields, .Name = "opaque", .Number = 2, .Owner = "pthread_attr_t", .Type = "",
         .Kind = tkDynamicArray},
        {.Target = 20, .Slot = csRecordFields, .Name = "RaiseException", .Owner = "TUnwinder", .Type = "", .Kind = tkSimple},
        {.Target = 20, .Slot = csProcedures, .Name = "_DestroyException", .Directives = Bits({drAsmStatement})},
        {.Target = 20, .Slot = csFunctions, .Name = "GetLastError", .Directives = 0},
        {.Target = 20, .Slot = csFunctions, .Name = "BeginThread", .Params = 4},
        {.Target = 20, .Slot = csFunctions, .Name = "GetHeapStatus", .Number = 0},
    });
    // Both targets have a single GetCurrent and a single CompareTo, where target 18 has two of
    // each. A second form taken over from the Win32 rows would be found here.
    for (int target : {19, 20}) {
        LoadedTarget t(target);
        EXPECT_EQ(t.Find(csFunctions, "GetCurrent", 2), nullptr) << target;
        EXPECT_EQ(t.Find(csFunctions, "CompareTo", 2), nullptr) << target;
        EXPECT_EQ(t.Find(csTypes, "T", 2), nullptr) << target;
    }
    // Target 18 has a second DynArrayIndex and 64-bit Windows does not. The first lookup makes
    // sure that the absence of number 2 does not simply mean that the name is missing.
    LoadedTarget w64(19);
    EXPECT_NE(w64.Find(csFunctions, "DynArrayIndex"), nullptr);
    EXPECT_EQ(w64.Find(csFunctions, "DynArrayIndex", 2), nullptr);
    // From here on the pointers and lookups belong to target 20; the object before it is not used
    // again.
    LoadedTarget t(20);
    // The last row is the constant CP_UTF8.
    EXPECT_EQ(t.Context.Table(csConstants)->Item(t.Count(csConstants) - 1)->Name, "CP_UTF8");
}

namespace {

struct Group {
    // Number of listing lines in the group. Groups have no marks in the file: one begins where the
    // one before it ends, so a wrong size shifts all groups behind it.
    int Size;
    // Compared as a whole map, so a word that is not stated but occurs in the group fails too. All
    // member kinds count under "member".
    std::map<std::string, int> Rows;  // listing word -> rows; empty: not stated
    // Sum of the parameters of all routines in the group; -1 leaves it unchecked, while 0 is a
    // real statement for a group without parameters.
    int Params = -1;
};

// The listing of a table in registration groups holds the stated counts per group and, where
// stated, per operation.
void CheckGroups(const std::string& stem, const std::vector<Group>& groups, std::size_t total) {
    SCOPED_TRACE(stem);
    std::ifstream in(DataFile(stem + ".expanded.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Fatal and placed first: with a wrong number of lines the group limits below would mean
    // nothing. It also catches a file that could not be opened, since that gives no lines.
    ASSERT_EQ(lines.size(), total);
    // First line of the current group, moved on by the group's size after each pass.
    std::size_t at = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g + 1));
        // Guards the indexing in the loop below: a group that would reach past the last line ends
        // the check.
        ASSERT_LE(at + static_cast<std::size_t>(groups[g].Size), lines.size());
        std::map<std::string, int> rows;
        int params = 0;
        for (std::size_t i = at; i < at + static_cast<std::size_t>(groups[g].Size); ++i) {
            const std::string& l = lines[i];
            std::string word = l.substr(0, l.find(' '));
            ++rows[word];
            std::size_t open = l.find('('), close = l.find(')');
            // A list with something in it has one parameter more than it has semicolons: "(A 0; B
            // 1)" has one semicolon and counts as two. The test on the two positions keeps "()" at
            // zero, and lines that are no routines are left out.
            if ((word == "function" || word == "procedure" || word == "member") && close > open + 1)
                params += 1 + static_cast<int>(std::count(l.begin() + open, l.begin() + close, ';'));
        }
        if (!groups[g].Rows.empty()) {
            EXPECT_EQ(rows, groups[g].Rows);
        }
        if (groups[g].Params >= 0) {
            EXPECT_EQ(params, groups[g].Params);
        }
        at += static_cast<std::size_t>(groups[g].Size);
    }
    // The sizes have to use up the listing exactly. A sum that is too small would leave lines at
    // the end that belong to no group.
    EXPECT_EQ(at, total);
}

}  // namespace

// The registrations of XE3 come in eight numbered groups; 64-bit Windows and OS X change them.
TEST(PredefinedTables, DelphiXE3Groups) {
    // The eight sizes, 216 + 181 + 276 + 219 + 151 + 177 + 180 + 235, make 1635, which is also the
    // sum of the row counts that StatedCounts gives for target 21. Groups with an empty map are
    // checked for their size alone.
    CheckGroups("DXE3W32",
                {
                    {216, {{"type", 53}, {"constant", 88}, {"variable", 1}, {"function", 30}, {"procedure", 44}}, 111},
                    {181, {}},
                    {276, {{"type", 101}, {"constant", 21}, {"recordfield", 154}}, 0},
                    {219, {{"type", 29}, {"constant", 18}, {"variable", 59}, {"function", 27}, {"procedure", 10},
                           {"recordfield", 13}, {"classfield", 1}, {"member", 62}}},
                    {151, {{"type", 16}, {"recordfield", 44}, {"procedure", 40}, {"function", 49}, {"variable", 2}}},
                    {177, {}},
                    {180, {{"function", 79}, {"procedure", 71}, {"variable", 1}, {"type", 9}, {"recordfield", 20}}},
                    {235, {}},
                },
                1635);
    // The fourth group has 25 functions where Win32 has 27, which accounts for its 217 lines
    // against 219. The first three groups keep their sizes.
    CheckGroups("DXE3W64",
                {{216, {}},
                 {181, {}},
                 {276, {}},
                 {217, {{"type", 29}, {"constant", 18}, {"variable", 59}, {"function", 25}, {"procedure", 10},
                        {"recordfield", 13}, {"classfield", 1}, {"member", 62}}},
                 {151, {}},
                 {177, {}},
                 {202, {}},
                 {222, {}}},
                1642);
    // Here the fourth group grows to 230 lines, mainly by six more types and six more record
    // fields, while its members stay at 62. The total of 1655 again matches the row counts stated
    // for target 23.
    CheckGroups("DXE3OSX",
                {{216, {}},
                 {178, {}},
                 {276, {}},
                 {230, {{"type", 35}, {"constant", 20}, {"variable", 57}, {"function", 25}, {"procedure", 11},
                        {"recordfield", 19}, {"classfield", 1}, {"member", 62}}},
                 {156, {}},
                 {177, {}},
                 {177, {}},
                 {245, {}}},
                1655);
}

// The numbers of Create and Equal run through several owners, so they hold the order of the record
// types as well: TPtrWrapper has constructor number 4 and TMarshal number 5, and Equal of TGUID
// comes before that of TPtrWrapper.
TEST(PredefinedTables, DelphiXE3Win32) {
    CheckSpots({
        {.Target = 21, .Slot = csFunctions, .Name = "SizeOf", .Type = "Integer", .Params = 1},
        {.Target = 21, .Slot = csFunctions, .Name = "Abs", .Type = "", .Kind = tkSimple},
        {.Target = 21, .Slot = csFunctions, .Name = "Concat", .Kind = tkLongString, .Params = 0},
        {.Target = 21, .Slot = csVariables, .Name = "DLLProc", .Type = "", .Kind = tkPointer},
        // Object model: the comparisons take const Left and Right of their record type.
        {.Target = 21, .Slot = csMethodFunctions, .Name = "Equal", .Number = 1, .Owner = "TGUID", .Params = 2,
         .FirstParamKind = pkConst, .FirstParamType = "TGUID", .Visibility = viDefault},
        {.Target = 21, .Slot = csMethodFunctions, .Name = "LessThanOrEqual", .Owner = "TMethod", .Params = 2,
         .FirstParamKind = pkConst, .FirstParamType = "TMethod", .ClassMethod = 0, .Visibility = viPublic},
        {.Target = 21, .Slot = csFunctions, .Name = "GetCurrent", .Number = 2, .Type = "T", .Directives = Bits({drOverload})},
        {.Target = 21, .Slot = csFunctions, .Name = "CompareTo", .Number = 2, .FirstParamType = "T"},
        {.Target = 21, .Slot = csMethodFunctions, .Name = "Wait", .Number = 3, .Owner = "TMonitor", .Params = 3},
        // Marshalling.
        {.Target = 21, .Slot = csConstructors, .Name = "Create", .Number = 5, .Owner = "TMarshal", .Params = 0},
        {.Target = 21, .Slot = csConstructors, .Name = "Create", .Number = 4, .Owner = "TPtrWrapper",
         .FirstParamType = ""},
        {.Target = 21, .Slot = csMethodFunctions, .Name = "Equal", .Number = 3, .Owner = "TPtrWrapper", .Params = 2,
         .FirstParamKind = pkValue, .FirstParamType = "TPtrWrapper"},
        {.Target = 21, .Slot = csMethodFunctions, .Name = "UnsafeAddrOf", .Owner = "TMarshal", .Params = 1,
         .FirstParamKind = pkUntypedVar, .FirstParamType = "", .ClassMethod = 1, .Visibility = viDefault},
        {.Target = 21, .Slot = csClassFields, .Name = "NilValue", .Owner = "TPtrWrapper", .Type = "TPtrWrapper",
         .Directives = Bits({drRead}), .Visibility = viPublic},
        // Floating-point records and helpers.
        {.Target = 21, .Slot = csTypes, .Name = "UInt64", .Kind = tkSimple},
        {.Target = 21, .Slot = csMethodFunctions, .Name = "Explicit", .Number = 2, .Owner = "TSingleRec",
         .FirstParamType = "TSingleRec"},
        {.Target = 21, .Slot = csMethodProcedures, .Name = "BuildUp", .Owner = "TSingleRec", .Params = 3,
         .FirstParamKind = pkConst, .FirstParamType = "Boolean"},
        // Runtime support.
        {.Target = 21, .Slot = csRecordFields, .Name = "Module", .Number = 2, .Owner = "TInitContext"},
        {.Target = 21, .Slot = csFunctions, .Name = "Pos", .Number = 4, .FirstParamType = "RawByteString",
         .Directives = Bits({drAsmBody, drOverload})},
        {.Target = 21, .Slot = csProcedures, .Name = "UniqueString", .Number = 2, .FirstParamType = "WideString",
         .Directives = Bits({drOverload})},
        {.Target = 21, .Slot = csFunctions, .Name = "_AtomicXchgInt64", .Type = "Int64", .Params = 2},
    });
}

// Rows that are absent matter as much here as those present: GetCurrent has no second form on
// either target, although on 64-bit Windows the field Current still has two. On OS X that second
// field is missing as well.
TEST(PredefinedTables, DelphiXE3Win64AndOSX) {
    CheckSpots({
        // 64-bit Windows: the exit class's constructor follows those of TObject, TAggregatedObject,
        // TPtrWrapper and TMarshal.
        {.Target = 22, .Slot = csConstructors, .Name = "Create", .Number = 6, .Owner = "_TExitDllException",
         .Params = 1, .FirstParamType = "Integer", .Visibility = viPublic},
        {.Target = 22, .Slot = csMethodFunctions, .Name = "NewInstance", .Number = 3, .Owner = "_TExitDllException",
         .Directives = Bits({drOverride}), .ClassMethod = 1},
        {.Target = 22, .Slot = csMethodProcedures, .Name = "FreeInstance", .Number = 2, .Owner = "_TExitDllException"},
        {.Target = 22, .Slot = csRecordFields, .Name = "_Filler", .Number = 2, .Owner = "TInterfaceTable"},
        {.Target = 22, .Slot = csRecordFields, .Name = "ExceptionRecord", .Number = 2, .Owner = "TExceptionPointers",
         .Type = "PExceptionRecord"},
        {.Target = 22, .Slot = csVariables, .Name = "RaiseExceptionProc", .Type = "TRaiseExceptionProc",
         .Kind = tkProcedure},
        {.Target = 22, .Slot = csFunctions, .Name = "Cos", .Type = "Double", .Params = 1, .FirstParamKind = pkConst,
         .FirstParamType = "Double", .Directives = Bits({drOverload})},
        {.Target = 22, .Slot = csFunctions, .Name = "Cos", .Number = 2, .Absent = true},
        {.Target = 22, .Slot = csFunctions, .Name = "_UStrClr", .Type = "", .Kind = tkPointer, .Params = 1,
         .FirstParamKind = pkUntypedVar, .FirstParamType = ""},
        {.Target = 22, .Slot = csProcedures, .Name = "_DynArraySetLength", .Params = 4,
         .Directives = Bits({drVarargs})},
        {.Target = 22, .Slot = csFunctions, .Name = "_DelphiExceptionHandler", .Params = 4,
         .Directives = Bits({drStdcall})},
        {.Target = 22, .Slot = csFunctions, .Name = "GetCurrent", .Type = "TObject"},
        {.Target = 22, .Slot = csFunctions, .Name = "GetCurrent", .Number = 2, .Absent = true},
        {.Target = 22, .Slot = csClassFields, .Name = "Current", .Number = 2, .Owner = "IEnumerator", .Type = "T"},
        {.Target = 22, .Slot = csFunctions, .Name = "DynArrayIndex", .Directives = Bits({drOverload})},
        {.Target = 22, .Slot = csFunctions, .Name = "DynArrayIndex", .Number = 2, .Absent = true},
        {.Target = 22, .Slot = csProcedures, .Name = "__llmul", .Number = 0},
        {.Target = 22, .Slot = csMethodFunctions, .Name = "InheritsFrom", .Owner = "TObject", .Directives = 0},
        // OS X: the record of raised exceptions brings the fourth Flags field; UserData starts over.
        {.Target = 23, .Slot = csRecordFields, .Name = "Flags", .Number = 4, .Owner = "TRaisedException",
         .Type = "LongWord"},
        {.Target = 23, .Slot = csRecordFields, .Name = "UserData", .Number = 1, .Owner = "TFileRec"},
        {.Target = 23, .Slot = csRecordFields, .Name = "UserData", .Number = 2, .Owner = "TTextRec"},
        {.Target = 23, .Slot = csRecordFields, .Name = "UserData", .Number = 3, .Absent = true},
        {.Target = 23, .Slot = csRecordFields, .Name = "opaque", .Number = 2, .Owner = "pthread_attr_t"},
        {.Target = 23, .Slot = csRecordFields, .Name = "InitTable", .Number = 2, .Owner = "TInitContext"},
        {.Target = 23, .Slot = csFunctions, .Name = "StringRefCount", .Number = 3, .FirstParamType = "WideString",
         .Directives = Bits({drOverload})},
        {.Target = 23, .Slot = csFunctions, .Name = "GetModuleFileName", .FirstParamType = "HMODULE"},
        {.Target = 23, .Slot = csTypes, .Name = "HMODULE", .Kind = tkInteger},
        {.Target = 23, .Slot = csTypes, .Name = "TThreadID", .Kind = tkSimple},
        {.Target = 23, .Slot = csFunctions, .Name = "FindResource", .Directives = 0},
        {.Target = 23, .Slot = csFunctions, .Name = "SetUTF8CompareLocale", .Directives = Bits({drPlatform})},
        {.Target = 23, .Slot = csProcedures, .Name = "_DestroyException", .Params = 0,
         .Directives = Bits({drAsmStatement})},
        {.Target = 23, .Slot = csFunctions, .Name = "GetCurrent", .Number = 2, .Absent = true},
        {.Target = 23, .Slot = csClassFields, .Name = "Current", .Owner = "IEnumerator", .Type = "TObject"},
        {.Target = 23, .Slot = csClassFields, .Name = "Current", .Number = 2, .Absent = true},
        {.Target = 23, .Slot = csVariables, .Name = "RaiseExceptionProc", .Number = 0},
        {.Target = 23, .Slot = csRecordFields, .Name = "ExceptionCode", .Number = 0},
    });
    // Both tables store all sixteen published names again after a load of XE3 Win32, and the
    // OS X table ends with CP_UTF8.
    { LoadedTarget w32(21); }
    {
        // Built after a load of target 21 has come and gone, so pointers left over from that load
        // would differ from the elements found here.
        LoadedTarget osx(23);
        // Compares the published pointer with the element in this very table; a check by name
        // alone could not tell a stale pointer from a new one.
        EXPECT_EQ(WellKnownTObject, osx.Find(csTypes, "TObject"));
        EXPECT_EQ(WellKnownSizeOf, osx.Find(csFunctions, "SizeOf"));
        // The last row is taken by count minus one, so a constant registered after it would be
        // noticed.
        EXPECT_EQ(osx.Context.Table(csConstants)->Item(osx.Count(csConstants) - 1)->Name, "CP_UTF8");
    }
    // In 64-bit Windows exactly 15 rows keep asm body.
    LoadedTarget w64(22);
    // Goes through all tables of the context and not just the routine slots, so the directive
    // would be counted wherever it was set.
    int asmBody = 0;
    for (int slot = 0; slot < ContextTableCount; ++slot)
        for (int i = 0; i < w64.Count(slot); ++i)
            if (w64.Context.Table(slot)->Item(i)->DirectiveWords.Has(drAsmBody)) ++asmBody;
    EXPECT_EQ(asmBody, 15);
}

// Checks by identity where TObject stands in the type table and which element is published as its
// Free, for the two targets that publish it, and then that the following target drops it.
TEST(PredefinedTables, TObjectPlaceAndItsFreeAcrossLoads) {
    {
        LoadedTarget t(16);
        EXPECT_EQ(t.Context.Table(csTypes)->Item(0), WellKnownTObject);
        // Fatal, because the owner is read through this pointer on the next line.
        ASSERT_NE(WellKnownTObjectFree, nullptr);
        EXPECT_EQ(WellKnownTObjectFree->Owner, WellKnownTObject);
    }
    {
        LoadedTarget t(17);
        // In this target the type table begins with Byte and TObject follows at index 9, so code
        // must not take the first type for TObject but go by the published pointer.
        EXPECT_EQ(t.Context.Table(csTypes)->Item(0), WellKnownByte);
        EXPECT_EQ(t.Context.Table(csTypes)->Item(9), WellKnownTObject);
        // Ties the published pointer to the first Free in the table of member procedures.
        EXPECT_EQ(WellKnownTObjectFree, t.Find(csMethodProcedures, "Free"));
    }
    // Every load starts with empty published elements: the table of 18 publishes no Free.
    LoadedTarget first(16);
    // Without this check the test could pass for the wrong reason, as the null pointer below
    // proves something only if it was set before.
    ASSERT_NE(WellKnownTObjectFree, nullptr);
    // The first target is still alive at this point. No context has been freed in between, so it
    // must be the second load that clears the pointer.
    LoadedTarget second(18);
    EXPECT_EQ(WellKnownTObjectFree, nullptr);
    // The other sixteen names are set anew by the same load, so dropping Free does not leave the
    // rest empty.
    EXPECT_EQ(PublishedNames(), Words(AllSixteen));
}
