/*
 * Holds the catalogue of report kinds as constant tables indexed by kind number, and answers
 * lookups of titles, section texts and help topics from them. Titles, section counts and help
 * topics sit in arrays with one entry per kind from 0 to MaxReportKind, while section texts sit in
 * a map that has entries just for kinds with named sections. The lookups differ on a miss: a title
 * comes back empty, a help topic falls back to the caller's default, a text count is 0, but a
 * section text raises an error. Nothing here changes after initialization, so the lookups need no
 * order of calls.
 */
#include "reports/ZRptCat.h"

#include <map>
#include <vector>

#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

// The position in the list is the kind number, so a title inserted in the middle would shift the
// kinds after it. A list that is too short still compiles, and the missing entries become empty
// titles. Titles are not unique and cannot serve as a key: "Warnings" is kind 4 and 52,
// "Optimization" 5 and 53, "Uses" 34 and 55. The extern declaration in the header gives this const
// array external linkage, so that include must stay.
const std::array<std::string_view, MaxReportKind + 1> ReportTitles = {
    "", "Contents", "Status", "Strong Warnings", "Warnings", "Optimization", "Memory", "Code Reduction",
    "Convention Compliance", "Inconsistent Case", "Prefix", "Totals", "Module Totals", "Complexity",
    "Object-oriented Metrics", "Modules", "Identifiers", "Duplicate Identifiers", "Similarity", "Literal Strings",
    "Subprogram Index", "Bindings", "Third-party Dependencies", "Most Called", "Call Tree", "Call Index",
    "Reverse Call Tree", "Exception", "Brief Cross-reference", "Cross-reference", "Conditional Symbols",
    "Directives", "To-Do", "Used Outside Unit", "Uses", "Module Call Tree", "Help", "Searched Strings", "Map File",
    "Class Index", "Class Summary", "Class Hierarchy", "Class Field Access", "Control Index", "Control Alignment",
    "Control Size", "Control Tab Order", "Control Warnings", "Property Value", "Missing Property Value", "Form",
    "Events", "Warnings", "Optimization", "Reduction", "Uses"};

// Runs parallel to ReportTitles: entry 4 is 48, the number of texts listed for kind 4 in
// SectionTexts, and entry 34 is 7. These counts are typed by hand and not derived from the texts,
// so adding or removing a section means editing both places. An entry left off the end would
// become 0, not -1.
const std::array<std::int32_t, MaxReportKind + 1> ReportSectionCounts = {
    -1, -1, -1, 2, 48, 6, 7, 16, 21, 3, -1, 1, 1, 24, 6, 5, 3, 2, 1, 4, -1, -1, 4, 1, -1, -1, -1, 2,
    -1, -1, 7, 5, 2, 1, 7, -1, 3, 2, 2, -1, -1, -1, -1, 1, 2, 2, 2, 8, 1, 1, -1, 2, 2, 1, 4, 3};

