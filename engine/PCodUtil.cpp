/*
 * Produces display texts for parsed Pascal elements, recognizes byte order marks, converts UCS-2
 * text to UTF-8, and reads compiler options and library paths kept by the IDE. The kind texts are
 * built from an element's type or kind code plus its attribute bits, with shared helpers for
 * scope, parameter and type names. ReadIdeProjectOptions derives the options file from the target
 * version and passes it to an INI or XML reader; the readers write into the caller's strings and
 * switch list in one common form, a name followed by its state. No function here keeps state
 * between calls.
 */
#include "engine/PCodUtil.h"

#include <cstdint>
#include <array>
#include <exception>
#include <limits>

#include "platform/PathNames.h"
#include "platform/RegistryFile.h"
#include "support/GAsmCode.h"
#include "support/GCustIni.h"
#include "support/GString.h"
#include "support/GXmlFile.h"

namespace vordin {

namespace {

// The position is the type kind code, so entries may not be reordered: code 5 gives "Class" and 16
// gives "Integer Type". The "<Untyped>" slots hold the places of codes without a text of their own
// and match the answer for codes out of range.
constexpr std::array<const char*, 27> TypeKindTexts{
    "Simple (unknown)", "Array (static)", "Array (dynamic)", "Boolean Type", "Char Type", "Class", "ClassRef",
    "<Untyped>", "Dispinterface", "<Untyped>", "Enumerated", "File", "Untyped File", "Float Type", "Interface",
    "<Untyped>", "Integer Type", "Object", "Pointer", "Procedure Type", "Record", "RecordClass", "<Untyped>",
    "Set", "String", "Short String", "Subrange"};

std::string WithScope(const char* kind, int scope) { return std::string(kind) + ", " + ScopeText(scope); }

std::string ConstantKindText(bool typed, const TElementAttributes& attributes) {
    // Being typed takes precedence over the enum attribute.
    if (typed) return "Typed const";
    return attributes.Has(eaEnumConstant) ? "Enum const" : "Const";
}

std::string VariableKindText(const TElementAttributes& attributes, int scope) {
    // A threadvar is shown without a scope, while other variables read like "Var, Local".
    return attributes.Has(eaThreadVar) ? "Threadvar" : WithScope("Var", scope);
}

const char* ByClassFlag(bool isClass, const char* classText, const char* text) { return isClass ? classText : text; }

}  // namespace

std::string ScopeText(int scope) {
    switch (scope) {
        case esSystem: return "System";
        case esInterfaced: return "Interfaced";
        case esGlobal: return "Global";
        case esLocal: return "Local";
        default: return "Unknown scope";
    }
}

std::string ParamKindText(int paramKind) {
    switch (paramKind) {
        case pkValue: return "ValParam";
        case pkConst: return "ConstParam";
        case pkUntypedConst: return "Untyped ConstParam";
        case pkVar: return "VarParam";
        case pkUntypedVar: return "Untyped VarParam";
        case pkOut: return "OutParam";
        case pkUntypedOut: return "Untyped OutParam";
        default: return "Unknown param";
    }
}

std::string TypeKindText(int typeKind) {
    // The range is checked while the code is still signed; a negative value cast to size_t would
    // become a huge index.
    if (typeKind < 0 || typeKind >= static_cast<int>(TypeKindTexts.size())) return "<Untyped>";
    return TypeKindTexts[static_cast<std::size_t>(typeKind)];
}

// Tests run from top to bottom and the first match wins. Narrow types such as
// TPascalRecordProcedure or TPascalDispInterfaceProcedure are asked before TPascalProcedure, so
// check how the classes derive from each other before moving a line. Null and unmatched elements
// give an empty text.
std::string ElementKindText(const TAbsElement* element) {
    if (element == nullptr) return {};
    const TElementAttributes& a = element->Attributes;
    const bool isClass = a.Has(eaClassMethod);
    // Scope codes double as attribute bits: the lowest one set between esSystem and esLocal is the
    // element's scope.
    const int scope = a.LowestIn(esSystem, esLocal);

    if (const auto* c = ElementAs<TPascalConstant>(element)) {
        std::string s = ConstantKindText(c->IsTyped(), a);
        // The prefix goes in front of the finished kind, so a nested typed constant in local scope
        // reads "Nestled Typed const, Local".
        if (a.Has(eaNestedConstant)) s.insert(0, "Nestled ");
        return s + ", " + ScopeText(scope);
    }
    if (ElementIs<TPascalLabel>(element)) return WithScope("Label", scope);
    if (ElementIs<TModule>(element)) {
        switch (element->GetModuleKind()) {
            case mkProgram: return "Program";
            case mkPackage: return "Package";
            case mkLibrary: return "Library";
            case mkUnit: return "Unit";
            default: return {};
        }
    }
    if (ElementIs<TPascalType>(element)) return WithScope(a.Has(eaNestedType) ? "Nestled Type" : "Type", scope);
    if (ElementIs<TPascalRecordProcedure>(element)) return "Proc, RecMethod";
    if (ElementIs<TPascalClassProcedure>(element)) return ByClassFlag(isClass, "Proc, Class Method", "Proc, Method");
    if (ElementIs<TPascalRecordFunction>(element)) return "Func, RecMethod";
    if (ElementIs<TPascalRecordOperator>(element)) return "Func, RecOperator";
    if (ElementIs<TPascalClassOperator>(element))
        return ByClassFlag(isClass, "Func, Class Operator", "Func, Operator");
    if (ElementIs<TPascalClassFunction>(element)) return ByClassFlag(isClass, "Func, Class Method", "Func, Method");
    if (ElementIs<TPascalRecordConstructor>(element)) return "RecConstructor";
    if (ElementIs<TPascalRecordDestructor>(element)) return "RecDestructor";
    if (ElementIs<TPascalClassConstructor>(element)) return ByClassFlag(isClass, "Class Constructor", "Constructor");
    if (ElementIs<TPascalClassDestructor>(element)) return ByClassFlag(isClass, "Class Destructor", "Destructor");
    if (ElementIs<TPascalVariable>(element)) return VariableKindText(a, scope);
    if (ElementIs<TPascalRecordField>(element)) return "RecField";
    if (ElementIs<TPascalRecordProperty>(element)) return "RecProperty";
    if (ElementIs<TPascalClassProperty>(element))
        return ByClassFlag(a.Has(eaClassProperty), "Class Property", "Property");
    if (ElementIs<TPascalClassField>(element)) return "ClassField";
    if (const auto* p = ElementAs<TPascalParameter>(element)) return ParamKindText(p->GetParamKind());
    if (ElementIs<TPascalDispInterfaceProcedure>(element)) return "Proc, DispIntf Method";
    if (ElementIs<TPascalInterfaceProcedure>(element)) return "Proc, Intf Method";
    if (ElementIs<TPascalProcedure>(element)) return WithScope("Proc", scope);
    if (ElementIs<TPascalDispInterfaceFunction>(element)) return "Func, DispIntf Method";
    if (ElementIs<TPascalInterfaceFunction>(element)) return "Func, Intf Method";
    if (ElementIs<TPascalFunction>(element)) return WithScope("Func", scope);
    return {};
}

// Gives the same texts for an element that carries a kind code instead of a class of its own, so
// wording changed in ElementKindText has to be changed here too. Nested constants and types are
// not marked, and properties of interfaces and dispinterfaces have texts that exist only here.
std::string MultiElementKindText(const TMultiElement& element) {
    const TElementAttributes& a = element.Attributes;
    const bool isClass = a.Has(eaClassMethod);
    const int scope = a.LowestIn(esSystem, esLocal);
    switch (element.Kind) {
        case ekFunction: return WithScope("Func", scope);
        case ekProcedure: return WithScope("Proc", scope);
        case ekConstructor: return ByClassFlag(isClass, "Class Constructor", "Constructor");
        case ekDestructor: return ByClassFlag(isClass, "Class Destructor", "Destructor");
        case ekMethodFunction: return ByClassFlag(isClass, "Func, Class Method", "Func, Method");
        case ekMethodProcedure: return ByClassFlag(isClass, "Proc, Class Method", "Proc, Method");
        case ekDispInterfaceFunction: return "Func, DispIntf Method";
        case ekDispInterfaceProcedure: return "Proc, DispIntf Method";
        case ekInterfaceFunction: return "Func, Intf Method";
        case ekInterfaceProcedure: return "Proc, Intf Method";
        case ekConstant: return ConstantKindText(element.Typed, a) + ", " + ScopeText(scope);
        case ekLabel: return WithScope("Label", scope);
        // The parameter kind is read from the attribute bits, in the same way as the scope, where
        // ElementKindText asks the parameter object.
        case ekParameter: return ParamKindText(a.LowestIn(pkValue, pkUntypedOut));
        case ekType: return WithScope("Type", scope);
        case ekVariable: return VariableKindText(a, scope);
        case ekClassField: return "ClassField";
        case ekRecordField: return "RecField";
        case ekClassProperty: return ByClassFlag(a.Has(eaClassProperty), "Class Property", "Property");
        case ekDispInterfaceProperty: return "Property, DispIntf";
        case ekInterfaceProperty: return "Property, Intf";
        default: return {};
    }
}

std::string ElementDisplayName(const TAbsElement* element) {
    if (element == nullptr) return {};
    std::string s = element->Name;
    const auto* base = ElementAs<TAbsBaseElement>(element);
    // The arity is shown as a number, not as parameter names: "TPair" with arity 2 becomes
    // "TPair<2>".
    if (base != nullptr && base->GenericArity > 0) {
        s += '<';
        s += FastIntToStr(base->GenericArity);
        s += '>';
    }
    return s;
}

std::string VariableDisplayText(const TAbsElement* element) {
    if (element == nullptr) return {};
    // Module blocks are shown by what GetName returns, since they have no type to add.
    if (ElementIs<TModuleBlock>(element)) return element->GetName();
    std::string s = ElementDisplayName(element);
    if (const auto* type = ElementAs<TPascalType>(element)) {
        // A declared type is shown by name and wins over the kind code. Without one, the kind text
        // is added unless the code is tkNamedType, in which case the name stands alone.
        if (type->DeclaredType != nullptr)
            s += " = " + ElementDisplayName(type->DeclaredType);
        else if (type->TypeKind != tkNamedType)
            s += " = " + TypeKindText(type->TypeKind);
    } else if (const auto* constant = ElementAs<TPascalConstant>(element)) {
        // Constants follow the same order, but tkSimple adds nothing, as its text would only say
        // that the type is unknown.
        if (constant->DeclaredType != nullptr)
            s += " : " + ElementDisplayName(constant->DeclaredType);
        else if (constant->TypeKind != tkSimple)
            s += " : " + TypeKindText(constant->TypeKind);
    } else if (const auto* variable = ElementAs<TAbsPascalVariable>(element)) {
        // A variable shows a type in either case: without a declared type, kind code 16 gives
        // "Count : Integer Type".
        s += " : " + (variable->DeclaredType != nullptr ? ElementDisplayName(variable->DeclaredType)
                                                        : TypeKindText(variable->TypeKind));
    }
    return s;
}

namespace {

bool StartsWithBytes(std::string_view text, std::string_view bytes) {
    return text.size() >= bytes.size() && text.substr(0, bytes.size()) == bytes;
}

using namespace std::string_view_literals;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view Ucs4LeMark = "\xFF\xFE\x00\x00"sv;
// The "sv" suffix keeps the length of the literal. Built from a plain char pointer, this mark
// would end at its first zero byte and be empty, and StartsWithBytes would then find it in every
// text.
constexpr std::string_view Ucs4BeMark = "\x00\x00\xFE\xFF"sv;
constexpr std::string_view Ucs2LeMark = "\xFF\xFE"sv;
constexpr std::string_view Ucs2BeMark = "\xFE\xFF"sv;

}  // namespace

int ByteOrderMarkLengthOfText(std::string_view text) {
    // Longer marks first: FF FE 00 00 is UCS-4, not UCS-2.
    if (StartsWithBytes(text, Utf8Mark)) return 3;
    if (StartsWithBytes(text, Ucs4LeMark) || StartsWithBytes(text, Ucs4BeMark)) return 4;
    if (StartsWithBytes(text, Ucs2LeMark) || StartsWithBytes(text, Ucs2BeMark)) return 2;
    // Zero stands for text without a known mark, including text too short to hold one.
    return 0;
}

int ByteOrderMarkLength(std::istream& stream) {
    char buffer[4];
    // A stream read to its end earlier may still carry error flags, and seekg fails while the fail
    // flag is set.
    stream.clear();
    stream.seekg(0);
    stream.read(buffer, sizeof buffer);
    // Files shorter than four bytes are valid: only the bytes really read are compared, and the
    // flags set by the short read are cleared before seeking back. The stream is left at position
    // 0, so the caller skips the mark itself.
    const auto n = static_cast<std::size_t>(stream.gcount());
    stream.clear();
    stream.seekg(0);
    return ByteOrderMarkLengthOfText(std::string_view(buffer, n));
}

// Expects the mark alone, not the text that starts with it, because the comparison is for
// equality. An empty mark means ANSI.
std::string EncodingName(std::string_view mark) {
    if (mark.empty()) return "ANSI";
    if (mark == Utf8Mark) return "UTF8";
    if (mark == Ucs4LeMark) return "Little Endian UCS-4";
    if (mark == Ucs4BeMark) return "Big Endian UCS-4";
    if (mark == Ucs2LeMark) return "Little Endian UCS-2";
    if (mark == Ucs2BeMark) return "Big Endian UCS-2";
    return "Unknown (" + std::string(mark) + ")";
}

std::string Ucs2TextToUtf8(std::string_view text) {
    // Only text with a two-byte mark is converted; UTF-8, UCS-4 and unmarked text comes back
    // unchanged.
    if (ByteOrderMarkLengthOfText(text) != 2) return std::string(text);
    const bool big = StartsWithBytes(text, Ucs2BeMark);
    // Reads the two bytes at i and i + 1 without a check, so callers test the length first. The
    // bytes 20 AC give 0x20AC in big endian order and 0xAC20 in little endian order.
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
        return big ? (a << 8u) | b : (b << 8u) | a;
    };
    // The original two-byte mark is copied as it stands, so the UTF-8 text begins at the third
    // byte of the result.
    std::string out(text.substr(0, 2));
    out.reserve(text.size());
    // A single byte left over at the end has no partner and is dropped.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step keeps the second half from being read again as a character.
            c = 0x10000 + ((c - 0xD800) << 10u) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner cannot be encoded in UTF-8 and becomes the
            // replacement character U+FFFD.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6u));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12u));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else {
            // Reached only by joined surrogate pairs; 0x1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18u));
            out += static_cast<char>(0x80 | ((c >> 12u) & 0x3Fu));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        }
    }
    return out;
}

