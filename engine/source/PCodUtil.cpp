/*
 * Supplies the display texts for parsed elements, byte order mark and character helpers, file
 * extension helpers, and the compiler settings kept by the IDE. The text functions map an
 * element's class or kind plus its attributes to a short label. For the settings,
 * ReadIdeProjectOptions picks the options file by target number and hands it to an INI reader or
 * to one of two kinds of XML reader, which fill the caller's switch list and strings. The newest
 * project form is evaluated like a small build script: TDprojProperties holds the values read so
 * far, and TDprojCondition decides whether a group or value counts. Library and browsing paths
 * come from the registry, under a key that is also chosen by target number.
 */
#include "PCodUtil.h"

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

// TypeKindText indexes this table with the numeric type kind, so the order must follow those
// numbers: kind 16 gives "Integer Type". The size is fixed at 27; with fewer texts than that the
// remaining entries would be null pointers, from which no std::string may be built.
constexpr std::array<const char*, 27> TypeKindTexts{
    "Simple (unknown)", "Array (static)", "Array (dynamic)", "Boolean Type", "Char Type", "Class", "ClassRef",
    "<Untyped>", "Dispinterface", "<Untyped>", "Enumerated", "File", "Untyped File", "Float Type", "Interface",
    "<Untyped>", "Integer Type", "Object", "Pointer", "Procedure Type", "Record", "RecordClass", "<Untyped>",
    "Set", "String", "Short String", "Subrange"};

std::string WithScope(const char* kind, int scope) { return std::string(kind) + ", " + ScopeText(scope); }

// A typed constant is reported as such even when the enum attribute is set too, since that
// attribute is looked at for untyped constants alone.
std::string ConstantKindText(bool typed, const TElementAttributes& attributes) {
    if (typed) return "Typed const";
    return attributes.Has(eaEnumConstant) ? "Enum const" : "Const";
}