namespace {

// Help topics; -1 takes the caller's default.
constexpr std::array<int, MaxReportKind + 1> HelpContexts = {
    0,  0,  16, 74, 17, 18, 64, 19, 20, 65, 58, 21, 78, 22, 72, 23, 24, 25, -1, 49, 26, 27, 73, 28, 29, 30, 69, -1,
    31, 32, 66, 75, 76, 33, 34, 77, 81, 82, 83, 35, 36, 37, 38, 39, 40, 41, 42, 43, 59, 70, 56, 71, 17, 18, 19, 34};

// Kinds whose one text answers every section but 0.
bool AnswersAnySection(TReportKind kind) { return kind == 43 || kind == 53; }

// Section texts by kind; entry i is section i + 1.
const std::map<TReportKind, std::vector<std::string_view>>& SectionTexts() {
    // Built once, on the first call, and kept until the program ends; the language makes that
    // first initialization thread-safe. The views point at string literals, so they never dangle.
    // The order inside each list is the section number: a new text in the middle renumbers the
    // ones behind it, and callers that pass fixed numbers would get another text. Kinds 52 to 54
    // repeat some texts of kinds 4, 5 and 7 under their own numbering, so a change of wording may
    // have to be made twice.
    static const std::map<TReportKind, std::vector<std::string_view>> texts = {
    {3, {"Property access in read/write methods", "Ambiguous unit references"}},
    {4,
     {"Interfaced identifiers that are used, but not outside of unit",
      "Interfaced class identifiers that are public/published, but not used outside of unit",
      "Variables that are referenced, but never set",
      "Variables that are referenced, but possibly never set (ref/set by unknown subprograms)",
      "Variables that are set, but never referenced",
      "Variables that are set, but possibly never referenced (ref/set by unknown subprograms)",
      "Local variables that are referenced before they are set",
      "Local variables that may be referenced by unknown subprogram before they are set",
      "Var parameters that are used, but never set",
      "Var parameters that are used, but possibly never set (ref/set by unknown subprograms)",
      "Value parameters that are set",
      "Value parameters that are possibly set (ref/set by unknown subprogram)",
      "Interfaces passed as parameters without \"const\" directive",
      "Variables with absolute directive",
      "Constructors/destructors without calls to inherited",
      "Destructors without override directive",
      "Classes with more than one destructor",
      "Function result not set",
      "Recursive subprograms",
      "Dangerous Exit-statements",
      "Dangerous Raise",
      "Dangerous Label-locations inside for-loops",
      "Dangerous Label-locations inside repeat/while-loops",
      "Possible bad object creation",
      "Bad thread-local variables",
      "Instance created of class with abstract methods",
      "Empty begin/end-blocks",
      "Empty case labels",
      "Short-circuited for-statements",
      "Short-circuited if-statements",
      "Short-circuited on-statements",
      "Short-circuited repeat-statements",
      "Short-circuited while-statements",
      "Empty except-block",
      "Empty finally-block",
      "Forward directive in interface",
      "Empty subprogram parameter list",
      "Ambiguous references in with-blocks",
      "Classes without overrides of abstract methods",
      "Local for-loop variables read after loop",
      "Local for-loop variables possibly read after loop",
      "For-loop variables not used in loop",
      "Non-public constructors/destructors",
      "Functions called as procedures",
      "Mismatch property read/write specifiers",
      "Local variables that are set but not later read",
      "Duplicate lines",
      "Duplicate class types in except-block"}},
    {5,
     {"Missing \"const\" for unmodified string parameter",
      "Missing \"const\" for unmodified record parameter",
      "Missing \"const\" for unmodified array parameter",
      "Array properties that are referenced/set within methods",
      "Virtual methods (procedures/functions) that are not overridden",
      "Local subprograms with references to outer local variables"}},
    {6,
     {"Local objects with unprotected calls to Free",
      "Non-local objects with unprotected calls to Free",
      "Objects created in try-structure",
      "Unbalanced Create/Free",
      "Local objects that are created more than once without being freed in-between",
      "Local objects that are referenced before being created",
      "Local objects that are referenced after being freed"}},
    {7,
     {"Identifiers never used",
      "Local identifiers only used at a lower scope",
      "Local identifiers only used at a lower scope, but in more than one subprogram",
      "Local identifiers that are set and referenced once",
      "Local identifiers that possibly are set and referenced once",
      "Local identifiers that are set more than once without referencing in-between",
      "Local identifiers that possibly are set more than once without referencing in-between",
      "Class fields that are zero-initialized in constructor",
      "Class fields that possibly are zero-initialized in constructor",
      "Local long strings that are initialized to empty string",
      "Local long strings that possibly are initialized to empty strings",
      "Functions called only as procedures (result ignored)",
      "Functions/procedures (methods excluded) only called once",
      "Methods only called once from other method of the same class",
      "Unneeded boolean comparisons",
      "Boolean assignment can be shortened"}},
    {8,
     {"Ordinary types that do not start with \"T\"",
      "Exception types that do not start with \"E\"",
      "Pointer types that do not start with \"P\"",
      "Interface types that do not start with \"I\"",
      "Class fields that are not declared in the private section",
      "Class fields that are exposed by properties (read/write) but do not start with \"F\"",
      "Properties to method pointers that do not start with \"On/Before/After\"",
      "Functions that are exposed by properties (read) but do not start with \"Get\"",
      "Procedures that are exposed by properties (write) but do not start with \"Set\"",
      "Classes that have visible constructors with bad names",
      "Classes that have visible destructors with bad names",
      "Identifiers that have unsuitable names",
      "Multiple with-variables",
      "Property access methods that are not private/protected",
      "Hard to read identifier names",
      "Label usage",
      "Bad class visibility order",
      "Identifiers with numerals",
      "Local identifiers that \"shadow\" outer scope identifiers",
      "Local identifiers that \"shadow\" class members",
      "Class/member name collision"}},
    {9,
     {"Inconsistent case for same identifier",
      "Inconsistent case for different identifiers with same name",
      "Mismatch unit name/file name"}},
    {11, {"Metrics"}},
    {12, {"Metrics"}},
    {13,
     {"Complexity per module/subprogram",
      "Long identifier names",
      "Largest Modules by Total Lines",
      "Largest Modules by LOC",
      "Most Complex Modules by DP",
      "Most Complex Modules by DP/LOC",
      "Most Complex Modules by Characters per LOC",
      "Most Commented Modules by Comment Lines",
      "Most Commented Modules by Comment Lines per Total Lines",
      "Most Commented Modules by Comment Lines per LOC",
      "Most Commented Modules by Comment Characters per Total Characters",
      "Largest Subprograms by Total Lines",
      "Largest Subprograms by LOC",
      "Most Complex Subprograms by DP",
      "Most Complex Subprograms by DP/LOC",
      "Most Complex Subprograms by Characters per LOC",
      "Most Commented Subprograms by Comment Lines",
      "Most Commented Subprograms by Comment Lines per Total Lines",
      "Most Commented Subprograms by Comment Lines per LOC",
      "Most Commented Subprograms by Comment Characters per Total Characters",
      "Most Parameters per Subprogram",
      "Most Methods per Class",
      "Most Fields per Class",
      "Most Properties per Class"}},
    {14,
     {"Weighted Methods per Class (WMC)",
      "Depth of Inheritance Tree (DIT)",
      "Number of Children (NOC)",
      "Coupling between Object Classes (CBO)",
      "Response for a Class (RFC)",
      "Lack of Cohesion in Methods (LCOM)"}},
    {15, {"Module information", "Last modified file", "Unique files", "Missing files", "Binary DFM/XFM files"}},
    {16, {"Identifiers", "Global Variables", "Module Global Variables"}},
    {17, {"Duplicate Identifiers", "Duplicate Identifiers in overlapping scope"}},
    {18, {"Similarity by Soundex"}},
    {19,
     {"Resourcestrings",
      "Literal strings declared as constants, more than one character",
      "Literal strings in code, more than one character",
      "Literal strings that could be replaced with constants/resourcestrings, more than one character"}},
    {22,
     {"Third-party folders directly referenced",
      "Third-party modules directly referenced",
      "Third-party identifiers directly referenced",
      "Third-party identifiers directly referenced, with locations"}},
    {23, {"These subprograms are called from two or more locations"}},
    {27, {"Exception Call Tree", "Raised exceptions"}},
    {30,
     {"Conditional symbols that were defined ($DEFINE) in code",
      "Conditional symbols that were undefined ($UNDEF) in code",
      "Conditional symbols/expressions that were evaluated as true",
      "Conditional symbols/expressions that were evaluated as false",
      "Unnecessary $DEFINE/$UNDEF",
      "Unnecessary $IFDEF/$IFNDEF",
      "$DEFINE/UNDEF used but no matching $IFDEF/$IFNDEF in code"}},
    {31,
     {"Identifiers marked with the \"deprecated\" directive",
      "Identifiers marked with the \"experimental\" directive",
      "Identifiers marked with the \"library\" directive",
      "Identifiers marked with the \"platform\" directive",
      "Subprograms marked with the \"inline\" directive"}},
    {32, {"Open To-Do items", "Closed To-Do items"}},
    {33, {"Interfaced identifiers that are used outside their units"}},
    {34,
     {"Usage",
      "Modules that are referenced in the Delphi project file, but not used",
      "Modules that are used but not added to the Delphi project file",
      "References",
      "Optimal uses list",
      "Runtime initialization order",
      "Mutual unit references"}},
    {36, {"All help context values", "Help context values that are not set in DFM files", "Help topics missing"}},
    {37, {"Found strings", "Not found strings"}},
    {38, {"Linked modules", "Linked modules by size"}},
    {43, {"List of all controls"}},
    {44, {"Horizontal alignment", "Vertical alignment"}},
    {45, {"Horizontal size", "Vertical size"}},
    {46, {"TabOrder probably wrong", "TabOrder possibly wrong"}},
    {47,
     {"Controls that overlap visually",
      "Labels with Caption-property that does not end in \":\"",
      "Conflicting accelerators",
      "Labels (or static texts) that have accelerators but FocusControl is not set",
      "Conflicting shortcuts",
      "Buttons/menuitems with OnClick-event that is unassigned",
      "Menu items that have HelpContext=0",
      "Hint is not activated"}},
    {49, {"Missing Property"}},
    {51, {"Controls and linked events", "Events and linked controls"}},
    {52,
     {"Interfaced identifiers that are used, but not outside of unit",
      "Interfaced class identifiers that are public/published, but not used outside of unit"}},
    {53, {"Virtual methods (procedures/functions) that are not overridden"}},
    {54,
     {"Identifiers never used",
      "Functions called only as procedures (result ignored)",
      "Functions/procedures (methods excluded) only called once",
      "Methods only called once from other method of the same class"}},
    {55, {"Units used by the projects", "Units used by all projects", "Unit references"}},
    };
    // The map is handed out by reference, which is valid because it has static storage; callers
    // search it without copying.
    return texts;
}

}  // namespace