// Bytes from A0 to DF and from F0 up count as single characters here.
bool IsDbcsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// Returns 0 for a single byte, 1 for a lead byte and 2 for a trail byte. Null text, a negative
// index and the terminating zero give 0 as well. The index may not lie beyond that zero, as the
// length is not checked.
int DbcsByteType(const char* text, int index) {
    if (text == nullptr || index < 0 || text[index] == 0) return 0;
    const auto byteAt = [text](int i) { return static_cast<unsigned char>(text[i]); };
    if (index == 0) return IsDbcsLeadByte(byteAt(0)) ? 1 : 0;
    // A trail byte may have the value of a lead byte, so the byte alone does not decide. The loop
    // walks back over the whole run of lead values before index. For 81 81 41, index 1 gives i =
    // -1 and a distance of 2, a trail; index 2 gives 3, which is odd, so 41 stands alone.
    int i = index - 1;
    while (i >= 0 && IsDbcsLeadByte(byteAt(i))) --i;
    // An odd run of lead bytes right before index makes it the trail of the last one.
    if ((index - i) % 2 == 0) return 2;
    return IsDbcsLeadByte(byteAt(index)) ? 1 : 0;
}

std::string_view ExtractFileExt(std::string_view name) {
    const auto dot = name.rfind('.');
    const auto sep = name.find_last_of("\\/:");
    // A dot in front of the last separator belongs to a directory: "C:\a.b\name" has no extension.
    // The result includes the dot and points into the caller's text, so it must not outlive it.
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
    return name.substr(dot);
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
    // Without an extension nothing is cut and ext is simply appended. It has to bring its own dot:
    // "Main.dpr" with ".dof" gives "Main.dof".
    name.remove_suffix(ExtractFileExt(name).size());
    return std::string(name) + std::string(ext);
}