std::string VariableKindText(const TElementAttributes& attributes, int scope) {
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

// A kind outside 0 to 26 gives the same "<Untyped>" as the filler entries inside the table, so
// callers may pass an unchecked number.
std::string TypeKindText(int typeKind) {
    if (typeKind < 0 || typeKind >= static_cast<int>(TypeKindTexts.size())) return "<Untyped>";
    return TypeKindTexts[static_cast<std::size_t>(typeKind)];
}

// The first test that matches decides the text, so moving a line can change the result for an
// element that passes more than one test. The record and class forms come before the plain
// procedure and function tests, which add a scope instead of naming a method. Null and an element
// that matches nothing both give an empty text.
std::string ElementKindText(const TAbsElement* element) {
    if (element == nullptr) return {};
    const TElementAttributes& a = element->Attributes;
    const bool isClass = a.Has(eaClassMethod);
    const int scope = a.LowestIn(esSystem, esLocal);

    if (const auto* c = ElementAs<TPascalConstant>(element)) {
        std::string s = ConstantKindText(c->IsTyped(), a);
        // The prefix goes in front of the finished kind text, so a nested typed constant of global
        // scope reads "Nestled Typed const, Global".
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

// Gives the texts of ElementKindText for an element that carries its kind as a number instead of
// as a class. The two must be kept in step by hand. They differ for constants and types, which get
// no "Nestled" prefix here, and for interface properties, which have texts of their own.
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
        // The parameter kind is looked up among the attributes here, so the pk constants from
        // pkValue to pkUntypedOut must stay one unbroken range of attribute numbers that
        // ParamKindText also understands.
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

// The generic arity is shown as a number, not as parameter names: an element TList of arity 2
// gives "TList<2>", and one of arity 0 just its name.
std::string ElementDisplayName(const TAbsElement* element) {
    if (element == nullptr) return {};
    std::string s = element->Name;
    const auto* base = ElementAs<TAbsBaseElement>(element);
    if (base != nullptr && base->GenericArity > 0) {
        s += '<';
        s += FastIntToStr(base->GenericArity);
        s += '>';
    }
    return s;
}

// Builds the name followed by " = " for types or " : " for constants and variables, then the
// declared type's name or, failing that, the text of the type kind. A type of kind tkNamedType and
// a constant of kind tkSimple without a declared type show the name alone.
std::string VariableDisplayText(const TAbsElement* element) {
    if (element == nullptr) return {};
    if (ElementIs<TModuleBlock>(element)) return element->GetName();
    std::string s = ElementDisplayName(element);
    if (const auto* type = ElementAs<TPascalType>(element)) {
        if (type->DeclaredType != nullptr)
            s += " = " + ElementDisplayName(type->DeclaredType);
        else if (type->TypeKind != tkNamedType)
            s += " = " + TypeKindText(type->TypeKind);
    } else if (const auto* constant = ElementAs<TPascalConstant>(element)) {
        if (constant->DeclaredType != nullptr)
            s += " : " + ElementDisplayName(constant->DeclaredType);
        else if (constant->TypeKind != tkSimple)
            s += " : " + TypeKindText(constant->TypeKind);
    } else if (const auto* variable = ElementAs<TAbsPascalVariable>(element)) {
        // Unlike types and constants, a variable has no kind that is left out, so its text has a "
        // : " part even when the kind is unknown and reads "<Untyped>".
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
// The sv suffix is needed because this mark and the next contain zero bytes. Built from a plain
// character pointer, this one would end after FF FE and equal the UCS-2 mark, and the next would
// be empty and match the start of any text.
constexpr std::string_view Ucs4LeMark = "\xFF\xFE\x00\x00"sv;
constexpr std::string_view Ucs4BeMark = "\x00\x00\xFE\xFF"sv;
constexpr std::string_view Ucs2LeMark = "\xFF\xFE"sv;
constexpr std::string_view Ucs2BeMark = "\xFE\xFF"sv;

}  // namespace

int ByteOrderMarkLengthOfText(std::string_view text) {
    // Longer marks first: FF FE 00 00 is UCS-4, not UCS-2.
    if (StartsWithBytes(text, Utf8Mark)) return 3;
    if (StartsWithBytes(text, Ucs4LeMark) || StartsWithBytes(text, Ucs4BeMark)) return 4;
    if (StartsWithBytes(text, Ucs2LeMark) || StartsWithBytes(text, Ucs2BeMark)) return 2;
    return 0;
}

// Looks at the first four bytes and leaves the stream at its start, before the mark, so the caller
// has to skip the returned number of bytes itself. The first clear lets the seek work on a stream
// that already hit its end. The second is needed because a stream shorter than four bytes sets the
// fail state in read; the bytes it did have are still counted by gcount.
int ByteOrderMarkLength(std::istream& stream) {
    char buffer[4];
    stream.clear();
    stream.seekg(0);
    stream.read(buffer, sizeof buffer);
    const auto n = static_cast<std::size_t>(stream.gcount());
    stream.clear();
    stream.seekg(0);
    return ByteOrderMarkLengthOfText(std::string_view(buffer, n));
}

// Expects the mark alone, cut to the length found before. The comparison is for equality, so a
// mark with text after it falls through to "Unknown".
std::string EncodingName(std::string_view mark) {
    if (mark.empty()) return "ANSI";
    if (mark == Utf8Mark) return "UTF8";
    if (mark == Ucs4LeMark) return "Little Endian UCS-4";
    if (mark == Ucs4BeMark) return "Big Endian UCS-4";
    if (mark == Ucs2LeMark) return "Little Endian UCS-2";
    if (mark == Ucs2BeMark) return "Big Endian UCS-2";
    return "Unknown (" + std::string(mark) + ")";
}

// Converts a text with a two-byte mark and returns a text with any other mark, or none, unchanged.
// The two mark bytes are copied to the front of the result as they were, so the result begins with
// FF FE or FE FF although UTF-8 follows. A caller must strip them before using the text as UTF-8.
std::string Ucs2TextToUtf8(std::string_view text) {
    if (ByteOrderMarkLengthOfText(text) != 2) return std::string(text);
    const bool big = StartsWithBytes(text, Ucs2BeMark);
    // Reads two bytes at i, so callers must make sure that i + 1 lies inside the text; the loop
    // condition and the i + 3 test below do that.
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
        return big ? (a << 8u) | b : (b << 8u) | a;
    };
    std::string out(text.substr(0, 2));
    out.reserve(text.size());
    // Starts behind the mark and goes by whole units; a single byte left over at the end is
    // dropped.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t c = unit(i);
        // A high surrogate followed by a low one makes one character. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, which is written below as F0 9F 98 80. The extra step of
        // i passes over the second half, which would otherwise be taken for a lone surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10u) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half of a pair standing alone has no UTF-8 form, so the replacement character U+FFFD
            // takes its place.
            c = 0xFFFD;
        }
        // The limits pick the number of bytes, 1 to 4. For example, E9 is below 0x800 and becomes
        // C3 A9: 0xC0 | 3 and 0x80 | 0x29.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6u));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12u));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18u));
            out += static_cast<char>(0x80 | ((c >> 12u) & 0x3Fu));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        }
    }
    return out;
}