std::string ReportTitle(TReportKind kind) {
    // Kind 0 is turned away together with the values out of range, although the array has an entry
    // for it. The test must come before the index, as operator[] of std::array does not check its
    // bounds.
    if (kind < 1 || kind > MaxReportKind) return {};
    return std::string(ReportTitles[static_cast<std::size_t>(kind)]);
}

// A kind without a title yields just " Report", since the suffix is added whatever ReportTitle
// returns.
std::string ReportFullTitle(TReportKind kind) { return ReportTitle(kind) + " Report"; }

// An empty text stands for "not found" throughout: each branch either fills it or leaves it empty,
// and a single test at the end turns empty into the error. For example, kind 34 with section 6
// reads entry 5, "Runtime initialization order", while section 8 lies past the seven texts and
// raises.
std::string SectionDescription(TReportKind kind, int section) {
    std::string text;
    if (section == 0) {
        text = ReportTitle(kind);
        // Kind 16 alone gets two leading spaces, so its section 0 reads "  Identifiers". Code that
        // compares this result with ReportTitle must allow for them.
        if (kind == 16) text = "  " + text;
    } else {
        const auto& all = SectionTexts();
        // Uses find and not operator[], which would insert an empty list for an unknown kind and
        // does not compile on a const map.
        const auto it = all.find(kind);
        if (it != all.end()) {
            // This test comes before the range check, so for kinds 43 and 53 the section number is
            // ignored, even a negative or a large one: kind 43 with section 99 gives "List of all
            // controls". Calling front needs a non-empty list, so these two kinds must keep at
            // least one text.
            if (AnswersAnySection(kind)) text = it->second.front();
            else if (section >= 1 && static_cast<std::size_t>(section) <= it->second.size())
                text = it->second[static_cast<std::size_t>(section - 1)];
        }
    }
    // Reached for a kind without a title at section 0, a kind without texts, or a section out of
    // range. The message carries the section but not the kind, so a caller that wants to report
    // the kind has to add it.
    if (text.empty()) throw EOwnHandledError("Cannot find SectionIdx=" + FastIntToStr(section));
    return text;
}