std::string IdeProjectOptionsExtension(TTargetVersion target) {
    if (target == 1) return ".opt";
    if (target >= 2 && target <= 7) return ".dof";
    if (target >= 8 && target <= 12) return ".bdsproj";
    // Target 14 is left out on purpose of the range and gets an empty result, as does a target
    // outside 1 to 23; ReadIdeProjectOptions takes that as having no options file.
    if (target == 13 || (target >= 15 && target <= 23)) return ".dproj";
    return {};
}

namespace {

// Option files are read whole: long search paths are common.
constexpr std::size_t WholeValue = std::numeric_limits<std::size_t>::max();

// "0" and "1" (and, in XML files, "False" and "True") become "-" and "+"; other values pass unchanged.
std::string SwitchValue(std::string value, bool words) {
    if (value == "0" || (words && FastSameText(value, "False"))) return "-";
    if (value == "1" || (words && FastSameText(value, "True"))) return "+";
    return value;
}

void AddSwitch(TStringList& switches, std::string_view name, const std::string& value, bool words) {
    // An option missing from the file adds no switch, which leaves it distinct from one turned
    // off. "Q" with "1" gives "Q+", while "A" with "8" stays "A8".
    if (!value.empty()) switches.Add(std::string(name) + SwitchValue(value, words));
}

void ReadIniOptions(const std::string& fileName, TTargetVersion target, TStringList& switches,
                    std::string& searchPath, std::string& unitAliases, std::string& defines) {
    const auto read = [&fileName](std::string_view section, std::string_view key) {
        return ReadProfileString(fileName, section, key, "", WholeValue);
    };
    // Each letter is asked for, whether or not it names a switch; keys that are absent read as
    // empty and add nothing.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const bool laterOnly = letter == 'C' || letter == 'H' || letter == 'J' || letter == 'M' || letter == 'N' ||
                               letter == 'O';
        // These six letters are not read for target 1, even if the file holds them.
        if (laterOnly && target <= 1) continue;
        const std::string key(1, letter);
        AddSwitch(switches, key, read("Compiler", key), false);
    }
    defines = read("Directories", "Conditionals");
    searchPath = read("Directories", "SearchPath");
    // For target 1 the caller's unitAliases keeps its value, whereas defines and searchPath are
    // overwritten even when the file has none.
    if (target > 1) {
        AddSwitch(switches, "HINTS", read("Compiler", "ShowHints"), false);
        AddSwitch(switches, "WARNINGS", read("Compiler", "ShowWarnings"), false);
        unitAliases = read("Compiler", "UnitAliases");
    }
}

