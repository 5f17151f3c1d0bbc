// Parser of form files (.dfm, .nfm, .xfm) in text form: builds one form object per object of the
// form, marks the class fields and event handlers the form names as used by it, and marks the
// interface uses entries of units whose global variables property values name ("DM.DataSource1").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PAbsPars.h"

namespace vordin {

// Numbers of the form syntax errors.
inline constexpr int FirstDfmSyntaxError = 258;
inline constexpr int LastDfmSyntaxError = 267;

class TDfmParser : public TAbstractParser {
public:
    // The lists belong to the module whose form is parsed.
    TDfmParser(IRunModules* modules, TProgressEvent onProgress, const TParseContext& context,
               TDynPointerArray* interfaceUsesMarks, const TStringList* implementationUses,
               const TStringList* interfaceUses, TTargetVersion target);

    std::string WordText;
    // Objects and collection items open at the current token; 0 between top-level objects.
    std::int32_t Depth = 0;
    // The last object opened at depth 1.
    TDfmObject* Root = nullptr;
    const TStringList* InterfaceUses;
    const TStringList* ImplementationUses;
    TDynPointerArray* InterfaceUsesMarks;

    // Parses the form text (lines joined by line ends, held by the caller) of the module.
    void Parse(std::string_view text, int moduleIndex);
    // "DFM Syntax error #n (token) at <form file> row <row>" directly followed by the excerpt.
    [[noreturn]] void SyntaxError(int number) override;

    // The first interface uses entry of the module gets mark 1.
    void MarkInterfaceUnit(int moduleIndex);
    // The inherited top-level objects of this module get the top-level object of their ancestor form.
    void LinkAncestorRoots();

private:
    // An object, a collection item, or a collection between "<" and ">" whose body is being read.
    // Open bodies are kept here rather than on the machine stack, so that the nesting depth of a
    // form is limited by memory only.
    struct TOpenBody {
        TDfmObject* Object;  // for a collection: the owner of its items
        bool First;
        bool IsCollection;
    };

    // Reads an object's heading after its object word and opens its body.
    void ParseObject(TDfmObject* parent, bool isInherited);
    void ResolveObjectClass(TDfmObject* object, std::string_view className);
    // One property line, nested object or "end" of the object; false at its "end".
    bool ParseProperty(TDfmObject* object, bool& first);
    void ParseIdentifierValue(TDfmObject* object, const std::string& name);
    void ParseStringValue(TDfmObject* object, const std::string& name, bool& first);
    void ParseIntegerValue(TDfmObject* object, const std::string& name);
    void ParseSetValue(TDfmObject* object, const std::string& name);
    // Opens a collection; its items get owner as their parent.
    void ParseCollection(TDfmObject* owner);
    // Opens the next item of a collection; false at its ">".
    bool ParseCollectionItem(TDfmObject* owner);
    // Reads the open bodies until the one open on entry is closed.
    void ParseOpenBodies();
    // "object"; "inline" from target 5; "inherited" from target 2.
    bool IsObjectWord(std::string_view word) const;

    // Lookups in the run's symbol tables: every class, field, handler and variable the form names
    // is found through these.
    TPascalType* FindObjectClass(std::string_view className) const;
    // A declaration of the module itself (or a predefined one) in one table.
    TAbsElement* FindModuleDeclaration(int slot, std::string_view name) const;
    // A global variable as the module's code sees it, through its uses clauses.
    TAbsElement* FindVariable(std::string_view name) const;

    std::vector<TOpenBody> FOpen;
};

}  // namespace vordin