int SectionDescriptionCount(TReportKind kind) {
    const auto& all = SectionTexts();
    const auto it = all.find(kind);
    // A kind without an entry counts as 0 here, where ReportSectionCounts may hold -1: kind 2
    // gives 0 and -1. For a kind with texts, sections 1 up to this number can be passed to
    // SectionDescription without raising.
    return it == all.end() ? 0 : static_cast<int>(it->second.size());
}

int ReportHelpContext(TReportKind kind, int dflt) {
    // Unlike ReportTitle, kind 0 is accepted; its table entry is 0, so the caller gets 0 and not
    // dflt.
    if (kind < 0 || kind > MaxReportKind) return dflt;
    const int help = HelpContexts[static_cast<std::size_t>(kind)];
    // Only a negative entry selects the default, which holds for kinds 18 and 27. Zero counts as a
    // topic of its own, so kinds 0 and 1 return 0 whatever dflt is. Topics can be shared: kinds 4
    // and 52 both give 17.
    return help < 0 ? dflt : help;
}

bool IsMultiProjectFile(std::string_view fileName) {
    // Both separators are searched on every platform, so paths written with either one, or a mix,
    // are split alike.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    // The test for npos has to come before substr, which throws when the start lies past the end.
    // A dot before the last separator belongs to a folder: in "a.b/file" the dot is at 1 and the
    // slash at 3, so the name has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    // The last dot decides, so "x.vdm.bak" is compared as ".bak" and fails, while a bare ".vdm"
    // passes. Just the name is looked at; the file need not exist.
    return FastSameText(fileName.substr(dot), ".vdm");
}

}  // namespace vordin
