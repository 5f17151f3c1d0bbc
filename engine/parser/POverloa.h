// Calls of overloaded routines waiting for their arguments, and the overloads a call can choose from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PSrcLoc.h"

namespace vordin {

class TAbsElement;
class TAbsSubProg;
class TParseContext;
class TStringList;

// What one argument position of a pending call holds.
enum TOverloadArgKind : std::int32_t {
    okNotCompared = 0,
    okElement = 1,
    okInteger = 2,
    okReal = 3,
    okString = 4,
    okChar = 5,
    okConstructor = 6,  // a set or open array constructor: fits no var or out parameter, else not compared
};

class TOverloadCallParam {
public:
    TSourceLocation Location = NullLocation;
    // The element noted last for this position (may be null).
    TAbsElement* LastElement = nullptr;
    std::int64_t IntValue = 0;
    std::int32_t Kind = okNotCompared;

    // IntValue of an integer literal: decimal or "$" hexadecimal, else a constant expression
    // (sign-extended from 32 bits), else 0.
    void ParseValue(std::string_view text);
};

// An element noted for an argument position: the element (may be null), the name as written and the
// element before it.
struct TNotedArgument {
    int Index;
    TAbsElement* Element;
    std::string Name;
    TAbsElement* Context;
};

class TOverloadCall {
public:
    // The call starts over for firstCandidate; its lists keep their storage.
    void Reset(TAbsSubProg* firstCandidate, TAbsSubProg* callingRoutine) {
        FirstCandidate = firstCandidate;
        CallingRoutine = callingRoutine;
        Arguments.clear();
        Noted.clear();
        Open = false;
        ModuleFilter = -1;
    }

    std::vector<TOverloadCallParam> Arguments;
    std::vector<TNotedArgument> Noted;  // in the order noted
    TAbsSubProg* FirstCandidate = nullptr;
    TAbsSubProg* CallingRoutine = nullptr;
    bool Open = false;  // its argument list is being parsed
    int ModuleFilter = -1;  // the unit that qualifies the name (-2 System); -1 none
};

// Scratch lists of a candidate search, kept by the caller between searches.
struct TCandidateModules {
    std::vector<int> Modules;  // the modules whose plain routines count
    std::vector<std::uint32_t> Positions;
    std::vector<TAbsSubProg*> Counted, Loose;  // candidates by argument count, and by loose types
};

// A routine of no class, record or interface and not nested in another routine.
bool IsPlainRoutine(const TAbsSubProg* routine);

// The overloads of first's table that share its name and (ancestor) owner and accept n arguments,
// in table order. With modules, plain routines (which have no owner) of other modules than these are
// left out, predefined ones kept.
void CollectOverloadCandidates(const TParseContext& context, TAbsSubProg* first, int n,
                               std::vector<TAbsSubProg*>& list, TCandidateModules* modules = nullptr);

// The plain routines (no owner) of first's name that a call from ownModule reaches and that accept n
// arguments (any number when n < 0), in table order, first's routine table before the other: the own
// module's, those interfaced by the used units in the order name resolution walks them, then the
// predefined ones. A unit whose routine of the name lacks the overload directive ends the walk: it is
// a candidate, the units after it and the predefined ones are not. A name qualified by a unit
// (moduleFilter its module index, -2 for System) reaches the routines of that unit only.
void CollectPlainCandidates(const TParseContext& context, const TAbsSubProg* first, int n, int ownModule,
                            const TStringList* interfaceUses, const TStringList* implementationUses,
                            std::vector<TAbsSubProg*>& list, TCandidateModules& scratch, int moduleFilter = -1);

// The parameter has the type: its declared type is it, or its declared type's own declared type is it
// (null equals null, so an unpublished type is had by every parameter without one).
bool ParamHasType(const TAbsElement* parameter, const TAbsElement* type);
// The integer value fits one of the published types the parameter has.
bool IntegerFitsParam(std::int64_t value, const TAbsElement* parameter);
// Rank of the parameter's own declared type for the value (0 best); INT32_MAX when it has none.
int IntegerDistance(std::int64_t value, const TAbsElement* parameter);

}  // namespace vordin
