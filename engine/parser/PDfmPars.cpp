/*
 * Reads the text of a form token by token and builds linked form objects from it, filling fields
 * for the properties it knows and keeping simple, list and set values as "name;value" entries.
 * Parse drives the work: ParseObject reads a heading and pushes a body on FOpen, and
 * ParseOpenBodies then reads the topmost body until the stack is empty. The methods share the
 * current token, Depth and Root, so each must leave the token where the next one expects it.
 * Class, handler and variable names are looked up in the context's tables on the way. Links to
 * ancestor forms are made last, once the form's objects are in the table.
 */
#include "PDfmPars.h"

#include <array>
#include <charconv>
#include <utility>

#include "PObjPool.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr std::string_view NoName = "-noname-";

// The 32-bit value of an integer token: decimal, or hexadecimal after "$" (which may reach into the
// sign bit); 0 when the text is no valid 32-bit integer.
std::int32_t IntegerValue(std::string_view text) {
    const char* end = text.data() + text.size();
    if (!text.empty() && text.front() == '$') {
        std::uint32_t value = 0;
        const auto [p, ec] = std::from_chars(text.data() + 1, end, value, 16);
        // The whole text must be consumed, so trailing characters give 0. "$FFFFFFFF" becomes -1,
        // while "$" alone and the nine-digit "$100000000" give 0.
        return ec == std::errc{} && p == end && text.size() > 1 ? static_cast<std::int32_t>(value) : 0;
    }
    std::int32_t value = 0;
    const auto [p, ec] = std::from_chars(text.data(), end, value, 10);
    // std::from_chars reports a range error rather than wrapping, so "4294967295" gives 0 here
    // although the same bits written in hexadecimal are accepted. A leading minus is read, a
    // leading plus is not.
    return ec == std::errc{} && p == end ? value : 0;
}

// The code of a value name in a list whose first entry has code 1; 0 when it is not in the list.
template <std::size_t N>
int ValueCode(const std::array<std::string_view, N>& names, std::string_view value) {
    for (std::size_t i = 0; i < N; ++i)
        if (FastSameText(names[i], value)) return static_cast<int>(i) + 1;
    return 0;
}

// The position in these lists is the stored code, so the order of the entries matters: "bsNone" is
// 1 and "bsDialog" is 4. Inserting a name shifts the codes of those after it.
constexpr std::array<std::string_view, 6> BorderStyles{"bsNone",       "bsSingle",     "bsSizeable",
                                                       "bsDialog",     "bsToolWindow", "bsSizeToolWin"};