// The lead byte ranges are fixed here and do not follow the code page of the system.
bool IsDbcsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// Returns 0 for a single byte, 1 for a lead byte and 2 for a trail byte. Null, a negative index
// and the terminating zero give 0. The index may not lie beyond the terminator, as the byte there
// is read without knowing the length.
int DbcsByteType(const char* text, int index) {
    if (text == nullptr || index < 0 || text[index] == 0) return 0;
    const auto byteAt = [text](int i) { return static_cast<unsigned char>(text[i]); };
    if (index == 0) return IsDbcsLeadByte(byteAt(0)) ? 1 : 0;
    // A byte in the lead range may itself be a trail, so the byte before index is not enough to
    // decide. The loop walks back over the whole run of such bytes, after which index - i is the
    // run's length plus one. In 81 81 41, index 1 gives 1 - (-1) = 2, a trail; index 2 gives 3, so
    // 41 is judged by itself and is a single byte.
    int i = index - 1;
    while (i >= 0 && IsDbcsLeadByte(byteAt(i))) --i;
    // An odd run of lead bytes right before index makes it the trail of the last one.
    if ((index - i) % 2 == 0) return 2;
    return IsDbcsLeadByte(byteAt(index)) ? 1 : 0;
}

// The result includes the dot and is a view into name, valid as long as that text is. A dot before
// the last separator belongs to a directory, so "dir.x/file" has no extension.
std::string_view ExtractFileExt(std::string_view name) {
    const auto dot = name.rfind('.');
    const auto sep = name.find_last_of("\\/:");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
    return name.substr(dot);
}

// The new extension must bring its own dot. A name without an extension simply gets it appended;
// shortening name changes the local view, not the caller's text.
std::string ChangeFileExt(std::string_view name, std::string_view ext) {
    name.remove_suffix(ExtractFileExt(name).size());
    return std::string(name) + std::string(ext);
}