void ReadBdsprojOptions(const std::string& fileName, TStringList& switches, std::string& searchPath,
                        std::string& unitAliases, std::string& defines, std::string& namespaces,
                        std::string& defaultNamespace) {
    const TXmlFileSimpleReader xml(fileName);
    const auto compilerValue = [&xml](std::string_view key) {
        // The reader is asked for the tag together with its attribute, so key "A" looks for
        // Compiler Name="A".
        return xml.ReadValue("Compiler Name=\"" + std::string(key) + "\"", "");
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string key(1, letter);
        AddSwitch(switches, key, compilerValue(key), true);
    }
    AddSwitch(switches, "HINTS", compilerValue("ShowHints"), true);
    AddSwitch(switches, "WARNINGS", compilerValue("ShowWarnings"), true);
    defines = xml.ReadValue("Directories Name=\"Conditionals\"", "");
    searchPath = xml.ReadValue("Directories Name=\"SearchPath\"", "");
    unitAliases = compilerValue("UnitAliases");
    // Of the three readers only this one fills namespaces; the others leave the caller's value
    // alone.
    namespaces = compilerValue("NamespacePrefix");
    defaultNamespace = compilerValue("DefaultNamespace");
}

void ReadDprojOptions(const std::string& fileName, TStringList& switches, std::string& searchPath,
                      std::string& unitAliases, std::string& defines, std::string& defaultNamespace) {
    static constexpr std::string_view GroupTag = "PropertyGroup Condition=";
    // Maps element names to the one-letter switches the other readers produce, so callers see a
    // single format. Hints and warnings have no entry and are not read from these files.
    static constexpr std::pair<std::string_view, char> switchElements[] = {
        {"DCC_AssertionsAtRuntime", 'C'},    {"DCC_DebugInformation", 'D'},   {"DCC_ExtendedSyntax", 'X'},
        {"DCC_FullBooleanEvaluations", 'B'}, {"DCC_GenerateStackFrames", 'W'}, {"DCC_IntegerOverflowCheck", 'Q'},
        {"DCC_IOChecking", 'I'},             {"DCC_LocalDebugSymbols", 'L'},  {"DCC_LongStrings", 'H'},
        {"DCC_OpenStringParams", 'P'},       {"DCC_Optimize", 'O'},           {"DCC_PentiumSafeDivide", 'U'},
        {"DCC_RangeChecking", 'R'},          {"DCC_StrictVarStrings", 'V'},   {"DCC_SymbolReferenceInfo", 'Y'},
        {"DCC_TypedAtParameter", 'T'},       {"DCC_WriteableConstants", 'J'},
    };
    const TXmlFileSimpleReader xml(fileName);
    const std::string config = xml.ReadValue("Configuration Condition=", "");
    // Without a configuration name no group can be chosen. The outputs stay as they were, and
    // ReadIdeProjectOptions still reports success.
    if (config.empty()) return;
    // The first group whose condition compares with 'config|...' is the active one.
    std::string text;
    int groupLine = -1;
    for (int from = 0;; from = groupLine + 1) {
        if (!xml.FindTag(GroupTag, text, groupLine, from)) return;
        // The four characters of "== '" are skipped, so a condition ending in == 'Debug|AnyCPU'
        // leaves "Debug" before the bar. A group without such a comparison gives an empty text and
        // the search goes on from the line after it.
        const auto compare = text.find("== '");
        const std::string_view after =
            compare == std::string::npos ? std::string_view() : std::string_view(text).substr(compare + 4);
        const std::string name = TextBefore(after, "|");
        if (FastSameText(name, config)) break;
    }
    int nextGroup = -1;
    const int last = xml.FindTag(GroupTag, text, nextGroup, groupLine + 1) ? nextGroup - 1 : xml.Count() - 1;
    const int first = groupLine + 1;
    defines = xml.ReadValue("DCC_Define", "", first, last);
    searchPath = xml.ReadValue("DCC_UnitSearchPath", "", first, last);
    unitAliases = xml.ReadValue("DCC_UnitAlias", "", first, last);
    defaultNamespace = xml.ReadValue("DCC_DefaultNamespace", "", first, last);
    for (const auto& [element, letter] : switchElements) {
        const std::string value = xml.ReadValue(element, "", first, last);
        if (value.empty()) continue;
        const std::string state = std::string(1, letter) + SwitchValue(value, true);
        int index = 0;
        // Compares an entry without its last character, the state: "Q-" is found for Q, while
        // "HINTS+" matches no single letter. A switch already in the list is replaced, not
        // doubled.
        while (index < switches.Count() && !FastSameText(DropLastChar(switches[index]), std::string_view(&letter, 1)))
            ++index;
        if (index == switches.Count()) {
            switches.Add(state);
        } else if (switches.Sorted) {
            // A sorted list has to choose the position itself, so the entry is removed and added
            // anew instead of being overwritten in place.
            switches.Delete(index);
            switches.Add(state);
        } else {
            switches[index] = state;
        }
    }
}

}  // namespace