constexpr std::array<std::string_view, 4> FormStyles{"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
constexpr std::array<std::string_view, 8> Positions{"poDesigned",       "poDefault",        "poDefaultPosOnly",
                                                    "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                                    "poMainFormCenter",  "poOwnerFormCenter"};

// A Boolean property value: 1 true, 0 false, -1 anything else.
int BooleanValue(std::string_view value) {
    if (FastSameText(value, "true")) return 1;
    if (FastSameText(value, "false")) return 0;
    // A third result lets callers leave a field as it was when the value is neither word.
    return -1;
}

}  // namespace

// The uses lists and the marks array are kept as pointers, so they must outlive the parser. A null
// interface list or marks array turns the marking of units off.
TDfmParser::TDfmParser(IRunModules* modules, TProgressEvent onProgress, const TParseContext& context,
                       TDynPointerArray* interfaceUsesMarks, const TStringList* implementationUses,
                       const TStringList* interfaceUses, TTargetVersion target)
    : TAbstractParser(modules, std::move(onProgress), context, target),
      InterfaceUses(interfaceUses),
      ImplementationUses(implementationUses),
      InterfaceUsesMarks(interfaceUsesMarks) {}

// Returns at the end of input or at an "end" that closes no object. The state of an earlier run is
// reset first, including bodies left in FOpen when that run ended with an exception.
void TDfmParser::Parse(std::string_view text, int moduleIndex) {
    ModuleIndex = moduleIndex;
    Root = nullptr;
    Depth = 0;
    FOpen.clear();
    if (Modules != nullptr && Modules->HasModule(moduleIndex)) Tokenizer->FileName = Modules->FormFileName(moduleIndex);
    StartTokenizer(text);
    try {
        while (TokenKind != tkEndOfInput) {
            if (TokenKind == tkIdentifier) {
                ReportProgress();
                WordText = TokenText;
                if (IsObjectWord(WordText)) {
                    ++Depth;
                    ParseObject(Root, FastSameText(WordText, "inherited"));
                    // Comes back with the object's closing "end" as the current token; the
                    // NextToken below moves past it, so it is not taken for the stray "end" that
                    // stops the loop.
                    ParseOpenBodies();
                } else if (FastSameText(WordText, "end")) {
                    break;
                }
            }
            NextToken();
        }
    } catch (...) {
        // After a syntax error the objects read so far stay in the table, so they are still linked
        // before the exception goes on to the caller.
        ReportProgress();
        LinkAncestorRoots();
        throw;
    }
    ReportProgress();
    LinkAncestorRoots();
}

bool TDfmParser::IsObjectWord(std::string_view word) const {
    return FastSameText(word, "object") || (TargetVersion >= 5 && FastSameText(word, "inline")) ||
           (TargetVersion >= 2 && FastSameText(word, "inherited"));
}

// Expects the object word as the current token and Depth already raised for the new object. It
// reads only the heading; the properties follow when ParseOpenBodies reaches the pushed body.
void TDfmParser::ParseObject(TDfmObject* parent, bool isInherited) {
    if (parent != nullptr) parent->SetAttribute(eaFormHasChildren, true);
    NextToken();
    // Tested before the identifier check, which would otherwise report the end of input as error
    // 263.
    if (TokenKind == tkEndOfInput) SyntaxError(264);
    if (TokenKind != tkIdentifier) SyntaxError(263);

    TDfmObject* object = TakeFormObject(TokenText, GetLocation());
    Context.Table(csFormObjects)->Add(object);
    object->SetAttribute(eaFormInherited, isInherited);
    object->Parent = parent;
    object->Level = Depth;
    // A top-level object keeps a null RootObject, and later code tests for that to recognise a
    // form's own properties. Deeper objects point to the current Root.
    if (Depth == 1)
        Root = object;
    else
        object->RootObject = Root;

    NextToken();
    bool first = true;
    if (TokenKind == tkColon) {
        NextToken();
        if (TokenKind != tkIdentifier) SyntaxError(261);
        ResolveObjectClass(object, TokenText);
    } else if (TokenKind == tkIdentifier || TokenKind == tkLeftBracket) {
        // An unnamed object: its one name is its class; the current token starts its body.
        ResolveObjectClass(object, object->Name);
        // Replaced only after the class has been resolved, because until then Name holds the class
        // name that the lookup reads.
        object->Name = NoName;
        first = false;
    } else {
        SyntaxError(262);
    }
    // First tells ParseProperty whether to advance before reading. After "Name: TClass" the class
    // name is still current, so it is true; in an unnamed object the current token already belongs
    // to the body, so it is false.
    FOpen.push_back({object, first, false});
}

void TDfmParser::ResolveObjectClass(TDfmObject* object, std::string_view className) {
    object->ClassType = FindObjectClass(className);
    if (object->ClassType == nullptr) {
        // An unknown class gets a placeholder type without a location. Adding it to the table lets
        // later objects of the same class find it instead of creating another.
        object->ClassType = TakeType(className, NullLocation, esGlobal, tkSimple);
        Context.Table(csTypes)->Add(object->ClassType);
    }
    if (TAbsElement* field = FindModuleDeclaration(csClassFields, object->Name))
        field->SetAttribute(eaUsedByForm, true);
}

void TDfmParser::ParseOpenBodies() {
    while (!FOpen.empty()) {
        const std::size_t top = FOpen.size() - 1;
        // Works on a copy, since reading a property can push a body and make the vector
        // reallocate, which would leave a reference into FOpen dangling. The changed flag is
        // written back by index for the same reason.
        TOpenBody body = FOpen[top];
        bool open;
        if (body.IsCollection) {
            open = ParseCollectionItem(body.Object);
        } else {
            open = ParseProperty(body.Object, body.First);
            FOpen[top].First = body.First;  // bodies opened meanwhile lie above top
        }
        // A body that reports its end has pushed nothing in that call, so the last entry is still
        // the one to remove.
        if (!open) FOpen.pop_back();
    }
}

// On entry, first says that the current token is used up. It is set to true for the next call, and
// only ParseStringValue, which reads ahead, turns it back to false.
bool TDfmParser::ParseProperty(TDfmObject* object, bool& first) {
    if (first)
        NextToken();
    else
        first = true;
    if (TokenKind == tkLeftBracket) {
        ReadBracketText();  // the child position
        return true;
    }
    if (TokenKind != tkIdentifier) SyntaxError(267);

    // Copied because the following NextToken calls replace the token while the name is still
    // needed. It may be dotted, as in "Font.Name".
    const std::string name(Tokenizer->ReadIdentifier());
    TokenText = name;
    if (FastSameText(name, "end")) {
        // Undoes the increment made when this object or collection item was opened, so Depth again
        // counts the enclosing bodies.
        --Depth;
        return false;
    }
    if (IsObjectWord(name)) {
        ++Depth;
        // Only the heading is read here. The nested body lies above this one in FOpen and is
        // finished first; this object then resumes by moving past the nested "end".
        ParseObject(object, FastSameText(name, "inherited"));
        return true;
    }

    NextToken();
    if (TokenKind != tkEquals) SyntaxError(266);
    // Steps over the equals sign and any dots in front of the value.
    do
        NextToken();
    while (TokenKind == tkDot);

    switch (TokenKind) {
        case tkIdentifier:
            ParseIdentifierValue(object, name);
            break;
        case tkString:
            ParseStringValue(object, name, first);
            break;
        case tkIntegerLiteral:
            ParseIntegerValue(object, name);
            break;
        case tkLeftParen:
            object->Properties.Add(name + ";" + ReadParenText());
            break;
        case tkLeftBracket:
            ParseSetValue(object, name);
            break;
        case tkOperator:
            // Any other operator in the value's place is an error, as is a collection when the
            // target version is below 1.
            if (TokenText != "<" || TargetVersion < 1) SyntaxError(265);
            ParseCollection(object->Parent);
            break;
        default:
            break;  // real numbers, binary data in braces and the like are skipped
    }
    return true;
}

// Records the value, marks the declaration it refers to, then copies it into a field if the
// property is known. For "DM.DataSource1", once no procedure or function matches, "DM" is looked
// up as a variable and the unit declaring it is marked.
void TDfmParser::ParseIdentifierValue(TDfmObject* object, const std::string& name) {
    const std::string value(Tokenizer->ReadIdentifier());
    TokenText = value;
    object->Properties.Add(name + ";" + value);

    // An event handler of the module, or a global variable before the first dot.
    if (TAbsElement* handler = FindModuleDeclaration(csMethodProcedures, value))
        handler->SetAttribute(eaUsedByForm, true);
    else if (TAbsElement* function = FindModuleDeclaration(csMethodFunctions, value))
        function->SetAttribute(eaUsedByForm, true);
    else if (const std::size_t dot = value.find('.'); dot != std::string::npos)
        if (const TAbsElement* variable = FindVariable(std::string_view(value).substr(0, dot)))
            MarkInterfaceUnit(variable->GetModuleIndex());

    const int boolean = BooleanValue(value);
    const bool isRoot = object->RootObject == nullptr;
    if (FastSameText(name, "ShowHint")) {
        if (boolean >= 0) object->ShowHint = boolean == 1;
    } else if (FastSameText(name, "ParentShowHint")) {
        if (boolean >= 0) object->ParentShowHint = boolean == 1;
    } else if (FastSameText(name, "TabStop")) {
        if (boolean >= 0) object->SetAttribute(eaTabStop, boolean == 1);
    } else if (FastSameText(name, "ShowAccelChar")) {
        if (boolean >= 0) object->SetAttribute(eaShowAccelChar, boolean == 1);
    } else if (FastSameText(name, "FocusControl")) {
        object->FocusControl = value;
    } else if (FastSameText(name, "OnClick")) {
        object->OnClick = value;
    } else if (FastSameText(name, "Name")) {
        object->Name = value;
    } else if (FastSameText(name, "Action")) {
        object->Action = value;
    } else if (isRoot && FastSameText(name, "BorderStyle")) {
        // ValueCode gives 0 for an unknown name, which skips the assignment and keeps the earlier
        // value. The same holds for the two properties below.
        if (const int code = ValueCode(BorderStyles, value)) object->BorderStyle = code;
    } else if (isRoot && FastSameText(name, "FormStyle")) {
        if (const int code = ValueCode(FormStyles, value)) object->FormStyle = code;
    } else if (isRoot && FastSameText(name, "Position")) {
        if (const int code = ValueCode(Positions, value)) object->Position = code;
    }
}

void TDfmParser::ParseStringValue(TDfmObject* object, const std::string& name, bool& first) {
    if (FastSameText(name, "Caption"))
        object->Caption = TokenText;
    else if (FastSameText(name, "Font.Name"))
        object->FontName = TokenText;
    if (FastSameText(name, "Hint")) object->Hint = TokenText;
    // Must come before the loop, which replaces TokenText. With 'A' + 'B' the entry holds only the
    // first part.
    object->Properties.Add(name + ";'" + TokenText + "'");
    // Parts joined by "+" are passed over; only the first one is kept.
    while (TokenKind == tkString || TokenKind == tkOperator) NextToken();
    // The loop stopped on the first token after the string, which already starts the next property
    // or "end"; advancing again would lose it.
    first = false;
}

void TDfmParser::ParseIntegerValue(TDfmObject* object, const std::string& name) {
    // Text that is no valid 32-bit integer becomes 0 and is still stored in the matching field,
    // while the property entry keeps the original text.
    const std::int32_t value = IntegerValue(TokenText);
    object->Properties.Add(name + ";" + TokenText);
    const std::array<std::pair<std::string_view, std::int32_t*>, 7> fields{{
        {"Left", &object->Left},
        {"Top", &object->Top},
        {"Width", &object->Width},
        {"Height", &object->Height},
        {"TabOrder", &object->TabOrder},
        {"HelpContext", &object->HelpContext},
        {"ModalResult", &object->ModalResult},
    }};
    if (FastSameText(name, "Name")) {
        object->Name = TokenText;
    } else if (FastSameText(name, "ShortCut")) {
        // Keeps the low 16 bits: $18070 is stored as $8070, and -1 as 65535.
        object->ShortCut = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
    } else {
        for (const auto& [fieldName, field] : fields)
            if (FastSameText(name, fieldName)) *field = value;
    }
}

void TDfmParser::ParseSetValue(TDfmObject* object, const std::string& name) {
    const std::string text = ReadBracketText();
    object->Properties.Add(name + ";" + text);
    if (!FastSameText(name, "BorderIcons") || object->RootObject != nullptr) return;
    constexpr std::array<std::string_view, 4> icons{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
    std::uint8_t set = 0;
    // Entry i sets bit i + 1, so bit 0 stays clear: "[biSystemMenu,biMinimize]" gives 2 + 4 = 6.
    // The search is case-sensitive, and an empty set stores 0.
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (text.find(icons[i]) != std::string::npos) set = static_cast<std::uint8_t>(set | (1u << (i + 1)));
    object->BorderIcons = set;
}

// First has no effect for a collection, because ParseCollectionItem advances on every call, at the
// start from "<" and later from the "end" of the previous item.
void TDfmParser::ParseCollection(TDfmObject* owner) { FOpen.push_back({owner, false, true}); }

bool TDfmParser::ParseCollectionItem(TDfmObject* owner) {
    NextToken();
    if (TokenKind == tkEndOfInput) SyntaxError(260);
    if (TokenKind == tkOperator && TokenText == ">") return false;
    if (TokenKind != tkIdentifier) SyntaxError(259);
    if (!FastSameText(TokenText, "item")) SyntaxError(258);
    // The collection itself adds no depth, only its items do. The matching decrement happens in
    // ParseProperty at the item's "end".
    ++Depth;
    TDfmObject* item = TakeFormObject("", GetLocation());
    item->Parent = owner;
    item->Level = Depth;
    // The item is read as an ordinary object body; "item" is still current, hence First is true.
    // The collection below it resumes after the item is popped.
    FOpen.push_back({item, true, false});
    return true;
}

void TDfmParser::MarkInterfaceUnit(int moduleIndex) {
    if (InterfaceUses == nullptr || InterfaceUsesMarks == nullptr) return;
    // Entry i of the list and entry i of the marks belong together, so the loop stops at the
    // shorter of the two.
    for (int i = 0; i < InterfaceUses->Count() && i < InterfaceUsesMarks->Count; ++i) {
        if (InterfaceUses->Object(i) == moduleIndex) {
            // The slot holds a small number stored as a pointer value and must not be
            // dereferenced.
            InterfaceUsesMarks->Items[static_cast<std::size_t>(i)] = reinterpret_cast<void*>(TUsesMark{1});
            return;
        }
    }
}

// For an inherited top-level object, takes the ancestor from the Owner of its class and links the
// first form object of that class in table order. The ancestor may come from another module, but
// it must already be in the table; otherwise AncestorRoot is left unchanged.
void TDfmParser::LinkAncestorRoots() {
    const TPascalElements* objects = Context.Table(csFormObjects);
    if (objects == nullptr) return;
    for (TAbsElement* e : objects->Items()) {
        auto* object = ElementAs<TDfmObject>(e);
        if (object == nullptr || object->GetModuleIndex() != ModuleIndex || object->RootObject != nullptr ||
            !object->HasAttribute(eaFormInherited) || object->ClassType == nullptr)
            continue;
        // A class without ancestor links to no form: objects whose class is unknown do not count.
        const TAbsBaseElement* ancestor = object->ClassType->Owner;
        // A null ancestor would otherwise match a candidate whose own ClassType is null.
        if (ancestor == nullptr) continue;
        for (TAbsElement* candidate : objects->Items()) {
            auto* root = ElementAs<TDfmObject>(candidate);
            if (root != nullptr && root->ClassType == ancestor) {
                object->AncestorRoot = root;
                break;
            }
        }
    }
}

// Does not return, and callers rely on that by going on without a check of their own. When the
// module is unknown, file and excerpt stay empty and the row is the token's zero-based line plus
// one.
void TDfmParser::SyntaxError(int number) {
    const TSourceLocation l = GetLocation();
    std::string file;
    std::string row = std::to_string(l.Line + 1);
    std::string excerpt;
    if (Modules != nullptr && Modules->HasModule(ModuleIndex)) {
        file = Modules->FormFileName(ModuleIndex);
        row = std::to_string(Modules->FormLineNumberAt(l));
        excerpt = Modules->FormContextLinesAt(l);
    }
    throw EOwnHandledError("DFM Syntax error #" + std::to_string(number) + " (" + EscapedText(TokenText) + ") at " +
                           file + " row " + row + excerpt);
}

// --- Lookups in the run's symbol tables

TPascalType* TDfmParser::FindObjectClass(std::string_view className) const {
    TPascalElements* types = Context.Table(csTypes);
    // The table keeps the search position itself, so without the reset the search could go on from
    // an earlier one and miss the class.
    types->ResetFind();
    TAbsElement* found = nullptr;
    return types->FindNext(className, found) ? ElementAs<TPascalType>(found) : nullptr;
}

TAbsElement* TDfmParser::FindModuleDeclaration(int slot, std::string_view name) const {
    // The call requires these two outputs, but their results are not used here.
    int interfaceUseModule = -1, implementationUseModule = -1;
    return Context.Table(slot)->FindDeclaration(name, ModuleIndex, ModuleIndex, nullptr, nullptr, false, -1,
                                                interfaceUseModule, implementationUseModule);
}

// Unlike FindModuleDeclaration, this passes the uses lists on, so variables of used units can be
// found. Their module index is what MarkInterfaceUnit needs.
TAbsElement* TDfmParser::FindVariable(std::string_view name) const {
    int interfaceUseModule = -1, implementationUseModule = -1;
    return Context.Table(csVariables)->FindDeclaration(name, ModuleIndex, -1, InterfaceUses, ImplementationUses,
                                                       true, -1, interfaceUseModule, implementationUseModule);
}

}  // namespace vordin