// An empty result means that no options file is read for the target. That holds for 14 as well as
// for numbers below 1 or above 23, although IdeLibraryKey does have an entry for 14.
std::string IdeProjectOptionsExtension(TTargetVersion target) {
    if (target == 1) return ".opt";
    if (target >= 2 && target <= 7) return ".dof";
    if (target >= 8 && target <= 12) return ".bdsproj";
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

// An empty value means the setting is absent; nothing is added then, so the list says nothing
// about that switch. Otherwise "HINTS" with "1" gives "HINTS+", and "A" with "8" gives "A8".
void AddSwitch(TStringList& switches, std::string_view name, const std::string& value, bool words) {
    if (!value.empty()) switches.Add(std::string(name) + SwitchValue(value, words));
}

void ReadIniOptions(const std::string& fileName, TTargetVersion target, TStringList& switches,
                    std::string& searchPath, std::string& unitAliases, std::string& defines) {
    const auto read = [&fileName](std::string_view section, std::string_view key) {
        return ReadProfileString(fileName, section, key, "", WholeValue);
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // These letters are not asked for when the target is 1, so a value the file may hold for
        // them has no effect there.
        const bool laterOnly = letter == 'C' || letter == 'H' || letter == 'J' || letter == 'M' || letter == 'N' ||
                               letter == 'O';
        if (laterOnly && target <= 1) continue;
        const std::string key(1, letter);
        AddSwitch(switches, key, read("Compiler", key), false);
    }
    defines = read("Directories", "Conditionals");
    searchPath = read("Directories", "SearchPath");
    // For target 1, unitAliases keeps what the caller passed in, while defines and searchPath have
    // been overwritten, even by an empty value.
    if (target > 1) {
        AddSwitch(switches, "HINTS", read("Compiler", "ShowHints"), false);
        AddSwitch(switches, "WARNINGS", read("Compiler", "ShowWarnings"), false);
        unitAliases = read("Compiler", "UnitAliases");
    }
}

// The reader is searched by the start of a tag, element name and Name attribute together, so the
// quotes in the search text are part of the match. Switches may be written as words in this
// format, hence the true passed to AddSwitch.
void ReadBdsprojOptions(const std::string& fileName, TStringList& switches, std::string& searchPath,
                        std::string& unitAliases, std::string& defines, std::string& namespaces,
                        std::string& defaultNamespace) {
    const TXmlFileSimpleReader xml(fileName);
    const auto compilerValue = [&xml](std::string_view key) {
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
    // This is the one format that fills namespaces; the INI reader leaves both namespace strings
    // alone, and the .dproj readers set the default namespace but not this list.
    namespaces = compilerValue("NamespacePrefix");
    defaultNamespace = compilerValue("DefaultNamespace");
}

// Pairs the element names of a .dproj file with their switch letters. Both .dproj readers go
// through it in this order, which is also the order in which new switches are appended to an
// unsorted list.
constexpr std::pair<std::string_view, char> DprojSwitchElements[] = {
    {"DCC_AssertionsAtRuntime", 'C'},    {"DCC_DebugInformation", 'D'},   {"DCC_ExtendedSyntax", 'X'},
    {"DCC_FullBooleanEvaluations", 'B'}, {"DCC_GenerateStackFrames", 'W'}, {"DCC_IntegerOverflowCheck", 'Q'},
    {"DCC_IOChecking", 'I'},             {"DCC_LocalDebugSymbols", 'L'},  {"DCC_LongStrings", 'H'},
    {"DCC_OpenStringParams", 'P'},       {"DCC_Optimize", 'O'},           {"DCC_PentiumSafeDivide", 'U'},
    {"DCC_RangeChecking", 'R'},          {"DCC_StrictVarStrings", 'V'},   {"DCC_SymbolReferenceInfo", 'Y'},
    {"DCC_TypedAtParameter", 'T'},       {"DCC_WriteableConstants", 'J'},
};

// The state of the switch letter replaces the list's item of that letter, or is appended.
void SetDprojSwitch(TStringList& switches, char letter, const std::string& value) {
    // A setting missing from the project leaves the list's present state of that letter in force.
    if (value.empty()) return;
    const std::string state = std::string(1, letter) + SwitchValue(value, true);
    int index = 0;
    // Items are compared without their last character, so "D+" and "D-" both match the letter D,
    // while "HINTS+" gives "HINTS" and stays untouched. At the end index is either the match or
    // Count.
    while (index < switches.Count() && !FastSameText(DropLastChar(switches[index]), std::string_view(&letter, 1)))
        ++index;
    if (index == switches.Count()) {
        switches.Add(state);
    } else if (switches.Sorted) {
        // In a sorted list the new text may belong elsewhere, so the item is removed and added
        // again for the list to place it; writing over it could break the order.
        switches.Delete(index);
        switches.Add(state);
    } else {
        switches[index] = state;
    }
}

// The form of Delphi 2007: the first group whose condition compares with 'config|...' holds the values.
void ReadConfigurationDproj(const TXmlFileSimpleReader& xml, const std::string& config, TStringList& switches,
                            std::string& searchPath, std::string& unitAliases, std::string& defines,
                            std::string& defaultNamespace) {
    static constexpr std::string_view GroupTag = "PropertyGroup Condition=";
    std::string text;
    int groupLine = -1;
    // The search goes on behind the last group looked at. When no group fits, the function returns
    // with the outputs as the caller passed them.
    for (int from = 0;; from = groupLine + 1) {
        if (!xml.FindTag(GroupTag, text, groupLine, from)) return;
        // The configuration's name stands between the quote after "==" and the bar: "==
        // 'Debug|AnyCPU'" leaves "Debug|AnyCPU'" after the 4 skipped characters, and then "Debug".
        // A group whose condition has no such comparison gives an empty name and is passed over.
        const auto compare = text.find("== '");
        const std::string_view after =
            compare == std::string::npos ? std::string_view() : std::string_view(text).substr(compare + 4);
        const std::string name = TextBefore(after, "|");
        if (FastSameText(name, config)) break;
    }
    int nextGroup = -1;
    // The values are looked for from the line after the group's tag up to the line before the next
    // conditional group, or to the end of the file for the last one. Without this limit an element
    // missing here could be taken from another configuration.
    const int last = xml.FindTag(GroupTag, text, nextGroup, groupLine + 1) ? nextGroup - 1 : xml.Count() - 1;
    const int first = groupLine + 1;
    defines = xml.ReadValue("DCC_Define", "", first, last);
    searchPath = xml.ReadValue("DCC_UnitSearchPath", "", first, last);
    unitAliases = xml.ReadValue("DCC_UnitAlias", "", first, last);
    defaultNamespace = xml.ReadValue("DCC_DefaultNamespace", "", first, last);
    for (const auto& [element, letter] : DprojSwitchElements)
        SetDprojSwitch(switches, letter, xml.ReadValue(element, "", first, last));
}

// The platform a target compiles for, as project files name it.
std::string_view TargetPlatform(TTargetVersion target) {
    // These numbers must agree with the order of the keys in IdeLibraryKey, where 19 and 22 are
    // the Win64 entries and 20 and 23 the OSX32 ones. Other targets count as Win32.
    if (target == 19 || target == 22) return "Win64";
    if (target == 20 || target == 23) return "OSX32";
    return "Win32";
}

// The properties of a project file as its build sets them, group after group.
class TDprojProperties {
public:
    // A property never set and one set to an empty text look the same to the caller.
    std::string Get(std::string_view name) const {
        const auto* value = Find(name);
        return value ? *value : std::string();
    }

    // "$(name)" in value stands for the property's earlier value, "$(other)" for a property set before;
    // references to properties never set stay as written.
    void Set(std::string_view name, std::string_view value) {
        // The expansion has to be finished before the old value is replaced, as it may read it:
        // with "A" stored, setting "B;$(DCC_Define)" on DCC_Define gives "B;A".
        std::string expanded = Expand(value, name);
        if (auto* old = Find(name)) {
            *old = std::move(expanded);
        } else {
            Items.emplace_back(std::string(name), std::move(expanded));
        }
    }

    // A condition of quoted texts compared by "==" and "!=" (letter case ignored), joined by "and" and
    // "or", in parentheses or not; "$(name)" in a text stands for the property (empty when never set).
    // False for any other form.
    bool Holds(std::string_view condition) const;

private:
    // Names are compared without regard to letter case. The pointer is into Items and must not be
    // kept across a Set, since adding a property may move the vector's contents.
    const std::string* Find(std::string_view name) const {
        for (const auto& [key, value] : Items)
            if (FastSameText(key, name)) return &value;
        return nullptr;
    }
    std::string* Find(std::string_view name) {
        return const_cast<std::string*>(static_cast<const TDprojProperties*>(this)->Find(name));
    }

    // self: the property being set (its references give its earlier value, empty when none); without
    // self, references to unknown properties give the empty text.
    std::string Expand(std::string_view text, std::string_view self) const {
        // Goes through the text once, from left to right. Inserted values are not searched again
        // for references, so a value that contains "$(" cannot make this loop endless.
        std::string out;
        for (;;) {
            const auto open = text.find("$(");
            // Without an opening "$(" close becomes npos as well, so the one test below ends the
            // loop for both a missing and an unclosed reference; the rest is then copied as it
            // stands.
            const auto close = open == std::string_view::npos ? open : text.find(')', open + 2);
            if (close == std::string_view::npos) break;
            out += text.substr(0, open);
            const std::string_view name = text.substr(open + 2, close - open - 2);
            // With self "DCC_Define" not set yet, "X;$(DCC_Define)" becomes "X;" and "X;$(Other)"
            // stays whole. With an empty self, as in conditions, both references vanish, which is
            // what lets a comparison with '' detect a property that was never set.
            if (const auto* value = Find(name)) {
                out += *value;
            } else if (!self.empty() && !FastSameText(name, self)) {
                out += text.substr(open, close - open + 1);
            }
            text.remove_prefix(close + 1);
        }
        out += text;
        return out;
    }

    friend class TDprojCondition;
    // Holds one entry per name, whatever its letter case, because Set looks for an old entry
    // before it adds one.
    std::vector<std::pair<std::string, std::string>> Items;
};

// Evaluates a condition while parsing it: Or calls And, And calls Term, and Term calls Or again
// inside parentheses, so "and" binds tighter than "or". Pos moves forward through the text and
// Failed stays set once raised, so an object serves for one call of Holds. It keeps a view and a
// reference, and both must outlive it.
class TDprojCondition {
public:
    TDprojCondition(std::string_view text, const TDprojProperties& properties)
        : Text(text), Properties(properties) {}

    bool Holds() {
        const bool value = Or(0);
        SkipBlanks();
        // Anything left behind a complete expression makes the condition false, as does a failure
        // at any depth, whatever value the parts before it had.
        return value && !Failed && Pos == Text.size();
    }

private:
    // Limits the recursion a file can cause: 32 nested parentheses are accepted, and the next one
    // makes the condition fail.
    static constexpr int MaxDepth = 32;

    bool Or(int depth) {
        bool value = And(depth);
        while (!Failed && Word("or")) {
            // The right side is parsed even when the left one already decides the result. Written
            // as "value || And(depth)" it could be skipped, and Pos would then stand before text
            // that was never read. The same holds for "and" below.
            const bool right = And(depth);
            value = value || right;
        }
        return value;
    }
    bool And(int depth) {
        bool value = Term(depth);
        while (!Failed && Word("and")) {
            const bool right = Term(depth);
            value = value && right;
        }
        return value;
    }
    bool Term(int depth) {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == '(') {
            ++Pos;
            if (depth >= MaxDepth) return Fail();
            const bool value = Or(depth + 1);
            SkipBlanks();
            if (Pos >= Text.size() || Text[Pos] != ')') return Fail();
            ++Pos;
            return value;
        }
        std::string left, right;
        if (!Quoted(left)) return Fail();
        SkipBlanks();
        // Pos is at most the text's length here, so substr cannot throw; near the end it returns a
        // shorter text, which matches neither operator.
        const std::string_view op = Text.substr(Pos, 2);
        if (op != "==" && op != "!=") return Fail();
        Pos += 2;
        SkipBlanks();
        if (!Quoted(right)) return Fail();
        // One expression serves both operators: for 'Debug' != '' the texts differ (false) and the
        // operator is not "==" (false), and false == false gives true.
        return FastSameText(left, right) == (op == "==");
    }
    // Reads from one quote to the next, with no escape for a quote inside. Returning false does
    // not set Failed; the callers do that.
    bool Quoted(std::string& out) {
        if (Pos >= Text.size() || Text[Pos] != '\'') return false;
        const auto end = Text.find('\'', Pos + 1);
        if (end == std::string_view::npos) return false;
        out = Properties.Expand(Text.substr(Pos + 1, end - Pos - 1), {});
        Pos = end + 1;
        return true;
    }
    // The word must be followed by a blank, a parenthesis or a quote, so "order" is not read as
    // "or", and a word that ends the text is refused because an operand has to follow. On a
    // mismatch no more than the blanks before it have been consumed.
    bool Word(std::string_view word) {
        SkipBlanks();
        if (Text.size() - Pos <= word.size() || !FastSameText(Text.substr(Pos, word.size()), word)) return false;
        const char next = Text[Pos + word.size()];
        if (next != ' ' && next != '\t' && next != '(' && next != '\'') return false;
        Pos += word.size();
        return true;
    }
    void SkipBlanks() {
        while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
    }
    bool Fail() {
        Failed = true;
        return false;
    }

    std::string_view Text;
    const TDprojProperties& Properties;
    std::size_t Pos = 0;
    bool Failed = false;
};

bool TDprojProperties::Holds(std::string_view condition) const { return TDprojCondition(condition, *this).Holds(); }

// The condition of a tag's text; false when it has none; an unclosed one holds nothing.
bool TagCondition(std::string_view tag, std::string_view& condition) {
    static constexpr std::string_view Attribute = "Condition=";
    const auto at = tag.find(Attribute);
    if (at == std::string_view::npos) return false;
    const auto open = at + Attribute.size();
    // The value ends at the same kind of quote that opened it, so single quotes inside a
    // double-quoted attribute are part of the condition.
    const auto close = open < tag.size() ? tag.find(tag[open], open + 1) : std::string_view::npos;
    condition = close == std::string_view::npos ? std::string_view("\x01") : tag.substr(open + 1, close - open - 1);
    return true;
}

// A ";" list without its empty items.
std::string WithoutEmptyItems(std::string_view list) {
    std::string out;
    // For "A;;B;" this keeps "A;B". When no further ";" is found, to becomes the list's length and
    // from ends up one beyond it, which stops the loop.
    for (std::size_t from = 0; from <= list.size();) {
        auto to = list.find(';', from);
        if (to == std::string_view::npos) to = list.size();
        if (to > from) {
            if (!out.empty()) out += ';';
            out += list.substr(from, to - from);
        }
        from = to + 1;
    }
    return out;
}

// The form of Delphi 2009 and later: the configuration's group ("'$(Config)'=='Debug' or '$(Cfg_2)'!=''")
// switches its key on, and the groups of "Base", of the platform and of that key ("'$(Cfg_2)'!=''") hold the
// values. Every group is read in order as the build evaluates it, so later values replace earlier ones and a
// value naming its own property ("DEBUG;$(DCC_Define)") builds on the earlier value.
void ReadKeyedDproj(const TXmlFileSimpleReader& xml, const std::string& config, TTargetVersion target,
                    TStringList& switches, std::string& searchPath, std::string& unitAliases, std::string& defines,
                    std::string& defaultNamespace) {
    TDprojProperties properties;
    // Both must be set before the first line is read, because the conditions refer to them. A
    // default in the file guarded by '$(Config)'=='' then does not hold and cannot replace them.
    properties.Set("Config", config);
    properties.Set("Platform", TargetPlatform(target));
    bool inGroup = false;
    bool groupHolds = false;
    for (int i = 0; i < xml.Count(); ++i) {
        const std::string_view line = xml[i];
        for (auto open = line.find('<'); open != std::string_view::npos; open = line.find('<', open + 1)) {
            const auto close = line.find('>', open);
            // Tags are recognised within one line; one that is not closed on its line is ignored
            // together with the rest of that line.
            if (close == std::string_view::npos) break;
            const std::string_view tag = line.substr(open + 1, close - open - 1);
            if (tag.empty() || tag[0] == '!' || tag[0] == '?') continue;
            if (tag[0] == '/') {
                if (FastSameText(TrimView(tag.substr(1)), "PropertyGroup")) inGroup = false;
                continue;
            }
            const std::string_view name = tag.substr(0, tag.find_first_of(" \t/"));
            const bool empty = tag.back() == '/';
            const bool isGroup = FastSameText(name, "PropertyGroup");
            // A property outside a group that holds is dropped before its own condition is looked
            // at. Group tags pass through, as they change that state.
            if (!isGroup && !(inGroup && groupHolds)) continue;
            std::string_view condition;
            const bool holds = !TagCondition(tag, condition) || properties.Holds(condition);
            if (isGroup) {
                // A group closed in its own tag has no contents, so it must not leave inGroup set
                // for the lines that follow.
                inGroup = !empty;
                groupHolds = holds;
                continue;
            }
            if (!holds) continue;
            if (empty) {
                properties.Set(name, "");
                continue;
            }
            // The value runs up to the next "<" on the same line; without one the property is not
            // set. The closing tag is then met by the loop and skipped, since it starts with "/".
            const auto end = line.find('<', close + 1);
            if (end != std::string_view::npos) properties.Set(name, line.substr(close + 1, end - close - 1));
        }
    }
    // A list that builds on a property never set ends in an empty item, such as "DEBUG;", which is
    // removed here. The four strings are overwritten even when the project sets nothing, whereas
    // the switches below change for non-empty values alone.
    defines = WithoutEmptyItems(properties.Get("DCC_Define"));
    searchPath = WithoutEmptyItems(properties.Get("DCC_UnitSearchPath"));
    unitAliases = WithoutEmptyItems(properties.Get("DCC_UnitAlias"));
    defaultNamespace = properties.Get("DCC_DefaultNamespace");
    for (const auto& [element, letter] : DprojSwitchElements) SetDprojSwitch(switches, letter, properties.Get(element));
}

void ReadDprojOptions(const std::string& fileName, TTargetVersion target, TStringList& switches,
                      std::string& searchPath, std::string& unitAliases, std::string& defines,
                      std::string& defaultNamespace) {
    const TXmlFileSimpleReader xml(fileName);
    // The element that names the default configuration tells the two forms apart. If the file has
    // neither, the outputs stay as they were, and the caller still reports success.
    std::string config = xml.ReadValue("Configuration Condition=", "");
    if (!config.empty()) {
        ReadConfigurationDproj(xml, config, switches, searchPath, unitAliases, defines, defaultNamespace);
        return;
    }
    config = xml.ReadValue("Config Condition=", "");
    if (!config.empty())
        ReadKeyedDproj(xml, config, target, switches, searchPath, unitAliases, defines, defaultNamespace);
}

}  // namespace