bool ReadIdeProjectOptions(std::string_view mainFile, TTargetVersion target, TStringList& switches,
                           std::string& searchPath, std::string& unitAliases, std::string& defines,
                           std::string& namespaces, std::string& defaultNamespace) {
    const std::string ext = IdeProjectOptionsExtension(target);
    // Only a ".dpr" main file has project options beside it; the options file shares its name and
    // directory and differs in the extension.
    if (ext.empty() || !EndsWithText(mainFile, ".dpr")) return false;
    TPathKind kind = TPathKind::pkNone;
    const std::string fileName = FindPathNoCase(ChangeFileExt(mainFile, ext), &kind);
    // A directory that happens to bear the name is not accepted as an options file.
    if (fileName.empty() || kind != TPathKind::pkFile) return false;
    try {
        // These limits must agree with IdeProjectOptionsExtension: up to 7 the file is INI, up to
        // 12 ".bdsproj" and above that ".dproj".
        if (target <= 7) {
            ReadIniOptions(fileName, target, switches, searchPath, unitAliases, defines);
        } else if (target <= 12) {
            ReadBdsprojOptions(fileName, switches, searchPath, unitAliases, defines, namespaces, defaultNamespace);
        } else {
            ReadDprojOptions(fileName, switches, searchPath, unitAliases, defines, defaultNamespace);
        }
        return true;
    } catch (const std::exception&) {
        // The readers write straight into the caller's variables, so after a failure halfway some
        // may already hold new values.
        return false;
    }
}

