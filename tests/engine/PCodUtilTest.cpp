/*
 * Checks the texts that describe parsed Pascal elements and the helpers that read raw source
 * bytes. The first three tests go from numeric codes to texts, then to kind texts for whole
 * elements, and finally to display texts that combine names, kinds and declared types. The other
 * tests cover byte order marks, the rewriting of UCS-2 text as UTF-8 and the roles of bytes in
 * double-byte text. Each test builds its own data, so the tests can run in any order. Many
 * expectations sit in tables, where a new case is one more row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PElemTxt.h"
#include "PEncode.h"

using namespace vordin;
using namespace std::string_literals;

namespace {

constexpr TSourceLocation Here{0, 1, 10};

}  // namespace

TEST(DescriptionTexts, CodeTexts) {
    // The rows 0 and 19 lie outside the valid run 15 to 18, so both must give the fallback text
    // instead of a neighbour's.
    const std::pair<int, const char*> scopes[] = {
        {15, "System"}, {16, "Interfaced"}, {17, "Global"}, {18, "Local"}, {0, "Unknown scope"}, {19, "Unknown scope"}};
    // All rows share one assertion, so the code is streamed to show which row failed.
    for (const auto& [code, text] : scopes) EXPECT_EQ(ScopeText(code), text) << code;

    const std::pair<int, const char*> params[] = {
        {38, "ValParam"},  {39, "ConstParam"}, {40, "Untyped ConstParam"}, {41, "VarParam"},
        {42, "Untyped VarParam"}, {43, "OutParam"}, {44, "Untyped OutParam"}, {0, "Unknown param"},
        {45, "Unknown param"}};
    for (const auto& [code, text] : params) EXPECT_EQ(ParamKindText(code), text) << code;

    // Gaps inside the range (7, 9, 15, 22) must read the same as codes beyond its ends (-1, 27).
    // Code 0 is different: it has its own text, which the display texts of variables without a set
    // type rely on below.
    const std::pair<int, const char*> kinds[] = {
        {0, "Simple (unknown)"}, {1, "Array (static)"}, {2, "Array (dynamic)"}, {3, "Boolean Type"},
        {4, "Char Type"}, {5, "Class"}, {6, "ClassRef"}, {7, "<Untyped>"}, {8, "Dispinterface"}, {9, "<Untyped>"},
        {10, "Enumerated"}, {11, "File"}, {12, "Untyped File"}, {13, "Float Type"}, {14, "Interface"},
        {15, "<Untyped>"}, {16, "Integer Type"}, {17, "Object"}, {18, "Pointer"}, {19, "Procedure Type"},
        {20, "Record"}, {21, "RecordClass"}, {22, "<Untyped>"}, {23, "Set"}, {24, "String"}, {25, "Short String"},
        {26, "Subrange"}, {27, "<Untyped>"}, {-1, "<Untyped>"}};
    for (const auto& [code, text] : kinds) EXPECT_EQ(TypeKindText(code), text) << code;

    // The member function must agree with the free function tested above: esLocal gives the same
    // text as code 18.
    TPascalVariable v;
    v.SetScope(esLocal);
    EXPECT_EQ(v.ScopeText(), "Local");
}

TEST(DescriptionTexts, ElementKindTextByClass) {
    struct Case {
        // Each row holds a factory instead of a finished element, so an element exists only while
        // its own row is checked.
        const char* expected;
        std::function<std::unique_ptr<TAbsElement>()> make;
    };
    // Scope Global unless a case says otherwise; "class" is attribute 52, for properties 31.
    auto scoped = [](auto* e, int scope = esGlobal) {
        e->SetScope(scope);
        // Takes ownership of the raw pointer. The element is later deleted through TAbsElement,
        // which therefore needs a virtual destructor.
        return std::unique_ptr<TAbsElement>(e);
    };
    // Uses the default scope, so these elements are all Global. The rows show where the flag
    // matters: class procedures change from "Method" to "Class Method", while record procedures
    // read "RecMethod" even with it set.
    auto classMethod = [&](auto* e) {
        e->SetAttribute(eaClassMethod, true);
        return scoped(e);
    };
    // The kind comes first, and a scope follows only for some kinds: a variable gives "Var,
    // Local", but a record field set to Global gives just "RecField". An unlisted module kind such
    // as 64 gives an empty text.
    const Case cases[] = {
        {"Const, Global", [&] { return scoped(new TPascalConstant); }},
        {"Enum const, Interfaced",
         [&] {
             auto* c = new TPascalConstant;
             c->SetAttribute(eaEnumConstant, true);
             return scoped(c, esInterfaced);
         }},
        {"Typed const, Local",
         [&] {
             auto* c = new TPascalConstant;
             // A set TypeKind outranks the enum flag: both are present here, and the text is
             // "Typed const", not "Enum const".
             c->TypeKind = tkInteger;
             c->SetAttribute(eaEnumConstant, true);
             return scoped(c, esLocal);
         }},
        {"Nestled Typed const, Global",
         [&] {
             auto* c = new TPascalConstant;
             c->TypeKind = tkInteger;
             // Nesting only adds a prefix to the usual text. The spelling "Nestled" is part of the
             // expected output and must match exactly.
             c->SetAttribute(eaNestedConstant, true);
             return scoped(c);
         }},
        {"Label, Local", [&] { return std::unique_ptr<TAbsElement>(new TPascalLabel("L", esLocal, Here)); }},
        {"Program", [] { return std::unique_ptr<TAbsElement>(new TModule("P", mkProgram, Here)); }},
        {"Package", [] { return std::unique_ptr<TAbsElement>(new TModule("P", mkPackage, Here)); }},
        {"Library", [] { return std::unique_ptr<TAbsElement>(new TModule("P", mkLibrary, Here)); }},
        {"Unit", [] { return std::unique_ptr<TAbsElement>(new TModule("P", mkUnit, Here)); }},
        {"", [] { return std::unique_ptr<TAbsElement>(new TModule("P", 64, Here)); }},
        {"Type, System", [&] { return scoped(new TPascalType, esSystem); }},
        {"Nestled Type, Global",
         [&] {
             auto* t = new TPascalType;
             t->SetAttribute(eaNestedType, true);
             return scoped(t);
         }},
        {"Proc, RecMethod", [&] { return classMethod(new TPascalRecordProcedure); }},
        {"Proc, Method", [&] { return scoped(new TPascalClassProcedure); }},
        {"Proc, Class Method", [&] { return classMethod(new TPascalClassProcedure); }},
        {"Func, RecMethod", [&] { return classMethod(new TPascalRecordFunction); }},
        {"Func, RecOperator", [&] { return classMethod(new TPascalRecordOperator); }},
        {"Func, Operator", [&] { return scoped(new TPascalClassOperator); }},
        {"Func, Class Operator", [&] { return classMethod(new TPascalClassOperator); }},
        {"Func, Method", [&] { return scoped(new TPascalClassFunction); }},
        {"Func, Class Method", [&] { return classMethod(new TPascalClassFunction); }},
        {"RecConstructor", [&] { return classMethod(new TPascalRecordConstructor); }},
        {"RecDestructor", [&] { return classMethod(new TPascalRecordDestructor); }},
        {"Constructor", [&] { return scoped(new TPascalClassConstructor); }},
        {"Class Constructor", [&] { return classMethod(new TPascalClassConstructor); }},
        {"Destructor", [&] { return scoped(new TPascalClassDestructor); }},
        {"Class Destructor", [&] { return classMethod(new TPascalClassDestructor); }},
        {"Var, Local", [&] { return scoped(new TPascalVariable, esLocal); }},
        {"Threadvar",
         [&] {
             auto* v = new TPascalVariable;
             // This flag replaces the whole text, so the Global scope set below does not appear.
             v->SetAttribute(eaThreadVar, true);
             return scoped(v);
         }},
        {"RecField", [&] { return scoped(new TPascalRecordField); }},
        {"RecProperty", [&] { return scoped(new TPascalRecordProperty); }},
        {"Property", [&] { return classMethod(new TPascalClassProperty); }},  // 52 means nothing here
        {"Class Property",
         [&] {
             auto* p = new TPascalClassProperty;
             // Properties have their own class flag. The row above sets the method flag instead
             // and still expects plain "Property".
             p->SetAttribute(eaClassProperty, true);
             return scoped(p);
         }},
        {"ClassField", [&] { return scoped(new TPascalClassField); }},
        {"OutParam",
         [&] {
             auto* p = new TPascalParameter;
             // The parameter kind alone decides the text, as in the code table above; the next row
             // leaves it unset and gets "Unknown param".
             p->SetParamKind(pkOut);
             return scoped(p);
         }},
        {"Unknown param", [&] { return scoped(new TPascalParameter); }},
        {"Proc, DispIntf Method",
         [] { return std::unique_ptr<TAbsElement>(new TPascalDispInterfaceProcedure("P", esGlobal, Here)); }},
        {"Proc, Intf Method",
         [] { return std::unique_ptr<TAbsElement>(new TPascalInterfaceProcedure("P", esGlobal, Here)); }},
        {"Proc, Interfaced", [&] { return scoped(new TPascalProcedure, esInterfaced); }},
        {"Func, DispIntf Method",
         [] { return std::unique_ptr<TAbsElement>(new TPascalDispInterfaceFunction("F", esGlobal, Here)); }},
        {"Func, Intf Method",
         [] { return std::unique_ptr<TAbsElement>(new TPascalInterfaceFunction("F", esGlobal, Here)); }},
        {"Func, Unknown scope", [&] { return scoped(new TPascalFunction, 0); }},
        {"", [] { return std::unique_ptr<TAbsElement>(new TDfmObject); }},
        {"", [] { return std::unique_ptr<TAbsElement>(new TModuleBlock(Here, bkMainBlock)); }},
    };
    for (const Case& c : cases) {
        auto e = c.make();
        EXPECT_EQ(ElementKindText(e.get()), c.expected) << int(e->ElementClass());
    }
    // Null gives the same empty text as elements without a description, so callers cannot tell the
    // two apart by the result.
    EXPECT_EQ(ElementKindText(nullptr), "");
}

TEST(DescriptionTexts, DisplayNameAndDeclarationText) {
    // list and integer come first because later elements point to them through DeclaredType;
    // locals are destroyed in reverse order, so the targets outlive their users.
    TPascalType list, integer, alias, enumType, named, namedBare;
    list.Name = "TList";
    list.GenericArity = 2;
    list.TypeKind = tkClass;
    EXPECT_EQ(ElementDisplayName(&list), "TList<2>");
    // Without a DeclaredType the right-hand side falls back to the kind text, here code 5,
    // "Class".
    EXPECT_EQ(VariableDisplayText(&list), "TList<2> = Class");

    integer.Name = "Integer";
    integer.TypeKind = tkInteger;
    alias.Name = "TMyList";
    alias.TypeKind = tkClass;
    // A declared type wins over the kind: the result names "TList<2>", arity included, although
    // TypeKind alone would give "Class".
    alias.DeclaredType = &list;
    EXPECT_EQ(VariableDisplayText(&alias), "TMyList = TList<2>");
    enumType.Name = "TColor";
    enumType.TypeKind = tkEnumeration;
    EXPECT_EQ(VariableDisplayText(&enumType), "TColor = Enumerated");
    named.Name = "TCount";
    named.TypeKind = tkNamedType;
    named.DeclaredType = &integer;
    EXPECT_EQ(VariableDisplayText(&named), "TCount = Integer");
    namedBare.Name = "TBare";
    // A named type with no target has nothing to show, so the " = " separator is dropped as well.
    namedBare.TypeKind = tkNamedType;
    EXPECT_EQ(VariableDisplayText(&namedBare), "TBare");

    // Constants use " : " where types use " = ". With neither kind nor declared type, only the
    // name remains.
    TPascalConstant untyped, counted, typedConst;
    untyped.Name = "A";
    EXPECT_EQ(VariableDisplayText(&untyped), "A");
    counted.Name = "B";
    counted.TypeKind = tkInteger;
    EXPECT_EQ(VariableDisplayText(&counted), "B : Integer Type");
    typedConst.Name = "C";
    typedConst.TypeKind = tkInteger;
    typedConst.DeclaredType = &integer;
    EXPECT_EQ(VariableDisplayText(&typedConst), "C : Integer");

    TPascalVariable bare, typedVar;
    bare.Name = "V";
    // Unlike the untyped constant above, a variable always gets a type part here, even when
    // nothing was set.
    EXPECT_EQ(VariableDisplayText(&bare), "V : Simple (unknown)");
    typedVar.Name = "Items";
    typedVar.DeclaredType = &list;
    typedVar.TypeKind = tkClass;
    EXPECT_EQ(VariableDisplayText(&typedVar), "Items : TList<2>");
    TPascalParameter param;
    param.Name = "S";
    param.TypeKind = tkLongString;
    EXPECT_EQ(VariableDisplayText(&param), "S : String");

    TPascalFunction generic;
    generic.Name = "Map";
    generic.GenericArity = 1;
    EXPECT_EQ(VariableDisplayText(&generic), "Map<1>");
    // The block is built without a name, so its kind supplies the text.
    TModuleBlock block(Here, bkFinalization);
    EXPECT_EQ(VariableDisplayText(&block), "finalization");
    TModule module("Unit1", mkUnit, Here);
    EXPECT_EQ(VariableDisplayText(&module), "Unit1");
    EXPECT_EQ(ElementDisplayName(nullptr), "");
    EXPECT_EQ(VariableDisplayText(nullptr), "");
}

TEST(ByteOrderMark, LengthByAvailableBytes) {
    const struct {
        // The rows need the s suffix because many contain zero bytes; a plain literal converted to
        // std::string would end at the first one.
        std::string bytes;
        int length;
    } cases[] = {
        {"\xEF\xBB\xBF"s, 3},          {"\xEF\xBB\xBFunit"s, 3},   {"\xFF\xFE"s, 2},
        {"\xFE\xFF"s, 2},              {"\xFF\xFE\x41\x00"s, 2},   {"\xFF\xFE\x00\x00"s, 4},
        {"\x00\x00\xFE\xFF"s, 4},      {"\x00\x00\xFE"s, 0},       {"\xFF\xFE\x00"s, 2},
        {"\xFF"s, 0},                  {""s, 0},                   {"unit A;"s, 0},
        {"\xEF\xBB"s, 0},
    };
    // The four-byte mark FF FE 00 00 begins with the two-byte mark FF FE, so the longer one has to
    // be tried first. With only FF FE 00 available the answer is 2, while the incomplete 00 00 FE
    // gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ByteOrderMarkLengthOfText(c.bytes), c.length) << testing::PrintToString(c.bytes);
    }
}

TEST(ByteOrderMark, EncodingNames) {
    EXPECT_EQ(EncodingName(""), "ANSI");
    EXPECT_EQ(EncodingName("\xEF\xBB\xBF"), "UTF8");
    // Without the s suffix this would shrink to FF FE and be named as UCS-2, and the next one
    // would become empty and read as "ANSI".
    EXPECT_EQ(EncodingName("\xFF\xFE\x00\x00"s), "Little Endian UCS-4");
    EXPECT_EQ(EncodingName("\x00\x00\xFE\xFF"s), "Big Endian UCS-4");
    EXPECT_EQ(EncodingName("\xFF\xFE"), "Little Endian UCS-2");
    EXPECT_EQ(EncodingName("\xFE\xFF"), "Big Endian UCS-2");
    // Unrecognised bytes are quoted unchanged inside the parentheses.
    EXPECT_EQ(EncodingName("\xEF\xBB"), "Unknown (\xEF\xBB)");
}

// The original mark stays in front although the text behind it is now UTF-8, so it records the
// source encoding and not the current one. Converting a result again would misread it as UCS-2. In
// the first case 3D D8 00 DE forms D83D DE00, which is U+1F600 and becomes F0 9F 98 80; the lone
// D800 becomes EF BF BD, and the B after it survives. Literals are split before A and B because
// those letters would extend the hex escape.
TEST(ByteOrderMark, Ucs2TextBecomesUtf8BehindItsMark) {
    // "Ü" (U+00DC), "€" (U+20AC), U+1F600 as a surrogate pair, a lone surrogate.
    EXPECT_EQ(Ucs2TextToUtf8("\xFF\xFE" "A\0\xDC\0\xAC\x20\x3D\xD8\x00\xDE\x00\xD8" "B\0"s),
              "\xFF\xFE" "A\xC3\x9C\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD" "B");
    // Big-endian pairs put the high byte first: 00 FC is U+00FC and becomes C3 BC. Line ends are
    // kept as they are.
    EXPECT_EQ(Ucs2TextToUtf8("\xFE\xFF\0u\0\xFC\0\r\0\n"s), "\xFE\xFFu\xC3\xBC\r\n");
    // UCS-4, UTF-8 and unmarked texts stay as they are; an odd last byte is dropped.
    for (const std::string& text : {"\xFF\xFE\0\0u\0\0\0"s, "\xEF\xBB\xBFunit"s, "unit \xDC"s})
        EXPECT_EQ(Ucs2TextToUtf8(text), text);
    // Behind the mark, 75 00 forms "u", while the single "n" has no partner byte.
    EXPECT_EQ(Ucs2TextToUtf8("\xFF\xFEu\0n"s), "\xFF\xFEu");
}

TEST(DoubleByte, LeadAndTrailBytes) {
    // The result is 0 for a single byte, 1 for a lead byte and 2 for a trail byte; 82 A0 is the
    // pair here.
    const char* text = "\x41\x82\xA0\x42";
    EXPECT_EQ(DbcsByteType(text, 0), 0);
    EXPECT_EQ(DbcsByteType(text, 1), 1);
    EXPECT_EQ(DbcsByteType(text, 2), 2);
    EXPECT_EQ(DbcsByteType(text, 3), 0);
    EXPECT_EQ(DbcsByteType(text, 4), 0);  // terminating zero
    // Equal bytes get different roles by position, so a byte cannot be classified alone: the first
    // pairs with the second, and the third starts a new character.
    const char* leads = "\x82\x82\x82";
    EXPECT_EQ(DbcsByteType(leads, 0), 1);
    EXPECT_EQ(DbcsByteType(leads, 1), 2);
    EXPECT_EQ(DbcsByteType(leads, 2), 1);
    EXPECT_EQ(DbcsByteType("\xE0\x9F", 1), 2);  // a lead-range byte as trail
    // F0 does not act as a lead byte, so EF is not its trail and starts a character itself.
    EXPECT_EQ(DbcsByteType("\xF0\xEF", 1), 1);
    EXPECT_EQ(DbcsByteType(nullptr, 0), 0);
}