// True means that the options file was found and read without an exception, not that it held any
// settings. False after a failure in the middle of reading can leave some outputs already filled,
// so the caller should not take them for untouched.
bool ReadIdeProjectOptions(std::string_view mainFile, TTargetVersion target, TStringList& switches,
                           std::string& searchPath, std::string& unitAliases, std::string& defines,
                           std::string& namespaces, std::string& defaultNamespace) {
    const std::string ext = IdeProjectOptionsExtension(target);
    if (ext.empty() || !EndsWithText(mainFile, ".dpr")) return false;
    TPathKind kind = TPathKind::pkNone;
    const std::string fileName = FindPathNoCase(ChangeFileExt(mainFile, ext), &kind);
    // The kind is checked too, so a directory that bears the expected name is not opened as an
    // options file.
    if (fileName.empty() || kind != TPathKind::pkFile) return false;
    try {
        // The plain upper limits are enough here, because targets without an options file have
        // already been turned away by the empty extension.
        if (target <= 7) {
            ReadIniOptions(fileName, target, switches, searchPath, unitAliases, defines);
        } else if (target <= 12) {
            ReadBdsprojOptions(fileName, switches, searchPath, unitAliases, defines, namespaces, defaultNamespace);
        } else {
            ReadDprojOptions(fileName, target, switches, searchPath, unitAliases, defines, defaultNamespace);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string IdeLibraryKey(TTargetVersion target) {
    // There is one entry per target from 2 to 23, so 7 reads index 5, the 7.0 key. An entry put in
    // the middle would shift the targets behind it, and a new last target also needs the limit
    // below raised.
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
    if (target < 2 || target > 23) return {};
    return std::string(keys[target - 2]);
}

namespace {

// Puts the user's registry value in front of path, separated by ";". A target without a key and an
// empty value leave path alone; with an empty path the result ends in ";".
void PrependLibraryValue(TTargetVersion target, std::string_view name, std::string& path) {
    const std::string key = IdeLibraryKey(target);
    if (key.empty()) return;
    const std::string value = ReadUserRegistryString(key, name);
    if (!value.empty()) path = MapWineDrives(value) + ";" + path;
}

}  // namespace

void AddBrowsingPath(TTargetVersion target, std::string& path) { PrependLibraryValue(target, "Browsing Path", path); }

void AddLibraryPath(TTargetVersion target, std::string& path) {
    // The registry value's name is written without a blank up to target 3 and with one from 4 on.
    PrependLibraryValue(target, target <= 3 ? "SearchPath" : "Search Path", path);
}

}  // namespace vordin