std::string IdeLibraryKey(TTargetVersion target) {
    static constexpr std::string_view keys[] = {
        "Software\\Borland\\Delphi\\2.0\\Library",       "Software\\Borland\\Delphi\\3.0\\Library",
        "Software\\Borland\\Delphi\\4.0\\Library",       "Software\\Borland\\Delphi\\5.0\\Library",
        "Software\\Borland\\Delphi\\6.0\\Library",       "Software\\Borland\\Delphi\\7.0\\Library",
        "Software\\Borland\\BDS\\2.0\\Library",          "Software\\Borland\\BDS\\3.0\\Library",
        "Software\\Borland\\BDS\\3.0\\Library .NET",     "Software\\Borland\\BDS\\4.0\\Library",
        "Software\\Borland\\BDS\\4.0\\Library .NET",     "Software\\Borland\\BDS\\5.0\\Library",
        "Software\\Borland\\BDS\\5.0\\Library .NET",     "Software\\CodeGear\\BDS\\6.0\\Library",
        "Software\\CodeGear\\BDS\\7.0\\Library",         "Software\\Embarcadero\\BDS\\8.0\\Library",
        "Software\\Embarcadero\\BDS\\9.0\\Library\\Win32", "Software\\Embarcadero\\BDS\\9.0\\Library\\Win64",
        "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32", "Software\\Embarcadero\\BDS\\10.0\\Library\\Win32",
        "Software\\Embarcadero\\BDS\\10.0\\Library\\Win64", "Software\\Embarcadero\\BDS\\10.0\\Library\\OSX32",
    };
    // The table starts at target 2 and has one key for each target up to 23, so target 7 reads
    // entry 5, the key ending in "Delphi\7.0\Library". A new target needs both an entry and a
    // higher limit.
    if (target < 2 || target > 23) return {};
    return std::string(keys[target - 2]);
}

namespace {

void PrependLibraryValue(TTargetVersion target, std::string_view name, std::string& path) {
    const std::string key = IdeLibraryKey(target);
    if (key.empty()) return;
    const std::string value = ReadUserRegistryString(key, name);
    // The registry value goes in front, so its directories are searched before those already in
    // path. "A" before "B" gives "A;B"; with an empty path the result is "A;". A missing or empty
    // value leaves path unchanged.
    if (!value.empty()) path = value + ";" + path;
}

}  // namespace

void AddBrowsingPath(TTargetVersion target, std::string& path) { PrependLibraryValue(target, "Browsing Path", path); }

void AddLibraryPath(TTargetVersion target, std::string& path) {
    // Targets 2 and 3 store the value under a name without a space; from target 4 on the name has
    // one.
    PrependLibraryValue(target, target <= 3 ? "SearchPath" : "Search Path", path);
}

}  // namespace vordin
