#!/usr/bin/env python3
"""The table of name positions against kinds of names (for fpc-name-table.sh).

Usage:
  fpc-name-table.py generate WORK_DIR VERDICTS
      Writes one folder per cell, WORK_DIR/POSITION/CELL, and the list WORK_DIR/cells.txt, one line per cell
      (only the cells whose id the regular expression in the environment's ONLY finds, if it is set),
      tab separated: cell id, position, kind, check (fpc: Free Pascal decides whether the unit is
      needed; asm: the same, unless Free Pascal cannot assemble the cell; code: as fpc, and a moved
      build that gives the user unit other code than the build with UA needs the interface too;
      rule: Free Pascal cannot read the cell, the rules of the language decide), user module, where the name stands (intf:
      the interface of the user unit, impl: its implementation, prog: the program), rival column
      (rb: UR listed right before UA, ra: right after it, -: no rival), reading: whether the type
      of the value before the helper's member can be known (known/unknown), or, where UR declares
      the same name (the type name cells, the name not qualified by the unit, the enumeration
      values named by directive words, and the members of the group visibility that the place
      cannot see), whose declaration the build reads: UA's (ua-read, UR before UA) or UR's
      (ur-read, UR after UA), or, in the groups visibility and helperpriv, a class's member or a
      unit's variable that neither UA nor UR declares (member: neither unit's name is read);
      then, for the cells Free Pascal builds (else -), the key of the cell's verdict (a hash of
      the environment's FPC_IDENTITY and of every file of the cell's variant folders, names and
      bytes), the plan (saved: the verdict saved for the key in the file
      VERDICTS serves; fresh: none is saved, the runner builds the cell; sample: one is saved, and
      the rotating sample, one cell in RECHECK chosen by RECHECK_SLOT or the UTC day, builds the
      cell again), the saved verdict (its four fields joined by commas, or -) and unit UA's name
      (UA, or the System name a kind of the group sysunit gives it).
      A cell folder holds the variants with/ (the user names unit UA in its uses), moved/ (UA in
      the implementation uses of the user unit; only for names in its interface, as elsewhere the
      build cannot need UA there), without/ (UA not named) and, in the ua-read and ur-read cells,
      probe/ (as with/, UR's name made another kind of name; a ua-read cell has neither moved/ nor
      without/, which UR's name would serve); each variant is a program P.dpr with the units UA, UH
      and, for names in a unit, UB; some cells add UZ (a later or earlier unit declaring a
      namesake), UI (the helper that UA's helper inherits), UR (the rival) and the units a shape
      or a group of names across scopes names (UO, UQ, UD; UC, UT, UW, UG, Lib.UL), and include files;
      a cell folder may hold driver.args, the driver's further options for the cell.
  fpc-name-table.py run WORK_DIR DRIVER JOBS
      Runs the cells of WORK_DIR/cells.txt on JOBS threads: Free Pascal (with the options in the
      environment's fpc_options) builds the variants that a cell's plan asks for, and the analysis
      driver DRIVER reads the variant with/, each in 60 s at the most; writes WORK_DIR/results.txt,
      one line per cell, as summary reads it.
  fpc-name-table.py summary WORK_DIR RESULTS KNOWN VERDICTS
      Reads the results of the runs (one line per cell, tab separated: cell id, builds with the unit
      (1/0), needed in the interface (1/0/-), needed (1/0/-), mark, error text, UR's mark or -,
      whose declaration Free Pascal reads by the probe: UA when the probe builds, UR, or -, the
      plan, the variants whose build timed out or -) and the list of known failures (cell id, tab,
      reason), prints the table and the failing cells, and exits 1 when a cell fails, a known
      failure passes (or, without ONLY, is not in the table) or a fresh verdict of the sample
      differs from the saved one. With VERDICTS=update (or replace) in the environment it writes
      the file VERDICTS (see check_verdicts).

Cell states: ok; rule (ok by the rules); WRONG-0 (the build needs UA, mark 0); WRONG-2 (the
interface needs UA, mark 2); WRONG-1 (a cell of the group move where the move keeps the user unit's
code, mark 1: the move must be advised); HIDDEN (a cell of the group hidden, where a namesake hides the name so
that the build needs no UA, and UA still gets a mark 1 or 2: a name a declaration hides must credit
nothing, so this fails); RIVAL (a rival column where the type of the value is known, and UR gets a
mark: only the helper in force for that type may be credited); error (the driver ended with an
error or gave no mark); fixture (Free Pascal does not build the cell with UA, needs UA in a hidden
cell, builds a rival cell without UA, or reads another unit's declaration than the cell expects:
the generator is wrong); needless (elsewhere, a mark where the build needs no unit: listed, does
not fail). A ur-read cell is hidden (UR's name hides UA's) and UR is needed there (WRONG-0 and
WRONG-2 for UR's mark as for UA's elsewhere); in a ua-read cell UA is needed, in the interface where
the name stands there, as the build reads UA's name although UR's would build.

The rival columns: every cell of the helper group and of the shape groups (shape, generic,
overload, start and system) also runs with unit UR, which declares a helper with the same members
(and BaseNum) for another type: Integer where the value is a string, a Char, a floating type, a
Boolean, an enumeration, a set, a subrange of Integer, a Byte, an Int64, an Extended, a Pointer, a
WideChar or a PWideChar; string where it is an Integer, a dynamic array, a distinct type of string
(TMyStrH = type string), an AnsiString, a WideString, a ShortString, a UTF8String or a RawByteString,
and TMyStrH where it is a string (a helper of its own: a distinct type is its own type for
helpers); Char (WideChar) where it is an AnsiChar; for the pairs where both types count (an
enumeration and its subrange, Char and string), the other one of the pair; another record and another
class where it is a record, a class or TObject (a helper for a descendant does not serve its
ancestor); another instantiation of the same generic where it is an instantiation (TBoxV<string> for
TBoxV<Integer>). Where a shape's value comes from a generic of several type parameters or an
overload, the other type arguments and the other overloads' results are of the rival's type (but the
inner FN's, and the one-parameter generic's field where a generic is overloaded by the number of its
parameters), so that taking the wrong one credits UR. Column rb lists UR right before UA (the order
in which a lookup by the member's name alone takes the wrong unit), ra right after it. Free Pascal
builds the cell with both, and must fail without UA (else the rival serves the name: fixture); the
build without UR is the cell's own column, which must build. UA's mark is checked as in the other
cells; a mark for UR fails (RIVAL) unless the cell is one where the type of the value cannot be
known, where every unit whose helper has a member of that name is credited and UR's mark is only
listed. The cells of the group type name run in rival columns too: there UR declares the same
names as UA (an outer class TNO with a TOrd, a TCls and an IInner of its own, and those three at
its top level); a name qualified by the unit reads UA's in both columns, one qualified only by the
outer type reads the last unit's: UA's in column rb, UR's in column ra (a hidden cell, as in the
group hidden). The namesake columns of the group type name (TNO.TCls beside a TCls declared
earlier in another class, at the top level or in a generic class; TGNO<Integer>.TCls beside all
three) have a UR declaring the namesakes alone: every order reads UA's outer type, and a mark for UR
fails. Further kinds of name run in rival columns in every group they take: a helper's member named
through the System type it helps (Integer.KHelper), whose UR declares the same members in a helper
for another type (a mark for UR fails); an enumeration value named by a directive word (on, read,
name ...), whose UR (using UA) declares constants of the same names, and the variables, constants,
routines and types named by directive words (at, on, read, write, name, index, message, stored,
platform), whose UR declares the same names: the last unit wins, UA's in column rb, UR's in column ra
(a hidden cell), and a probe variant, UR's names made another kind (types, or constants for the
types), tells which one Free Pascal reads; and the names qualified by the unit, a class or Self
inside with (group with unit), whose UR declares the variables NX and Z of UA, NX of the type UR's
helper helps, which the with target's fields NX are of too: a mark for UR fails. The cells of the
group arity run in rival columns too: UR declares the namesake of the other arity alone (TFoo<T>
beside a TFoo read without type arguments, TFoo beside TFoo<Integer> ...), another type, so UA stays
needed in both orders and a mark for UR fails; beside System's TArray<T> UR declares a non-generic
class TArray.

The group scope reads UA's constant, variable or type (the kinds se-const, se-var and se-type) at
each level of scope a lookup searches before the units: uses order, a name qualified by its unit,
the module's own declarations (interface, implementation, program), locals, parameters, Result,
nested routines, inline and loop variables, exception handlers, with, class members, ancestors,
helpers and generic classes. A scoped enumeration has a value of the same name: one of the level
itself where a type can be declared there (local, the module's, the outer routine's, nested in a
class, its ancestor, a helper, a generic class, a record read through with) and UR's, listed before
UA and after it. Such a value hides nothing: the build needs UA in every cell, and a mark for UR
fails. The group visibility reads a member NX (of a record type TTX with a field Hx, as NX.Hx) of a
class declared in UH (another unit than the user's) or in UB (the user's own), in each visibility
section (the kinds vis-<section>-<other|same>: strict private, private, strict protected,
protected, public), from a method of a descendant, in with outside a descendant and qualified
outside (O.NX). Where the place sees the member, the member is read (a hidden cell where neither UA
nor UR may get a mark); where it cannot, it is no member there: unqualified, the name is the last
unit's variable NX (UA's, whose type's helper in UA serves Hx; UR's, a variable of a record with a
field Hx, in column ra, where a probe variant, UR's NX made a procedure, tells whose Free Pascal
reads), qualified, the public NX of the class's ancestor, of UA's helped type (UR gets no mark).

The groups nested, override, objarg, withdecl and unitprefix read a name whose declarations span
scopes (the kind span): UA declares helpers (Hx) for UH's class TXC and enumeration TXE, UR for TZC
and TZE, listed before UA and after it; the declaration the compiler reads gives a TXC (TXE), every
other candidate a TZC (TZE), so UA is needed and a mark for UR fails. nested: a routine F (G) nested
in a routine or a method beside UO's global F(Int64), overloaded with F(string), and G(Int64) without
the directive, the nested one with and without overload; called in the routine that declares it, in a
routine nested there, in the routine around it, in a sibling routine, in a routine nested in a
sibling, in the method that declares it, in another method and in another class's method (the
arguments Integer and Int64 where the call sees the nested routine). override: UO's TBase with an
overloaded virtual M(Integer) and M(string), the user's TDesc redeclaring M(Integer) with override
and reintroduce, each with and without overload, called on a TDesc, on a TBase and on Self in
TDesc's method. objarg: an object, an interface and nil among an interface's overloads (UO) and a
class's and an ancestor class's (UC), the units in both orders. withdecl: an exception handler's
variable, an inline variable, typed and inferred, an inline constant and a for loop's inline
variable, to and in, declared inside a with body beside the target's member of that name, and a
local variable and constant, a handler's variable, an inline and a loop variable declared before
the with (the member is read). unitprefix: Lib.UL.NX (unit Lib.UL used) where Lib is a with
target's field, a local, a parameter, the module's global or a field of Self (the record read), a
global of another used unit listed before or after Lib.UL, or nothing (the unit read). The group
unitname reads UA.NX (in a statement of UB and of the program) and UA.K (in an interface's array bound)
beside UR's global variable or function UA, a record whose NX and K are strings: the unit names of the
uses clauses come before the used units' globals, so UA is needed in both rival columns and UR gets no
mark; and beside a name UA of the module's own scopes declared before the read (a local, a parameter, a
with target's field, a field of Self, of a helper's helped class, a class variable of the class around the
method's, a nested routine, a handler's variable inside with, the unit's and the program's global; UA.NX
their Integer field), which hides the unit: neither UA nor UR may be
credited there (reading member). The group sysunit names unit UA Integer, Pointer, TObject,
HResult (System's types), Length (a routine), MaxInt (a constant) or ExitCode (a variable) and reads its
names before a dot (X.N.Zed, X.N.Hx through a helper of UA, X.F(1), X.V :=, X.P^, X.K, X.TRU.Create, with,
asm, the program, an interface's type, array bound, type argument and $IF) beside UR's helper for
System's type or function of that name, whose members are of other types (listed before UA and after it):
the unit names of the uses clauses come before System's names, so UA is needed and UR gets no mark; a
local or global of the module named X hides the unit (reading member). The name alone (no dot after it) is
left out: Free Pascal takes it for the unit there too, and builds none of it; the analysis reads System's
name there (engine tests). The group
helperpriv reads NX bare and Self.NX in a class helper's method, NX a private or strict private
field of the helped class (the user's own or UH's; kinds hpriv-*) of a type whose helper UA
declares (UR's helper is for another type): where the helper sees the field UA is needed, where it
does not the name is UH's variable or the ancestor's field (neither unit may be credited, as in the
hidden cells). Bare, the helper sees a private field of its own unit only; through Self it sees
both visibilities in any unit, as these targets' compilers read it (Free Pascal does not: rule). The group procval reads UA's overloaded F(Integer) beside UR's F(string) as a value
of a procedural type that takes UA's only: assigned, passed and through @ (UA needed, UR no mark).
The group needless holds shapes where the build needs no unit (one kind each, no rival columns): a
mark for UA there is listed, not failed. The group move reads, in the implementation of a unit whose implementation alone
needs UA, a type in a method heading, a routine called, a constant, a variable and a helper's member that
UZ declares, UZ listed after UA and before it, with and without UA's namesake (three kinds per shape, see
below), and namesakes the compilers read apart or that stand for the same declaration, and the rivals
beside them (kinds mv-<pair>, UZ after UA and before it): the moved/ variant tells whether the move to
the implementation, in front of UZ, re-binds the name, by its build and by the user unit's object file
(check code). The group classref passes a class reference, a class named as
a value, an object, an interface and nil among the overloads of UC (the one taken) and UO, the units
in both orders (kind span: UA needed, UR no mark); the group proccall so passes calls of procedural
values (of a call's procedural result too) and procedural values not called, also to var and out
parameters of a procedural type (in both orders). The group declared reads UA's type, constant,
variable or procedure (kinds dc-*) beside UR, listed before UA and after it (no column without UR),
which guards a namesake of it by a test of Declared in $IF, $ELSEIF or $ELSE: where the test holds at
the directive (UA's name with UA in UR's interface uses read before it, also in and and or; System's
UnicodeString, NativeInt and TObject; a name UR declares before it) UR declares the namesake, read after
UA (ur-read) and hidden before it (ua-read), a probe (the namesake made another kind of name) telling
which one Free Pascal reads; where it fails (NOT Declared of those; UA's name read by a later clause
only: the test before or inside UR's interface uses, carried to the namesake by a define, or UA in
UR's implementation uses; a name UR declares after it; a name of no unit UR reads) UR declares nothing,
so a mark for UR fails. Names qualified by the unit go by the rules (Free Pascal 3.2 reads none in
$IF). UR declaring System's UnicodeString again under NOT Declared of it declares nothing: the user
reads System's, and UR gets no mark. The kind dc-guarded is UA's constant declared under
Declared(UnicodeString), read alone and beside UR's unguarded namesake. System's constants (MaxInt,
MaxLongint, True, False, vtInteger, varEmpty, HInstance) are declared for UR, also qualified by System
(by the rules); a member of a class, a record or an object (a field, a
method, a property, an ancestor's) is declared inside the type after the member (a define carries the
result out of the type), not before it nor after the type; a parameter of a heading is not declared
after it; a name of UA's implementation is not declared for UR, bare or qualified (by the rules); an
interface's ancestors' methods (parent, grandparent after a GUID) are declared inside it, and an earlier
parameter inside the list of a method, a constructor (const, with a default value) and a procedural type
(var). The user's own routine declares its parameter, local, label and nested routine in its body, not
after it, and in its statements a with list's earlier targets after a comma (a variable, a call, the
second of three) and a handler's variable (also an outer handler's): there UR declares the namesake
unguarded and the user's test decides whether the user reads the name.

Pairs left out, because the language does not accept that kind there:
  - case labels, variant parts, constant declarations, array bounds, subranges, set ranges,
    defaults, initialisers, attribute arguments, inline constants and $IF expressions take constant
    expressions: constants and enumeration values (and SizeOf of a type), not variables or
    routines; Declared in $IF takes any plain name;
  - a property index, a short string length and message take an integer constant: unit and class
    constants (an enumeration value would need Ord, which is another position); stored takes a
    Boolean constant (a unit constant: a class constant there reads as a member of the class);
    external and exports names take string constants;
  - the left side of an assignment and absolute take a variable (also a threadvar and a writeable
    typed constant), a call statement a procedure (also a procedural variable, called), with and @
    a variable or a routine, raise a variable, a routine or a class (TCls.Create), exports a routine;
  - Ord, array indexes, sets, for bounds and case selectors take ordinal values: not a
    resourcestring, a class or a routine used as a value, nor a procedural variable's call (Free
    Pascal does not take it there);
  - a type stands in the type positions (types of declarations, typecasts, SizeOf, Low, is, as,
    ancestors, class of, generic arguments and constraints, the type or tag of a variant part,
    attributes), the class positions (also exception handlers) taking a class type, those that
    need an ordinal type (typecasts of an integer, Low, index and set types, declarations given the
    value 1) the ordinal type; it is no value, so it is left out of the value positions; an
    exception class has no constructor without arguments, so it is left out of TCls.Create.Free;
    a generic class is left out of exception handlers and class of (Free Pascal reads neither, and
    it is not certain the language takes them);
  - the GUID, as, Supports, heritage, interface ancestors, method resolution clauses and
    implements take an interface;
  - a helper's member: the helper kinds take the statement positions of CORE and every other
    group; their ways of being reached (the group helper) as far as the helped type allows: a
    literal and a constant only of a string, a Char, a Boolean or an enumeration (Free Pascal
    reads no member of a number literal nor of an untyped set constant), a default array property
    and for-in only on a record or a class (a string and a dynamic array index and enumerate
    themselves, a set enumerates itself, and Free Pascal 3.2 finds neither through a helper of a
    simple type or a set), with only on a record or a class, inheritance only between class
    helpers (Delphi mode has no record helper ancestors);
  - the shape of the value before the helper's member (the groups shape method, shape property
    and shape for-in; for-in only on a record or a class, as above): each shape takes the helper
    kinds whose type it can give: a parenthesised expression with an operator of that type (a
    plain one for Char, an enumeration, a dynamic array and a record, as for a class), a cast to
    string and to an alias of string for the string kinds, a string index for Char, a for loop
    variable (also an inline one, of Low of the type, and of 1 and 'a' for Integer and Char) for the
    ordinal kinds, a pointer type written out as the named pointer (its record's field, with and
    without ^, and a record's field of one, as the representative kinds), Self and a type parameter constrained to the class for the
    class helpers, each standard routine for the types it takes and gives back, each untyped
    constant for the type of its value, a typecast of another type for the kinds that can be cast
    (not a floating type, not string: that cast is a shape of its own). Where the type of the
    value comes from a declaration the same way for every type (parameters, fields, properties,
    results, typed constants, indexes, array properties, generic results and fields, procedural
    variables, inline variables), a helper for string (a type written as a keyword), Integer (a
    type of System), an enumeration, a record and a class stand for the rest; a variable takes
    every helper kind. Not for-in on Self (Free Pascal 3.2 finds no helper's GetEnumerator for a
    descendant of the helped class) nor on a procedural variable named without () (Free Pascal
    does not call it there);
  - the generic, overload and further shapes (the groups generic and overload, and the later
    shapes of the group shape method) are used as a method only (the way of using the member is a
    dimension of the shapes above; a nested instantiation also through for-in, as the language's
    for-in over a generic field is a path of its own); they take the representative kinds and the
    instantiation, the ones that give a type of their own only the kinds of that type: High and Low
    of a static array indexed by an enumeration the enumeration, TClass's Create and a type
    parameter constrained to class the helper for TObject, a second type parameter constrained to
    the class the class helpers, System's ClassName the string kinds, a routine of a unit whose
    source is absent a string, an Integer and a class;
  - the types as structures (the later shapes of the group shape method: each index form of static
    arrays declared in both forms and of a dynamic array of three dimensions, System's pointer
    types, pointer arithmetic and indexes, a record's operators, the built-in operators, Self in
    the user's helpers, procedural values called at the start of a statement, calls of calls) are
    used as a method only; where the element or result type comes from a declaration the same way
    for every type they take a type written as a keyword, a record and a distinct type (arrays and
    UH's typed pointer), a string and a record (a record's operators), the representative kinds
    (Self, calls); the others the kinds of the type they give: Low and High of an array the kind of
    its index type (an enumeration, a subrange, Byte, Boolean, Char), System's pointers the kind of
    their base type, a comparison a Boolean, div, mod and shl an Integer, a string plus a Char
    the string kinds, Self's element in a helper for string a Char, its function giving an Integer
    (Self.Length) an Integer, a helper for Integer's function giving a string (ToStr) a string;
    generics overloaded by the number of their type parameters take the kinds of the generic group;
  - the helpers for an instantiation, for TObject, for a subrange, for Byte and for a distinct type
    (and the helper for string whose rival is for the distinct type) take only the helper and shape
    positions (their other positions read a variable as the helper kinds above do); the helpers
    for the types System's routines give (AnsiString, WideString, ShortString, UTF8String,
    RawByteString, AnsiChar, Int64, Extended, Pointer), the pairs where both types count (an
    enumeration and its subrange, Char and string) and the helper for a record with a Multiply and
    an Implicit take only the shapes that name them;
  - where the full cross would be large, a cell per pair: the further types worked out as the
    compiler does (a class reference after a forward declaration, an anonymous method's parameter,
    a type parameter in a nested type of an instantiation, a typed constant of an unnamed array,
    an overload chosen by a procedural argument (a routine; an item of an indexed property by name,
    through Items and by default, and of a function's result), characters among overloads (a
    control character beside a string and an Integer; a character literal, constant and code and an
    index into a string literal beside an open array of Char; set constructors of a constant and of
    two literals beside an open array of string), chains of 257 and 258 procedural calls) and the
    statement starts (the groups start call and start assign: (, as, a cast, inherited, a call, @)
    take a string and a record (PAIR); as and a cast of a class take the class helper, a cast of a
    value the Integer helper, a string sum the string helper, Max (UM, declared as Math does) the helpers for Integer
    and Int64, Multiply beside Implicit the helper for that record; @ starts a statement only on
    the left of := (the member then stands in its index); the group system takes each of System's
    routines with each type of argument it takes and the helper for the type of its result only
    (not again where the shapes std-arg and std-fixed have the pair: Abs of an Integer, Sqr of a
    Double, Succ of an enumeration, UpCase and Chr of a Char, Odd of a Byte, Copy of a string and
    of a dynamic array); Swap of a Word is left out (Delphi's Swap takes an Integer and gives one,
    Free Pascal's gives a Word), and so is @ under $T+ without ^ (Free Pascal takes the helper for
    Pointer on that typed pointer, and it is not certain that Delphi does);
  - the group type name: every place a type is named (an ancestor, an interface's ancestor, a
    class's interface list, class of, a helper's for, a generic constraint and argument, an array's
    element and index, set of, ^, a record field, a parameter, a result, a property, a variable, an
    alias) in an interface, an ancestor, an interface list, class of and a variable also in an
    implementation and a program, a local variable, and is and Create in a statement; each with a
    name qualified by the outer type, by the unit and by both; beside earlier namesakes of the last
    part, the namesake in another class every place, the top-level one, the one in a generic class
    and the name through a generic outer type the representative places (an ancestor, a parameter,
    a result, a variable, a local variable, a field); the shapes nested-name reach a helper's
    member through the field of a value of such a type (UN declares the namesakes, whose field is of
    the rival's type), beside the namesake in another class at every place that gives a value
    (a variable, a local, a parameter, a result, a field, an ancestor, a property, an array element,
    an alias, a generic argument, as, a generic constraint), beside the others and through a
    generic outer type at the first six, on the helper for string;
  - the group arity: a class or an interface of 0, 1 or 2 type parameters read with as many type
    arguments beside a namesake of another of those arities (one kind per pair and order of their
    declarations) takes the type positions a variable, a parameter, a field, an ancestor (a class's
    of a class, an interface's of an interface), a cast, as, is and (a class) a class helper for an
    alias of it; System's TArray<T> only the variable whose helper's member is reached (the helper
    is UA's, for an alias of TArray<Integer>);
  - a helper's member named through the System type it helps takes the places of a constant
    expression (one or two of each group: case labels and variant parts, constant declarations and
    array bounds, defaults and initialisers, attributes and inline constants) and value places
    where the type is Integer or string, a case label, a constant and a default parameter for
    Char, Double, Byte, Boolean and Int64; the class function, the class variable (also assigned)
    and a constant through a variable of the type take a statement of the user unit and of the
    program; enumeration values named by directive words take case labels, variant parts, constant
    declarations, array bounds, set ranges, defaults and an if (the value named on more places
    of each); the variables, constants, routines and types named by directive words take every place
    of their kind but the hidden group and Declared in $IF (UR's names would hide them, or its probe
    would be declared too), asm only for the variables;
  - the group with unit: a name qualified by the unit (a helper's member through UA's variable,
    UA's variable alone), by a class of UA or by Self, in a statement, a sum, an argument, an index,
    on the left (the variable), inside with over a record and over a class, in the program and in a
    method of a class whose field NX is of the rival's type (of UA's helped type for Self), Self only
    there; the nested exception handlers (inner, after the inner one, beside a local) take the helper
    for a class only (a handler's type is a class), as a method and a property; the helpers for a
    record and a class with members of their own named like the helper's take the helper positions
    and the shapes a variable (a plain routine, a method of another class, the program's body) and a
    with record's field, as a method and a property;
  - the variables, constants, routines and types named by directive words leave out the control
    (no name) and, for the type, a property of it (UH's field would be of UA's type, not UR's); their
    SizeOf and Low go by the rules, as UR's probe constants build there too;
  - the string types made from other string types (group system) take the helper for AnsiChar on
    an element and on an element of Copy (not Copy of the alias, which is AnsiString itself), and
    the helpers for string and a record on the result of a var overload; the sum, the field and
    the function's result only of the distinct AnsiString and of the type of a type of CP_UTF8;
  - constants of one character: a literal and #65 declared in the routine, #65 in place, another
    unit's constant alone and qualified, one of the implementation section, one declared as
    another; each through overloads of a Char and of a string (the helpers for string and a
    record, the record only beside the literal and the other unit's constant), Succ (the helper
    for Char, string the rival) and a sum (the helper for string, Char the rival); the literal
    and the other unit's constant also through UpCase, Ord and a sum passed to the overloads;
  - the hidden group takes the kinds that have a namesake there: a later unit (UZ) where its copy
    keeps the types the position needs (not the scoped enumeration, nor the generic type); a local,
    a parameter, a field of Self, a with record's field and an exception handler's variable named
    like the value (a parameter only where its type has a name); a local type and a type parameter
    named like a type;
  - asm takes every kind; Free Pascal 3.2 cannot assemble a scoped enumeration value as an operand,
    so those cells are checked by the rules.
  - the groups of names across scopes take representative pairs: every variant of the nested
    routine's directive, the global's and the argument where the call sees the nested routine (in
    the routine that declares it; four in a routine nested there, two in a method), one or two
    elsewhere; the calls of M that tell the declarations apart for each directive (not M('a') on a
    TDesc or on Self beside a reintroduction without overload: Delphi does not build it, Free
    Pascal takes the ancestor's), the other calls on a TBase only for a plain override and a
    reintroduction; each object and interface argument in one or both orders of the units;
  - the group needless takes one kind per shape, each at its one position.
  - the group move takes three kinds per shape: UA's namesake read last (UZ before UA), UA's namesake of
    the other type listed first (UZ after UA) and no namesake (both orders); each pair of namesakes
    takes both orders.

Cells Free Pascal 3.2 cannot read are checked by the rules (the name is declared only in UA, so UA
is needed, in the interface when the name stands there; in a hidden cell UA is not needed):
attributes, inline declarations, anonymous methods, unit-qualified names in $IF, an asm operand of a
unit named TObject beside a class helper for TObject declaring that name (Free Pascal's asm reads the
helper's member without the unit), a scoped
enumeration value in $IF, a helper's member on an Integer sum or a comparison in parentheses (Free
Pascal widens the sum to Int64 on 64-bit targets, where Delphi keeps Integer, and stops with an
internal error on the comparison, also of records by their operators; it widens div, mod and shl of
an Integer too), a call of a reference to a function (also at the start of a statement), System's
ClassName (a ShortString in Free Pascal, a string in Delphi), TArray<array of T> (Free Pascal takes no array
type written out as a type argument), a generic method called without type arguments (Free Pascal
3.2 does not check such a call: any member passes), the helper for an instantiation where the
user unit or UO writes that instantiation out (Free Pascal makes each unit's instantiation a type
of its own for helpers, and reads no instantiation nested in a call's type arguments; Delphi has
one type per instantiation; so is the helper for an alias of System's TArray<Integer> of the group
arity), a generic type declared forward (Free Pascal 3.2 stops with an internal error), a plain
name as a parameter's type or an ancestor where a unit listed after declares a generic namesake
(Free Pascal takes the generic there; Delphi's plain and generic namesakes are two types), class of
and ^ with a type qualified by its outer type (see below),
a helper's member named through a System type in array bounds and variant parts (Free Pascal reads
it in no type declaration), a helper's member on Ord of a constant of one character and on a sum
of two (Free Pascal folds them to a number and to a literal in parentheses, and reads the member of
neither), and the System routines whose result Delphi's System types otherwise: Copy of a
WideString (a WideString; a UnicodeString in Free Pascal), Sqrt of a Double (an Extended; a Double),
Length (an Integer; an Int64 on 64-bit targets), Hi and Lo of an Integer and an Int64 (a Byte; a
Word and a Cardinal) and Ptr (Delphi's takes one Integer; Free Pascal's, for segments, two).
Of the names across scopes the rules decide the inline declarations of the group withdecl, nil
among an interface's and a class's overloads (Free Pascal takes the later unit's: either may be the
compiler's, so UA must be credited and UR's mark is listed), and an overloaded routine as a procedural
value through @ (Free Pascal takes @F of any F) and, named bare, in column ra (Free Pascal takes the
later unit's F, Delphi the one the procedural type takes).
Free Pascal also reads class of and ^ with a type qualified by its outer type (TNO.TCls, also
UA.TNO.TCls) as a forward declaration of the last part alone; Delphi reads the whole name. Where
both types count (the pairs above), Free Pascal takes the enumeration's helper for High of its
subrange and the Char's for a constant of one character: the cells whose UA has the other helper
(of the subrange, of string) go by the rules, and UR's mark is listed in both.

The cells of absent-source name a routine of unit UQ, which only Free Pascal sees (lib/): the type
of its result cannot be known, so every unit whose helper has the member counts (UA must still get
its mark, UR's is listed); so does a chain of 258 procedural calls, past the typer's bound (257
calls give the type). Two hidden cells name what a unit's namesake does not take: System's Abs
of an Integer beside a unit's Abs of a string, and a static method of the enclosing class called
from a method of a nested type beside a unit's global routine of that name; Free Pascal builds
both without the unit, which must get no mark.

A cell: unit UA declares a name of the kind; the user (unit UB, or the program for the positions
prog-*) names it at the position and nowhere else. Unit UH gives the user everything else the
position needs (a variable and an alias of the kind's value type, a procedure, a base class, a
generic record, a helped type and values of it in every shape, an interface alias ...), so that
UA is needed only for the name itself. The value type of an enumeration lives in UA, so UH uses UA then (and for
the type and interface kinds, for its aliases); the user still names UA only at the position.
"""
import concurrent.futures
import hashlib
import os
import re
import signal
import subprocess
import sys
import time
from collections import OrderedDict

# The kinds of names. caps says which positions a kind fits:
#   value   an expression (every kind but the types); ord: of an ordinal type
#   const   a constant expression (constants and enumeration values)
#   int     an integer constant (property index, string length, message); sconst: a string
#           constant; bconst: a Boolean constant
#   lvalue  a variable that can be assigned (also absolute)
#   call    a procedure that can stand as a statement; export: a routine that exports can name
#   record  a record expression (with)
#   object  an object expression (raise)
#   addr    something @ can take
#   type    a type name; ordtype: an ordinal type; class: a class type; attr: an attribute class;
#           intf: an interface type; tname: a type written as one plain name
#   asm     something an asm operand can name
#   ifx     a conditional expression naming it ($IF); named: one plain name for Declared
#   declared  a name of the group declared (UA's name N, the user's read RD, UR's namesake NSD)
#   ns      a namesake (NS, of type NST) that can hide the name in value positions
#   twin    unit UZ (a copy of UA, or what the kind gives) declares the name too
#   helper  a helper's member (UA holds the helper, UH the helped type); hparam ... hinherit: the
#           ways of reaching it that the kind takes (see the helper positions)
# subs: the texts that the positions' templates insert. E and E2 are two values of the kind, in
# order; L0 and H are the lowest and the highest value of the value type, written without the name
# (so L0 < E < E2 < H; for an enumeration they are constants of UH); VT is the value type, vt_in_ua
# when it comes from UA. Further attributes: uh (declarations UH adds for the kind), uh_uses_ua (UH
# uses UA), ua_uses, units (more units, each name to text), head (a line each file starts with),
# twin (UZ's text, default UA's renamed), rule (positions Free Pascal cannot read for this kind:
# checked by the rules), skip (positions left out for this kind), core (only the core positions of
# the statement group), limited (only the helper and shape positions), shapes_only (only the shapes
# that name the kind), rival (UR's text), probe (UR's text in the probe variant, where UR declares
# the same name: see the type name kinds), qualified (the name is qualified by its unit, so that a
# namesake of another unit cannot hide it), only (the positions the kind takes, where the full cross
# would add nothing), rival_all (rival columns in every group, not only in the helper, shape and
# type name groups), columns (the rival columns the kind runs in: then none without UR).
KINDS = OrderedDict()


def kind(name, caps, ua_intf, ua_impl, vt, vt_in_ua, uh='', uh_impl='', uh_uses_ua=None, ua_uses='', units=None,
         head='', twin=None, other=None, rival=None, rule='', skip='', core=False, limited=False, shapes_only=False,
         probe=None, qualified=False, only=None, rival_all=False, reading=None, columns=None, ua_name='UA',
         driver_args='', **subs):
    KINDS[name] = dict(caps=set(caps.split()), ua_intf=ua_intf, ua_impl=ua_impl, vt=vt, vt_in_ua=vt_in_ua, uh=uh,
                       uh_impl=uh_impl, uh_uses_ua=vt_in_ua if uh_uses_ua is None else uh_uses_ua,
                       ua_uses=ua_uses, units=units or {}, head=head, twin=twin, rule=set(rule.split()),
                       skip=set(skip.split()), core=core, other=other, rival=rival, limited=limited,
                       shapes_only=shapes_only, probe=probe, qualified=qualified,
                       only=set(only.split()) if only is not None else None, rival_all=rival_all, reading=reading,
                       columns=columns, ua_name=ua_name, driver_args=driver_args, subs=subs)


def fill(text, subs):
    for key, value in subs.items():
        text = text.replace('{' + key + '}', value)
    return text


INT_BOUNDS = dict(L0='0', H='9')
ENUM_BOUNDS = dict(L0='LowX', H='HighX')

kind('const', 'value ord const int sconst bconst asm ifx ifq named ns twin',
     'const\n  K1 = 1;\n  K2 = 2;\n  KS = \'abc\';\n  KB = True;\n', '', 'Integer', False,
     E='K1', E2='K2', S='KS', B='KB', ASM='mov eax, K1', IFX='K1 > 0', IFQ='UA.K1 > 0', N='K1', NS='K1',
     NST='Integer', **INT_BOUNDS)
kind('classconst', 'value ord const int sconst asm ifx named ns twin',
     'type\n  TC = class\n  public\n    const\n      K1 = 1;\n      K2 = 2;\n      KS = \'abc\';\n  end;\n', '',
     'Integer', False,
     E='TC.K1', E2='TC.K2', S='TC.KS', ASM='mov eax, TC.K1', IFX='TC.K1 > 0', N='TC', NS='TC',
     NST='record\n      K1, K2: Integer;\n    end', skip='hide-param', **INT_BOUNDS)
kind('enum', 'value ord const asm ifx named ns twin',
     'type\n  TEnum = (eA, eB, eC, eD);\n', '', 'TEnum', True,
     twin='unit UZ;\n\ninterface\n\nuses\n  UA;\n\nconst\n  eB = TEnum(1);\n  eC = TEnum(2);\n\nimplementation\n\nend.\n',
     E='eB', E2='eC', ASM='mov eax, eB', IFX='Ord(eB) > 0', N='eB', NS='eB', NST='TSelX', **ENUM_BOUNDS)
kind('scopedenum', 'value ord const asm ifx named',
     '{$SCOPEDENUMS ON}\ntype\n  TEnum = (eA, eB, eC, eD);\n{$SCOPEDENUMS OFF}\n', '', 'TEnum', True,
     rule='if-intf if-body elseif-intf elseif-body',
     E='TEnum.eB', E2='TEnum.eC', ASM='mov eax, TEnum.eB', IFX='Ord(TEnum.eB) > 0', N='TEnum', **ENUM_BOUNDS)
kind('var', 'value ord lvalue record object addr asm named ns twin',
     'var\n  V1, V2: Integer;\n  VR: record\n    X: Integer;\n  end;\n  VO: TObject;\n', '', 'Integer', False,
     E='V1', E2='V2', R='VR', O='VO', ASM='mov eax, V1', N='V1', NS='V1', NST='Integer', **INT_BOUNDS)
kind('routine', 'value ord call export record object addr asm named ns twin',
     'type\n  TRecF = record\n    X: Integer;\n  end;\n\n'
     'function F1: Integer;\nfunction F2: Integer;\nfunction FR: TRecF;\nfunction FO: TObject;\nprocedure P1;\n',
     'function F1: Integer;\nbegin\n  Result := 1;\nend;\n\nfunction F2: Integer;\nbegin\n  Result := 2;\nend;\n\n'
     'function FR: TRecF;\nbegin\n  Result.X := 1;\nend;\n\nfunction FO: TObject;\nbegin\n  Result := TObject.Create;\nend;\n\n'
     'procedure P1;\nbegin\nend;\n',
     'Integer', False,
     E='F1', E2='F2', R='FR', O='FO', CALL='P1', ASM='call F1', N='F1', NS='F1', NST='Integer', **INT_BOUNDS)
kind('type', 'type ordtype tname class attr object asm ifx named twin',
     'type\n  TOrd = 0..9;\n  TCls = class\n  public\n    X: Integer;\n  end;\n  TRecT = record\n    X, Y: Integer;\n  end;\n',
     '', 'Integer', False, uh_uses_ua=True, uh='type\n  TSelT = TOrd;\n',
     T='TOrd', C='TCls', O='TCls.Create', ASM='mov eax, [rax + TRecT.Y]', IFX='SizeOf(TRecT) > 0', N='TOrd',
     **INT_BOUNDS)
kind('threadvar', 'value ord lvalue addr asm named ns twin',
     'threadvar\n  TV1, TV2: Integer;\n', '', 'Integer', False,
     E='TV1', E2='TV2', ASM='mov eax, TV1', N='TV1', NS='TV1', NST='Integer', **INT_BOUNDS)
# A typed constant used as a variable (writeable, as {$J+} makes it).
kind('typedconst', 'value ord lvalue addr asm named ns twin',
     '{$J+}\nconst\n  TK1: Integer = 1;\n  TK2: Integer = 2;\n{$J-}\n', '', 'Integer', False,
     E='TK1', E2='TK2', ASM='mov eax, TK1', N='TK1', NS='TK1', NST='Integer', **INT_BOUNDS)
kind('resourcestring', 'value named ns twin',
     'resourcestring\n  RS1 = \'one\';\n  RS2 = \'two\';\n', '', 'string', False,
     E='RS1', E2='RS2', N='RS1', NS='RS1', NST='string')
# A class type and a routine used as values (of a class reference and of a procedural type).
kind('classvalue', 'value named ns twin',
     'type\n  TCls = class\n  end;\n  TCls2 = class\n  end;\n', '', 'TClass', False,
     E='TCls', E2='TCls2', N='TCls', NS='TCls', NST='TClass')
kind('routinevalue', 'value ns twin',
     'function F1: Integer;\nfunction F2: Integer;\n',
     'function F1: Integer;\nbegin\n  Result := 1;\nend;\n\nfunction F2: Integer;\nbegin\n  Result := 2;\nend;\n',
     'function: Integer', False,
     E='F1', E2='F2', NS='F1', NST='TSelX')
# A variable of a procedural type, called (a function as a value, a procedure as a statement).
kind('procvar', 'value call named ns twin',
     'var\n  FV1, FV2: function: Integer;\n  PV1: procedure;\n', '', 'Integer', False,
     E='FV1', E2='FV2', CALL='PV1', N='FV1', NS='FV1', NST='Integer')
kind('generic', 'type class object',
     'type\n  TGen<T> = class\n  public\n    X: T;\n  end;\n', '', 'Integer', False, skip='exc-on-var exc-on-type decl-class-of',
     T='TGen<Integer>', C='TGen<Integer>', O='TGen<Integer>.Create')
kind('interface', 'type tname intf named twin',
     'type\n  IFoo = interface\n    [\'{6A1F0C52-3B0B-4C43-9E0C-2B7D2B8B9A01}\']\n    procedure Bar;\n'
     '    function Get: Integer;\n  end;\n', '', 'Integer', False, uh_uses_ua=True,
     uh='type\n  IFooH = IFoo;\n\nvar\n  GuidH: TGUID;\n  ObjIH: IInterface;\n\n'
        'function SupportsH(const Instance: IInterface; const IID: TGUID): Boolean;\n',
     uh_impl='function SupportsH(const Instance: IInterface; const IID: TGUID): Boolean;\nbegin\n'
             '  Result := Instance <> nil;\nend;\n\n',
     T='IFoo', I='IFoo', N='IFoo')
kind('exception', 'type tname class object named twin',
     'type\n  EFoo = class(Exception)\n  end;\n', '', 'Integer', False, ua_uses='SysUtils',
     skip='stmt-create prog-create',
     T='EFoo', C='EFoo', O="EFoo.Create('x')", N='EFoo')

# Routines named like System's Abs (for a string) and like a class's static method.
kind('routine-namesake', 'sysns',
     'function Abs(const S: string): string; overload;\nprocedure SolveCubic(X: Double);\n',
     'function Abs(const S: string): string;\nbegin\n  Result := S;\nend;\n\n'
     'procedure SolveCubic(X: Double);\nbegin\nend;\n', 'Integer', False, **INT_BOUNDS)

# A helper's member named through the System type it helps (Integer.KHelper, string.FH) or through
# a variable of it (HIn.KHelper): UA declares a record helper for the type with two Integer
# constants (so that every type takes the places of a constant expression), a class variable and a
# class function; the rival UR declares the same members in a helper for another type (string for
# Integer, Integer for the others) and runs before UA and after it in every group. Integer and
# string take the places of a constant expression (representative ones of each group) and value
# places, the other types a few of them; the class function, the class variable and the variable's
# constant take value places. Free Pascal 3.2 reads no such name in a type declaration (array bounds,
# subranges, set ranges, variant parts) nor in a property's default: the cells at array bounds and
# in variant parts go by the rules.
SYSDOT_HELPER = ('type\n  %s = record helper for %s\n  public\n    const\n      KHelper = %d;\n      KHelper2 = %d;\n'
                 '    class var\n      CV: Integer;\n    class function FH: Integer; static;\n  end;\n')
SYSDOT_IMPL = 'class function %s.FH: Integer;\nbegin\n  Result := 1;\nend;\n'
SYSDOT_RIVAL = ('unit UR;\n\ninterface\n\n' + SYSDOT_HELPER % ('TRivalHlp', '{RT}', 5, 6) + '\nimplementation\n\n'
                + SYSDOT_IMPL % 'TRivalHlp' + '\nend.\n')
SYSDOT_CONST = ('case-single case-range-high variant-first decl-const decl-const-expr decl-typed-const '
                'decl-array-high default-param default-var-init attr-arg inline-const stmt-assign-right prog-assign')
SYSDOT_RULE = 'variant-first decl-array-high'
SYSDOT_FEW = 'case-single decl-const default-param'
SYSDOT_VALUE = 'stmt-assign-right prog-assign'


def sysdot(name, helped, rival, e, e2, only, caps='value ord const', uh=''):
    kind(name, caps, SYSDOT_HELPER % ('TSysHlp', helped, 3, 4), SYSDOT_IMPL % 'TSysHlp', 'Integer', False, uh=uh,
         rival=SYSDOT_RIVAL.replace('{RT}', rival), only=only, rival_all=True, rule=SYSDOT_RULE, E=e, E2=e2,
         **INT_BOUNDS)


for hname, htype in (('int', 'Integer'), ('string', 'string'), ('char', 'Char'), ('double', 'Double'),
                     ('byte', 'Byte'), ('bool', 'Boolean'), ('int64', 'Int64')):
    sysdot('sysdot-' + hname, htype, 'string' if htype == 'Integer' else 'Integer', htype + '.KHelper',
           htype + '.KHelper2', SYSDOT_CONST if hname in ('int', 'string') else SYSDOT_FEW)
sysdot('sysdot-int-func', 'Integer', 'string', 'Integer.FH', 'Integer.FH', SYSDOT_VALUE, caps='value ord')
sysdot('sysdot-string-func', 'string', 'Integer', 'string.FH', 'string.FH', SYSDOT_VALUE, caps='value ord')
sysdot('sysdot-int-classvar', 'Integer', 'string', 'Integer.CV', 'Integer.CV', SYSDOT_VALUE + ' stmt-assign-left',
       caps='value ord lvalue')
sysdot('sysdot-int-var', 'Integer', 'string', 'HIn.KHelper', 'HIn.KHelper2', SYSDOT_VALUE, caps='value ord',
       uh='var\n  HIn: Integer;\n')
sysdot('sysdot-string-var', 'string', 'Integer', 'HS.KHelper', 'HS.KHelper2', SYSDOT_VALUE, caps='value ord',
       uh='var\n  HS: string;\n')

# Enumeration values named by directive words (on, read, name ...): L0, E, E2 and H are the four
# values in order. The rival UR (which uses UA) declares constants of those names and of UA's
# values, so that the last unit of the uses list wins: UA's before UR (rb), UR's after it (ra, a
# hidden cell, UR needed); in the probe variant UR's names are types. The value on (the word of
# an exception handler) takes the case labels and representative places of a constant expression,
# the others a few of each.
DIRECTIVE_RIVAL = 'unit UR;\n\ninterface\n\nuses\n  UA;\n\nconst\n%s\nimplementation\n\nend.\n'
DIRECTIVE_PROBE = 'unit UR;\n\ninterface\n\ntype\n%s\nimplementation\n\nend.\n'
DIRECTIVE_ON = ('case-single case-list-later case-range-low case-later-branch variant-first variant-tag decl-const '
                'decl-typed-const decl-array-low decl-set-range default-param default-property stmt-if')
DIRECTIVE_FEW = 'case-single variant-first decl-const decl-set-range default-param default-property'


def directive_enum(name, values, only):
    kind(name, 'value ord const', 'type\n  TEnum = (%s);\n' % ', '.join(values), '', 'TEnum', True,
         rival=DIRECTIVE_RIVAL % ''.join('  %s = TEnum(%d);\n' % (v, n) for n, v in enumerate(values)),
         probe=DIRECTIVE_PROBE % ''.join('  %s = Byte;\n' % v for v in values), only=only, rival_all=True,
         **dict(zip(('L0', 'E', 'E2', 'H'), values)))


directive_enum('enum-directive-on', ('oNone', 'oN', 'oOther', 'oLast'), DIRECTIVE_ON)
directive_enum('enum-directive-read', ('index', 'read', 'write', 'stored'), DIRECTIVE_FEW)
directive_enum('enum-directive-name', ('at', 'name', 'message', 'out'), DIRECTIVE_FEW)

# Directive words (at, on, read, write, name, index, message, stored, platform) as the names of
# variables, constants, routines and types of UA, in every place their kind takes (the raise
# statement's at included): E is the word named in a value, the other words the record, the object,
# the pointer, the procedure, the text or Boolean constant, the class. The rival UR declares the same
# names (the last unit of the uses list wins: UA's in column rb, UR's in column ra, a hidden cell,
# UR needed); in the probe variant UR's names are of another kind (types for the values, constants
# for the types), which tells whose name Free Pascal reads.
DW_UNIT = 'unit UR;\n\ninterface\n\n%s\nimplementation\n\n%s\nend.\n'


def directive_words(name, caps, decl, impl, probe, rule='', skip='', **subs):
    kind(name, caps, decl, impl, 'Integer', False, rival=DW_UNIT % (decl, impl), probe=DW_UNIT % (probe, ''),
         rival_all=True, skip='control-no-name ' + skip, rule=rule, **dict(INT_BOUNDS, **subs))


DW_VAR_CAPS = 'value ord lvalue record object addr ptr asm'
directive_words('dw-var-on', DW_VAR_CAPS,
                'var\n  on, out: Integer;\n  read: record\n    X: Integer;\n  end;\n  write: TObject;\n  at: Pointer;\n', '',
                'type\n  on = Byte;\n  out = Byte;\n  read = Byte;\n  write = Byte;\n  at = Byte;\n',
                E='on', E2='out', R='read', O='write', P='at', ASM='mov eax, on')
directive_words('dw-var-at', DW_VAR_CAPS,
                'var\n  at, out: Integer;\n  index: record\n    X: Integer;\n  end;\n  message: TObject;\n  name: Pointer;\n',
                '', 'type\n  at = Byte;\n  out = Byte;\n  index = Byte;\n  message = Byte;\n  name = Byte;\n',
                E='at', E2='out', R='index', O='message', P='name', ASM='mov eax, at')
directive_words('dw-const', 'value ord const int sconst bconst ifx',
                "const\n  index = 1;\n  default = 2;\n  message = 'abc';\n  stored = True;\n", '',
                'type\n  index = Byte;\n  default = Byte;\n  message = Byte;\n  stored = Byte;\n',
                E='index', E2='default', S='message', B='stored', IFX='index > 0')
directive_words('dw-routine', 'value ord call export record object addr',
                'type\n  TRecDW = record\n    X: Integer;\n  end;\n\n'
                'function name: Integer;\nfunction platform: Integer;\nprocedure message;\nfunction read: TRecDW;\n'
                'function write: TObject;\n',
                'function name: Integer;\nbegin\n  Result := 1;\nend;\n\nfunction platform: Integer;\nbegin\n  Result := 2;\nend;\n\n'
                'procedure message;\nbegin\nend;\n\nfunction read: TRecDW;\nbegin\n  Result.X := 1;\nend;\n\n'
                'function write: TObject;\nbegin\n  Result := TObject.Create;\nend;\n',
                'type\n  name = Byte;\n  platform = Byte;\n  message = Byte;\n  read = Byte;\n  write = Byte;\n',
                E='name', E2='platform', CALL='message', R='read', O='write')
# The probe cannot tell whose type SizeOf and Low read (they take UR's constants too): by the rules.
# A property of the type takes a field of UH's type, which is not UR's (UR's type is another).
directive_words('dw-type', 'type ordtype class object ifx',
                'type\n  index = 0..9;\n  message = class\n  public\n    X: Integer;\n  end;\n', '',
                'const\n  index = 1;\n  message = 2;\n', rule='stmt-sizeof decl-const-sizeof stmt-low',
                skip='decl-property-type', T='index', C='message', O='message.Create', IFX='SizeOf(index) > 0')

# with over a record or a class whose fields are named like the variables of UA (NX, of the type the
# rival's helper helps, and Z), and names qualified by a unit, a class or Self inside it: the name
# qualified by the unit is UA's whatever the target's fields (UA.NX.Hx reaches UA's helper, UA.Z is
# UA's variable); TQA.NX (a class variable of UA's class) and Self.NX (a field of the method's class,
# of UA's helped type) are those. UR declares the same variables, of the type its helper helps, and
# runs before UA and after it in every cell; the name is qualified, so UR is never needed.
WQ_UH = ('type\n  THObjQ = class\n  end;\n  THObjQ2 = class\n  end;\n'
         '  TWithQ = record\n    NX: THObjQ2;\n    Z: Integer;\n  end;\n'
         '  TWithQC = class\n    NX: THObjQ2;\n    Z: Integer;\n  end;\n\nvar\n  WQ: TWithQ;\n  WQC: TWithQC;\n')
WQ_UNIT = ('type\n  %s = class helper for %s\n    function Hx: Integer;\n  end;\n%s\nvar\n  NX: %s;\n  Z: Integer;\n')
WQ_IMPL = 'function %s.Hx: Integer;\nbegin\n  Result := 1;\nend;\n'
WQ_CLASS = '  TQA = class\n  public\n    class var NX: THObjQ;\n  end;\n'
WQ_RIVAL = ('unit UR;\n\ninterface\n\nuses\n  UH;\n\n' + WQ_UNIT % ('THelpQ2', 'THObjQ2', '', 'THObjQ2')
            + '\nimplementation\n\n' + WQ_IMPL % 'THelpQ2' + '\nend.\n')


def with_unit(name, caps, e, self_type='THObjQ2'):
    kind(name, caps, WQ_UNIT % ('THelpQ', 'THObjQ', WQ_CLASS, 'THObjQ'), WQ_IMPL % 'THelpQ', 'Integer', False,
         uh=WQ_UH, ua_uses='UH', rival=WQ_RIVAL, rival_all=True, skip='control-no-name', E=e, SNT=self_type,
         **INT_BOUNDS)


with_unit('with-unit-member', 'wq wqm', 'UA.NX.Hx')
with_unit('with-unit-var', 'wq wqm wql', 'UA.Z')
with_unit('with-class-member', 'wq wqm', 'TQA.NX.Hx')
with_unit('with-self-member', 'wqm', 'Self.NX.Hx', self_type='THObjQ')

# A name qualified by its unit beside a global of the unit's name in another used unit (the group
# unitname): UA declares the variable NX and the constant K, the rival UR a variable UA (or a function
# UA) of a record whose NX and K are strings. The unit names of the uses clauses come before the names
# the used units declare: UA.NX and UA.K are UA's with UR listed before UA and after it, and UR is
# never needed; without UA, UR's record would not build there. A name UA that the module's own scopes
# declare before the read (a local, a parameter, a with target's field, a field of Self, a field of the
# class a helper helps, a class variable of the class around the method's, a routine nested in the
# routine, an exception handler's variable inside with, the module's global, the program's) hides the
# unit (a record of UH whose NX is an Integer): neither UA nor UR may be credited there.
UNAME_UR = ('unit UR;\n\ninterface\n\ntype\n  TUAR = record\n    NX, K: string;\n  end;\n\n%s\nimplementation\n\n'
            '%s\nend.\n')
UNAME_UH = ('type\n  TUAL = record\n    NX: Integer;\n  end;\n  TWUA = record\n    UA: TUAL;\n  end;\n'
            '  EUAL = class(TObject)\n    NX: Integer;\n  end;\n\nvar\n  WUA: TWUA;\n')
UNAME_READ = 'unitname-body unitname-prog unitname-intf-bound'
UNAME_HIDDEN = ('unitname-local unitname-param unitname-with unitname-self unitname-helper unitname-outer '
                'unitname-nested unitname-handler unitname-global unitname-prog-global')
for uname, decl, impl, only in (
        ('var', 'var\n  UA: TUAR;\n', '', UNAME_READ + ' ' + UNAME_HIDDEN),
        ('func', 'function UA: TUAR;\n', 'function UA: TUAR;\nbegin\n  Result.NX := \'\';\nend;\n', UNAME_READ)):
    kind('unitname-' + uname, 'unitname', 'var\n  NX: Integer;\n\nconst\n  K = 3;\n', '', 'Integer', False,
         uh=UNAME_UH, rival=UNAME_UR % (decl, impl), rival_all=True, only=only,
         reading=lambda position, rival: 'member' if position in UNAME_HIDDEN.split() else 'known',
         E='UA.NX', K='UA.K', **INT_BOUNDS)

# Units named like System's names (the group sysunit; the kinds sysunit-<name>): unit UA is named Integer,
# Pointer, TObject, HResult (types), Length (a routine), MaxInt (a constant) or ExitCode (a variable) and
# declares N (a record with the field Zed, which a helper of its own gives Hx), V, P (^LongInt), K, F and
# the class TRU. The unit names of the uses clauses come before System's names: X.N.Zed, X.F(1), X.V, X.P^,
# X.K, X.TRU are unit X's. The rival UR declares the name once more: a helper for System's type (the types)
# or a function of that name (the others), whose N, V, P, K and F are of other types (no Zed, no Hx), so
# that UR serves no cell without UA; UA is needed in both rival columns and UR gets no mark. A local or a
# global of the module named X (a record of UH with N.Zed) hides the unit: neither may be credited.
SYSU_UA = ('type\n  TNU = record\n    Zed: LongInt;\n  end;\n  THU = record helper for TNU\n    function Hx: LongInt;\n'
           '  end;\n  TRU = class\n  public\n    constructor Create;\n  end;\n  PLU = ^LongInt;\n\n'
           'var\n  N: TNU;\n  V: LongInt;\n  P: PLU;\n\nconst\n  K = 3;\n\nfunction F(A: LongInt): LongInt;\n')
SYSU_UA_IMPL = ('function THU.Hx: LongInt;\nbegin\n  Result := Zed;\nend;\n\nconstructor TRU.Create;\nbegin\nend;\n\n'
                'function F(A: LongInt): LongInt;\nbegin\n  Result := A;\nend;\n')
SYSU_UH = 'type\n  TSysL = record\n    N: record\n      Zed: LongInt;\n    end;\n  end;\n'
SYSU_UR = ('unit UR;\n\ninterface\n\ntype\n  TRX = record\n    NS: string;\n  end;\n%s\nimplementation\n\n%s\nend.\n')
SYSU_HELPER = ('  TGH = %s helper for %s\n  public\n    const\n      K = \'abc\';\n    class var\n      N: TRX;\n'
               '      V: string;\n      P: PChar;\n    class function F(const A: string): string; static;\n  end;\n')
SYSU_HELPER_IMPL = 'class function TGH.F(const A: string): string;\nbegin\n  Result := A;\nend;\n'
SYSU_FUNC = ('  TRF = record\n    N: TRX;\n    V, K: string;\n    P: PChar;\n  end;\n\nfunction %s: TRF;\n')
SYSU_FUNC_IMPL = 'function %s: TRF;\nbegin\n  Result.V := \'\';\nend;\n'
SYSU_HIDDEN = 'sysunit-local sysunit-global'
# Free Pascal's asm reads any member of a class helper for TObject (UR's K builds without UA).
SYSU_RULE = 'sysunit-asm.rb sysunit-asm.ra'
SYSU_ONLY = ' '.join('sysunit-' + place for place in (
    'field helper call assign deref const create with asm prog intf-type intf-bound intf-generic intf-if local '
    'global').split())
for sname, skind in (('Integer', 'record'), ('Pointer', 'record'), ('TObject', 'class'), ('HResult', 'record'),
                     ('Length', None), ('MaxInt', None), ('ExitCode', None)):
    if skind:
        srival = SYSU_UR % (SYSU_HELPER % (skind, sname), SYSU_HELPER_IMPL)
    else:
        srival = SYSU_UR % (SYSU_FUNC % sname, SYSU_FUNC_IMPL % sname)
    kind('sysunit-' + sname.lower(), 'sysunit', SYSU_UA, SYSU_UA_IMPL, 'Integer', False, uh=SYSU_UH, rival=srival,
         rival_all=True, ua_name=sname, only=SYSU_ONLY, rule=SYSU_RULE if sname == 'TObject' else '',
         reading=lambda position, rival: 'member' if position in SYSU_HIDDEN.split() else 'known', U=sname)

# Helpers: UA declares a helper for a type of UH; the name is the helper's member. UH gives the
# helped type, a variable HV, a function HF and a record HRec (field F) of it, and an enumerator.
HELPED = ('type\n  TColH = (cRed, cGreen, cBlue);\n  TColSetH = set of TColH;\n  TIntArrH = array of Integer;\n'
          '  TSubH = 1..5;\n  TColSubH = cRed..cGreen;\n  TMyStrH = type string;\n'
          '  TRecHH = record\n    A: Integer;\n  end;\n  THObj = class\n  end;\n'
          '  TRecHH2 = record\n    B: Integer;\n  end;\n  THObj2 = class\n  end;\n'
          '  TRecBH = record\n    B: Integer;\n    class operator Multiply(L: Integer; const R: TRecBH): TRecBH;\n  end;\n'
          '  TVecRH = record\n    X: Integer;\n    class operator Multiply(L: Integer; const R: TVecRH): TVecRH;\n'
          '    class operator Implicit(const V: TVecRH): TRecBH;\n  end;\n'
          '  TBoxV<X> = record\n    Value: X;\n  end;\n  TBoxIH = TBoxV<Integer>;\n  TBoxSH = TBoxV<string>;\n'
          '  TEnumH = class\n    FI: Integer;\n    function MoveNext: Boolean;\n    function GetCurrent: Integer;\n'
          '    property Current: Integer read GetCurrent;\n  end;\n'
          '  TRecOwnH = record\n    Num, W, Poke: string;\n  end;\n'
          '  THObjOwnH = class\n    W: string;\n    function Num: string;\n    procedure Poke(A: Integer);\n  end;\n')
HELPED_IMPL = ('function TEnumH.MoveNext: Boolean;\nbegin\n  Inc(FI);\n  Result := FI < 3;\nend;\n\n'
               'function TEnumH.GetCurrent: Integer;\nbegin\n  Result := FI;\nend;\n\n'
               'class operator TVecRH.Multiply(L: Integer; const R: TVecRH): TVecRH;\nbegin\n  Result := R;\nend;\n\n'
               'class operator TVecRH.Implicit(const V: TVecRH): TRecBH;\nbegin\n  Result.B := V.X;\nend;\n\n'
               'class operator TRecBH.Multiply(L: Integer; const R: TRecBH): TRecBH;\nbegin\n  Result := R;\nend;\n\n'
               'function THObjOwnH.Num: string;\nbegin\n  Result := \'\';\nend;\n\n'
               'procedure THObjOwnH.Poke(A: Integer);\nbegin\nend;\n\n')
HELPER_MEMBERS = ('    function Num: Integer;\n    function Num2: Integer;\n    procedure Poke;\n'
                  '    procedure SetW(V: Integer);\n    function GetItem(I: Integer): Integer;\n'
                  '    function GetEnumerator: TEnumH;\n    property W: Integer read Num write SetW;\n'
                  '    property Items[I: Integer]: Integer read GetItem; default;\n')
HELPER_IMPL = ('function THelp.Num: Integer;\nbegin\n  Result := 1;\nend;\n\n'
               'function THelp.Num2: Integer;\nbegin\n  Result := 2;\nend;\n\n'
               'procedure THelp.Poke;\nbegin\nend;\n\nprocedure THelp.SetW(V: Integer);\nbegin\nend;\n\n'
               'function THelp.GetItem(I: Integer): Integer;\nbegin\n  Result := I;\nend;\n\n'
               'function THelp.GetEnumerator: TEnumH;\nbegin\n  Result := TEnumH.Create;\nend;\n')
# The helper a later unit puts in force in front of UA's: for the same type, without UA's members.
OTHER_HELPER = ('unit UZ;\n\ninterface\n\nuses\n  UH;\n\ntype\n  TOtherHelp = {HK} helper for {HT}\n'
                '    function Other: Integer;\n  end;\n\nimplementation\n\n'
                'function TOtherHelp.Other: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n')
# The rival (unit UR): a helper with the same members, and BaseNum, for another type ({RHT}, whose
# values are of type {RT}); the rival columns list it before UA and after it.
RIVAL_UNIT = ('unit UR;\n\ninterface\n\nuses\n  UH;\n\ntype\n  TRivalHelp = {RHK} helper for {RHT}\n'
              + HELPER_MEMBERS + '    function BaseNum: Integer;\n  end;\n\nimplementation\n\n'
              + HELPER_IMPL.replace('THelp.', 'TRivalHelp.')
              + '\nfunction TRivalHelp.BaseNum: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n')
# Free Pascal reads the unicode string helper on a value declared string only in this mode.
UNICODE_HEAD = '{$IFDEF FPC}{$MODE DELPHIUNICODE}{$ENDIF}\n'


# What UH adds for the shapes of values (the shape positions): values of the helped type VT reached
# through an alias of string, a pointer (of a named type and written out, also a record's field of one),
# a procedural variable, an object's property and method
# result, array properties, a generic method's result, a generic record's field, nested and
# System's generic arrays, a string index, a typed constant (of value TK) and untyped constants, a
# class reference declared after a forward declaration, a nested type of a generic, a typed
# constant of an unnamed array; values of System's types for its routines' arguments.
SHAPE_UH = ('type\n  TNameH = string;\n  PValH = ^{VT};\n  TValObjH = class\n    FP: {VT};\n    function Fn: {VT};\n'
            '    property P: {VT} read FP;\n  end;\n  TArrPropH = class\n    function GetV(I: Integer): {VT};\n'
            '    property Vals[I: Integer]: {VT} read GetV; default;\n  end;\n  THolderH = class\n'
            '    class function Id<X>(const A: X): X; static;\n  end;\n'
            '  TNamedH = class\n    Name: string;\n  end;\n'
            '  TFwdH = class;\n  TFwdClassH = class of TFwdH;\n  TFwdH = class(THObj)\n  end;\n'
            '  TGOuterH<T> = class\n  public\n    type\n      TInner = class\n      public\n        V: T;\n      end;\n'
            '  end;\n\n'
            'const\n  TKH: {VT} = {TK};\n  TKAH: array[0..1] of {VT} = ({TK}, {TK});\n'
            '  KSucc = Succ(cRed);\n  KHigh = High(TColH);\n  KCast = TColH(1);\n  KChr = Chr(65);\n  KLit = \'a\';\n  KTrue = True;\n\n'
            'var\n  HB: Byte;\n  HCol: TColH;\n  HObj: TObject;\n  HPC: PChar;\n  HS: string;\n  HN: TNamedH;\n'
            '  HP: PValH;\n  HPW: ^{VT};\n  HPWR: ^THHold;\n  HRW: record\n    P: ^THHold;\n  end;\n'
            '  HFn: function: {VT};\n  HVO: TValObjH;\n  HAP: TArrPropH;\n  HArr: array of {VT};\n'
            '  HA2: array of array of {VT};\n  HBox: TBoxV<{VT}>;\n  HTA: TArray<{VT}>;\n'
            '  HFwdC: TFwdClassH;\n  HGI: TGOuterH<{VT}>.TInner;\n  HPF: array[0..1] of procedure;\n'
            '  HAnsi: AnsiString;\n  HU8: UTF8String;\n  HRaw: RawByteString;\n  HDb: Double;\n  HEx: Extended;\n'
            '  HI64: Int64;\n  HACS: array[\'a\'..\'z\'] of Integer;\n\n')
SHAPE_UH_IMPL = ('function TValObjH.Fn: {VT};\nbegin\n  Result := FP;\nend;\n\n'
                 'function TArrPropH.GetV(I: Integer): {VT};\nbegin\n  Result := TKH;\nend;\n\n'
                 'class function THolderH.Id<X>(const A: X): X;\nbegin\n  Result := A;\nend;\n\n')

# What UH adds for the generic, overload and further shapes: generics of two and three type
# parameters (a pair with a field, a function, a property and a class function; a triple; a
# dictionary with a default indexed property and an enumerator of pairs; descendants that fix or
# swap its arguments; an interface), values of their instantiations where the other arguments are
# the rival's type RT (so that a wrong argument takes the rival's helper), nested instantiations,
# the first overloads of routines whose second overloads unit UO declares, a record whose operators
# give VT, an interface property, virtual functions, a method pointer, a pointer to a record and
# a static array indexed by an enumeration; overloads told apart by a procedural argument's type
# (the other gives the rival's type), a class with indexed properties and a function giving an array of
# such procedural values, the first overloads of a Char beside an Integer, of an open array of Char and
# of an open array of string beside a set of AnsiChar, a function of an argument.
GEN_UH = """type
  TTagH = (tgA, tgB);
  TPairG<K, V> = record
    Key: K;
    Value: V;
    function GetValue: V;
    class function Make(const AK: K; const AV: V): TPairG<K, V>; static;
    property PV: V read Value;
  end;
  TTripleG<A, B, C> = record
    First: A;
    Second: B;
    Third: C;
  end;
  TDictEnumG<K, V> = class
    FI: Integer;
    function MoveNext: Boolean;
    function GetCurrent: TPairG<K, V>;
    property Current: TPairG<K, V> read GetCurrent;
  end;
  TDictG<K, V> = class
    function GetItem(const AK: K): V;
    function GetEnumerator: TDictEnumG<K, V>;
    property Items[const AK: K]: V read GetItem; default;
  end;
  TFixDictG<V> = class(TDictG<{RT}, V>)
  end;
  TSwapDictG<V, K> = class(TDictG<K, V>)
  end;
  IMapG<K, V> = interface
    function Get(const AK: K): V;
    property Items[const AK: K]: V read Get; default;
  end;
  TPairAliasH = TPairG<{RT}, {VT}>;
  THolder2H = class
    class function First<X, Y>(const A: X; const B: Y): X; static;
    class function Second<X, Y>(const A: X; const B: Y): Y; static;
  end;
  TOpRecH = record
    A: Integer;
    class operator Add(const L, R: TOpRecH): {VT};
    class operator Add(const L: TOpRecH; R: Integer): {VT};
    class operator Multiply(const L: TOpRecH; R: Integer): {VT};
    class operator Negative(const L: TOpRecH): {VT};
  end;
  IValH = interface
    function GetV: {VT};
    property PV: {VT} read GetV;
  end;
  TBaseFH = class
    function FB: {VT}; virtual;
    function FBA(N: Integer): {VT}; virtual;
  end;
  TFnIntH = function: Integer;
  TFnStrH = function: string;
  PHoldH = ^THHold;
  TColNamesH = array[TColH] of string;
  TPropFnH = class
    function GetF(I: Integer): TFnStrH;
    property PF[I: Integer]: TFnStrH read GetF;
    property Items[I: Integer]: TFnStrH read GetF; default;
  end;
  TFnStrArrH = array of TFnStrH;
  TAnsiSetH = set of AnsiChar;

var
  HIn: Integer;
  HRK: {RT};
  HPair: TPairG<{RT}, {VT}>;
  HPairK: TPairG<{VT}, {RT}>;
  HTri: TTripleG<{RT}, {VT}, {RT}>;
  HTri3: TTripleG<{RT}, {RT}, {VT}>;
  HDict: TDictG<{RT}, {VT}>;
  HPP: TPairG<{RT}, TPairG<{RT}, {VT}>>;
  HBB: TBoxV<TBoxV<{VT}>>;
  HBP: TBoxV<TPairG<{RT}, {VT}>>;
  HTT: TArray<TArray<{VT}>>;
  HAT: array of TArray<{VT}>;
  HPA: TPairAliasH;
  HFD: TFixDictG<{VT}>;
  HSD: TSwapDictG<{VT}, {RT}>;
  HMap: IMapG<{RT}, {VT}>;
  HVA, HVB: TOpRecH;
  HIV: IValH;
  HMP: function(I: Integer): {VT} of object;
  HPO: PHoldH;
  HCN: TColNamesH;
  HPFn: TPropFnH;

function FCh(C: Char): {RT}; overload;
function FCh2(const S: string): {RT}; overload;
function FN(I: Integer): TTagH; overload;
function FE(I: Integer): {RT}; overload;
function FX(A: Double): {RT}; overload;
function FPO(F: TFnIntH): {RT}; overload;
function FPO(F: TFnStrH): {VT}; overload;
function FStrH: string;
function HFA(I: Integer): {VT};
function FCI(I: Integer): {RT}; overload;
function FCA(const A: array of Char): {RT}; overload;
function FSA(const A: array of string): {RT}; overload;
function HFnArr: TFnStrArrH;
"""
GEN_UH_IMPL = """function TPairG<K, V>.GetValue: V;
begin
  Result := Value;
end;

class function TPairG<K, V>.Make(const AK: K; const AV: V): TPairG<K, V>;
begin
  Result.Key := AK;
  Result.Value := AV;
end;

function TDictEnumG<K, V>.MoveNext: Boolean;
begin
  Result := False;
end;

function TDictEnumG<K, V>.GetCurrent: TPairG<K, V>;
begin
  Result := Default(TPairG<K, V>);
end;

function TDictG<K, V>.GetItem(const AK: K): V;
begin
  Result := Default(V);
end;

function TDictG<K, V>.GetEnumerator: TDictEnumG<K, V>;
begin
  Result := TDictEnumG<K, V>.Create;
end;

class function THolder2H.First<X, Y>(const A: X; const B: Y): X;
begin
  Result := A;
end;

class function THolder2H.Second<X, Y>(const A: X; const B: Y): Y;
begin
  Result := B;
end;

class operator TOpRecH.Add(const L, R: TOpRecH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpRecH.Add(const L: TOpRecH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpRecH.Multiply(const L: TOpRecH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpRecH.Negative(const L: TOpRecH): {VT};
begin
  Result := Default({VT});
end;

function TBaseFH.FB: {VT};
begin
  Result := Default({VT});
end;

function TBaseFH.FBA(N: Integer): {VT};
begin
  Result := Default({VT});
end;

function FCh(C: Char): {RT};
begin
  Result := Default({RT});
end;

function FCh2(const S: string): {RT};
begin
  Result := Default({RT});
end;

function FN(I: Integer): TTagH;
begin
  Result := tgA;
end;

function FE(I: Integer): {RT};
begin
  Result := Default({RT});
end;

function FX(A: Double): {RT};
begin
  Result := Default({RT});
end;

function FPO(F: TFnIntH): {RT};
begin
  Result := Default({RT});
end;

function FPO(F: TFnStrH): {VT};
begin
  Result := Default({VT});
end;

function FStrH: string;
begin
  Result := '';
end;

function HFA(I: Integer): {VT};
begin
  Result := Default({VT});
end;

function TPropFnH.GetF(I: Integer): TFnStrH;
begin
  Result := nil;
end;

function FCI(I: Integer): {RT};
begin
  Result := Default({RT});
end;

function FCA(const A: array of Char): {RT};
begin
  Result := Default({RT});
end;

function FSA(const A: array of string): {RT};
begin
  Result := Default({RT});
end;

function HFnArr: TFnStrArrH;
begin
  Result := nil;
end;

"""
# What UH adds for the types as structures: static arrays in both declaration forms and of three
# dimensions, a dynamic array of three, arrays indexed by an enumeration (nested and listed), a
# subrange, Byte, Boolean and Char, System's pointer types, generics and procedural generics
# overloaded by the number of their type parameters (the other one's field or result is of the
# rival's type), a record with every operator (an Add of a string giving VT, one of an Integer the
# rival's type), records and a class with a field of VT for helpers of the user, procedural values
# of VT called with an argument, a class function giving one, and three calls in a row.
STRUCT_UH = """type
  TPairX<A> = record
    V: A;
  end;
  TPairX<A, B> = record
    K: A;
    V: B;
  end;
  TFnX<R> = function: R;
  TFnX<T, R> = function(X: T): R;
  TOpsH = record
    X: Integer;
    class operator IntDivide(const L: TOpsH; R: Integer): {VT};
    class operator Modulus(const L: TOpsH; R: Integer): {VT};
    class operator LogicalNot(const L: TOpsH): {VT};
    class operator BitwiseAnd(const L, R: TOpsH): {VT};
    class operator BitwiseOr(const L, R: TOpsH): {VT};
    class operator BitwiseXor(const L, R: TOpsH): {VT};
    class operator LeftShift(const L: TOpsH; R: Integer): {VT};
    class operator RightShift(const L: TOpsH; R: Integer): {VT};
    class operator Divide(const L: TOpsH; R: Integer): {VT};
    class operator Subtract(const L, R: TOpsH): {VT};
    class operator Positive(const L: TOpsH): {VT};
    class operator Add(const L: TOpsH; const R: string): {VT};
    class operator Add(const L: TOpsH; R: Integer): {RT};
    class operator Equal(const L, R: TOpsH): Boolean;
    class operator LessThan(const L, R: TOpsH): Boolean;
    class operator Explicit(const L: TOpsH): {VT};
  end;
  TSelfRecH = record
    F: {VT};
  end;
  TSelfObjH = class
    F: {VT};
  end;
  TFnVH = function: {VT};
  TFn2VH = function: TFnVH;
  TFn3VH = function: TFn2VH;
  TMkH = class
    class function Mk(I: Integer): TFnVH; static;
  end;

var
  HS2: array[0..1, 0..2] of {VT};
  HS2N: array[0..1] of array[0..2] of {VT};
  HS3: array[0..1, 0..1] of array[0..1] of {VT};
  HA3: array of array of array of {VT};
  HGrid: array[TColH] of array[TColH] of Integer;
  HGrid2: array[TColH, TColH] of Integer;
  HASub: array[TSubH] of Integer;
  HAByte: array[Byte] of Integer;
  HABool: array[Boolean] of Integer;
  HAChar: array[Char] of Integer;
  HPStr: PString;
  HPInt: PInteger;
  HPByt: PByte;
  HPBool: PBoolean;
  HPDbl: PDouble;
  HPX1: TPairX<{VT}>;
  HPX2: TPairX<{RT}, {VT}>;
  HFX1: TFnX<{VT}>;
  HFX2: TFnX<{RT}, {VT}>;
  HWA, HWB: TOpsH;
  HFI: function(I: Integer): {VT};
  HV3: TFn3VH;

"""
STRUCT_UH_IMPL = """class operator TOpsH.IntDivide(const L: TOpsH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Modulus(const L: TOpsH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.LogicalNot(const L: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.BitwiseAnd(const L, R: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.BitwiseOr(const L, R: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.BitwiseXor(const L, R: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.LeftShift(const L: TOpsH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.RightShift(const L: TOpsH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Divide(const L: TOpsH; R: Integer): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Subtract(const L, R: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Positive(const L: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Add(const L: TOpsH; const R: string): {VT};
begin
  Result := Default({VT});
end;

class operator TOpsH.Add(const L: TOpsH; R: Integer): {RT};
begin
  Result := Default({RT});
end;

class operator TOpsH.Equal(const L, R: TOpsH): Boolean;
begin
  Result := True;
end;

class operator TOpsH.LessThan(const L, R: TOpsH): Boolean;
begin
  Result := False;
end;

class operator TOpsH.Explicit(const L: TOpsH): {VT};
begin
  Result := Default({VT});
end;

class function TMkH.Mk(I: Integer): TFnVH;
begin
  Result := nil;
end;

"""
# The second overloads (unit UO): the arguments of the shapes choose these, whose results are VT.
OVERLOAD_UO = """unit UO;

interface

uses
  UH;

function FCh(const S: string): {HT}; overload;
function FCh2(C: Char): {HT}; overload;
function FN(T: TTagH): {HT}; overload;
function FE(C: TColH): {HT}; overload;
function FX(A: Int64): {HT}; overload;
function FCI(C: Char): {HT}; overload;
function FCA(C: Char): {HT}; overload;
function FSA(const S: TAnsiSetH): {HT}; overload;

implementation

function FCh(const S: string): {HT};
begin
  Result := Default({HT});
end;

function FCh2(C: Char): {HT};
begin
  Result := Default({HT});
end;

function FN(T: TTagH): {HT};
begin
  Result := Default({HT});
end;

function FE(C: TColH): {HT};
begin
  Result := Default({HT});
end;

function FX(A: Int64): {HT};
begin
  Result := Default({HT});
end;

function FCI(C: Char): {HT};
begin
  Result := Default({HT});
end;

function FCA(C: Char): {HT};
begin
  Result := Default({HT});
end;

function FSA(const S: TAnsiSetH): {HT};
begin
  Result := Default({HT});
end;

end.
"""
# A unit whose source the driver does not see (lib/, where only Free Pascal looks).
ABSENT_UQ = """unit UQ;

interface

uses
  UH;

function QF: {HT};

implementation

function QF: {HT};
begin
  Result := Default({HT});
end;

end.
"""


def helper(name, caps, helped, value_type, tk, rival, hk='record', base=None, head='', limited=False, rule='',
           shapes_only=False, **subs):
    """rival: the type the rival helper is for, its values' type and its kind of helper (record or
    class); limited: the kind takes only the helper and shape positions; shapes_only: only the shapes
    that name it."""
    rival_helped, rival_type, rival_hk = rival
    decl = '%s helper%s for %s' % (hk, '(%s)' % base if base else '', helped)
    units = {}
    if base:
        units['UI'] = ('unit UI;\n\ninterface\n\nuses\n  UH;\n\ntype\n  %s = %s helper for %s\n'
                       '    function BaseNum: Integer;\n  end;\n\nimplementation\n\n'
                       'function %s.BaseNum: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n'
                       % (base, hk, helped, base))
    shapes = fill(SHAPE_UH + GEN_UH + STRUCT_UH, dict(VT=value_type, TK=tk, RT=rival_type))
    kind(name, 'value ord call helper ns twin hparam hresult hfield hwithfield hprop hpropw ' + caps,
         'type\n  THelp = %s\n%s  end;\n' % (decl, HELPER_MEMBERS), HELPER_IMPL, 'Integer', False,
         uh=HELPED + '\ntype\n  THHold = record\n    F: %s;\n  end;\n\nvar\n  HV: %s;\n  HRec: THHold;\n\n'
                     % (value_type, value_type) + shapes + 'function HF: %s;\n' % value_type
            + ('\nconst\n  KH = %s;\n' % subs['HK'] if 'HK' in subs else ''),
         uh_impl=HELPED_IMPL + 'function HF: %s;\nbegin\nend;\n\n' % value_type
                 + fill(SHAPE_UH_IMPL + GEN_UH_IMPL + STRUCT_UH_IMPL, dict(VT=value_type, RT=rival_type)),
         uh_uses_ua=False, ua_uses='UH, UI' if base else 'UH', units=units, head=head, core=True, skip='hide-param',
         limited=limited, shapes_only=shapes_only, rule=rule,
         other=OTHER_HELPER.replace('{HK}', hk).replace('{HT}', helped),
         rival=fill(RIVAL_UNIT, dict(RHK=rival_hk, RHT=rival_helped)), RT=rival_type,
         E='HV.Num', E2='HV.Num2', CALL='HV.Poke', HT=value_type, NS='HV',
         NST='record\n      Num, Num2: Integer;\n    end', **dict(INT_BOUNDS, **subs))


# The rivals: a helper for Integer where the value is a string, a Char, a floating type, a Boolean,
# an enumeration or a set; for string where it is an Integer or a dynamic array; for another record
# and another class where it is a record, a class or TObject; for another instantiation of the same
# generic where it is an instantiation.
R_INT = ('Integer', 'Integer', 'record')
R_STR = ('string', 'string', 'record')
R_REC = ('TRecHH2', 'TRecHH2', 'record')
R_CLS = ('THObj2', 'THObj2', 'class')
# A helper for string, written in another letter case than the values' type.
helper('helper-string', 'hlit hconst', 'String', 'string', "'abc'", R_INT, HLIT="'abc'", HK="'abc'")
# A helper for UnicodeString on values declared string (one type where such helpers exist).
helper('helper-ustring', 'hlit hconst', 'UnicodeString', 'string', "'abc'", R_INT, head=UNICODE_HEAD, HLIT="'abc'",
       HK="'abc'")
helper('helper-char', 'hlit hconst', 'Char', 'Char', "'a'", R_INT, HLIT="'a'", HK="'a'")
helper('helper-int', '', 'Integer', 'Integer', '1', R_STR)
helper('helper-float', '', 'Double', 'Double', '1.5', R_INT)
helper('helper-bool', 'hlit hconst', 'Boolean', 'Boolean', 'True', R_INT, HLIT='True', HK='True')
helper('helper-enum', 'hlit hlitq hconst', 'TColH', 'TColH', 'cGreen', R_INT, HLIT='cGreen', HLITQ='TColH.cGreen',
       HK='cGreen')
helper('helper-set', '', 'TColSetH', 'TColSetH', '[cRed]', R_INT)
helper('helper-dynarray', '', 'TIntArrH', 'TIntArrH', 'nil', R_STR)
helper('helper-record', 'hdefault hforin hwith', 'TRecHH', 'TRecHH', '(A: 1)', R_REC)
helper('helper-class', 'hdefault hforin hwith', 'THObj', 'THObj', 'nil', R_CLS, hk='class')
# A class helper that inherits another helper (of unit UI, which the user does not name).
helper('helper-inherited', 'hinherit', 'THObj', 'THObj', 'nil', R_CLS, hk='class', base='TBaseHelper')
# A record helper for an instantiation (named through UH's alias TBoxIH = TBoxV<Integer>: Free
# Pascal 3.2 reads no instantiation after "helper for"), on values declared TBoxV<Integer>; its rival
# is for another instantiation of the same generic (TBoxSH = TBoxV<string>). Free Pascal 3.2 makes
# each unit's TBoxV<Integer> a type of its own for helpers, and takes the helper only for UH's
# (Delphi has one type per instantiation): the cells that write the instantiation in another unit
# go by the rules (also where it reads no instantiation nested in a call's type arguments). A class
# helper for TObject (for the values whose type is TObject: TClass's Create, a type parameter
# constrained to class). Both take only the helper and shape positions.
helper('helper-inst', 'hdefault hforin hwith', 'TBoxIH', 'TBoxV<Integer>', '(Value: 1)',
       ('TBoxSH', 'TBoxV<string>', 'record'), limited=True, rule='helper-param')
helper('helper-object', 'hdefault hforin hwith', 'TObject', 'TObject', 'nil', R_CLS, hk='class', limited=True)
# Helpers for a record and a class with members of their own named like the helper's (the record's
# fields Num, W and Poke, the class's field W, function Num and procedure Poke(A), all of other types
# or parameters): the helper's member comes before the type's own, so only the helper's builds. They
# take the helper positions and the shapes that name them: a plain routine, a method of another class,
# the program's body, with.
helper('helper-record-own', 'hwith', 'TRecOwnH', 'TRecOwnH', "(Num: 'a'; W: 'b'; Poke: 'c')", R_REC, limited=True)
helper('helper-class-own', 'hwith', 'THObjOwnH', 'THObjOwnH', 'nil', R_CLS, hk='class', limited=True)
# Helpers for a subrange (TSubH = 1..5) and for Byte, whose rival is for Integer (the type they are
# cut from), and for a distinct type (TMyStrH = type string), whose rival is for string; a helper for
# string whose rival is for TMyStrH. A distinct type is its own type for helpers. They take only the
# helper and shape positions.
R_DISTINCT = ('TMyStrH', 'TMyStrH', 'record')
helper('helper-subrange', '', 'TSubH', 'TSubH', '2', R_INT, limited=True)
helper('helper-byte', '', 'Byte', 'Byte', '1', R_INT, limited=True)
helper('helper-distinct', '', 'TMyStrH', 'TMyStrH', "'abc'", R_STR, limited=True)
helper('helper-string-distinct', '', 'string', 'string', "'abc'", R_DISTINCT, limited=True)
# Helpers for the types System's routines give (the group system): AnsiString, WideString,
# ShortString, UTF8String and RawByteString, whose rival is for string, and AnsiChar, whose rival is
# for Char (in the mode where string is UnicodeString and Char WideChar); Int64, Extended and Pointer,
# whose rival is for Integer. They take only the shapes that name them.
R_CHAR = ('Char', 'Char', 'record')
for hname, htype in (('ansistring', 'AnsiString'), ('widestring', 'WideString'), ('shortstring', 'ShortString'),
                     ('utf8string', 'UTF8String'), ('rawbytestring', 'RawByteString')):
    helper('helper-' + hname, '', htype, htype, "'abc'", R_STR, head=UNICODE_HEAD, shapes_only=True)
helper('helper-ansichar', '', 'AnsiChar', 'AnsiChar', "'a'", R_CHAR, head=UNICODE_HEAD, shapes_only=True)
helper('helper-int64', '', 'Int64', 'Int64', '1', R_INT, shapes_only=True)
helper('helper-extended', '', 'Extended', 'Extended', '1.5', R_INT, shapes_only=True)
helper('helper-pointer', '', 'Pointer', 'Pointer', 'nil', R_INT, shapes_only=True)
# WideChar and PWideChar, whose rival is for Integer, for System's types declared as them (UCS2Char, PChar).
helper('helper-widechar', '', 'WideChar', 'WideChar', "'a'", R_INT, head=UNICODE_HEAD, shapes_only=True)
helper('helper-pwidechar', '', 'PWideChar', 'PWideChar', 'nil', R_INT, head=UNICODE_HEAD, shapes_only=True)
# A helper for a record whose Multiply gives the record beside an Implicit to another record (whose
# own Multiply a conversion would reach), the rival's type.
helper('helper-vector', '', 'TVecRH', 'TVecRH', '(X: 1)', ('TRecBH', 'TRecBH', 'record'), shapes_only=True)
# Pairs of helpers for the two types a value may have where the language's rule is not settled
# and the compilers differ (both must be credited): an enumeration and its subrange
# (TColSubH = cRed..cGreen), Char and string; each is UA's helper with the other as the rival.
R_COLSUB = ('TColSubH', 'TColSubH', 'record')
helper('helper-enum-colsub', '', 'TColH', 'TColH', 'cGreen', R_COLSUB, shapes_only=True)
helper('helper-colsub', '', 'TColSubH', 'TColSubH', 'cGreen', ('TColH', 'TColH', 'record'), shapes_only=True)
helper('helper-char-string', '', 'Char', 'Char', "'a'", R_STR, shapes_only=True)
helper('helper-string-char', '', 'string', 'string', "'abc'", R_CHAR, shapes_only=True)

# A scoped enumeration's value hides nothing: only its enumeration's name reaches it. The kinds se-const,
# se-var and se-type are UA's constant, variable and type (K1, V1, TOrd) read at each scope level of the
# group scope, where a scoped enumeration of the level (local, of the module, of a class, an ancestor,
# a helper, a generic, a record read through with) has a value of the same name; the rival UR declares
# one too, listed before UA and after it. The build needs UA in every cell, and UR gets no mark.
SCOPED_ENUM = '{$SCOPEDENUMS ON}\ntype\n  %s = ({N}, %s);\n{$SCOPEDENUMS OFF}\n'
SCOPED_RIVAL = 'unit UR;\n\ninterface\n\n' + SCOPED_ENUM % ('TEY', 'NoneR') + '\nimplementation\n\nend.\n'
SCOPE_POSITIONS = set()


def scoped_rival(name, base, use):
    k = dict(KINDS[base])
    k.update(caps=k['caps'] | {'scope'}, rival=fill(SCOPED_RIVAL, k['subs']), rival_all=True, only=SCOPE_POSITIONS,
             skip=set(), rule=set(), subs=dict(k['subs'], USE=fill(use, k['subs'])))
    KINDS[name] = k


scoped_rival('se-const', 'const', 'SelX := {E};')
scoped_rival('se-var', 'var', 'SelX := {E};')
scoped_rival('se-type', 'type', 'I := SizeOf({T});')

# Visibility: UH declares TTX (a record with field Hx), TTY (without) and the rival's TTZ (with Hx); UA
# declares a variable NX of TTY and a helper for TTY whose function Hx serves NX.Hx. The member's class
# TCSP (and TCSQ, which descends from TBaseQ, whose public NX is a TTY) declares NX, a TTX, in one
# visibility section, in UH (another unit than the user's) or in UB (the user's own unit). A member the
# place sees is read (the build needs no UA, a hidden cell); one it cannot see is no member there:
# unqualified (in a method of a descendant TD, in with outside a descendant) the name is UA's NX, and
# qualified (O.NX with O a TCSQ) TBaseQ's NX, a TTY whose Hx is UA's helper. The rival UR declares a
# variable NX of TTZ: listed after UA it is the NX a hidden member leaves to the units (a probe variant,
# UR's NX made a procedure, tells whose NX Free Pascal reads), and where the member is read or the
# name qualified UR gets no mark.
VIS_TYPES = ('type\n  TTY = record\n    Hy: Integer;\n  end;\n  TTX = record\n    Hx: Integer;\n  end;\n'
             '  TTZ = record\n    Hx: Integer;\n  end;\n')
VIS_CLASSES = ('  TCSP = class\n  %s\n    NX: TTX;\n  end;\n  TBaseQ = class\n  public\n    NX: TTY;\n  end;\n'
               '  TCSQ = class(TBaseQ)\n  %s\n    NX: TTX;\n  end;\n')
VIS_UA = 'type\n  THY = record helper for TTY\n    function Hx: Integer;\n  end;\n\nvar\n  NX: TTY;\n'
VIS_UA_IMPL = 'function THY.Hx: Integer;\nbegin\n  Result := 1;\nend;\n'
VIS_RIVAL = 'unit UR;\n\ninterface\n\nuses\n  UH;\n\nvar\n  NX: TTZ;\n\nimplementation\n\nend.\n'
VIS_PROBE = 'unit UR;\n\ninterface\n\nprocedure NX;\n\nimplementation\n\nprocedure NX;\nbegin\nend;\n\nend.\n'
# Where the member is seen: by its visibility, whether its class is in the user's unit and the place.
VIS_SEEN = {'vis-method': ('private', 'strict protected', 'protected', 'public'),
            'vis-with': ('private', 'protected', 'public'), 'vis-qualified': ('private', 'protected', 'public')}
VIS_SEEN_OTHER = {'vis-method': ('strict protected', 'protected', 'public'), 'vis-with': ('public',),
                  'vis-qualified': ('public',)}


def vis_reading(visibility, same):
    def reading(position, rival):
        if visibility in (VIS_SEEN if same else VIS_SEEN_OTHER)[position]:
            return 'member'
        if rival and position != 'vis-qualified':
            return 'ua-read' if rival == 'rb' else 'ur-read'
        return 'known'
    return reading


for vis in ('strict private', 'private', 'strict protected', 'protected', 'public'):
    for same in (False, True):
        classes = VIS_CLASSES % (vis, vis)
        kind('vis-%s-%s' % (vis.replace('strict ', 's'), 'same' if same else 'other'), 'visibility', VIS_UA,
             VIS_UA_IMPL, 'Integer', False, ua_uses='UH', uh=VIS_TYPES + ('' if same else classes),
             rival=VIS_RIVAL, probe=VIS_PROBE, rival_all=True, reading=vis_reading(vis, same),
             only='vis-method vis-with vis-qualified',
             CLS='type\n' + classes if same else '', **INT_BOUNDS)

# The attribute classes exist only in the cells that name them (Free Pascal 3.2 has no attributes).
ATTR_UA = '  TMyAttr = class(TCustomAttribute)\n  end;\n  TMarkAttribute = class(TCustomAttribute)\n  end;\n'

# The positions: id, group, what the kind must offer, where the text goes, the text; check is fpc,
# asm or rule. where: intf (interface declarations of UB; impl, a second text, goes to its
# implementation), impl (implementation declarations), body (a statement of a procedure in the
# implementation), local (a declaration of that procedure, stmt its statement), func (a statement
# of a function whose result has the value type), method (a statement of an overriding method),
# prog (a statement of the program's main block; decl, its declarations), init and fin (a statement
# of UB's initialization or finalization section), nested (a statement of a routine nested in a
# procedure; decl, the nested routine's declarations, outer the procedure's). uses: the user's uses
# list with UA (default UH, UA); twin: UZ is written (twin: the kind's namesake unit; other: a
# helper of the helped type without UA's members). The positions of the group hidden have a
# namesake that hides the name. block asm: the program's main block (prog) or UB's initialization
# (init) is an asm block, the text its instruction. rival: UR's text in the rival columns (filled with
# the kind's texts), instead of the kind's.
POSITIONS = []


def pos(name, group, needs, where, text, check='fpc', impl='', stmt='', decl='', outer='', uses='', twin='',
        values=None, rule_kinds=(), units=None, unknown=False, block='begin', rival='', ua_impl=''):
    POSITIONS.append(dict(id=name, group=group, needs=set(needs.split()), where=where, text=text, check=check,
                          impl=impl, stmt=stmt, decl=decl, outer=outer, uses=uses, twin=twin, values=values,
                          rule_kinds=set(rule_kinds), units=units or {}, unknown=unknown, block=block, rival=rival,
                          ua_impl=ua_impl))


# The control: the user names only what UH gives (of UA's types for an enumeration or a type), so
# the build needs no UA and the mark is 0.
pos('control-no-name', 'control', '', 'body', 'SelX := SelX;\n  Take(SelX);')
# Statements.
pos('stmt-assign-right', 'statement', 'value', 'body', 'SelX := {E};')
pos('stmt-assign-left', 'statement', 'lvalue', 'body', '{E} := SelX;')
pos('stmt-if', 'statement', 'value', 'body', 'if SelX = {E} then\n    Take(SelX);')
pos('stmt-while', 'statement', 'value', 'body', 'while SelX <> {E} do\n    Break;')
pos('stmt-until', 'statement', 'value', 'body', 'repeat\n    Break;\n  until SelX = {E};')
pos('stmt-call-arg', 'statement', 'value', 'body', 'Take({E});')
pos('stmt-std-arg', 'statement', 'value ord', 'body', 'I := Ord({E});')
pos('stmt-call', 'statement', 'call', 'body', '{CALL};')
pos('stmt-index', 'statement', 'value ord', 'body', 'I := ArrH[{E}];')
pos('stmt-index-left', 'statement', 'value ord', 'body', 'ArrH[{E}] := 0;')
pos('stmt-set', 'statement', 'value ord', 'body', 'if SelX in [{E}] then\n    Take(SelX);')
pos('stmt-addr', 'statement', 'addr', 'body', 'PtrH := @{E};')
pos('stmt-with', 'statement', 'record', 'body', 'with {R} do\n    I := X;')
pos('stmt-with-body', 'statement', 'value', 'body', 'with RecH do\n    SelX := {E};')
pos('stmt-for-low', 'statement', 'value ord', 'body', 'for LX := {E} to {H} do\n    Take(LX);')
pos('stmt-for-high', 'statement', 'value ord', 'body', 'for LX := {L0} to {E} do\n    Take(LX);')
pos('stmt-for-downto', 'statement', 'value ord', 'body', 'for LX := {H} downto {E} do\n    Take(LX);')
pos('stmt-case-selector', 'statement', 'value ord', 'body', 'case {E} of\n    {L0}: Take(SelX);\n  end;')
pos('stmt-raise', 'statement', 'object', 'body', 'raise {O};')
pos('stmt-raise-at-value', 'statement', 'object', 'body', 'raise {O} at PtrH;')
pos('stmt-raise-at-addr', 'statement', 'addr', 'body', 'raise TObject.Create at @{E};')
pos('stmt-raise-at', 'statement', 'ptr', 'body', 'raise TObject.Create at {P};')
pos('stmt-inherited-arg', 'statement', 'value', 'method', 'inherited M({E});')
pos('stmt-property-read', 'statement', 'value', 'body', 'I := ObjH.Items[{E}];')
pos('stmt-property-write', 'statement', 'value', 'body', 'ObjH.Items[{E}] := 0;')
pos('stmt-exit', 'statement', 'value', 'func', 'Exit({E});')
pos('stmt-result', 'statement', 'value', 'func', 'Result := {E};')
pos('stmt-typecast', 'statement', 'ordtype', 'body', 'I := {T}(I);')
pos('stmt-sizeof', 'statement', 'type', 'body', 'I := SizeOf({T});')
pos('stmt-low', 'statement', 'ordtype', 'body', 'I := Low({T});')
pos('stmt-is', 'statement', 'class', 'body', 'if TObject(ObjH) is {C} then\n    Take(SelX);')
pos('stmt-as', 'statement', 'class', 'body', '(TObject(ObjH) as {C}).Free;')
pos('stmt-create', 'statement', 'class', 'body', '{C}.Create.Free;')
pos('stmt-class-call', 'statement', 'class', 'body', 'I := {C}.InstanceSize;')
pos('prog-assign', 'statement', 'value', 'prog', 'SelX := {E};')
pos('prog-call', 'statement', 'call', 'prog', '{CALL};')
pos('prog-create', 'statement', 'class', 'prog', '{C}.Create.Free;')
# Case labels: statements and the variant parts of records.
pos('case-single', 'case label', 'const', 'body', 'case SelX of\n    {E}: Take(SelX);\n  end;')
pos('case-list-first', 'case label', 'const', 'body', 'case SelX of\n    {E}, {L0}: Take(SelX);\n  end;')
pos('case-list-later', 'case label', 'const', 'body', 'case SelX of\n    {L0}, {E}: Take(SelX);\n  end;')
pos('case-range-low', 'case label', 'const', 'body', 'case SelX of\n    {E}..{H}: Take(SelX);\n  end;')
pos('case-range-high', 'case label', 'const', 'body', 'case SelX of\n    {L0}..{E}: Take(SelX);\n  end;')
pos('case-later-branch', 'case label', 'const', 'body',
    'case SelX of\n    {L0}: Take(SelX);\n    {E}: Take(SelX);\n  end;')
pos('case-call-label', 'case label', 'const', 'body',
    'case SelX of\n    {L0}: Take(SelX);\n    Succ({E}): Take(SelX);\n  end;')
pos('variant-first', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case TSelX of\n      {E}: (A: Integer);\n      {H}: (B: Byte);\n  end;')
pos('variant-later', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case TSelX of\n      {L0}: (A: Integer);\n      {E}: (B: Byte);\n  end;')
pos('variant-list-first', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case TSelX of\n      {E}, {H}: (A: Integer);\n  end;')
pos('variant-list-later', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case TSelX of\n      {L0}, {E}: (A: Integer);\n  end;')
pos('variant-tag', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case Tag: TSelX of\n      {E}: (A: Integer);\n      {H}: (B: Byte);\n  end;')
pos('variant-tag-later', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case Tag: TSelX of\n      {L0}: (A: Integer);\n      {E}: (B: Byte);\n  end;')
pos('variant-after-field', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    N: Integer;\n    case TSelX of\n      {E}: (A: Integer);\n      {H}: (B: Byte);\n  end;')
pos('variant-call-label', 'case label', 'const', 'intf',
    'type\n  TRv = record\n    case TSelX of\n      {L0}: (A: Integer);\n      Succ({E}): (B: Byte);\n  end;')
pos('variant-impl', 'case label', 'const', 'impl',
    'type\n  TRv = record\n    case TSelX of\n      {E}: (A: Integer);\n      {H}: (B: Byte);\n  end;')
pos('variant-tag-type', 'case label', 'ordtype', 'intf',
    'type\n  TRv = record\n    case Tag: {T} of\n      0: (A: Integer);\n      1: (B: Byte);\n  end;')
pos('variant-type', 'case label', 'ordtype', 'intf',
    'type\n  TRv = record\n    case {T} of\n      0: (A: Integer);\n      1: (B: Byte);\n  end;')
# asm: a routine that is all asm, an asm statement, a later line of an asm statement.
pos('asm-body', 'asm', 'asm', 'impl', 'procedure AsmRun; assembler;\nasm\n  {ASM}\nend;', check='asm')
pos('asm-stmt', 'asm', 'asm', 'body', 'asm\n    {ASM}\n  end;', check='asm')
pos('asm-later-line', 'asm', 'asm', 'body', 'asm\n    xor eax, eax\n    {ASM}\n  end;', check='asm')
# The module's own block written as an asm block: a program's main block, a unit's initialization.
pos('asm-main-block', 'asm', 'asm', 'prog', '{ASM}', check='asm', block='asm')
pos('asm-unit-block', 'asm', 'asm', 'init', '{ASM}', check='asm', block='asm')
# Declarations.
pos('decl-const', 'declaration', 'const', 'intf', 'const\n  C = {E};')
pos('decl-const-expr', 'declaration', 'const', 'intf', 'const\n  C = Ord({E}) + 1;')
pos('decl-typed-const', 'declaration', 'const', 'intf', 'const\n  C: TSelX = {E};')
pos('decl-local-const', 'declaration', 'const', 'local', 'const\n  LC = {E};')
# A constant or an enumeration value of the name's own name: it is declared after its value, which reads UA's.
pos('decl-const-own-name', 'declaration', 'const named', 'intf', 'const\n  {N} = {E};')
pos('decl-local-const-own-name', 'declaration', 'const named', 'local', 'const\n  {N} = {E};')
pos('decl-enum-own-name', 'declaration', 'const named', 'intf', 'type\n  TOwnE = ({N} = Ord({E}));')
pos('decl-array-low', 'declaration', 'const', 'intf', 'type\n  TArr = array[{E}..{H}] of Byte;')
pos('decl-array-high', 'declaration', 'const', 'intf', 'type\n  TArr = array[{L0}..{E}] of Byte;')
pos('decl-subrange-low', 'declaration', 'const', 'intf', 'type\n  TSub = {E}..{H};')
pos('decl-subrange-high', 'declaration', 'const', 'intf', 'type\n  TSub = {L0}..{E};')
pos('decl-set-range', 'declaration', 'const', 'intf', 'type\n  TSet = set of {E}..{H};')
pos('decl-string-length', 'declaration', 'int', 'intf', 'type\n  TStr = string[{E}];')
pos('decl-const-sizeof', 'declaration', 'type', 'intf', 'const\n  C = SizeOf({T});')
pos('decl-var-type', 'declaration', 'type', 'intf', 'var\n  VX: {T};')
pos('decl-impl-var-type', 'declaration', 'type', 'impl', 'var\n  VX: {T};')
pos('decl-local-var-type', 'declaration', 'type', 'local', 'var\n  L: {T};')
pos('decl-typed-const-type', 'declaration', 'ordtype', 'intf', 'const\n  C: {T} = 1;')
pos('decl-array-index-type', 'declaration', 'ordtype', 'intf', 'type\n  TArr = array[{T}] of Byte;')
pos('decl-array-element', 'declaration', 'type', 'intf', 'type\n  TArr = array[0..1] of {T};')
pos('decl-dynarray', 'declaration', 'type', 'intf', 'type\n  TArr = array of {T};')
pos('decl-set-type', 'declaration', 'ordtype', 'intf', 'type\n  TSet = set of {T};')
pos('decl-alias', 'declaration', 'type', 'intf', 'type\n  TAl = {T};')
pos('decl-new-type', 'declaration', 'type', 'intf', 'type\n  TNew = type {T};')
pos('decl-pointer', 'declaration', 'type', 'intf', 'type\n  PX = ^{T};')
pos('decl-field-type', 'declaration', 'type', 'intf', 'type\n  TRf = record\n    F: {T};\n  end;')
pos('decl-param-type', 'declaration', 'type', 'intf', 'procedure PT(A: {T});',
    impl='procedure PT(A: {T});\nbegin\nend;')
pos('decl-result-type', 'declaration', 'ordtype', 'intf', 'function FT: {T};',
    impl='function FT: {T};\nbegin\n  Result := 1;\nend;')
pos('decl-proc-type', 'declaration', 'type', 'intf', 'type\n  TProcT = procedure(A: {T});')
pos('decl-method-param', 'declaration', 'type', 'intf',
    'type\n  TM = class\n    procedure M(A: {T});\n  end;',
    impl='procedure TM.M(A: {T});\nbegin\nend;')
pos('decl-ancestor', 'declaration', 'class', 'intf', 'type\n  TD = class({C})\n  end;')
pos('decl-class-of', 'declaration', 'class', 'intf', 'type\n  TMeta = class of {C};')
pos('decl-generic-arg', 'declaration', 'type', 'intf', 'var\n  VB: TBoxH<{T}>;')
pos('decl-generic-constraint', 'declaration', 'class', 'intf', 'type\n  TG<X: {C}> = class\n  end;')
pos('decl-property-type', 'declaration', 'ordtype', 'intf',
    'type\n  TP = class\n    FP: TSelT;\n    property P: {T} read FP;\n  end;')
# Defaults and initialisers.
pos('default-param', 'default', 'const', 'intf', 'procedure PD(A: TSelX = {E});',
    impl='procedure PD(A: TSelX);\nbegin\nend;')
pos('default-param-impl', 'default', 'const', 'impl', 'procedure PD(A: TSelX = {E});\nbegin\nend;')
pos('default-property', 'default', 'const', 'intf',
    'type\n  TPD = class\n  private\n    FP: TSelX;\n  published\n    property P: TSelX read FP write FP default {E};\n  end;')
pos('default-property-index', 'default', 'int', 'intf',
    'type\n  TPI = class\n    function GetP(Index: Integer): Integer;\n    property P: Integer index {E} read GetP;\n  end;',
    impl='function TPI.GetP(Index: Integer): Integer;\nbegin\n  Result := Index;\nend;')
pos('default-var-init', 'default', 'const', 'intf', 'var\n  VI: TSelX = {E};')
pos('default-record-init', 'default', 'const', 'intf', 'const\n  CR: TRecH = (X: {E});')
pos('default-array-init-first', 'default', 'const', 'intf', 'const\n  CA: array[0..1] of TSelX = ({E}, {L0});')
pos('default-array-init-later', 'default', 'const', 'intf', 'const\n  CA: array[0..1] of TSelX = ({L0}, {E});')
pos('default-nested-init', 'default', 'const', 'intf', 'const\n  CN: array[0..0] of TRecH = ((X: {E}));')
# Attributes (Free Pascal 3.2 reads none: checked by the rules).
pos('attr-class', 'attribute', 'attr', 'intf', 'type\n  [TMyAttr]\n  TAt = class\n  end;', check='rule')
pos('attr-suffix', 'attribute', 'attr', 'intf', 'type\n  [TMark]\n  TAt = class\n  end;', check='rule')
pos('attr-field', 'attribute', 'attr', 'intf', 'type\n  TAt = class\n    [TMyAttr]\n    F: Integer;\n  end;',
    check='rule')
pos('attr-arg', 'attribute', 'const', 'intf', 'type\n  [TArgAttr({E})]\n  TAt = class\n  end;', check='rule')
pos('attr-arg-field', 'attribute', 'const', 'intf',
    'type\n  TAt = class\n    [TArgAttr({E})]\n    F: Integer;\n  end;', check='rule')
pos('attr-impl', 'attribute', 'attr', 'impl', 'type\n  [TMyAttr]\n  TAt = class\n  end;', check='rule')
# Inline declarations (Free Pascal 3.2 reads none: checked by the rules).
pos('inline-var-type', 'inline', 'ordtype', 'body', 'var L: {T};\n  L := 1;', check='rule')
pos('inline-var-typed-init', 'inline', 'ordtype', 'body', 'var L: {T} := 1;', check='rule')
pos('inline-var-init', 'inline', 'value', 'body', 'var L: TSelX := {E};', check='rule')
pos('inline-var-inferred', 'inline', 'value', 'body', 'var L := {E};', check='rule')
pos('inline-const', 'inline', 'const', 'body', 'const LC = {E};', check='rule')
pos('inline-const-expr', 'inline', 'const', 'body', 'const LC = Ord({E}) + 1;', check='rule')
pos('inline-typed-const', 'inline', 'const', 'body', 'const LC: TSelX = {E};', check='rule')
# An inline constant's value may be read at run time (a variable, a call's member).
INLINE_RECFN = '\n  function RecFn(A: TSelX): TRecH;\n  begin\n    Result := RecH;\n  end;\n'
pos('inline-const-runtime', 'inline', 'value ord', 'nested', 'const LC = Ord(RecFn({E}).X) + 1;', check='rule',
    outer=INLINE_RECFN)
pos('inline-typed-const-runtime', 'inline', 'value ord', 'nested',
    'const LC: Integer = ObjH.GetItem(RecFn(SelX).X) + Ord({E});', check='rule', outer=INLINE_RECFN)
pos('inline-for', 'inline', 'value ord', 'body', 'for var L := {E} to {H} do\n    Take(L);', check='rule')

# Exception handlers.
TRY_EXCEPT = 'try\n    Take(SelX);\n  except\n    %s\n  end;'
ON_CLASS = TRY_EXCEPT % 'on E: {C} do\n      Take(SelX);'
pos('exc-on-var', 'exception', 'class', 'body', ON_CLASS)
pos('exc-on-type', 'exception', 'class', 'body', TRY_EXCEPT % 'on {C} do\n      Take(SelX);')
pos('exc-handler-body', 'exception', 'value', 'body', TRY_EXCEPT % 'on E: TObject do\n      SelX := {E};')
pos('exc-except-body', 'exception', 'value', 'body', TRY_EXCEPT % 'SelX := {E};')
pos('exc-finally-body', 'exception', 'call', 'body', 'try\n    Take(SelX);\n  finally\n    {CALL};\n  end;')
# Interfaces: the GUID, as, a call in the style of Supports, heritage, method resolution clauses
# (the class lists the interface through UH's alias IFooH), implements.
pos('intf-guid', 'interface', 'intf', 'body', 'GuidH := {I};')
pos('intf-as', 'interface', 'intf', 'body', '(ObjIH as {I}).Bar;')
pos('intf-supports', 'interface', 'intf', 'body', 'if SupportsH(ObjIH, {I}) then\n    Take(SelX);')
pos('intf-heritage', 'interface', 'intf', 'intf',
    'type\n  TImpl = class(TInterfacedObject, {I})\n    procedure Bar;\n    function Get: Integer;\n  end;',
    impl='procedure TImpl.Bar;\nbegin\nend;\n\nfunction TImpl.Get: Integer;\nbegin\n  Result := 0;\nend;')
pos('intf-ancestor', 'interface', 'intf', 'intf', 'type\n  IBar = interface({I})\n  end;')
MRC_IMPL = ('procedure TImpl.Baz;\nbegin\nend;\n\nfunction TImpl.MyGet: Integer;\nbegin\n  Result := 0;\nend;\n\n'
            'procedure TImpl.Bar;\nbegin\nend;\n\nfunction TImpl.Get: Integer;\nbegin\n  Result := 0;\nend;')
MRC_CLASS = ('type\n  TImpl = class(TInterfacedObject, IFooH)\n    %s\n    procedure Baz;\n    function MyGet: Integer;\n'
             '    procedure Bar;\n    function Get: Integer;\n  end;')
pos('mrc-proc', 'interface', 'intf', 'intf', MRC_CLASS % 'procedure {I}.Bar = Baz;', impl=MRC_IMPL)
pos('mrc-func', 'interface', 'intf', 'intf', MRC_CLASS % 'function {I}.Get = MyGet;', impl=MRC_IMPL)
pos('mrc-impl', 'interface', 'intf', 'impl', MRC_CLASS % 'procedure {I}.Bar = Baz;' + '\n\n' + MRC_IMPL)
pos('prop-implements', 'interface', 'intf', 'intf',
    'type\n  TImpl = class(TInterfacedObject, IFooH)\n  private\n    FI: IFooH;\n  public\n'
    '    property PI: IFooH read FI implements {I};\n  end;')
# Type names with dots: the types TOrd (an ordinal type), TCls (a class) and IInner (an interface),
# nested in a class TNO of UA, named through the outer type (TNO.TCls) and through the unit and the
# outer type (UA.TNO.TCls), or declared at UA's top level and named through the unit (UA.TCls); UA
# declares only what the kind names, so that a lookup of the last part alone finds nothing there.
# The rival UR declares the same names, both nested in a TNO of its own and at its top level (where
# the last part alone finds UR's): listed after UA, UR's TNO wins for a name not qualified by the
# unit (UA's is hidden), before UA it loses. In the probe variant UR's TNO has constants of those
# names, so that the build fails where Free Pascal reads UR's TNO. Free Pascal 3.2 reads class of
# and ^ with a name qualified by an outer type as a forward declaration of its last part (it fails,
# or takes UR's TCls at its top level, also behind UA's name); Delphi reads them: by the rules.
NESTED_TYPES = ('type\n  TOrd = {LOW}..{HIGH};\n  TCls = class\n  public\n    {FIELD};\n  end;\n'
                '  IInner = interface\n    procedure Bar;\n  end;\n')
NESTED_OUTER = 'type\n  TNO = class\n  public\n    ' + NESTED_TYPES.replace('\n  ', '\n      ') + '  end;\n'
NESTED_CONSTS = 'type\n  TNO = class\n  public\n    const\n      TOrd = 1;\n      TCls = 2;\n      IInner = 3;\n  end;\n'
NESTED_UR = 'unit UR;\n\ninterface\n\n%s\n%s\nimplementation\n\nend.\n'
UR_NAMES = dict(LOW='1', HIGH='5', FIELD='Y: string')
for qname, outer, qualified in (('outer', 'TNO.', False), ('unit', 'UA.', True), ('unit-outer', 'UA.TNO.', True)):
    kind('dotted-' + qname, 'dotted', fill(NESTED_TYPES if outer == 'UA.' else NESTED_OUTER,
                                           dict(LOW='0', HIGH='9', FIELD='X: Integer')), '', 'Integer',
         False, rival=NESTED_UR % (fill(NESTED_TYPES, UR_NAMES), fill(NESTED_OUTER, UR_NAMES)),
         probe=NESTED_UR % (fill(NESTED_TYPES, UR_NAMES), NESTED_CONSTS), qualified=qualified,
         rule='' if outer == 'UA.' else 'tn-class-of tn-impl-class-of tn-prog-class-of tn-pointer',
         T=outer + 'TOrd', C=outer + 'TCls', I=outer + 'IInner')
# A name qualified by its outer type beside namesakes of its last part declared earlier: nested in
# another class (TOther.TCls), at the top level (TCls) and nested in a generic class
# (TGOther<T>.TCls), each the kind of one column; and a name through a generic outer type
# (TGNO<Integer>.TCls) beside all three. UA declares the namesakes before its outer type, and UR
# declares them alone (with other bounds and fields), listed before UA and after it: every order
# reads UA's outer type, so UR gets no mark. The namesake in another class takes every type
# position, the others representative ones.
NAMESAKE_OTHER = NESTED_OUTER.replace('TNO', 'TOther')
NAMESAKE_GENERIC = NESTED_OUTER.replace('TNO', 'TGOther<T>')
GENERIC_OUTER = NESTED_OUTER.replace('TNO', 'TGNO<T>')
NAMESAKE_UR = 'unit UR;\n\ninterface\n\n%s\nimplementation\n\nend.\n'
TN_EVERY = ('tn-ancestor tn-intf-ancestor tn-intf-list tn-class-of tn-helper-for tn-constraint tn-generic-arg '
            'tn-array-element tn-array-index tn-set tn-pointer tn-field tn-param tn-result tn-property tn-var '
            'tn-local-var tn-alias tn-impl-var tn-prog-var tn-is tn-create')
TN_FEW = 'tn-ancestor tn-param tn-result tn-var tn-local-var tn-field'
for nname, namesake, outer, only in (('other', NAMESAKE_OTHER, 'TNO.', TN_EVERY),
                                     ('top', NESTED_TYPES, 'TNO.', TN_FEW),
                                     ('generic', NAMESAKE_GENERIC, 'TNO.', TN_FEW),
                                     ('gouter', NESTED_TYPES + NAMESAKE_OTHER + NAMESAKE_GENERIC, 'TGNO<Integer>.',
                                      TN_FEW)):
    namesake = fill(namesake, UR_NAMES)
    own = fill(GENERIC_OUTER if outer != 'TNO.' else NESTED_OUTER, dict(LOW='0', HIGH='9', FIELD='X: Integer'))
    kind('namesake-' + nname, 'dotted', namesake + own, '', 'Integer', False, rival=NAMESAKE_UR % namesake,
         only=only, rule='tn-class-of tn-pointer', T=outer + 'TOrd', C=outer + 'TCls', I=outer + 'IInner')
TN_INTF_LIST = 'type\n  TMyI = class(TInterfacedObject, {I})\n    procedure Bar;\n  end;'
TN_BAR = 'procedure TMyI.Bar;\nbegin\nend;'
pos('tn-ancestor', 'type name', 'dotted', 'intf', 'type\n  TMy = class({C})\n  end;')
pos('tn-intf-ancestor', 'type name', 'dotted', 'intf', 'type\n  IMy = interface({I})\n  end;')
pos('tn-intf-list', 'type name', 'dotted', 'intf', TN_INTF_LIST, impl=TN_BAR)
pos('tn-class-of', 'type name', 'dotted', 'intf', 'type\n  TMyC = class of {C};')
pos('tn-helper-for', 'type name', 'dotted', 'intf', 'type\n  TMyH = class helper for {C}\n  end;')
pos('tn-constraint', 'type name', 'dotted', 'intf', 'type\n  TG<X: {C}> = class\n  end;')
pos('tn-generic-arg', 'type name', 'dotted', 'intf', 'var\n  VB: TBoxH<{T}>;')
pos('tn-array-element', 'type name', 'dotted', 'intf', 'type\n  TArr = array[0..1] of {T};')
pos('tn-array-index', 'type name', 'dotted', 'intf', 'type\n  TArr = array[{T}] of Byte;')
pos('tn-set', 'type name', 'dotted', 'intf', 'type\n  TSet = set of {T};')
pos('tn-pointer', 'type name', 'dotted', 'intf', 'type\n  PX = ^{T};')
pos('tn-field', 'type name', 'dotted', 'intf', 'type\n  TRf = record\n    F: {T};\n  end;')
pos('tn-param', 'type name', 'dotted', 'intf', 'procedure PT(A: {T});', impl='procedure PT(A: {T});\nbegin\nend;')
pos('tn-result', 'type name', 'dotted', 'intf', 'function FT: {T};',
    impl='function FT: {T};\nbegin\n  Result := 1;\nend;')
pos('tn-property', 'type name', 'dotted', 'intf', 'type\n  TP = class\n    FP: {T};\n    property P: {T} read FP;\n  end;')
pos('tn-var', 'type name', 'dotted', 'intf', 'var\n  VX: {T};')
pos('tn-local-var', 'type name', 'dotted', 'local', 'var\n  L: {T};', stmt='I := SizeOf(L);')
pos('tn-alias', 'type name', 'dotted', 'intf', 'type\n  TAl = {T};')
pos('tn-impl-ancestor', 'type name', 'dotted', 'impl', 'type\n  TMy = class({C})\n  end;')
pos('tn-impl-intf-list', 'type name', 'dotted', 'impl', TN_INTF_LIST + '\n\n' + TN_BAR)
pos('tn-impl-class-of', 'type name', 'dotted', 'impl', 'type\n  TMyC = class of {C};')
pos('tn-impl-var', 'type name', 'dotted', 'impl', 'var\n  VX: {T};')
pos('tn-prog-ancestor', 'type name', 'dotted', 'prog', '', decl='type\n  TMy = class({C})\n  end;\n')
pos('tn-prog-intf-list', 'type name', 'dotted', 'prog', '', decl=TN_INTF_LIST + '\n\n' + TN_BAR + '\n')
pos('tn-prog-class-of', 'type name', 'dotted', 'prog', '', decl='type\n  TMyC = class of {C};\n')
pos('tn-prog-var', 'type name', 'dotted', 'prog', '', decl='var\n  VX: {T};\n')
pos('tn-is', 'type name', 'dotted', 'body', 'if TObject(ObjH) is {C} then\n    Take(SelX);')
pos('tn-create', 'type name', 'dotted', 'body', '{C}.Create.Free;')
# Generic and non-generic namesakes (the group arity): a class or an interface TFoo / IFoo of type
# parameters 0, 1 or 2 is read with as many type arguments (TFoo, TFoo<Integer>, TFoo<Integer,
# string>), beside a namesake of another of those arities. UA declares both, forward and in full in
# every order: both forwards first (in the order of the full declarations or the other), each
# completed before the other's forward, no forwards (either first); or, in the columns alone, only
# the name read. The rival UR declares the namesake of the other arity alone, listed before UA and
# after it: it is another type, so UA stays needed and UR gets no mark. Free Pascal 3.2 declares no
# generic forward (it stops with an internal error), and takes a plain name as a parameter's type or
# an ancestor for the generic namesake of a unit listed after it: those cells go by the rules. The
# places: a
# variable, a parameter, a field, an ancestor (of a class or an interface), a cast, as, is, and a
# class helper for an alias of the type. System's TArray<T> beside a unit's non-generic TArray class
# (the rival): a variable of TArray<Integer> reaches UA's helper of an alias of that constructed type
# (by the rules: Free Pascal makes each unit's instantiation a type of its own for helpers).
ARITY_PARAMS = ('', '<T>', '<T, U>')
ARITY_ARGS = ('', '<Integer>', '<Integer, string>')
ARITY_ORDERS = (('fwd', 'roRO'), ('fwd-other', 'orOR'), ('fwd-swap', 'roOR'), ('fwd-other-swap', 'orRO'),
                ('each', 'rRoO'), ('each-other', 'oOrR'), ('full', 'RO'), ('full-other', 'OR'), ('alone', 'R'))


def arity_decls(intf, read, other, steps):
    """UA's (or, with read None, UR's) declarations of the namesakes in the order of steps (R, O: in
    full; r, o: forward), and the bodies of the classes' methods."""
    name = 'IFoo' if intf else 'TFoo'
    word = 'interface' if intf else 'class'
    decls, bodies = '', ''
    for step in steps:
        arity = read if step in 'rR' else other
        head = '  %s%s = %s' % (name, ARITY_PARAMS[arity], word)
        if step.islower():
            decls += head + ';\n'
            continue
        guid = "    ['{6A1F0C52-3B0B-4C43-9E0C-2B7D2B8B9A0%d}']\n" % arity if intf else ''
        decls += '%s\n%s    procedure M%d;\n  end;\n' % (head, guid, arity)
        if not intf:
            bodies += 'procedure %s%s.M%d;\nbegin\nend;\n\n' % (name, ARITY_PARAMS[arity], arity)
    return 'type\n' + decls, bodies


ARITY_POSITIONS = 'ar-var ar-param ar-field ar-ancestor ar-intf-ancestor ar-cast ar-as ar-is ar-helper'
# Free Pascal 3.2 stops with an internal error on a generic type declared forward beside a plain
# namesake: those kinds' cells are checked by the rules, and they have no control cell (which names
# nothing of UA, so that no rule can decide it).
# Free Pascal 3.2 rejects a plain name as a parameter's type and an ancestor where a unit listed after
# declares a generic namesake (it reads the generic there).
ARITY_PLAIN_RULE = 'ar-param.ra ar-ancestor.ra ar-intf-ancestor.ra'
for intf in (False, True):
    for read in range(3):
        for other in range(3):
            if other == read:
                continue
            rival_intf, rival_impl = arity_decls(intf, other, other, 'R')
            for oname, steps in ARITY_ORDERS:
                ua_intf, ua_impl = arity_decls(intf, read, other, steps)
                generic_forward = any(step == 'r' and read or step == 'o' and other for step in steps)
                kind('ar-%s-%d%d-%s' % ('intf' if intf else 'cls', read, other, oname),
                     'arity ' + ('aintf' if intf else 'acls'), ua_intf, ua_impl, 'Integer', False,
                     uh='var\n  ObjIH: IInterface;\n\n' if intf else '',
                     rival='unit UR;\n\ninterface\n\n%s\nimplementation\n\n%s\nend.\n' % (rival_intf, rival_impl),
                     rule=ARITY_POSITIONS if generic_forward else ARITY_PLAIN_RULE if read == 0 else '',
                     skip='control-no-name' if generic_forward else '',
                     T=('IFoo' if intf else 'TFoo') + ARITY_ARGS[read], ASV='ObjIH' if intf else 'TObject(PtrH)')
kind('ar-tarray', 'tarray',
     'type\n  TAlA = TArray<Integer>;\n  TArrHlp = record helper for TAlA\n    function Num: Integer;\n  end;\n',
     'function TArrHlp.Num: Integer;\nbegin\n  Result := Length(Self);\nend;\n', 'Integer', False,
     rival='unit UR;\n\ninterface\n\ntype\n  TArray = class\n    class function Num: Integer;\n  end;\n\n'
           'implementation\n\nclass function TArray.Num: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n')
pos('ar-var', 'arity', 'arity', 'intf', 'var\n  VX: {T};')
pos('ar-param', 'arity', 'arity', 'intf', 'procedure PT(A: {T});', impl='procedure PT(A: {T});\nbegin\nend;')
pos('ar-field', 'arity', 'arity', 'intf', 'type\n  TRf = record\n    F: {T};\n  end;')
pos('ar-ancestor', 'arity', 'arity acls', 'intf', 'type\n  TMy = class({T})\n  end;')
pos('ar-intf-ancestor', 'arity', 'arity aintf', 'intf', 'type\n  IMy = interface({T})\n  end;')
pos('ar-cast', 'arity', 'arity', 'body', 'PtrH := Pointer({T}(PtrH));')
pos('ar-as', 'arity', 'arity', 'body', 'PtrH := Pointer({ASV} as {T});')
pos('ar-is', 'arity', 'arity', 'body', 'if {ASV} is {T} then\n    Take(SelX);')
pos('ar-helper', 'arity', 'arity acls', 'intf', 'type\n  TAl = {T};\n  TAlH = class helper for TAl\n    procedure Poke;\n  end;',
    impl='procedure TAlH.Poke;\nbegin\nend;')
pos('ar-sys-helper', 'arity', 'tarray', 'local', 'var\n  L: TArray<Integer>;', stmt='L := nil;\n  I := L.Num;',
    check='rule')
# Directives of routines, variables and properties.
pos('exports-unit', 'directive', 'export', 'impl', 'exports\n  {CALL};')
pos('exports-prog', 'directive', 'export', 'prog', '', decl='exports\n  {CALL};\n')
pos('exports-name', 'directive', 'sconst', 'impl', 'procedure XE;\nbegin\nend;\n\nexports\n  XE name {S};')
pos('external-name', 'directive', 'sconst', 'intf', "procedure XP; external 'xlib' name {S};")
pos('external-lib', 'directive', 'sconst', 'impl', 'procedure XP; external {S};')
pos('external-name-index', 'directive', 'sconst', 'intf', "procedure XP; external 'xlib' name {S} index 1;")
pos('external-index', 'directive', 'int', 'intf', "procedure XP; external 'xlib' index {E};")
pos('absolute', 'directive', 'lvalue', 'intf', 'var\n  AX: Integer absolute {E};')
pos('absolute-local', 'directive', 'lvalue', 'local', 'var\n  AX: Integer absolute {E};')
pos('message', 'directive', 'int', 'intf', 'type\n  TMs = class\n    procedure WMX(var Msg); message {E};\n  end;',
    impl='procedure TMs.WMX(var Msg);\nbegin\nend;')
pos('prop-stored', 'directive', 'bconst', 'intf',
    'type\n  TPS = class\n  private\n    FP: Integer;\n  published\n'
    '    property P: Integer read FP write FP stored {B};\n  end;')
# Sections and routines: initialization, finalization, nested routines, anonymous methods (Free
# Pascal 3.2 reads none: checked by the rules).
pos('init-assign', 'section', 'value', 'init', 'SelX := {E};')
pos('init-call', 'section', 'call', 'init', '{CALL};')
pos('init-create', 'section', 'class object', 'init', '{O}.Free;')
pos('fin-assign', 'section', 'value', 'fin', 'SelX := {E};')
pos('fin-call', 'section', 'call', 'fin', '{CALL};')
pos('nested-assign', 'section', 'value', 'nested', 'SelX := {E};')
pos('nested-call', 'section', 'call', 'nested', '{CALL};')
pos('nested-var-type', 'section', 'type', 'nested', 'I := SizeOf(L);', decl='var\n    L: {T};\n')
ANON = ('type\n  TProcRef = reference to procedure;\n\nprocedure Run;\nvar\n  P: TProcRef;\nbegin\n'
        '  P := procedure\n    %s\n    begin\n      %s\n    end;\n  P;\nend;')
pos('anon-assign', 'section', 'value', 'impl', ANON % ('', 'SelX := {E};'), check='rule')
pos('anon-call', 'section', 'call', 'impl', ANON % ('', '{CALL};'), check='rule')
pos('anon-var-type', 'section', 'type', 'impl', ANON % ('var\n      L: {T};', 'PtrH := @L;'), check='rule')
# Conditional expressions: the taken branch builds, the other does not.
IF_INTF = "{$IF %s}\nconst\n  CIf = 1;\n{$ELSE}\nconst\n  CIf: Integer = 'x';\n{$IFEND}"
IF_BODY = "{$IF %s}\n  I := 1;\n  {$ELSE}\n  I := 'x';\n  {$IFEND}"
ELSEIF_INTF = ("{$IF Defined(NOPE_X)}\nconst\n  CIf: Integer = 'y';\n{$ELSEIF %s}\nconst\n  CIf = 1;\n{$ELSE}\n"
               "const\n  CIf: Integer = 'x';\n{$IFEND}")
ELSEIF_BODY = "{$IF Defined(NOPE_X)}\n  I := 'y';\n  {$ELSEIF %s}\n  I := 1;\n  {$ELSE}\n  I := 'x';\n  {$IFEND}"
pos('if-intf', 'conditional', 'ifx', 'intf', IF_INTF % '{IFX}')
pos('if-body', 'conditional', 'ifx', 'body', IF_BODY % '{IFX}')
pos('elseif-intf', 'conditional', 'ifx', 'intf', ELSEIF_INTF % '{IFX}')
pos('elseif-body', 'conditional', 'ifx', 'body', ELSEIF_BODY % '{IFX}')
pos('if-declared-intf', 'conditional', 'named', 'intf', IF_INTF % 'Declared({N})')
pos('if-declared-body', 'conditional', 'named', 'body', IF_BODY % 'Declared({N})')
pos('if-qualified', 'conditional', 'ifq', 'intf', IF_INTF % '{IFQ}', check='rule')
# Literals of Delphi 11 and 12 before the name: a multi-line string, whose text is no code (a comment
# opener, a directive, "end." or quotes in it), also of five quotes and left out by a conditional, and
# binary literals and "_" between digits. Free Pascal 3.2 reads none of them in Delphi mode: checked by
# the rules.
LIT_TEXT = "{ (* // {$IFDEF NOPE_X} end. 'q'' string"
LIT = dict(check='rule', values={'const': '{E}'})
pos('lit-multiline', 'literal', 'const', 'body', "I := Length('''\n    %s\n    ''');\n  SelX := {E};" % LIT_TEXT, **LIT)
pos('lit-multiline-five', 'literal', 'const', 'body',
    "I := Length('''''\n    '''\n    end.\n    ''''');\n  SelX := {E};", **LIT)
pos('lit-multiline-const', 'literal', 'const', 'intf', "const\n  CS = '''\n    %s\n    ''';\n  C = {E};" % LIT_TEXT,
    **LIT)
pos('lit-multiline-left-out', 'literal', 'const', 'body',
    "{$IFDEF NOPE_X}\n  I := Length('''\n    { (*\n    ''');\n  {$ENDIF}\n  SelX := {E};", **LIT)
pos('lit-numbers', 'literal', 'const', 'body', 'I := %0101_1010 + 1_000 + $FF_FF + Ord(#%0100_0001) + Ord({E});', **LIT)
# with over a record (WQ), a class (WQC) and, in a method of a class whose field NX is of type SNT, a
# record again; the name qualified by a unit, a class or Self inside it (the kinds with-*).
WQ_METHOD = ('type\n  TWS = class\n    NX: {SNT};\n    Z: Integer;\n    procedure Run;\n  end;\n\nprocedure TWS.Run;\n'
             'var\n  I: Integer;\nbegin\n  %s\nend;')
pos('with-unit-assign', 'with unit', 'wq', 'body', 'with WQ do\n    SelX := {E};')
pos('with-unit-sum', 'with unit', 'wq', 'body', 'with WQ do\n    SelX := {E} + 1;')
pos('with-unit-arg', 'with unit', 'wq', 'body', 'with WQ do\n    Take({E});')
pos('with-unit-index', 'with unit', 'wq', 'body', 'with WQ do\n    I := ArrH[{E}];')
pos('with-unit-left', 'with unit', 'wql', 'body', 'with WQ do\n    {E} := SelX;')
pos('with-unit-class', 'with unit', 'wq', 'body', 'with WQC do\n    SelX := {E};')
pos('with-unit-prog', 'with unit', 'wq', 'prog', 'with WQ do\n    SelX := {E};')
pos('with-unit-method', 'with unit', 'wqm', 'impl', WQ_METHOD % 'with WQ do\n    SelX := {E};')
pos('with-unit-method-arg', 'with unit', 'wqm', 'impl', WQ_METHOD % 'with WQ do\n    Take(ArrH[{E}]);')
# A name qualified by its unit (the kinds unitname-*) in a statement of the implementation, of the
# program and in an interface's array bound; and where a name of the module's own scopes hides the unit.
UNAME_READ_IN = 'begin\n  SelX := {E};\nend;'
for uplace, where, text, stmt, decl in (
        ('body', 'body', 'SelX := {E};', '', ''),
        ('prog', 'prog', 'SelX := {E};', '', ''),
        ('intf-bound', 'intf', 'type\n  TArrU = array[0..{K}] of Byte;', '', ''),
        ('local', 'local', 'var\n  UA: TUAL;', 'SelX := {E};', ''),
        ('param', 'impl', 'procedure RunP(const UA: TUAL);\n' + UNAME_READ_IN, '', ''),
        ('with', 'body', 'with WUA do\n    SelX := {E};', '', ''),
        ('self', 'impl', 'type\n  TU = class\n    UA: TUAL;\n    procedure Run;\n  end;\n\nprocedure TU.Run;\n'
         + UNAME_READ_IN, '', ''),
        ('helper', 'impl', 'type\n  TUH = class\n    UA: TUAL;\n  end;\n  TUHH = class helper for TUH\n'
         '    procedure Run;\n  end;\n\nprocedure TUHH.Run;\n' + UNAME_READ_IN, '', ''),
        ('outer', 'impl', 'type\n  TUO = class\n    class var UA: TUAL;\n    type\n      TUI = class\n'
         '        procedure Run;\n      end;\n  end;\n\nprocedure TUO.TUI.Run;\n' + UNAME_READ_IN, '', ''),
        ('nested', 'impl', 'procedure RunN;\n\n  function UA: TUAL;\n  begin\n    Result.NX := 0;\n  end;\n\n'
         + UNAME_READ_IN, '', ''),
        ('handler', 'body', 'with WUA do\n    try\n      SelX := 0;\n    except\n      on UA: EUAL do\n'
         '        SelX := {E};\n    end;', '', ''),
        ('global', 'impl', 'var\n  UA: TUAL;\n\nprocedure RunG;\n' + UNAME_READ_IN, '', ''),
        ('prog-global', 'prog', 'SelX := {E};', '', 'var\n  UA: TUAL;\n')):
    pos('unitname-' + uplace, 'unitname', 'unitname', where, text, stmt=stmt, decl=decl)
# Names of a unit named like a System name (the kinds sysunit-*), {U} the unit's name: in statements of the
# implementation (no bare System name there, which Free Pascal would take for the unit), with, asm, the
# program, an interface's declarations (a type, an array bound, a type argument) and $IF; a local and a
# global of that name hide the unit.
SYSU_RUN = 'procedure RunS;\nbegin\n  %s\nend;'
for splace, where, text, check in (
        ('field', 'impl', SYSU_RUN % 'SelX := {U}.N.Zed;', ''),
        ('helper', 'impl', SYSU_RUN % 'SelX := {U}.N.Hx;', ''),
        ('call', 'impl', SYSU_RUN % 'SelX := {U}.F(1);', ''),
        ('assign', 'impl', SYSU_RUN % '{U}.V := SelX;', ''),
        ('deref', 'impl', SYSU_RUN % 'SelX := {U}.P^;', ''),
        ('const', 'impl', SYSU_RUN % 'SelX := {U}.K;', ''),
        ('create', 'impl', SYSU_RUN % '{U}.TRU.Create.Free;', ''),
        ('with', 'impl', SYSU_RUN % 'with {U}.N do\n    SelX := Zed;', ''),
        ('asm', 'impl', 'procedure RunA; assembler;\nasm\n  mov eax, {U}.K\nend;', 'asm'),
        ('prog', 'prog', 'SelX := {U}.N.Zed;', ''),
        ('intf-type', 'intf', 'var\n  VU: {U}.TNU;', ''),
        ('intf-bound', 'intf', 'type\n  TArrS = array[0..{U}.K] of Byte;', ''),
        ('intf-generic', 'intf', 'var\n  VB: TBoxH<{U}.TNU>;', ''),
        ('intf-if', 'intf', IF_INTF % '{U}.K > 0', 'rule'),
        ('local', 'impl', 'procedure RunL;\nvar\n  {U}: TSysL;\nbegin\n  SelX := {U}.N.Zed;\nend;', ''),
        ('global', 'impl', 'var\n  {U}: TSysL;\n\n' + SYSU_RUN % 'SelX := {U}.N.Zed;', '')):
    pos('sysunit-' + splace, 'sysunit', 'sysunit', where, text, check=check or 'fpc')
# Helpers: each way of reaching a helper's member, on each kind of value of the helped type (the
# helper kinds also take the value positions above, with E = HV.Num).
pos('helper-param', 'helper', 'hparam', 'impl', 'procedure RunH(A: {HT});\nvar\n  I: Integer;\nbegin\n  I := A.Num;\nend;')
pos('helper-result', 'helper', 'hresult', 'body', 'I := HF.Num;')
pos('helper-field', 'helper', 'hfield', 'body', 'I := HRec.F.Num;')
pos('helper-with-field', 'helper', 'hwithfield', 'body', 'with HRec do\n    I := F.Num;')
pos('helper-literal', 'helper', 'hlit', 'body', 'I := {HLIT}.Num;')
pos('helper-literal-scoped', 'helper', 'hlitq', 'body', 'I := {HLITQ}.Num;')
pos('helper-const', 'helper', 'hconst', 'body', 'I := KH.Num;')
pos('helper-property', 'helper', 'hprop', 'body', 'I := HV.W;')
pos('helper-property-write', 'helper', 'hpropw', 'body', 'HV.W := 1;')
pos('helper-default', 'helper', 'hdefault', 'body', 'I := HV[1];')
pos('helper-for-in', 'helper', 'hforin', 'body', 'for LX in HV do\n    Take(LX);')
pos('helper-with', 'helper', 'hwith', 'body', 'with HV do\n    I := Num;')
pos('helper-inherited', 'helper', 'hinherit', 'body', 'I := HV.BaseNum;')
# A later unit's helper for the same type without UA's members: UA's helper stays in force.
pos('helper-in-force', 'helper', 'helper', 'body', 'I := HV.Num;', uses='UH, UZ, UA', twin='other')
# The shape of the value before the dot (or after in): one position per shape and way of using
# the helper's member (a method, a property, for-in through the helper's GetEnumerator), for the
# helper kinds the shape fits (letters of HK_LETTERS; V is the value in that kind). REP: the kinds
# that stand for the rest where the type of the value comes the same way whatever the type is (a
# type written as a keyword, one of System, an enumeration, a record and a class of UH).
HK_LETTERS = dict(S='helper-string', U='helper-ustring', C='helper-char', I='helper-int', F='helper-float',
                  E='helper-enum', T='helper-set', A='helper-dynarray', R='helper-record', O='helper-class',
                  N='helper-inherited', B='helper-bool', G='helper-inst', J='helper-object', K='helper-subrange',
                  Y='helper-byte', D='helper-distinct', W='helper-string-distinct',
                  a='helper-ansistring', w='helper-widestring', h='helper-shortstring', u='helper-utf8string',
                  r='helper-rawbytestring', c='helper-ansichar', q='helper-int64', x='helper-extended',
                  p='helper-pointer', e='helper-enum-colsub', z='helper-colsub', k='helper-char-string',
                  s='helper-string-char', v='helper-vector', L='helper-record-own', M='helper-class-own',
                  Q='helper-widechar', P='helper-pwidechar')
ALL_HK = 'SUCIFETARONBGJKYDW'
REP = 'SIERO'
SHAPE_USES = [('method', 'I := {V}.Num;', ''), ('property', 'I := {V}.W;', ''),
              ('for-in', 'for I in {V} do\n    Take(I);', 'hforin')]
ROUTINE = 'var\n  I: Integer;\nbegin\n  {USE}\nend;'


def shape(name, values, where='body', text='{USE}', stmt='', rule='', skip='', group='shape', uses='', units=None,
          unknown=False, ways=None, decl=''):
    """values: letters of helper kinds, each group of letters to the value in those kinds; rule: the
    letters of the kinds (or all) whose cells Free Pascal cannot read; skip: the uses left out; group:
    the group's first word; uses and units: the user's uses list and further units (name to text);
    unknown: the type of the value cannot be known; ways: the uses of the member (default
    SHAPE_USES); decl: the program's declarations (where it is prog)."""
    by_kind = OrderedDict()
    for letters, value in values.items():
        for letter in letters:
            by_kind[HK_LETTERS[letter]] = value
    for use, use_text, need in ways or SHAPE_USES:
        if use in skip.split():
            continue
        kinds = OrderedDict((k, v) for k, v in by_kind.items() if need in KINDS[k]['caps'] or not need)
        if kinds:
            rules = [k for k in kinds if rule == 'all' or any(HK_LETTERS[r] == k for r in rule)]
            pos('%s-%s' % (name, use), group + ' ' + use, '', where, put_use(text, use_text),
                stmt=put_use(stmt, use_text), values=kinds, rule_kinds=rules, uses=uses, units=units,
                unknown=unknown, decl=decl)


def put_use(text, use_text):
    """The text with the use in place of {USE}, its later lines indented like the first."""
    for line in text.split('\n'):
        if '{USE}' in line:
            indent = ' ' * (len(line) - len(line.lstrip()) - 2)
            return text.replace('{USE}', use_text.replace('\n', '\n' + indent))
    return text


# Values whose type comes from their declaration.
shape('variable', {ALL_HK + 'LM': 'HV'})
shape('parameter', {REP: 'A'}, 'impl', 'procedure RunA(A: {HT});\n' + ROUTINE)
shape('field', {REP: 'HRec.F'})
shape('object-prop', {REP: 'HVO.P'})
shape('func-result', {REP: 'HF'})
shape('method-result', {REP: 'HVO.Fn'})
shape('typed-const', {REP: 'TKH'})
shape('self', {'ON': 'Self'}, 'impl',
      'type\n  TDS = class(THObj)\n    procedure Run;\n  end;\n\nprocedure TDS.Run;\n' + ROUTINE, skip='for-in')
shape('result', {REP: 'Result'}, 'impl', 'function RunR: {HT};\n' + ROUTINE)
shape('loop-to', {'CIEB': 'LV'}, 'local', 'var\n  LV: {HT};', stmt='for LV := Low({HT}) to High({HT}) do\n    {USE}')
shape('loop-in', {REP: 'LV'}, 'local', 'var\n  LV: {HT};', stmt='for LV in HArr do\n    {USE}')
shape('with-field', {REP + 'LM': 'F'}, stmt='with HRec do\n    {USE}', where='local', text='')
# A value of a type with members of its own named like the helper's, in a method of another class and
# in the program's body.
shape('method-variable', {'LM': 'HV'}, 'impl',
      'type\n  TUM = class\n    procedure Run;\n  end;\n\nprocedure TUM.Run;\n' + ROUTINE, skip='for-in')
shape('prog-variable', {'LM': 'HV'}, 'prog', decl='var\n  I: Integer;\n', skip='for-in')
# Exception handlers of one variable's name, nested: the inner one's type (the helped class) is read
# inside it, the outer one's (the rival's class) before and after it; a handler's variable also hides
# a local variable of its name.
HANDLER_IN = ('try\n    I := 0;\n  except\n    on NX: THObj2 do\n      try\n        I := 1;\n      except\n'
              '        on NX: {HT} do\n          {USE}\n      end;\n  end;')
HANDLER_AFTER = ('try\n    I := 0;\n  except\n    on NX: {HT} do\n      begin\n        try\n          I := 1;\n'
                 '        except\n          on NX: THObj2 do\n            I := 2;\n        end;\n        {USE}\n      end;\n  end;')
HANDLER_LOCAL = 'NX := nil;\n  try\n    I := 0;\n  except\n    on NX: {HT} do\n      {USE}\n  end;'
shape('handler-nested', {'O': 'NX'}, 'local', '', stmt=HANDLER_IN, skip='for-in')
shape('handler-after-inner', {'O': 'NX'}, 'local', '', stmt=HANDLER_AFTER, skip='for-in')
shape('handler-local', {'O': 'NX'}, 'local', 'var\n  NX: THObj2;', stmt=HANDLER_LOCAL, skip='for-in')
shape('cast', {'C': 'Char(HB)', 'I': 'Integer(HB)', 'E': 'TColH(HB)', 'T': 'TColSetH(HB)', 'A': 'TIntArrH(PtrH)',
               'R': 'TRecHH(HV)', 'O': 'THObj(HObj)', 'B': 'Boolean(HB)'})
# Values whose type follows from an expression, an index, a dereference, a call or a constant's value.
shape('paren', {'SU': "(HV + 'x')", 'I': '(HV and 7)', 'CEAR': '(HV)', 'F': '(HV * 2)', 'T': '(HV + [cRed])',
                'ON': '(HObj as THObj)', 'B': '(HV and True)'})
# Free Pascal widens Integer arithmetic to Int64 on 64-bit targets (Delphi keeps Integer), and stops
# with an internal error on a member of a comparison.
shape('paren-sum', {'I': '(HV + 1)', 'B': '(HB > 1)'}, rule='IB')
shape('string-cast', {'SU': 'string(HPC)'})
shape('alias-cast', {'SU': 'TNameH(HV)'})
shape('generic-result', {REP: 'THolderH.Id<{HT}>(HV)'})
shape('procvar-call', {REP: 'HFn()'})
shape('procvar-value', {REP: 'HFn'}, skip='for-in')
shape('string-index', {'C': 'HS[1]'})
shape('field-string-index', {'C': 'HN.Name[1]'})
shape('element', {REP: 'HArr[0]'})
shape('nested-index', {REP: 'HA2[0][1]'})
shape('nested-index-list', {REP: 'HA2[0, 1]'})
shape('array-prop', {REP: 'HAP.Vals[0]'})
shape('array-prop-default', {REP: 'HAP[0]'})
shape('array-prop-ancestor', {REP: 'D[0]'}, 'impl',
      'type\n  TDA = class(TArrPropH)\n  end;\n\nprocedure RunA(D: TDA);\n' + ROUTINE)
ARRAY_SELF = 'type\n  TDS = class(TArrPropH)\n    procedure Run;\n  end;\n\nprocedure TDS.Run;\n' + ROUTINE
shape('array-prop-self', {REP: 'Self[0]'}, 'impl', ARRAY_SELF)
shape('array-prop-implicit', {REP: 'Vals[0]'}, 'impl', ARRAY_SELF)
shape('deref', {'SCIFETAR': 'HP^'})
# A pointer type written out: a variable, dereferenced, its record's field reached with and without
# "^", and a record's field of one.
shape('deref-written', {'SCIFETAR': 'HPW^'})
shape('deref-written-field', {REP: 'HPWR^.F'}, skip='property for-in')
shape('deref-implicit', {REP: 'HPWR.F'}, skip='property for-in')
shape('deref-record-field', {REP: 'HRW.P.F'}, skip='property for-in')
shape('std-arg', {'SU': 'Copy(HV, 1, 2)', 'A': 'Copy(HV)', 'C': 'UpCase(HV)', 'I': 'Abs(HV)', 'F': 'Sqr(HV)',
                  'E': 'Succ(HV)'})
shape('std-fixed', {'I': 'Ord(HCol)', 'C': 'Chr(HB)', 'B': 'Odd(HB)'})
shape('std-default', {'SCIFETARO': 'Default({HT})'})
shape('const-call', {'E': 'KSucc', 'C': 'KChr'})
shape('const-high', {'E': 'KHigh'})
shape('const-cast', {'E': 'KCast'})
shape('const-literal', {'C': 'KLit', 'B': 'KTrue'})
shape('inline-inferred', {REP: 'L'}, stmt='var L := HV;\n  {USE}', where='local', text='', rule='all')
shape('inline-record-field', {REP: 'R.F'}, stmt='var R := HRec;\n  {USE}', where='local', text='', rule='all')
shape('inline-for-in', {REP: 'L'}, stmt='for var L in HArr do\n    {USE}', where='local', text='', rule='all')
# A for loop's inline variable has the type of its start value.
shape('inline-for-to', {'CIEB': 'L'}, stmt='for var L := Low({HT}) to High({HT}) do\n    {USE}', where='local',
      text='', rule='all')
shape('inline-for-literal', {'I': 'L'}, stmt='for var L := 1 to 2 do\n    {USE}', where='local', text='', rule='all',
      skip='property for-in')
shape('inline-for-char', {'C': 'L'}, stmt="for var L := 'a' to 'z' do\n    {USE}", where='local', text='',
      rule='all', skip='property for-in')
# Generic instantiations: a field whose declared type is the type parameter, a value of a
# constrained type parameter, System's TArray<T>.
shape('generic-field', {REP: 'HBox.Value'})
shape('generic-constraint', {'ON': 'X'}, 'impl',
      'type\n  TQ = class\n    class procedure Q<T: THObj>(X: T);\n  end;\n\nclass procedure TQ.Q<T>(X: T);\n' + ROUTINE)
shape('system-tarray', {REP: 'HTA[0]'})
# The type of the value worked out through the language's further rules (the rival's type where a
# wrong rule would take another one): a pointer's record and an interface in with, an inherited
# function's result, a method pointer called with an argument, TClass's Create, record operators
# whose result is another type, a call of a reference to a function (Free Pascal 3.2 reads none),
# System's ClassName (string in Delphi, a ShortString in Free Pascal, which no string helper
# takes: by the rules), High and Low of a static array indexed by an enumeration, and a routine of a
# unit whose source the driver does not see (the type cannot be known: every unit whose helper has
# the member counts, the rival too). Only as a method: the way of using the member is a dimension of
# the shapes above.
M = 'property for-in'
NEW = 'SIEROG'
shape('with-deref', {NEW: 'F'}, stmt='with HPO^ do\n    {USE}', where='local', text='', skip=M)
shape('with-interface', {NEW: 'PV'}, stmt='with HIV do\n    {USE}', where='local', text='', skip=M)
shape('inherited-call', {NEW: 'inherited FB'}, 'impl',
      'type\n  TDF = class(TBaseFH)\n    function FB: {HT}; override;\n  end;\n\nfunction TDF.FB: {HT};\n'
      'var\n  I: Integer;\nbegin\n  {USE}\n  Result := Default({HT});\nend;', skip=M)
shape('method-pointer-call', {NEW: 'HMP(1)'}, skip=M)
shape('classtype-create', {'J': 'HObj.ClassType.Create'}, skip=M)
shape('operator-add', {NEW: '(HVA + HVB)'}, skip=M)
shape('operator-add-int', {NEW: '(HVA + 1)'}, skip=M)
shape('operator-multiply', {NEW: '(HVA * 2)'}, skip=M)
shape('operator-negative', {NEW: '(-HVA)'}, skip=M)
shape('reference-call', {REP: 'F()'}, 'impl',
      'type\n  TFuncRef = reference to function: {HT};\n\nprocedure RunF(F: TFuncRef);\n' + ROUTINE, rule='all',
      skip=M)
shape('class-name', {'SU': 'HObj.ClassName'}, rule='all', skip=M)
shape('high-static', {'E': 'High(HCN)'}, skip=M)
shape('low-static', {'E': 'Low(HCN)'}, skip=M)
shape('high-static-type', {'E': 'High(TColNamesH)'}, skip=M)
shape('high-local-array', {'E': 'High(LA)'}, 'local', 'var\n  LA: array[TColH] of Integer;', stmt='{USE}', skip=M)
shape('absent-source', {'SIO': 'QF'}, uses='UH, UQ, UA', units={'lib/UQ': ABSENT_UQ}, unknown=True, skip=M)
# Generics of two and three type parameters, where the other arguments are of the rival's type:
# fields, a function, a property, a default and a named indexed property, an enumerator's Current
# (for-in over a dictionary of pairs, and called), nested instantiations, System's TArray of
# TArray and an array of TArray (TArray<array of T>: Free Pascal 3.2 takes no array type written out
# as a type argument), an alias of an instantiation, descendants that fix and that swap arguments,
# a generic record's class function, a generic interface, generic methods with two explicit type
# arguments and with type arguments inferred from the call (Free Pascal 3.2 does not check a call of
# a generic method without type arguments: by the rules), a second type parameter constrained to a
# class and one constrained to class (TObject), a local instantiation, with over an instantiation's
# field, and inline variables inferred from them (by the rules).
shape('pair-value', {NEW: 'HPair.Value'}, group='generic', skip=M)
shape('pair-key', {NEW: 'HPairK.Key'}, group='generic', skip=M)
shape('pair-function', {NEW: 'HPair.GetValue'}, group='generic', skip=M)
shape('pair-property', {NEW: 'HPair.PV'}, group='generic', skip=M)
shape('triple-second', {NEW: 'HTri.Second'}, group='generic', skip=M)
shape('triple-third', {NEW: 'HTri3.Third'}, group='generic', skip=M)
shape('dict-default', {NEW: 'HDict[HRK]'}, group='generic', skip=M)
shape('dict-items', {NEW: 'HDict.Items[HRK]'}, group='generic', skip=M)
shape('dict-for-in', {NEW: 'LP.Value'}, 'local', 'var\n  LP: TPairG<{RT}, {HT}>;', stmt='for LP in HDict do\n    {USE}',
      group='generic', rule='G', skip=M)
shape('dict-current', {NEW: 'HDict.GetEnumerator.Current.Value'}, group='generic', skip=M)
shape('nested-pair', {NEW: 'HPP.Value.Value'}, group='generic', skip=M)
shape('nested-box', {NEW: 'HBB.Value.Value'}, group='generic', skip='property')
shape('tarray-tarray', {NEW: 'HTT[0][0]'}, group='generic', skip=M)
shape('tarray-tarray-list', {NEW: 'HTT[0, 0]'}, group='generic', skip=M)
shape('array-of-tarray', {NEW: 'HAT[0][0]'}, group='generic', skip=M)
shape('tarray-array-of', {NEW: 'LT[0][0]'}, 'local', 'var\n  LT: TArray<array of {HT}>;', stmt='{USE}',
      group='generic', rule='all', skip=M)
shape('instance-alias', {NEW: 'HPA.Value'}, group='generic', skip=M)
shape('descendant-fixed', {NEW: 'HFD[HRK]'}, group='generic', skip=M)
shape('descendant-swapped', {NEW: 'HSD[HRK]'}, group='generic', skip=M)
shape('class-function', {NEW: 'TPairG<{RT}, {HT}>.Make(HRK, HV).Value'}, group='generic', rule='G', skip=M)
shape('interface-call', {NEW: 'HMap.Get(HRK)'}, group='generic', skip=M)
shape('interface-default', {NEW: 'HMap[HRK]'}, group='generic', skip=M)
shape('method-second', {NEW: 'THolder2H.Second<{RT}, {HT}>(HRK, HV)'}, group='generic', rule='G', skip=M)
shape('method-first', {NEW: 'THolder2H.First<{HT}, {RT}>(HV, HRK)'}, group='generic', rule='G', skip=M)
shape('method-inferred', {NEW: 'THolderH.Id(HV)'}, group='generic', rule='all', skip=M)
shape('method-inferred-second', {NEW: 'THolder2H.Second(HRK, HV)'}, group='generic', rule='all', skip=M)
shape('constraint-second', {'ON': 'X'}, 'impl',
      'type\n  TQ2 = class\n    class procedure Q<K; T: THObj>(A: K; X: T);\n  end;\n\n'
      'class procedure TQ2.Q<K, T>(A: K; X: T);\n' + ROUTINE, group='generic', skip=M)
shape('constraint-class', {'J': 'X'}, 'impl',
      'type\n  TQ = class\n    class procedure Q<T: class>(X: T);\n  end;\n\n'
      'class procedure TQ.Q<T>(X: T);\n' + ROUTINE,
      group='generic', skip=M)
shape('local-instance', {NEW: 'LB.Value'}, 'local', 'var\n  LB: TPairG<{RT}, {HT}>;', stmt='{USE}', group='generic',
      rule='G', skip=M)
shape('with-instance-field', {NEW: 'Value'}, stmt='with HBP.Value do\n    {USE}', where='local', text='',
      group='generic', skip=M)
shape('inline-pair', {NEW: 'L'}, stmt='var L := HPair.Value;\n  {USE}', where='local', text='', group='generic',
      rule='all', skip=M)
shape('inline-dict', {NEW: 'L'}, stmt='var L := HDict[HRK];\n  {USE}', where='local', text='', group='generic',
      rule='all', skip=M)
shape('inline-for-in-pair', {NEW: 'P.Value'}, stmt='for var P in HDict do\n    {USE}', where='local', text='',
      group='generic', rule='all', skip=M)
# Overloads spread over two units (UH declares the first, UO the second, whose result is VT, where
# the first gives the rival's type or another): a string literal of two characters and one of one
# character, an overloaded call as the argument, an enumeration value, an Integer (Int64 before
# Double).
O_UNITS = dict(uses='UH, UO, UA', units={'UO': OVERLOAD_UO}, group='overload', rule='G', skip=M)
shape('string-literal', {NEW: "FCh('ab')"}, **O_UNITS)
shape('char-literal', {NEW: "FCh2('a')"}, **O_UNITS)
shape('nested-call', {NEW: 'FN(FN(1))'}, **O_UNITS)
shape('enum-literal', {NEW: 'FE(cRed)'}, **O_UNITS)
shape('integer-int64', {NEW: 'FX(HIn)'}, **O_UNITS)
# Types as structures: each index form on static arrays declared in both forms and on a dynamic
# array of three dimensions; Low and High of an array's element array and of arrays indexed by a
# subrange, Byte, Boolean and Char; System's pointer types, dereferenced and the string's element;
# pointer arithmetic and indexes of a typed pointer (System's and UH's ^VT); a record's operators
# (Add chosen by its operand: a string gives VT, an Integer the rival's type; a comparison gives a
# Boolean, which Free Pascal stops on: by the rules) and a cast by its Explicit operator; the
# built-in div, mod and shl on an Integer (Free Pascal widens them to Int64 on 64-bit targets,
# where Delphi keeps Integer: by the rules) and a string plus a Char. STRUCT: a type
# written as a keyword, a record and a distinct type stand for the rest.
STRUCT = 'SRD'
PM = '{$POINTERMATH ON}\n  {USE}'
shape('static-index', {STRUCT: 'HS2[0][1]'}, skip=M)
shape('static-index-list', {STRUCT: 'HS2[0, 1]'}, skip=M)
shape('static-nested-index', {STRUCT: 'HS2N[0][1]'}, skip=M)
shape('static-nested-index-list', {STRUCT: 'HS2N[0, 1]'}, skip=M)
shape('static-mixed-index', {STRUCT: 'HS3[0][1][0]'}, skip=M)
shape('static-mixed-index-list', {STRUCT: 'HS3[0, 1, 0]'}, skip=M)
shape('static-mixed-index-part', {STRUCT: 'HS3[0, 1][0]'}, skip=M)
shape('dynamic-index-3', {STRUCT: 'HA3[0][1][2]'}, skip=M)
shape('dynamic-index-3-list', {STRUCT: 'HA3[0, 1][2]'}, skip=M)
shape('dynamic-index-3-list-end', {STRUCT: 'HA3[0][1, 2]'}, skip=M)
shape('high-nested-element', {'E': 'High(HGrid[cRed])'}, skip=M)
shape('low-listed-element', {'E': 'Low(HGrid2[cRed])'}, skip=M)
shape('low-subrange-index', {'K': 'Low(HASub)'}, skip=M)
shape('low-subrange-type', {'K': 'Low(TSubH)'}, skip=M)
shape('high-byte-index', {'Y': 'High(HAByte)'}, skip=M)
shape('high-boolean-index', {'B': 'High(HABool)'}, skip=M)
shape('low-char-index', {'C': 'Low(HAChar)'}, skip=M)
shape('system-pointer', {'S': 'HPStr^', 'C': 'HPC^', 'I': 'HPInt^', 'Y': 'HPByt^', 'B': 'HPBool^', 'F': 'HPDbl^'},
      skip=M)
shape('system-pointer-char', {'C': 'HPStr^[1]'}, skip=M)
shape('pointer-add', {'C': '(HPC + 1)^', 'I': '(HPInt + 1)^', STRUCT: '(HP + 1)^'}, text=PM, skip=M)
shape('pointer-index', {'C': 'HPC[1]', 'I': 'HPInt[1]', STRUCT: 'HP[1]'}, text=PM, skip=M)
OPS = 'SR'
shape('op-intdivide', {OPS: '(HWA div 2)'}, skip=M)
shape('op-modulus', {OPS: '(HWA mod 2)'}, skip=M)
shape('op-not', {OPS: '(not HWA)'}, skip=M)
shape('op-and', {OPS: '(HWA and HWB)'}, skip=M)
shape('op-or', {OPS: '(HWA or HWB)'}, skip=M)
shape('op-xor', {OPS: '(HWA xor HWB)'}, skip=M)
shape('op-shl', {OPS: '(HWA shl 1)'}, skip=M)
shape('op-shr', {OPS: '(HWA shr 1)'}, skip=M)
shape('op-divide', {OPS: '(HWA / 2)'}, skip=M)
shape('op-subtract', {OPS: '(HWA - HWB)'}, skip=M)
shape('op-positive', {OPS: '(+HWA)'}, skip=M)
shape('op-add-literal', {OPS: "(HWA + 'x')"}, skip=M)
shape('op-add-string', {OPS: '(HWA + HS)'}, skip=M)
shape('op-explicit', {OPS: '{HT}(HWA)'}, skip=M)
shape('op-equal', {'B': '(HWA = HWB)'}, rule='all', skip=M)
shape('op-less', {'B': '(HWA < HWB)'}, rule='all', skip=M)
shape('builtin-div', {'I': '(HV div 2)'}, rule='all', skip=M)
shape('builtin-mod', {'I': '(HV mod 2)'}, rule='all', skip=M)
shape('builtin-shl', {'I': '(HV shl 1)'}, rule='all', skip=M)
shape('builtin-concat-char', {'SU': '(HV + HPC^)'}, skip=M)
# Self in helpers of the user: a field of Self (named through Self and alone) and a function of the
# helper giving VT, in a record helper; a field of Self in a class helper; in a helper for string,
# Self's element and a function of the helper on Self; in a helper for Integer, its function giving
# a string.
SELF_REC = ('type\n  TSelfHelp = record helper for TSelfRecH\n    function Conv: {HT};\n    procedure Run;\n  end;\n\n'
            'function TSelfHelp.Conv: {HT};\nbegin\n  Result := Default({HT});\nend;\n\nprocedure TSelfHelp.Run;\n'
            + ROUTINE)
SELF_OBJ = ('type\n  TSelfObjHelp = class helper for TSelfObjH\n    procedure Run;\n  end;\n\n'
            'procedure TSelfObjHelp.Run;\n' + ROUTINE)
SELF_STR = ('type\n  TSelfStrHelp = record helper for string\n    function Length: Integer;\n    procedure Run;\n'
            '  end;\n\nfunction TSelfStrHelp.Length: Integer;\nbegin\n  Result := 0;\nend;\n\n'
            'procedure TSelfStrHelp.Run;\n' + ROUTINE)
SELF_INT = ('type\n  TSelfIntHelp = record helper for Integer\n    function ToStr: string;\n    procedure Run;\n'
            '  end;\n\nfunction TSelfIntHelp.ToStr: string;\nbegin\n  Result := \'\';\nend;\n\n'
            'procedure TSelfIntHelp.Run;\n' + ROUTINE)
shape('in-helper-field', {REP: 'Self.F'}, 'impl', SELF_REC, skip=M)
shape('in-helper-field-implicit', {REP: 'F'}, 'impl', SELF_REC, skip=M)
shape('in-helper-call', {REP: 'Conv'}, 'impl', SELF_REC, skip=M)
shape('in-helper-self-call', {REP: 'Self.Conv'}, 'impl', SELF_REC, skip=M)
shape('in-class-helper-field', {REP: 'Self.F'}, 'impl', SELF_OBJ, skip=M)
shape('in-string-helper-index', {'C': 'Self[1]'}, 'impl', SELF_STR, skip=M)
shape('in-string-helper-length', {'I': 'Self.Length'}, 'impl', SELF_STR, skip=M)
shape('in-integer-helper-call', {'S': 'ToStr'}, 'impl', SELF_INT, skip=M)
# Calls: a procedural value called with an argument at the start of a statement (a plain function,
# of object, a reference to a function: Free Pascal 3.2 reads none, by the rules), a call's result
# called again and three calls in a row, in an expression and at the start of a statement.
STMT = '{V}.Poke;'
shape('procvar-stmt', {REP: 'HFI(1)'}, text=STMT, skip=M)
shape('method-pointer-stmt', {REP: 'HMP(1)'}, text=STMT, skip=M)
shape('reference-stmt', {REP: 'F(1)'}, 'impl',
      'type\n  TFuncRef1 = reference to function(A: Integer): {HT};\n\nprocedure RunF(F: TFuncRef1);\nbegin\n'
      '  ' + STMT + '\nend;', rule='all', skip=M)
shape('call-again', {REP: 'TMkH.Mk(1)()'}, skip=M)
shape('call-again-stmt', {REP: 'TMkH.Mk(1)()'}, text=STMT, skip=M)
shape('three-calls', {REP: 'HV3()()()'}, skip=M)
shape('three-calls-stmt', {REP: 'HV3()()()'}, text=STMT, skip=M)
# Generics overloaded by the number of their type parameters: a field of each and procedural
# generics of each called (taking the one-parameter generic for the two-parameter one gives the
# first argument, of the rival's type).
shape('arity-two', {NEW: 'HPX2.V'}, group='generic', skip=M)
shape('arity-one', {NEW: 'HPX1.V'}, group='generic', skip=M)
shape('arity-proc-two', {NEW: 'HFX2(HRK)'}, group='generic', skip=M)
shape('arity-proc-one', {NEW: 'HFX1()'}, group='generic', skip=M)
# Further types worked out as the compiler does, where a wrong rule credits the rival: a class
# reference declared after the forward declaration of its class (TFwdH, a descendant of THObj), an
# anonymous method's typed parameter (Free Pascal 3.2 reads no anonymous method: by the rules), a
# type parameter inside a nested type of an instantiation (TGOuterH<VT>.TInner's field), an element
# of a typed constant of an unnamed array, a record's Multiply giving the record beside its Implicit
# to the rival's type (TVecRH, the helper for it), overloads told apart by the type of a procedural argument, Max of two Integers and of
# two Int64 (also of an Integer and an Int64; UM declares Max as Math does, with its source), and procedural types returning procedural types
# called to the end of a chain of 257 and 258 (past the typer's bound the type cannot be known:
# every unit whose helper has the member counts). PAIR: a type written as a keyword and a record
# stand for the rest where the full cross would be large.
PAIR = 'SR'
ANON_PARAM = ('type\n  TProcA = reference to procedure(A: {HT});\n\nprocedure RunA;\nvar\n  P: TProcA;\nbegin\n'
              '  P := procedure(A: {HT})\n    var\n      I: Integer;\n    begin\n      {USE}\n    end;\nend;')
DEEP = 258
DEEP_UD = ('unit UD;\n\ninterface\n\nuses\n  UH;\n\ntype\n  TDeep1 = function: {HT};\n'
           + ''.join('  TDeep%d = function: TDeep%d;\n' % (n, n - 1) for n in range(2, DEEP + 1))
           + '\nvar\n  HD%d: TDeep%d;\n  HD%d: TDeep%d;\n\nimplementation\n\nend.\n' % (DEEP - 1, DEEP - 1, DEEP, DEEP))
shape('forward-class-ref', {'O': 'HFwdC.Create'}, skip=M)
shape('anon-param', {PAIR: 'A'}, 'impl', ANON_PARAM, rule='all', skip=M)
shape('nested-type-param', {PAIR: 'HGI.V'}, group='generic', skip=M)
shape('typed-const-array', {PAIR: 'TKAH[1]'}, skip=M)
shape('operator-multiply-implicit', {'v': '(2 * HV)'}, skip=M)
shape('procedural-argument', {PAIR: 'FPO(FStrH)'}, group='overload', skip=M)
# The procedural argument is an item: of an indexed property by name, through Items and by default, and
# of a function's result.
shape('procedural-property', {PAIR: 'FPO(HPFn.PF[0])'}, group='overload', skip=M)
shape('procedural-items', {PAIR: 'FPO(HPFn.Items[1])'}, group='overload', skip=M)
shape('procedural-default', {PAIR: 'FPO(HPFn[0])'}, group='overload', skip=M)
shape('procedural-call-index', {PAIR: 'FPO(HFnArr[0])'}, group='overload', skip=M)
# Characters among overloads (UH's first give the rival's type, UO's the helped type): a control
# character beside a string and an Integer, a character literal, constant and code beside an open array
# of Char, an index into a string literal, and set constructors of characters beside an open array of
# string.
O_PAIR = dict(uses='UH, UO, UA', units={'UO': OVERLOAD_UO}, group='overload', skip=M)
shape('control-char', {PAIR: 'FCh2(^A)'}, **O_PAIR)
shape('control-char-integer', {PAIR: 'FCI(^A)'}, **O_PAIR)
shape('char-open-array', {PAIR: "FCA('a')"}, **O_PAIR)
shape('char-const-open-array', {PAIR: 'FCA(KLit)'}, **O_PAIR)
shape('char-code-open-array', {PAIR: 'FCA(#65)'}, **O_PAIR)
shape('string-literal-index', {PAIR: "FCA('ab'[1])"}, **O_PAIR)
shape('set-char-const', {PAIR: 'FSA([KLit])'}, **O_PAIR)
shape('set-chars', {PAIR: "FSA(['a', 'b'])"}, **O_PAIR)
MAX_UM = ('unit UM;\n\ninterface\n\nfunction Max(const A, B: Integer): Integer; overload;\n'
          'function Max(const A, B: Int64): Int64; overload;\nfunction Max(const A, B: Double): Double; overload;\n\n'
          'implementation\n\nfunction Max(const A, B: Integer): Integer;\nbegin\n  Result := A;\nend;\n\n'
          'function Max(const A, B: Int64): Int64;\nbegin\n  Result := A;\nend;\n\n'
          'function Max(const A, B: Double): Double;\nbegin\n  Result := A;\nend;\n\nend.\n')
MATH = dict(uses='UH, UM, UA', units={'UM': MAX_UM}, group='overload', skip=M)
shape('math-max', {'Iq': 'Max(HV, HV)'}, **MATH)
shape('math-max-mixed', {'q': 'Max(HIn, HV)'}, **MATH)
DEEP_UNITS = dict(uses='UH, UD, UA', units={'UD': DEEP_UD}, skip=M)
shape('call-depth-%d' % (DEEP - 1), {PAIR: 'HD%d%s' % (DEEP - 1, '()' * (DEEP - 1))}, **DEEP_UNITS)
shape('call-depth-%d' % DEEP, {PAIR: 'HD%d%s' % (DEEP, '()' * DEEP)}, unknown=True, **DEEP_UNITS)
# Where the language's rule is not settled and the compilers differ, both types' helpers count (the
# rival's mark is listed): High of an enumeration's subrange type (Free Pascal takes the
# enumeration's helper, so the subrange's goes by the rules), a constant of one character (Free
# Pascal takes it as a Char, so the string's goes by the rules).
shape('both-high-subrange', {'ez': 'High(TColSubH)'}, rule='z', unknown=True, skip=M)
shape('both-char-constant', {'ks': 'KLit'}, rule='s', unknown=True, skip=M)
# A type named through its outer type (TPOuterN.TInnerN, a record, and TPOuterN.TClsN, a class, whose
# field V is of VT; unit UN) beside namesakes of its last part declared before it in the same unit,
# whose V is of the rival's type: nested in another class (TOtherN), at the top level and nested in a
# generic class (TGOtherN<T>), one unit UN for each; the name through a generic outer type
# (TGOuterN<VT>.TInnerN) beside all three. The user names the type at a place of a type and reaches
# the helper's member through V of a value of it: a variable, a local, a parameter, a result, a
# record field, a property, an array element, an alias, a generic argument, an ancestor, as and a
# generic constraint; beside the namesake in another class every place, beside the others and
# through the generic outer type representative ones.
NESTED_NAME_UN = """unit UN;

interface

uses
  UH;

type
%s  TPOuterN = class
  public
    type
      TInnerN = record
        V: {HT};
      end;
      TClsN = class
        V: {HT};
      end;
  end;
  TGOuterN<T> = class
  public
    type
      TInnerN = record
        V: T;
      end;
      TClsN = class
        V: T;
      end;
  end;

implementation

end.
"""
NESTED_NAMESAKES = dict(
    top='  TInnerN = record\n    V: {RT};\n  end;\n  TClsN = class\n    V: {RT};\n  end;\n',
    other=('  TOtherN = class\n  public\n    type\n      TInnerN = record\n        V: {RT};\n      end;\n'
           '      TClsN = class\n        V: {RT};\n      end;\n  end;\n'))
NESTED_NAMESAKES['generic'] = NESTED_NAMESAKES['other'].replace('TOtherN', 'TGOtherN<T>')
NESTED_PLACES = (
    ('var', 'impl', 'var\n  VX: {TN};\n\nprocedure RunN;\n' + ROUTINE, 'VX.V'),
    ('local', 'local', 'var\n  L: {TN};', 'L.V'),
    ('param', 'impl', 'procedure RunA(const A: {TN});\n' + ROUTINE, 'A.V'),
    ('result', 'impl', 'function RunR: {TN};\n' + ROUTINE, 'Result.V'),
    ('field', 'impl', 'type\n  TRf = record\n    F: {TN};\n  end;\n\nvar\n  VR: TRf;\n\nprocedure RunF;\n' + ROUTINE,
     'VR.F.V'),
    ('ancestor', 'impl', 'type\n  TDN = class({CN})\n    procedure Run;\n  end;\n\nprocedure TDN.Run;\n' + ROUTINE,
     'Self.V'),
    ('property', 'impl', 'type\n  TPr = class\n    FP: {TN};\n    property P: {TN} read FP;\n  end;\n\n'
                         'var\n  VP: TPr;\n\nprocedure RunP;\n' + ROUTINE, 'VP.P.V'),
    ('array-element', 'impl', 'var\n  VA: array[0..1] of {TN};\n\nprocedure RunE;\n' + ROUTINE, 'VA[0].V'),
    ('alias', 'impl', 'type\n  TAl = {TN};\n\nvar\n  VL: TAl;\n\nprocedure RunL;\n' + ROUTINE, 'VL.V'),
    ('generic-arg', 'local', 'var\n  B: TBoxV<{TN}>;', 'B.Value.V'),
    ('as', 'body', '{USE}', '(HObj as {CN}).V'),
    ('constraint', 'impl', 'type\n  TQN = class\n    class procedure Q<X: {CN}>(A: X);\n  end;\n\n'
                           'class procedure TQN.Q<X>(A: X);\n' + ROUTINE, 'A.V'))
for nname, outer, namesakes, places in (
        ('other', 'TPOuterN', 'other', 12), ('top', 'TPOuterN', 'top', 6), ('generic', 'TPOuterN', 'generic', 6),
        ('gouter', 'TGOuterN<{HT}>', 'top other generic', 6)):
    unit = NESTED_NAME_UN % ''.join(NESTED_NAMESAKES[n] for n in namesakes.split())
    for place, where, text, value in NESTED_PLACES[:places]:
        names = dict(TN=outer + '.TInnerN', CN=outer + '.TClsN')
        shape('nested-name-%s-%s' % (nname, place), {'S': fill(value, names)}, where, fill(text, names),
              stmt='{USE}' if where == 'local' else '', uses='UH, UN, UA', units={'UN': unit}, skip=M)
# Statement starts (the group start): the value before the helper's member begins the statement, as
# a call statement and on the left of := through the helper's property: a parenthesised as, value,
# string sum, pointer sum dereferenced and element, an inherited function's result (also with an
# argument), a typecast of a value and of a class, a call of a function with an argument and of a
# method; @ only on the left of := (a statement cannot start with it otherwise), with the member
# in the index of the procedural variable whose address is assigned.
START_WAYS = [('call', '{V}.Poke;', ''), ('assign', '{V}.W := 1;', '')]
START = dict(group='start', ways=START_WAYS)
INHERITED_START = ('type\n  TDF = class(TBaseFH)\n    function %s: {HT}; override;\n  end;\n\nfunction TDF.%s: {HT};\n'
                   'var\n  I: Integer;\nbegin\n  {USE}\n  Result := Default({HT});\nend;')
shape('start-as', {'O': '(HObj as THObj)'}, **START)
shape('start-paren', {PAIR: '(HV)'}, **START)
shape('start-paren-concat', {'S': "(HV + 'x')"}, **START)
shape('start-paren-pointer', {PAIR: '(HP + 1)^'}, text=PM, **START)
shape('start-paren-element', {PAIR: '(HArr[0])'}, **START)
shape('start-inherited', {PAIR: 'inherited FB'}, 'impl', INHERITED_START % ('FB', 'FB'), **START)
shape('start-inherited-arg', {PAIR: 'inherited FBA(1)'}, 'impl',
      INHERITED_START % ('FBA(N: Integer)', 'FBA(N: Integer)'), **START)
shape('start-cast', {'I': 'Integer(HB)', 'O': 'THObj(HObj)'}, **START)
shape('start-call', {PAIR: 'HFA(1)'}, **START)
shape('start-method-call', {PAIR: 'HVO.Fn'}, **START)
shape('start-at', {PAIR: 'HV'}, group='start', ways=[('assign', '@HPF[{V}.Num] := nil;', '')])
# System's routines on each type of argument they take, the helper's member on the result (the
# group system): a variable of each of the system kinds, Copy and Concat of each string type, an
# element of a copy of an AnsiString and of a UTF8String and a RawByteString (an AnsiChar), Random
# without an argument (Extended, also through Abs and Sqr) and with one (Integer), Low and High of
# an array indexed by an unnamed Char subrange, Swap, Addr, @ (a Pointer; under $T+ a typed
# pointer, dereferenced), TypeInfo and Ptr (a Pointer), and Abs, Sqr, Succ, Pred, Ord, Chr, Trunc,
# Round, Int, Frac, Sqrt, Length, UpCase, Hi, Lo and Odd of Integer, Int64, Double and Extended as
# far as they take them. Where Free Pascal's System differs from Delphi's, Delphi's decides (by the
# rules): Copy of a WideString is a WideString (a UnicodeString in Free Pascal), Sqrt of a Double an
# Extended (a Double), Length an Integer (Int64 on 64-bit targets), Hi and Lo of an Integer or an
# Int64 a Byte (a Word and a Cardinal), and Ptr takes one Integer (Free Pascal's, for segments, two).
SYS = dict(group='system', skip=M)
STRINGS = 'awhurU'
shape('sys-declared', {'awhurcqxp': 'HV'}, **SYS)
shape('sys-copy', {STRINGS: 'Copy(HV, 1, 2)'}, rule='w', **SYS)
shape('sys-concat', {STRINGS: 'Concat(HV, HV)'}, **SYS)
shape('sys-copy-element', {'c': 'Copy(HAnsi, 1, 2)[1]'}, **SYS)
shape('sys-utf8-element', {'c': 'HU8[1]'}, **SYS)
shape('sys-raw-element', {'c': 'HRaw[1]'}, **SYS)
shape('sys-random', {'x': 'Random'}, **SYS)
shape('sys-abs-random', {'x': 'Abs(Random)'}, **SYS)
shape('sys-sqr-random', {'x': 'Sqr(Random)'}, **SYS)
shape('sys-random-range', {'I': 'Random(HIn)'}, **SYS)
shape('sys-low-char-range', {'C': 'Low(HACS)'}, **SYS)
shape('sys-high-char-range', {'C': 'High(HACS)'}, **SYS)
shape('sys-swap', {'I': 'Swap(HV)'}, **SYS)
shape('sys-addr', {'p': 'Addr(HIn)'}, **SYS)
shape('sys-at', {'p': '(@HIn)'}, **SYS)
shape('sys-at-typed', {PAIR: '(@HV)^'}, text='{$T+}\n  {USE}', **SYS)
shape('sys-typeinfo', {'p': 'TypeInfo(Integer)'}, **SYS)
shape('sys-ptr', {'p': 'Ptr(HIn)'}, rule='all', **SYS)
shape('sys-abs', {'qFx': 'Abs(HV)'}, **SYS)
shape('sys-sqr', {'Iqx': 'Sqr(HV)'}, **SYS)
shape('sys-succ', {'Iq': 'Succ(HV)'}, **SYS)
shape('sys-pred', {'Iq': 'Pred(HV)'}, **SYS)
shape('sys-ord', {'Iq': 'Ord(HV)'}, **SYS)
shape('sys-chr', {'C': 'Chr(HIn)'}, **SYS)
shape('sys-trunc-double', {'q': 'Trunc(HDb)'}, **SYS)
shape('sys-trunc-extended', {'q': 'Trunc(HEx)'}, **SYS)
# System's integer types declared as others: an alias (Int32, UInt8) is its base, QueryInterface's HResult (a
# Longint in Free Pascal) reaches Integer's helper; so, by Delphi's declarations, do the distinct HResult and
# NativeInt and the alias IntPtr on this 32-bit target (Free Pascal gives a distinct type no base's helper,
# and its NativeInt and IntPtr are 64 bits wide here).
# The other types declared as others: UCS2Char is WideChar and PUCS2Char PWideChar, and in the mode where Char
# is WideChar PChar is PWideChar, in both compilers; by Delphi's declarations Real is Double, TDateTime a type
# Double, TDate and TTime types TDateTime, UTF8String and RawByteString types AnsiString, and reach their
# base's helper (Free Pascal's Real and distinct types do not).
SYS_INT = 'var\n  LV: %s;'
SYS_INT_STMT = 'LV := %s;\n  {USE}'
for sname, stype, letter, srule, sinit in (
        ('int32', 'Int32', 'I', '', '0'), ('uint8', 'UInt8', 'Y', '', '0'), ('hresult', 'HRESULT', 'I', 'I', '0'),
        ('nativeint', 'NativeInt', 'I', 'I', '0'), ('intptr', 'IntPtr', 'I', 'I', '0'),
        ('ucs2char', 'UCS2Char', 'Q', '', "'a'"), ('pucs2char', 'PUCS2Char', 'P', '', 'nil'),
        ('pchar', 'PChar', 'P', '', 'nil'), ('real', 'Real', 'F', 'F', '0'), ('tdatetime', 'TDateTime', 'F', 'F', '0'),
        ('tdate', 'TDate', 'F', 'F', '0'), ('ttime', 'TTime', 'F', 'F', '0'),
        ('utf8string', 'UTF8String', 'a', 'a', "''"), ('rawbytestring', 'RawByteString', 'a', 'a', "''")):
    shape('sys-%s' % sname, {letter: 'LV'}, 'local', SYS_INT % stype, stmt=SYS_INT_STMT % sinit, rule=srule, **SYS)
shape('sys-queryinterface', {'I': 'LI.QueryInterface(LG, LP)'}, 'local',
      'var\n  LI: IInterface;\n  LG: TGUID;\n  LP: Pointer;', stmt='LI := nil;\n  {USE}', **SYS)
shape('sys-round-double', {'q': 'Round(HDb)'}, **SYS)
shape('sys-round-extended', {'q': 'Round(HEx)'}, **SYS)
shape('sys-int-double', {'x': 'Int(HDb)'}, **SYS)
shape('sys-int-extended', {'x': 'Int(HV)'}, **SYS)
shape('sys-frac-double', {'x': 'Frac(HDb)'}, **SYS)
shape('sys-frac-extended', {'x': 'Frac(HV)'}, **SYS)
shape('sys-sqrt-double', {'x': 'Sqrt(HDb)'}, rule='all', **SYS)
shape('sys-sqrt-extended', {'x': 'Sqrt(HV)'}, **SYS)
shape('sys-sqrt-integer', {'x': 'Sqrt(HIn)'}, **SYS)
shape('sys-length-string', {'I': 'Length(HS)'}, rule='all', **SYS)
shape('sys-length-array', {'I': 'Length(HArr)'}, rule='all', **SYS)
shape('sys-upcase', {'c': 'UpCase(HV)'}, **SYS)
shape('sys-hi-integer', {'Y': 'Hi(HIn)'}, rule='all', **SYS)
shape('sys-hi-int64', {'Y': 'Hi(HI64)'}, rule='all', **SYS)
shape('sys-lo-integer', {'Y': 'Lo(HIn)'}, rule='all', **SYS)
shape('sys-lo-int64', {'Y': 'Lo(HI64)'}, rule='all', **SYS)
shape('sys-odd-integer', {'B': 'Odd(HIn)'}, **SYS)
shape('sys-odd-int64', {'B': 'Odd(HI64)'}, **SYS)
# String types made from other string types (unit US): a distinct AnsiString, an alias of
# AnsiString, a distinct AnsiString of code page 1252, a distinct UTF8String, a distinct AnsiString of
# CP_UTF8 and a distinct type of that one; each indexed and (but the alias) indexed after Copy (an
# AnsiChar), and
# passed to an overload set of var parameters (its own type gives VT, its base type and
# UnicodeString the rival's type); the first and the last also summed, as a record's field and as a
# function's result, indexed.
STRTYPES_US = """unit US;

interface

uses
  UH;

type
  TDistA = type AnsiString;
  TAliasA = AnsiString;
  TCPA = type AnsiString(1252);
  TDistU8 = type UTF8String;
  RawUtf8N = type AnsiString(CP_UTF8);
  SpiUtf8N = type RawUtf8N;
  TStrRecS = record
    F: TDistA;
    G: SpiUtf8N;
  end;

var
  SDist: TDistA;
  SAlias: TAliasA;
  SCP: TCPA;
  SDU8: TDistU8;
  SRaw: RawUtf8N;
  SSpi: SpiUtf8N;
  SRec: TStrRecS;

function FDist: TDistA;
function FSpi: SpiUtf8N;
"""
STRTYPES = (('dist', 'SDist', 'TDistA', 'AnsiString'), ('alias', 'SAlias', 'TAliasA', 'TDistA'),
            ('codepage', 'SCP', 'TCPA', 'AnsiString'), ('dist-utf8', 'SDU8', 'TDistU8', 'UTF8String'),
            ('raw-utf8', 'SRaw', 'RawUtf8N', 'AnsiString'), ('spi-utf8', 'SSpi', 'SpiUtf8N', 'RawUtf8N'))
STRTYPES_US += ''.join('function FV%s(var S: %s): %s; overload;\n' % (v, t, r)
                       for _, v, own, base in STRTYPES
                       for t, r in ((own, '{HT}'), (base, '{RT}'), ('UnicodeString', '{RT}')))
STRTYPES_US += ('\nimplementation\n\nfunction FDist: TDistA;\nbegin\n  Result := \'\';\nend;\n\n'
                'function FSpi: SpiUtf8N;\nbegin\n  Result := \'\';\nend;\n\n'
                + ''.join('function FV%s(var S: %s): %s;\nbegin\n  Result := Default(%s);\nend;\n\n' % (v, t, r, r)
                          for _, v, own, base in STRTYPES
                          for t, r in ((own, '{HT}'), (base, '{RT}'), ('UnicodeString', '{RT}')))
                + 'end.\n')
STR_UNITS = dict(uses='UH, US, UA', units={'US': STRTYPES_US}, skip=M)
for sname, var, _, _ in STRTYPES:
    shape('strtype-%s-index' % sname, {'c': var + '[1]'}, group='system', **STR_UNITS)
    if sname != 'alias':
        shape('strtype-%s-copy' % sname, {'c': 'Copy(%s, 1, 2)[1]' % var}, group='system', **STR_UNITS)
    shape('strtype-%s-var-overload' % sname, {PAIR: 'FV%s(%s)' % (var, var)}, group='overload', **STR_UNITS)
for sname, var, field, func in (('dist', 'SDist', 'SRec.F', 'FDist'), ('spi-utf8', 'SSpi', 'SRec.G', 'FSpi')):
    shape('strtype-%s-sum' % sname, {'c': '(%s + %s)[1]' % (var, var)}, group='system', **STR_UNITS)
    shape('strtype-%s-field' % sname, {'c': field + '[1]'}, group='system', **STR_UNITS)
    shape('strtype-%s-result' % sname, {'c': func + '[1]'}, group='system', **STR_UNITS)
# Constants of one character: a literal and #65 declared in the routine, #65 written in place, UH's
# constant (another unit's) named alone and through its unit, a constant of the user's
# implementation section and one declared as another (KJ = KI); each passed to overloads of a Char
# and of a string (FCh2: UO's Char overload gives VT, UH's string one the rival's type), to Succ,
# and summed with itself (a string: FCh's string overload in UO gives VT, its Char overload in UH the
# rival's type); the literal and UH's constant also to UpCase and Ord. A constant of one
# character is a Char wherever a Char and a string are both taken; what an intrinsic derives from
# it has one type (Succ and UpCase a Char, Ord an Integer, the sum a string). Free Pascal 3.2
# folds Ord of a constant to a number and a sum of constants to a literal in parentheses, and reads
# a member of neither: by the rules.
ONECHAR = (('literal', 'local', "const\n  KI = 'a';", 'KI'), ('char-code', 'body', '', '#65'),
           ('char-code-const', 'local', 'const\n  KI = #65;', 'KI'), ('unit', 'body', '', 'KLit'),
           ('unit-qualified', 'body', '', 'UH.KLit'),
           ('impl-section', 'impl', "const\n  KI = 'a';\n\nprocedure RunK;\n" + ROUTINE, 'KI'),
           ('alias', 'local', "const\n  KI = 'a';\n  KJ = KI;", 'KJ'))
ONECHAR_USES = (('overload', 'overload', 'FCh2(%s)'), ('succ', 'system', 'Succ(%s)'),
                ('sum', 'shape', '(%s + %s)'), ('sum-overload', 'overload', 'FCh(%s + %s)'),
                ('upcase', 'system', 'UpCase(%s)'), ('ord', 'system', 'Ord(%s)'))
ONECHAR_KINDS = dict(overload='SR', succ='k', sum='s', upcase='k', ord='I')
ONECHAR_KINDS['sum-overload'] = 'SR'
for cname, where, text, const in ONECHAR:
    full = cname in ('literal', 'unit')
    for use, group, expr in ONECHAR_USES if full else ONECHAR_USES[:3]:
        letters = ONECHAR_KINDS[use] if full or use != 'overload' else 'R'
        extra = dict(uses='UH, UO, UA', units={'UO': OVERLOAD_UO}) if group == 'overload' else {}
        value = expr.replace('%s', const)
        if where == 'local':
            extra.update(stmt='{USE}')
        shape('onechar-%s-%s' % (cname, use), {letters: value}, where, text or '{USE}', group=group, skip=M,
              rule='all' if use in ('sum', 'ord') else '', **extra)

# An integer literal is of the type of its value: beyond Integer an Int64 (UR's helper for Integer is the
# rival), also from 2^31 on, where a Cardinal may be meant too, and so is a constant of that value, of a
# const section or inline; an inline constant of one character alone is a Char or a string, as one of a
# const section. Free Pascal 3.2 reads no member of a number nor an inline declaration: by the rules.
shape('int-literal-big', {'q': '(1000000000000)'}, rule='all')
shape('int-literal-big-parts', {'q': '($1_0000_0000)'}, rule='all')
shape('int-literal-cardinal', {'q': '($FFFFFFFF)'}, rule='all')
shape('int-literal-negative', {'q': '(-3000000000)'}, rule='all')
shape('int-const-big', {'q': 'KBig'}, 'local', 'const\n  KBig = 1_000_000_000_000;', stmt='{USE}', rule='all')
shape('int-inline-const-big', {'q': 'KBig'}, text='const KBig = 1000000000000;\n  {USE}', rule='all')
shape('inline-const-onechar', {'SUC': 'KL'}, text="const KL = 'a';\n  {USE}", rule='all')
shape('inline-const-charcode', {'SUC': 'KL'}, text='const KL = #65;\n  {USE}', rule='all')

# Namesakes that hide the name: a later unit (UZ), a local, a parameter, a field of Self, a with
# record, an exception handler's variable, a type parameter. Free Pascal must build them without
# UA, and UA must get no mark.
pos('hide-unit-assign', 'hidden', 'value twin', 'body', 'SelX := {E};', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-call', 'hidden', 'call twin', 'body', '{CALL};', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-init', 'hidden', 'value twin', 'init', 'SelX := {E};', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-prog', 'hidden', 'value twin', 'prog', 'SelX := {E};', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-type', 'hidden', 'type twin', 'intf', 'var\n  VX: {T};', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-handler', 'hidden', 'class twin', 'body', ON_CLASS, uses='UH, UA, UZ', twin='twin')
pos('hide-unit-if', 'hidden', 'ifx twin', 'intf', IF_INTF % '{IFX}', uses='UH, UA, UZ', twin='twin')
pos('hide-unit-declared', 'hidden', 'named twin', 'body', IF_BODY % 'Declared({N})', uses='UH, UA, UZ',
    twin='twin')
pos('hide-local', 'hidden', 'value ns', 'local', 'var\n  {NS}: {NST};', stmt='SelX := {E};')
pos('hide-local-type', 'hidden', 'tname', 'local', 'type\n  {T} = Byte;', stmt='I := SizeOf({T});')
pos('hide-param', 'hidden', 'value ns', 'impl', 'procedure RunP({NS}: {NST});\nbegin\n  SelX := {E};\nend;')
pos('hide-outer-local', 'hidden', 'value ns', 'nested', 'SelX := {E};', outer='var\n  {NS}: {NST};\n')
pos('hide-field', 'hidden', 'value ns', 'impl',
    'type\n  TSelf = class\n    {NS}: {NST};\n    procedure Run;\n  end;\n\nprocedure TSelf.Run;\nbegin\n  SelX := {E};\nend;')
pos('hide-with', 'hidden', 'value ns', 'local', 'var\n  RZ: record\n    {NS}: {NST};\n  end;',
    stmt='with RZ do\n    SelX := {E};')
pos('hide-handler-var', 'hidden', 'ns', 'body', TRY_EXCEPT % 'on {NS}: TObject do\n      PtrH := {NS};')
pos('hide-type-param', 'hidden', 'tname', 'intf', 'type\n  TGP<{T}> = record\n    F: {T};\n  end;')
# Names the compiler takes elsewhere: System's Abs for an Integer, where a unit declares an Abs of a
# string; a static method of the enclosing class called from a method of a nested type, where a unit
# declares a global routine of that name.
pos('hide-system-routine', 'hidden', 'sysns', 'body', 'I := Abs(I);')
pos('hide-enclosing-static', 'hidden', 'sysns', 'impl',
    'type\n  TOuter = class\n    class procedure SolveCubic(X: Double); static;\n  type\n    TInner = class\n'
    '      procedure Run;\n    end;\n  end;\n\nclass procedure TOuter.SolveCubic(X: Double);\nbegin\nend;\n\n'
    'procedure TOuter.TInner.Run;\nbegin\n  SolveCubic(1.0);\nend;')
pos('hide-anon-local', 'hidden', 'value ns', 'impl',
    ANON.replace('P: TProcRef;', 'P: TProcRef;\n  {NS}: {NST};') % ('', 'SelX := {E};'), check='rule')

# Scope levels: UA's name read where each level of scope is searched before the units, beside a
# scoped enumeration's value of that name (of the level where one can be declared, and UR's): uses
# order, a unit-qualified name, the module's own declarations (interface, implementation, program),
# locals, parameters, Result, nested routines, inline and loop variables, exception handlers, with,
# class members, ancestors, helpers and generic classes.
SE_METHOD = ('{$SCOPEDENUMS ON}\ntype\n  %s\n  type\n    %s = ({N}, %s);\n  public\n    procedure Run;\n  end;\n'
             '{$SCOPEDENUMS OFF}\n\nprocedure %s.Run;\nvar\n  I: Integer;\nbegin\n  {USE}\nend;')


def scope_pos(name, where, text, needs='', **kw):
    SCOPE_POSITIONS.add(name)
    pos(name, 'scope', 'scope ' + needs, where, text, **kw)


scope_pos('scope-unit', 'body', '{USE}')
scope_pos('scope-qualified', 'body', 'SelX := UA.{E};', 'value')
scope_pos('scope-qualified-type', 'body', 'I := SizeOf(UA.{T});', 'tname')
scope_pos('scope-own-intf', 'intf', SCOPED_ENUM % ('TEO', 'NoneO') + 'const\n  KO = {E} + 1;', 'const')
scope_pos('scope-own-intf-type', 'intf', SCOPED_ENUM % ('TEO', 'NoneO') + 'const\n  KO = SizeOf({T});', 'tname')
scope_pos('scope-own-impl', 'impl', SCOPED_ENUM % ('TEO', 'NoneO') + '\nprocedure RunO;\nvar\n  I: Integer;\n'
          'begin\n  {USE}\nend;')
scope_pos('scope-own-prog', 'prog', '{USE}', decl=SCOPED_ENUM % ('TEO', 'NoneO') + '\nvar\n  I: Integer;\n')
scope_pos('scope-local', 'local', SCOPED_ENUM % ('TEL', 'NoneL'), stmt='{USE}')
scope_pos('scope-param', 'impl', 'procedure RunP(A: TSelX; I: Integer);\nbegin\n  {USE}\nend;')
scope_pos('scope-result', 'func', 'Result := {E};', 'value')
scope_pos('scope-nested', 'nested', '{USE}', outer=SCOPED_ENUM % ('TEN', 'NoneN'))
scope_pos('scope-inline', 'body', 'var L: TSelX := {E};\n  Take(L);', 'value', check='rule')
scope_pos('scope-loop', 'body', 'for LX := {E} to {H} do\n    Take(LX);', 'value ord')
scope_pos('scope-handler', 'body', TRY_EXCEPT % 'on E: TObject do\n      {USE}')
scope_pos('scope-with', 'impl', '{$SCOPEDENUMS ON}\ntype\n  TRW = record\n  type\n    TEW = ({N}, NoneW);\n'
          '  var\n    X: Integer;\n  end;\n{$SCOPEDENUMS OFF}\n\nprocedure RunW;\nvar\n  RW: TRW;\n  I: Integer;\n'
          'begin\n  RW.X := 0;\n  with RW do\n    {USE}\nend;')
scope_pos('scope-member', 'impl', SE_METHOD % ('TSM = class', 'TEM', 'NoneM', 'TSM'))
scope_pos('scope-ancestor', 'impl', '{$SCOPEDENUMS ON}\ntype\n  TSA = class\n  type\n    TEA = ({N}, NoneA);\n'
          '  end;\n{$SCOPEDENUMS OFF}\n  TSD = class(TSA)\n    procedure Run;\n  end;\n\nprocedure TSD.Run;\n'
          'var\n  I: Integer;\nbegin\n  {USE}\nend;')
scope_pos('scope-helper', 'impl', SE_METHOD % ('TSH = record helper for TRecH', 'TEH', 'NoneH', 'TSH'))
scope_pos('scope-generic', 'impl', SE_METHOD % ('TSG<T> = class', 'TEG', 'NoneG', 'TSG<T>'))

# Visibility: the member NX of TCSP (TCSQ) read in a method of a descendant, in with outside a
# descendant and qualified outside; {CLS} declares the classes where they are the user's own.
pos('vis-method', 'visibility', 'visibility', 'impl',
    '{CLS}\ntype\n  TD = class(TCSP)\n    procedure Run;\n  end;\n\nprocedure TD.Run;\nvar\n  I: Integer;\n'
    'begin\n  I := NX.Hx;\nend;')
pos('vis-with', 'visibility', 'visibility', 'impl',
    '{CLS}\nprocedure RunW;\nvar\n  O: TCSP;\n  I: Integer;\nbegin\n  O := nil;\n  with O do\n    I := NX.Hx;\nend;')
pos('vis-qualified', 'visibility', 'visibility', 'impl',
    '{CLS}\nprocedure RunQ;\nvar\n  O: TCSQ;\n  I: Integer;\nbegin\n  O := nil;\n  I := O.NX.Hx;\nend;')

# Names across scopes (the groups nested, override, objarg, withdecl and unitprefix): UA declares
# helpers (function Hx) for the class TXC and the enumeration TXE of UH, the rival UR the same for
# TZC and TZE. In each cell the declaration the compiler reads gives a value of TXC (TXE) and every
# other candidate one of TZC (TZE): UA is needed, and a mark for UR fails. Each cell runs with UR
# listed before UA and after it.
SPAN_UH = 'type\n  TXC = class\n  end;\n  TZC = class\n  end;\n  TXE = (xA, xB);\n  TZE = (zA, zB);\n'
SPAN_HELPERS = ('type\n  H{C} = class helper for T{C}C\n    function Hx: Integer;\n  end;\n'
                '  H{C}E = record helper for T{C}E\n    function Hx: Integer;\n  end;\n')
SPAN_IMPL = ('function H{C}.Hx: Integer;\nbegin\n  Result := 1;\nend;\n\n'
             'function H{C}E.Hx: Integer;\nbegin\n  Result := 2;\nend;\n')
kind('span', 'span', SPAN_HELPERS.replace('{C}', 'X'), SPAN_IMPL.replace('{C}', 'X'), 'Integer', False, ua_uses='UH',
     uh=SPAN_UH, rival='unit UR;\n\ninterface\n\nuses\n  UH;\n\n%s\nimplementation\n\n%s\nend.\n'
                       % (SPAN_HELPERS.replace('{C}', 'Z'), SPAN_IMPL.replace('{C}', 'Z')),
     rival_all=True, skip='control-no-name', **INT_BOUNDS)
SPAN_VARS = 'var\n  I, J: Integer;\n  K: Int64;\n'
SPAN_VARS_IN = '  var\n    I, J: Integer;\n    K: Int64;\n'


def span_unit(name, intf, impl=''):
    return 'unit %s;\n\ninterface\n\nuses\n  UH;\n\n%s\nimplementation\n\n%s\nend.\n' % (name, intf, impl)


def span_type(read):
    """The class a declaration gives: TXC (UA's helper) where the compiler reads it, else TZC (UR's)."""
    return 'TXC' if read else 'TZC'


# Routines nested in another (the group nested): the user declares F (G) nested in a routine or a
# method; unit UO declares the global F(Int64), overloaded with F(string) (of TZC), and G(Int64)
# without the directive. The call F(I) (Integer) or F(K) (Int64) stands in the routine that declares
# the nested one, in a routine nested in it, in the routine around it, in a sibling routine, in a
# routine nested in a sibling, in the method that declares it, in another method and in another
# class's method. A nested routine is seen only in the routine that declares it and the routines
# nested there, and without the directive it hides the outer ones there (F(K) takes it, narrowing
# the Int64); with the directive it is one more overload (F(K) takes the global F(Int64), also
# beside G without the directive).
NEST_UO = span_unit('UO', 'function F(X: Int64): {G}; overload;\nfunction F(const S: string): TZC; overload;\n'
                          'function G(X: Int64): {G};\n',
                    'function F(X: Int64): {G};\nbegin\n  Result := nil;\nend;\n\n'
                    'function F(const S: string): TZC;\nbegin\n  Result := nil;\nend;\n\n'
                    'function G(X: Int64): {G};\nbegin\n  Result := nil;\nend;\n')
# Variant: the routine's name, the nested one's directive, the argument and whether the call reads
# the nested routine where it is seen.
NEST_VARIANTS = dict(plain=('F', '', 'I', True), plain64=('F', '', 'K', True), noverload=('G', '', 'I', True),
                     overload=('F', ' overload;', 'I', True), overload64=('F', ' overload;', 'K', False),
                     overload64g=('G', ' overload;', 'K', False))
NEST_CALL = '{N}({A}).Hx'
NEST_FN = ('{P}function {N}(X: Integer): {T};{D}\n{P}begin\n{P}  Result := nil;\n{P}end;\n')
NEST_START = 'I := 1;\n  K := 1;\n  J := '
# The places: whether the call sees the nested routine, and the text ({FN2}, {FN4}: the nested
# routine indented by two or four spaces; {CALL}, {CALL4}: the call's statements).
NEST_PLACES = OrderedDict([
    ('own', (True, 'procedure Run;\n' + SPAN_VARS + '\n{FN2}\nbegin\n  {CALL}\nend;')),
    ('inner', (True, 'procedure Run;\n\n{FN2}\n  procedure Inner;\n' + SPAN_VARS_IN
               + '  begin\n    {CALL4}\n  end;\n\nbegin\n  Inner;\nend;')),
    ('outer', (False, 'procedure Run;\n' + SPAN_VARS + '\n  procedure A;\n\n{FN4}\n  begin\n  end;\n\n'
               'begin\n  A;\n  {CALL}\nend;')),
    ('sibling', (False, 'procedure A;\n\n{FN2}\nbegin\nend;\n\nprocedure Run;\n' + SPAN_VARS
                 + 'begin\n  A;\n  {CALL}\nend;')),
    ('sibling-nested', (False, 'procedure Run;\n\n  procedure A;\n\n{FN4}\n  begin\n  end;\n\n  procedure B;\n'
                        + SPAN_VARS_IN + '  begin\n    {CALL4}\n  end;\n\nbegin\n  A;\n  B;\nend;')),
    ('method', (True, 'type\n  TU = class\n    procedure M;\n  end;\n\nprocedure TU.M;\n' + SPAN_VARS
                + '\n{FN2}\nbegin\n  {CALL}\nend;')),
    ('method-other', (False, 'type\n  TU = class\n    procedure M;\n    procedure N;\n  end;\n\n'
                      'procedure TU.M;\n\n{FN2}\nbegin\nend;\n\nprocedure TU.N;\n' + SPAN_VARS
                      + 'begin\n  {CALL}\nend;')),
    ('class-other', (False, 'type\n  TU = class\n    procedure M;\n  end;\n  TV = class\n    procedure N;\n  end;\n\n'
                     'procedure TU.M;\n\n{FN2}\nbegin\nend;\n\nprocedure TV.N;\n' + SPAN_VARS
                     + 'begin\n  {CALL}\nend;')),
])
# The variants each place takes: all where the call sees the nested routine, the plain one (and the
# global without the directive) elsewhere.
NEST_CROSS = {'own': 'plain plain64 noverload overload overload64 overload64g',
              'inner': 'plain plain64 overload overload64', 'method': 'plain overload64', 'outer': 'plain',
              'sibling': 'plain noverload', 'sibling-nested': 'plain', 'method-other': 'plain', 'class-other': 'plain'}
for place, (sees, text) in NEST_PLACES.items():
    for variant in NEST_CROSS[place].split():
        name, directive, argument, nested_read = NEST_VARIANTS[variant]
        read = sees and nested_read
        fn = NEST_FN.replace('{N}', name).replace('{T}', span_type(read)).replace('{D}', directive)
        call = NEST_START + NEST_CALL.replace('{N}', name).replace('{A}', argument) + ';'
        pos('nest-%s-%s' % (place, variant), 'nested', 'span', 'impl',
            text.replace('{FN2}', fn.replace('{P}', '  ')).replace('{FN4}', fn.replace('{P}', '    '))
            .replace('{CALL4}', call.replace('\n  ', '\n    ')).replace('{CALL}', call),
            uses='UH, UO, UA', units={'UO': NEST_UO.replace('{G}', span_type(not read))})

# An override and a reintroduction of an overloaded method (the group override): UO's TBase declares
# M(Integer), virtual, and M(string), both overloaded; the user's TDesc redeclares M(Integer) with
# override or reintroduce, each with and without overload (an override gives the ancestor's result
# type, a reintroduction one of its own). M is called on a TDesc, on a TBase and on Self in
# another method of TDesc (bare and through Self). An override hides no sibling; a reintroduction
# without overload hides the ancestor's overloads (Free Pascal 3.2 still takes them: M('a') on a
# TDesc is left out there, as Delphi does not build it).
OVER_UO = span_unit('UO', 'type\n  TBase = class\n    function M(X: Integer): {B1}; overload; virtual;\n'
                          '    function M(const S: string): {B2}; overload;\n  end;\n',
                    'function TBase.M(X: Integer): {B1};\nbegin\n  Result := nil;\nend;\n\n'
                    'function TBase.M(const S: string): {B2};\nbegin\n  Result := nil;\nend;\n')
OVER_TEXT = ('type\n  TDesc = class(TBase)\n    function M(X: Integer): {D}; {DIR}\n    procedure Run;\n  end;\n\n'
             'function TDesc.M(X: Integer): {D};\nbegin\n  Result := nil;\nend;\n\nprocedure TDesc.Run;\n'
             'var\n  I: Integer;\nbegin\n  {SELF}\nend;\n\nprocedure Go;\nvar\n  MO: TDesc;\n  B: TBase;\n'
             '  I: Integer;\nbegin\n  MO := nil;\n  B := MO;\n  {CALL}\nend;')
# The calls: the statement, whether it stands in TDesc's method, and which M it reads (the
# ancestor's of an Integer or of a string, or the descendant's).
OVER_CALLS = {'desc-int': ('I := MO.M(1).Hx;', False, 'D'), 'desc-str': ("I := MO.M('a').Hx;", False, 'B2'),
              'base-int': ('I := B.M(1).Hx;', False, 'B1'), 'base-str': ("I := B.M('a').Hx;", False, 'B2'),
              'self-int': ('I := M(1).Hx;', True, 'D'), 'self-str': ("I := M('a').Hx;", True, 'B2'),
              'selfdot-str': ("I := Self.M('a').Hx;", True, 'B2')}
OVER_CROSS = (('override', 'override;', 'desc-int desc-str base-str self-str selfdot-str'),
              ('override-overload', 'override; overload;', 'desc-str self-str'),
              ('reintroduce', 'reintroduce;', 'desc-int base-int self-int'),
              ('reintroduce-overload', 'reintroduce; overload;', 'desc-int desc-str base-int self-str'))
for dname, directives, calls in OVER_CROSS:
    for call in calls.split():
        statement, in_self, read = OVER_CALLS[call]
        types = {t: span_type(t == read) for t in ('B1', 'B2', 'D')}
        if directives.startswith('override'):
            types['D'] = types['B1'] = span_type(read in ('B1', 'D'))
        text = OVER_TEXT.replace('{DIR}', directives).replace('{D}', types['D'])
        text = text.replace('{SELF}', statement if in_self else 'I := 0;')
        text = text.replace('{CALL}', '' if in_self else statement)
        pos('override-%s-%s' % (dname, call), 'override', 'span', 'impl', text, uses='UH, UO, UA',
            units={'UO': OVER_UO.replace('{B1}', types['B1']).replace('{B2}', types['B2'])})

# Objects, interfaces and nil among overloads of an interface (unit UO: F(const X: IIn), G(const X:
# IIn)) and of a class (unit UC: F(X: TObject), G(X: TMid)), the units in both orders; UT declares
# IIn and IIn2 = interface(IIn), TImpl (implements IIn), TMid and TLeaf = class(TMid, IIn2). An
# object takes the class's (an ancestor's) overload, an interface the interface's. Free Pascal takes
# the later unit's for nil, which Delphi may not: the nil cells go by the rules, and as either
# overload may be the compiler's, both units' helpers count (UR's mark is listed).
OBJ_UT = span_unit('UT', 'type\n  IIn = interface\n    procedure Z;\n  end;\n  IIn2 = interface(IIn)\n  end;\n'
                         '  TImpl = class(TInterfacedObject, IIn)\n    procedure Z;\n  end;\n'
                         '  TMid = class(TInterfacedObject)\n  end;\n'
                         '  TLeaf = class(TMid, IIn2)\n    procedure Z;\n  end;\n',
                   'procedure TImpl.Z;\nbegin\nend;\n\nprocedure TLeaf.Z;\nbegin\nend;\n')
OBJ_UNIT = ('unit {U};\n\ninterface\n\nuses\n  UH, UT;\n\nfunction F({FP}): {F}; overload;\n'
            'function G({GP}): {G}; overload;\n\nimplementation\n\n'
            'function F({FP}): {F};\nbegin\n  Result := nil;\nend;\n\n'
            'function G({GP}): {G};\nbegin\n  Result := nil;\nend;\n\nend.\n')
OBJ_TEXT = ('procedure Run;\nvar\n  O: TImpl;\n  L: TLeaf;\n  II: IIn;\n  I: Integer;\nbegin\n  O := nil;\n'
            '  L := nil;\n  II := nil;\n  I := {CALL}.Hx;\nend;')
# The calls: whether the class's overload is read (for nil: gives TXC), and the orders of the units
# (uo: UO before UC).
OBJ_CALLS = (('object', 'F(O)', True, 'uo uc'), ('descendant', 'G(L)', True, 'uo uc'),
             ('descendant-object', 'F(L)', True, 'uo'), ('create', 'F(TImpl.Create)', True, 'uc'),
             ('interface', 'F(II)', False, 'uo uc'), ('cast', 'F(IIn(O))', False, 'uo'),
             ('nil-class', 'F(nil)', True, 'uo uc'), ('nil-interface', 'F(nil)', False, 'uo uc'))
for cname, call, class_read, orders in OBJ_CALLS:
    units = {'UT': OBJ_UT}
    for unit, params, read in (('UO', ('const X: IIn', 'const X: IIn'), not class_read),
                               ('UC', ('X: TObject', 'X: TMid'), class_read)):
        units[unit] = (OBJ_UNIT.replace('{U}', unit).replace('{FP}', params[0]).replace('{GP}', params[1])
                       .replace('{F}', span_type(read)).replace('{G}', span_type(read)))
    for order in orders.split():
        by_rule = cname.startswith('nil')
        pos('objarg-%s-%s' % (cname, order), 'objarg', 'span', 'impl', OBJ_TEXT.replace('{CALL}', call),
            uses='UH, UT, UO, UC, UA' if order == 'uo' else 'UH, UT, UC, UO, UA', units=units,
            check='rule' if by_rule else 'fpc', unknown=by_rule)

# Names a with statement's body declares (the group withdecl), beside the with target's member of that
# name (the records of UW: WZ.NX a TZC, WZE.NX a TZE): an exception handler's variable, an inline
# variable (typed and inferred), an inline constant and a for loop's inline variable (to and in) are
# read inside, not the member; a local variable and constant, a handler's variable, an inline variable
# and a loop variable declared before the with (or inside it, before an inner with) are not: there the
# member is read (WX.NX a TXC, WXE.NX a TXE). Free Pascal 3.2 reads no inline declaration: those cells
# go by the rules.
WITH_UW = span_unit('UW', 'type\n  TWZ = record\n    NX: TZC;\n  end;\n  TWX = record\n    NX: TXC;\n  end;\n'
                          '  TWZE = record\n    NX: TZE;\n  end;\n  TWXE = record\n    NX: TXE;\n  end;\n\n'
                          'var\n  WZ: TWZ;\n  WX: TWX;\n  WZE: TWZE;\n  WXE: TWXE;\n  ArrX: array of TXC;\n')
WITH_PLACES = (
    ('handler', 'fpc', '',
     'with WZ do\n    try\n      I := 0;\n    except\n      on NX: TXC do\n        I := NX.Hx;\n    end;'),
    ('inline', 'rule', '', 'with WZ do\n  begin\n    var NX: TXC := nil;\n    I := NX.Hx;\n  end;'),
    ('inline-inferred', 'rule', '', 'with WZ do\n  begin\n    var NX := TXC.Create;\n    I := NX.Hx;\n  end;'),
    ('inline-const', 'rule', '', 'with WZE do\n  begin\n    const NX = xB;\n    I := NX.Hx;\n  end;'),
    ('for-to', 'rule', '', 'with WZE do\n    for var NX := xA to xB do\n      I := NX.Hx;'),
    ('for-in', 'rule', '', 'with WZ do\n    for var NX in ArrX do\n      I := NX.Hx;'),
    ('before-local', 'fpc', 'var\n  NX: TZC;', 'NX := nil;\n  with WX do\n    I := NX.Hx;'),
    ('before-const', 'fpc', 'const\n  NX = zB;', 'with WXE do\n    I := NX.Hx;'),
    ('before-handler', 'fpc', '',
     'try\n    I := 0;\n  except\n    on NX: TZC do\n      with WX do\n        I := NX.Hx;\n  end;'),
    ('before-inline', 'rule', '', 'var NX: TZC := nil;\n  with WX do\n    I := NX.Hx;'),
    ('before-for', 'rule', '', 'for var NX := zA to zB do\n    with WXE do\n      I := NX.Hx;'),
    ('inner-with', 'rule', '',
     'with WZ do\n  begin\n    var NX: TZC := nil;\n    with WX do\n      I := NX.Hx;\n  end;'))
for wname, check, local, stmt in WITH_PLACES:
    pos('withdecl-' + wname, 'withdecl', 'span', 'local', local, stmt=stmt, check=check, uses='UH, UW, UA',
        units={'UW': WITH_UW})

# Names in scope spelling the first part of a dotted unit's name (the group unitprefix): unit Lib.UL
# declares NX, and Lib.UL.NX.Hx stands where Lib is also a with target's field, a local, a parameter,
# the module's global or a field of Self (records of UT: Lib.UL.NX is that record's field), which
# hides the unit; a global Lib of another used unit (UG) does not, before the unit or after it, and
# nor does no namesake. The declaration read is a TXC, the other a TZC.
PREFIX_UT = span_unit('UT', 'type\n  TUL = record\n    NX: {R};\n  end;\n  TLibRec = record\n    UL: TUL;\n  end;\n'
                            '  TWL = record\n    Lib: TLibRec;\n  end;\n\nvar\n  WL: TWL;\n')
PREFIX_LIB = 'unit Lib.UL;\n\ninterface\n\nuses\n  UH;\n\nvar\n  NX: {R};\n\nimplementation\n\nend.\n'
PREFIX_UG = 'unit UG;\n\ninterface\n\nuses\n  UT;\n\nvar\n  Lib: TLibRec;\n\nimplementation\n\nend.\n'
PREFIX_READ = 'I := Lib.UL.NX.Hx;'
PREFIX_ROUTINE = 'var\n  I: Integer;\nbegin\n  ' + PREFIX_READ + '\nend;'
PREFIX_PLACES = (
    ('with', False, 'body', 'with WL do\n    ' + PREFIX_READ, '', ''),
    ('local', False, 'local', 'var\n  Lib: TLibRec;', PREFIX_READ, ''),
    ('param', False, 'impl', 'procedure RunP(const Lib: TLibRec);\n' + PREFIX_ROUTINE, '', ''),
    ('global', False, 'impl', 'var\n  Lib: TLibRec;\n\nprocedure RunG;\n' + PREFIX_ROUTINE, '', ''),
    ('self', False, 'impl', 'type\n  TU = class\n    Lib: TLibRec;\n    procedure Run;\n  end;\n\nprocedure TU.Run;\n'
     + PREFIX_ROUTINE, '', ''),
    ('unit', True, 'body', PREFIX_READ, '', ''),
    ('other-before', True, 'body', PREFIX_READ, '', 'UH, UT, UG, Lib.UL, UA'),
    ('other-after', True, 'body', PREFIX_READ, '', 'UH, UT, Lib.UL, UG, UA'))
for pname, unit_read, where, text, stmt, uses in PREFIX_PLACES:
    units = {'UT': PREFIX_UT.replace('{R}', span_type(not unit_read)),
             'Lib.UL': PREFIX_LIB.replace('{R}', span_type(unit_read))}
    if 'UG' in uses:
        units['UG'] = PREFIX_UG
    pos('unitprefix-' + pname, 'unitprefix', 'span', where, text, stmt=stmt, uses=uses or 'UH, UT, Lib.UL, UA',
        units=units)

# A class helper's methods beside the private (and strict private) field NX of the class they help
# (the group helperpriv): NX is a TPX, whose helper in UA has Hx; the class is the user's own or UH's
# (TCPV; TCPQ, whose ancestor TBasePY has a public NX, a TPY with a field Hx, as is UH's variable NX).
# NX bare (in a helper for TCPV) and Self.NX (for TCPQ): where the helper's method sees the field it is
# read (UA needed), else the name is UH's variable or the ancestor's field (no unit may be credited).
# Bare, a helper sees a private field of its class's unit only, a strict private one nowhere; through
# Self the compilers of these targets (Delphi before 10.1) reach both in any unit. Free Pascal reads
# Self.NX as it reads NX, so the Self cells it disagrees on go by the rules.
HPRIV_TYPES = ('type\n  TPX = class\n  end;\n  TPZ = class\n  end;\n  TPY = record\n    Hx: Integer;\n  end;\n'
               '  TBasePY = class\n  public\n    NX: TPY;\n  end;\n')
HPRIV_CLASSES = '  TCPV = class\n  %s\n    NX: TPX;\n  end;\n  TCPQ = class(TBasePY)\n  %s\n    NX: TPX;\n  end;\n'
HPRIV_HELPER = 'class helper for TP{C}\n    function Hx: Integer;\n  end;\n'


def hpriv_reading(seen_bare):
    """UA's helper is read where the helper's method sees the field; else neither unit's name."""
    return lambda position, rival: 'known' if seen_bare or position == 'helperpriv-self' else 'member'


HPRIV_USE = ('{CLS}\ntype\n  THP = class helper for %s\n    procedure Run;\n  end;\n\nprocedure THP.Run;\nvar\n'
             '  I: Integer;\nbegin\n  I := %s.Hx;\nend;')
pos('helperpriv-bare', 'helperpriv', 'helperpriv', 'impl', HPRIV_USE % ('TCPV', 'NX'))
pos('helperpriv-self', 'helperpriv', 'helperpriv', 'impl', HPRIV_USE % ('TCPQ', 'Self.NX'))
for vis in ('strict private', 'private'):
    for same in (False, True):
        classes = HPRIV_CLASSES % (vis, vis)
        seen_bare = same and vis == 'private'
        kind('hpriv-%s-%s' % (vis.replace('strict ', 's'), 'same' if same else 'other'), 'helperpriv',
             'type\n  THPX = ' + HPRIV_HELPER.replace('{C}', 'X'),
             'function THPX.Hx: Integer;\nbegin\n  Result := 1;\nend;\n', 'Integer', False, ua_uses='UH',
             uh=HPRIV_TYPES + ('' if same else classes) + '\nvar\n  NX: TPY;\n',
             rival='unit UR;\n\ninterface\n\nuses\n  UH;\n\ntype\n  THPZ = ' + HPRIV_HELPER.replace('{C}', 'Z')
                   + '\nimplementation\n\nfunction THPZ.Hx: Integer;\nbegin\n  Result := 1;\nend;\n\nend.\n',
             rival_all=True, reading=hpriv_reading(seen_bare), rule='' if seen_bare else 'helperpriv-self',
             only='helperpriv-bare helperpriv-self', CLS='type\n' + classes if same else '', **INT_BOUNDS)

# Overloaded routines as procedural values (the group procval): UA's F(Integer) and UR's F(string),
# both overloaded, where a procedural type (UH's TFnI) takes UA's only: assigned, passed to UH's
# TakeFn and through @. Free Pascal takes the later unit's for a bare name (Delphi the one the type
# takes), and @F of any F (an untyped pointer, also under $T+): those cells in column ra, and @F in
# every column, go by the rules.
kind('procval', 'procval', 'function F(X: Integer): Integer; overload;\n',
     'function F(X: Integer): Integer;\nbegin\n  Result := X;\nend;\n', 'Integer', False,
     uh='type\n  TFnI = function(X: Integer): Integer;\n\nprocedure TakeFn(P: TFnI);\n',
     uh_impl='procedure TakeFn(P: TFnI);\nbegin\nend;\n\n',
     rival='unit UR;\n\ninterface\n\nfunction F(const S: string): Integer; overload;\n\nimplementation\n\n'
           'function F(const S: string): Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n',
     rival_all=True, skip='control-no-name', rule='procval-assign.ra procval-arg.ra procval-addr procval-addr-arg',
     **INT_BOUNDS)
pos('procval-assign', 'procval', 'procval', 'local', 'var\n  PF: TFnI;', stmt='PF := F;')
pos('procval-arg', 'procval', 'procval', 'body', 'TakeFn(F);')
pos('procval-addr', 'procval', 'procval', 'local', 'var\n  PF: TFnI;', stmt='PF := @F;')
pos('procval-addr-arg', 'procval', 'procval', 'body', 'TakeFn(@F);')

# With over a class reference (the group withclassref): UK declares TKA (a TXC) with a class function
# Make, a class property CP, a class variable CV and a nested constant KE (a TXE), and its class reference
# TKAClass; UG, listed after UK, declares globals of those names (of TZC and TZE). A with statement over a
# value of TKAClass (a variable, a parameter, a function's result, a cast, a record's field, an array's
# element) opens TKA's class members as "with TKA do" does: the member is read (UA needed), not UG's
# global (UR's helper).
CREF_UK = span_unit('UK', 'type\n  TKA = class(TXC)\n  public\n    const\n      KE = xB;\n    class var CV: TXC;\n'
                          '    class function Make: TXC;\n    class function GetP: TXC; static;\n'
                          '    class property CP: TXC read GetP;\n    constructor Create;\n  end;\n'
                          '  TKAClass = class of TKA;\n  TRecK = record\n    KA: TKAClass;\n  end;\n\n'
                          'function GetKA: TKAClass;\n\nvar\n  ArrK: array[0..1] of TKAClass;\n',
                    'class function TKA.Make: TXC;\nbegin\n  Result := nil;\nend;\n\n'
                    'class function TKA.GetP: TXC;\nbegin\n  Result := nil;\nend;\n\n'
                    'constructor TKA.Create;\nbegin\nend;\n\n'
                    'function GetKA: TKAClass;\nbegin\n  Result := TKA;\nend;\n')
CREF_UG = span_unit('UG', 'const\n  KE = zB;\n\nfunction Make: TZC;\nfunction CP: TZC;\nfunction Create: TZC;\n\n'
                          'var\n  CV: TZC;\n',
                    'function Make: TZC;\nbegin\n  Result := nil;\nend;\n\nfunction CP: TZC;\nbegin\n  Result := nil;\n'
                    'end;\n\nfunction Create: TZC;\nbegin\n  Result := nil;\nend;\n')
CREF_ROUTINE = ('procedure Run{P};\nvar\n  KA: TKAClass;\n  C: TClass;\n  RK: TRecK;\n  I: Integer;\nbegin\n'
                '  KA := TKA;\n  C := TKA;\n  RK.KA := TKA;\n  with {T} do\n    I := {M}.Hx;\nend;')
CREF_FORMS = (('var', 'KA', ''), ('param', 'KP', '(KP: TKAClass)'), ('result', 'GetKA', ''),
              ('cast', 'TKAClass(C)', ''), ('type', 'TKA', ''), ('field', 'RK.KA', ''), ('element', 'ArrK[0]', ''))
for fname, target, params in CREF_FORMS:
    pos('withclassref-' + fname, 'withclassref', 'span', 'impl',
        CREF_ROUTINE.replace('{P}', params).replace('{T}', target).replace('{M}', 'Make'),
        uses='UH, UK, UG, UA', units={'UK': CREF_UK, 'UG': CREF_UG})
for member in ('CP', 'CV', 'Create', 'KE'):
    pos('withclassref-var-' + member.lower(), 'withclassref', 'span', 'impl',
        CREF_ROUTINE.replace('{P}', '').replace('{T}', 'KA').replace('{M}', member),
        uses='UH, UK, UG, UA', units={'UK': CREF_UK, 'UG': CREF_UG})

# The type of a with target is the type of its whole designator, after its last operation (the group
# withtarget): UK declares the record TRecW with a field NX (a TXC), reached through a cast followed by
# ^, a field or an index, a call followed by a field, as, and nested with lists; UG, listed after UK,
# declares a global NX (a TZC), which the record's field hides. The names of an index are read before the
# target's members are in scope: Make there is UG's global (a TXC), not the record's field (a TZC). TObject's ClassType and ClassParent give
# TClass, whose members are TObject's: there UK's class function TKW.Make (a TZC) is no member, and the
# name is UG's global Make (a TXC), through an object, a class and a class reference. UV adds parenthesised
# targets, a cast then an index of a dynamic array, and casts to pointers declared before the array and
# the class they point to, then ^. Each form also stands second and third in a list,
# behind UV's RV, whose field NX is a TZC: a later target has the type it has alone. A later target's call
# reads its argument with the earlier targets' members: Idx is OA's field (a string, not UV's global Integer),
# so TOA.GetRI of a string gives a TRecW (NX a TXC), GetRI of an Integer a TRecV (NX a TZC).
WT_UK = span_unit('UK', 'type\n  TRecW = record\n    NX: TXC;\n    Make: TZC;\n  end;\n  PRecW = ^TRecW;\n'
                        '  TArrW = array[0..1] of TRecW;\n  PArrW = ^TArrW;\n'
                        '  TClsW = class\n  public\n    R: TRecW;\n    function GetR: TRecW;\n  end;\n'
                        '  TWrapW = record\n    R: TRecW;\n  end;\n'
                        '  TKW = class\n  public\n    class function Make: TZC;\n  end;\n  TKWB = class(TKW)\n  end;\n'
                        '  TKWClass = class of TKW;\n  TKWBClass = class of TKWB;\n\n'
                        'function GetClsW: TClsW;\nfunction GetPtrW: Pointer;\n\n'
                        'var\n  PtrW: Pointer;\n  RW: TRecW;\n  OW: TObject;\n  WW: TWrapW;\n  AW: TArrW;\n',
                  'function TClsW.GetR: TRecW;\nbegin\n  Result := R;\nend;\n\n'
                  'class function TKW.Make: TZC;\nbegin\n  Result := nil;\nend;\n\n'
                  'function GetClsW: TClsW;\nbegin\n  Result := nil;\nend;\n\n'
                  'function GetPtrW: Pointer;\nbegin\n  Result := nil;\nend;\n')
WT_UG = span_unit('UG', 'var\n  NX: TZC;\n\nfunction Make: TXC;\n',
                  'function Make: TXC;\nbegin\n  Result := nil;\nend;\n')
WT_ROUTINE = ('procedure Run;\nvar\n  OKW: TKW;\n  OKB: TKWB;\n  KW: TKWClass;\n  KB: TKWBClass;\n  I: Integer;\n'
              'begin\n  OKW := nil;\n  OKB := nil;\n  KW := TKW;\n  KB := TKWB;\n  with {T} do\n    I := {M}.Hx;\nend;')
WT_CELLS = (('cast-deref', 'PRecW(PtrW)^', 'NX'), ('cast-deref-call', 'PRecW(GetPtrW)^', 'NX'),
            ('cast-deref-addr', 'PRecW(@RW)^', 'NX'), ('cast-field', 'TClsW(OW).R', 'NX'),
            ('cast-field-record', 'TWrapW(WW).R', 'NX'), ('cast-deref-index', 'PArrW(PtrW)^[1]', 'NX'),
            ('cast-index', 'TArrW(AW)[0]', 'NX'), ('cast-call', 'TClsW(OW).GetR', 'NX'),
            ('call-field', 'GetClsW.R', 'NX'), ('as-field', '(OW as TClsW).R', 'NX'), ('cast', 'TRecW(RW)', 'NX'),
            ('index-name', 'AW[Make.Hx]', 'NX'), ('nested', 'WW, R', 'NX'), ('nested-cast', 'OKW, PRecW(PtrW)^', 'NX'),
            ('nested-classtype', 'OKW.ClassType, PRecW(PtrW)^', 'NX'),
            ('classtype-object', 'OKW.ClassType', 'Make'), ('classtype-class', 'TKW.ClassType', 'Make'),
            ('classtype-ref', 'KW.ClassType', 'Make'), ('classparent-object', 'OKB.ClassParent', 'Make'),
            ('classparent-class', 'TKWB.ClassParent', 'Make'), ('classparent-ref', 'KB.ClassParent', 'Make'),
            ('classtype-parent', 'OKW.ClassType.ClassParent', 'Make'),
            ('classtype-create', 'OKW.ClassType.Create', 'Make'))
for wname, target, member in WT_CELLS:
    pos('withtarget-' + wname, 'withtarget', 'span', 'impl', WT_ROUTINE.replace('{T}', target).replace('{M}', member),
        uses='UH, UK, UG, UA', units={'UK': WT_UK, 'UG': WT_UG})
WT_UV = ('unit UV;\n\ninterface\n\nuses\n  UH, UK;\n\ntype\n  PArrV = ^TArrV;\n  PClsV = ^TClsN;\n'
         '  TDynW = array of TRecW;\n  TRecV = record\n    NX: TZC;\n'
         '  end;\n  TClsN = class\n  public\n    NX: TXC;\n  end;\n  TArrV = array[0..1] of TRecW;\n'
         '  TOA = class\n  public\n    Idx: string;\n'
         '    function GetRI(I: Integer): TRecV; overload;\n    function GetRI(const S: string): TRecW; overload;\n'
         '  end;\n\nvar\n  RV: TRecV;\n  OA: TOA;\n  Idx: Integer;\n\nimplementation\n\n'
         'function TOA.GetRI(I: Integer): TRecV;\nbegin\n  Result.NX := nil;\nend;\n\n'
         'function TOA.GetRI(const S: string): TRecW;\nbegin\n  Result.NX := nil;\nend;\n\nend.\n')
WT_LIST_CELLS = (('paren', '(RW)', 'NX'), ('paren-field', '(WW).R', 'NX'), ('paren-index', '(AW[1])', 'NX'),
                 ('paren-cast', '(TClsN(OW))', 'NX'), ('paren-deref', '(PRecW(PtrW))^', 'NX'),
                 ('cast-dyn-index', 'TDynW(PtrW)[1]', 'NX'), ('cast-forward-index', 'PArrV(PtrW)^[1]', 'NX'),
                 ('cast-forward-class', 'PClsV(PtrW)^', 'NX'))
WT_CALLS = (('list-call-field', 'OA, GetRI(Idx)', 'NX'), ('list-call-qualified', 'OA, GetRI(OA.Idx)', 'NX'),
            ('list-call-literal', "OA, GetRI('a')", 'NX'), ('list3-call-field', 'OA, RV, GetRI(Idx)', 'NX'))
WT_FORMS = WT_CELLS + WT_LIST_CELLS
for wname, target, member in (WT_LIST_CELLS + tuple(('list2-' + n, 'RV, ' + t, m) for n, t, m in WT_FORMS)
                              + tuple(('list3-' + n, 'RV, WW, ' + t, m) for n, t, m in WT_FORMS) + WT_CALLS):
    pos('withtarget-' + wname, 'withtarget', 'span', 'impl', WT_ROUTINE.replace('{T}', target).replace('{M}', member),
        uses='UH, UK, UV, UG, UA', units={'UK': WT_UK, 'UV': WT_UV, 'UG': WT_UG})
# Calls of procedural values: UF declares functions, method pointers and functions of no parameters of
# TRecW, pointers to them (one a record's field, one to a pointer), an array of them, functions whose result
# is one and a function returning a pointer to one. A call after ^, ^^, a field, an index or a call, a
# variable called directly, and a target of a procedural type (which with calls) have the result's type.
WT_UF = ('unit UF;\n\ninterface\n\nuses\n  UH, UK;\n\ntype\n  TFnF = function(I: Integer): TRecW;\n'
         '  TMFnF = function(I: Integer): TRecW of object;\n  PFnF = ^TFnF;\n  PMFnF = ^TMFnF;\n  PPFnF = ^PFnF;\n'
         '  TFnFnF = function(I: Integer): TFnF;\n  TFn0F = function: TRecW;\n  TFnFn0F = function: TFn0F;\n'
         '  THoldF = record\n    PF: PFnF;\n  end;\n\nfunction GetPF: PFnF;\nfunction GetFn(I: Integer): TFnF;\n\n'
         'var\n  F: TFnF;\n  M: TMFnF;\n  PF: PFnF;\n  PM: PMFnF;\n  PPF: PPFnF;\n  HF: THoldF;\n'
         '  AF: array[0..1] of TFnF;\n  FF: TFnFnF;\n  P0: ^TFn0F;\n  FF0: TFnFn0F;\n\nimplementation\n\n'
         'function GetPF: PFnF;\nbegin\n  Result := nil;\nend;\n\n'
         'function GetFn(I: Integer): TFnF;\nbegin\n  Result := nil;\nend;\n\nend.\n')
WT_PROC_CELLS = (('proc-deref-call', 'PF^(1)'), ('method-deref-call', 'PM^(1)'), ('field-deref-call', 'HF.PF^(1)'),
                 ('deref2-call', 'PPF^^(1)'), ('proc-call', 'F(1)'), ('method-call', 'M(1)'),
                 ('call-deref-call', 'GetPF^(1)'), ('call-parens-deref-call', 'GetPF()^(1)'),
                 ('index-call', 'AF[0](1)'), ('call-call', 'GetFn(1)(2)'), ('proc-call-call', 'FF(1)(2)'),
                 ('deref-proc', 'P0^'), ('call-proc', 'FF0()'))
for wname, target in WT_PROC_CELLS + tuple(('list2-' + n, 'RV, ' + t) for n, t in WT_PROC_CELLS):
    pos('withtarget-' + wname, 'withtarget', 'span', 'impl', WT_ROUTINE.replace('{T}', target).replace('{M}', 'NX'),
        uses='UH, UK, UV, UF, UG, UA', units={'UK': WT_UK, 'UV': WT_UV, 'UF': WT_UF, 'UG': WT_UG})

# Casts followed by ^, ^^, an index or a call, then a call: UC declares functions and method pointers of
# TRecW, pointers to them (one to a pointer), an array of them and a function whose result is one. The
# target has the last call's result type, not the cast's: alone, second in a list, inside another with
# and in the program.
WT_UC = ('unit UC;\n\ninterface\n\nuses\n  UH, UK;\n\ntype\n  TFnC = function(I: Integer): TRecW;\n'
         '  TMFnC = function(I: Integer): TRecW of object;\n  PFnC = ^TFnC;\n  PMFnC = ^TMFnC;\n  PPFnC = ^PFnC;\n'
         '  TArrFnC = array[0..1] of TFnC;\n  PArrFnC = ^TArrFnC;\n  TFnFnC = function(I: Integer): TFnC;\n\n'
         'implementation\n\nend.\n')
WT_CAST_CELLS = (('castcall-deref', 'PFnC(PtrW)^(1)'), ('castcall-method-deref', 'PMFnC(PtrW)^(1)'),
                 ('castcall-deref2', 'PPFnC(PtrW)^^(1)'), ('castcall-index', 'TArrFnC(PtrW^)[0](1)'),
                 ('castcall-deref-index', 'PArrFnC(PtrW)^[0](1)'), ('castcall-call', 'TFnFnC(PtrW)(1)(2)'))
WT_CAST_USES = dict(uses='UH, UK, UV, UC, UG, UA', units={'UK': WT_UK, 'UV': WT_UV, 'UC': WT_UC, 'UG': WT_UG})
for wname, target in WT_CAST_CELLS + tuple(('list2-' + n, 'RV, ' + t) for n, t in WT_CAST_CELLS[::2]):
    pos('withtarget-' + wname, 'withtarget', 'span', 'impl', WT_ROUTINE.replace('{T}', target).replace('{M}', 'NX'),
        **WT_CAST_USES)
for wname, target in (WT_CAST_CELLS[0], WT_CAST_CELLS[3]):
    pos('withtarget-nested-' + wname, 'withtarget', 'span', 'impl',
        WT_ROUTINE.replace('  with {T} do\n    I := {M}.Hx;', '  with RV do\n    with %s do\n      I := NX.Hx;' % target),
        **WT_CAST_USES)
for wname, target in (WT_CAST_CELLS[1], WT_CAST_CELLS[5]):
    pos('withtarget-prog-' + wname, 'withtarget', 'span', 'prog', 'with %s do\n    I := NX.Hx;' % target,
        decl='var\n  I: Integer;\n', **WT_CAST_USES)

# A pointer declared before its base (the group ptrbase) points to the type of that name its type section
# declares later, which hides a namesake of a used unit: UF declares TRec (NX a TZC), TCls, TArr and TFn (of
# TZC), the section a record, a class, an array or a function type of that name of TXC, read through with,
# ^, the implicit dereference, a parameter of the pointer type, in a routine's local section and in a
# class's nested one. UF's TRecL (NX a TXC) is read where the section does not declare the base: a later
# section's namesake (TZC), a base qualified by its unit, none at all, and a class's nested section whose
# base only the section around declares. UF stands before UA and after it.
PB_UF = span_unit('UF', 'type\n  TRec = record\n    NX: TZC;\n  end;\n  TCls = class\n  public\n    NX: TZC;\n  end;\n'
                        '  TArr = array[0..1] of TZC;\n  TFn = function: TZC;\n  TRecL = record\n    NX: TXC;\n  end;\n')
PB_REC = '  PRec = ^TRec;\n  TRec = record\n    NX: TXC;\n  end;\n'
PB_LATER = '  TRecL = record\n    NX: TZC;\n  end;\n'
PB_RUN = 'procedure Run;\nvar\n  P: {P};\n  I: Integer;\nbegin\n  P := nil;\n  {S}\nend;'
PB_DEREF = 'I := P^.NX.Hx;'
PB_NESTED = ('type\n  TC = class\n  public\n    type\n      {P} = ^{B};\n{N}  public\n    P: {P};\n    procedure Run;\n  end;\n'
             '{O}\nprocedure TC.Run;\nvar\n  I: Integer;\nbegin\n  I := P^.NX.Hx;\nend;')
# Name, the type section, the pointer type and the statement of Run.
PB_SHAPES = (
    ('record-with', PB_REC, 'PRec', 'with P^ do\n    I := NX.Hx;'), ('record-deref', PB_REC, 'PRec', PB_DEREF),
    ('record-implicit', PB_REC, 'PRec', 'I := P.NX.Hx;'),
    ('class', '  PCls = ^TCls;\n  TCls = class\n  public\n    NX: TXC;\n  end;\n', 'PCls', PB_DEREF),
    ('array', '  PArr = ^TArr;\n  TArr = array[0..1] of TXC;\n', 'PArr', 'I := P^[1].Hx;'),
    ('procedural', '  PFn = ^TFn;\n  TFn = function: TXC;\n', 'PFn', 'I := P^().Hx;'),
    ('later-section', '  PRecL = ^TRecL;\n\ntype\n' + PB_LATER, 'PRecL', PB_DEREF),
    ('unit-qualified', '  PRecL = ^UF.TRecL;\n' + PB_LATER, 'PRecL', PB_DEREF),
    ('visible', '  PRecL = ^TRecL;\n' + PB_LATER.replace('TRecL', 'TRecO'), 'PRecL', PB_DEREF))
PB_CELLS = tuple((name, 'type\n' + section + '\n' + PB_RUN.replace('{P}', pointer).replace('{S}', statement))
                 for name, section, pointer, statement in PB_SHAPES) + (
    ('param', 'type\n' + PB_REC + '\nprocedure Run(Q: PRec);\nvar\n  I: Integer;\nbegin\n  I := Q^.NX.Hx;\nend;'),
    ('local', PB_RUN.replace('var\n', 'type\n' + PB_REC + 'var\n').replace('{P}', 'PRec').replace('{S}', PB_DEREF)),
    ('nested', PB_NESTED.replace('{P}', 'PRec').replace('{B}', 'TRec').replace('{O}', '')
     .replace('{N}', '      TRec = record\n        NX: TXC;\n      end;\n')),
    ('nested-outer', PB_NESTED.replace('{P}', 'PRecL').replace('{B}', 'TRecL').replace('{N}', '').replace('{O}', PB_LATER)))
for pname, text in PB_CELLS:
    for order, uses in (('uf', 'UH, UF, UA'), ('ua', 'UH, UA, UF')):
        pos('ptrbase-%s-%s' % (pname, order), 'ptrbase', 'span', 'impl', text, uses=uses, units={'UF': PB_UF})

# Array properties declared more than once by their index parameters (the group arrayprop; Delphi
# chooses among them as among a routine's overloads, E2450 where none fits; Free Pascal 3.2 declares only
# one, so the cells go by the rules): UP's TPO declares the default Items of an Integer, a string, an
# enumeration (TXE) and a class (TObject) index and Names of an Integer and a string index; TPD (a TPO)
# adds a default Items of a string and an Integer, TPR (a TPO) redeclares Items of a string, which hides
# the ancestor's. The declaration the indexes choose gives a TXC, every other one a TZC.
AP_UP = ('unit UP;\n\ninterface\n\nuses\n  UH;\n\ntype\n  TPO = class\n'
         '    function GetI(I: Integer): {I};\n    function GetS(const S: string): {S};\n'
         '    function GetE(E: TXE): {E};\n    function GetO(O: TObject): {O};\n'
         '    property Items[I: Integer]: {I} read GetI; default;\n'
         '    property Items[const S: string]: {S} read GetS; default;\n'
         '    property Items[E: TXE]: {E} read GetE; default;\n'
         '    property Items[O: TObject]: {O} read GetO; default;\n'
         '    property Names[I: Integer]: {I} read GetI;\n    property Names[const S: string]: {S} read GetS;\n  end;\n'
         '  TPD = class(TPO)\n    function GetD(const S: string; I: Integer): {D};\n'
         '    property Items[const S: string; I: Integer]: {D} read GetD; default;\n  end;\n'
         '  TPR = class(TPO)\n    function GetR(const S: string): {R};\n'
         '    property Items[const S: string]: {R} read GetR; default;\n  end;\n\n'
         'implementation\n\n'
         + ''.join('function %s: {%s};\nbegin\n  Result := nil;\nend;\n\n' % (heading, key)
                   for heading, key in (('TPO.GetI(I: Integer)', 'I'), ('TPO.GetS(const S: string)', 'S'),
                                        ('TPO.GetE(E: TXE)', 'E'), ('TPO.GetO(O: TObject)', 'O'),
                                        ('TPD.GetD(const S: string; I: Integer)', 'D'),
                                        ('TPR.GetR(const S: string)', 'R')))
         + 'end.\n')
AP_ROUTINE = ('procedure Run;\nvar\n  PO: TPO;\n  PD: TPD;\n  PR: TPR;\n  S: string;\n  I: Integer;\nbegin\n'
              "  PO := nil;\n  PD := nil;\n  PR := nil;\n  S := 'a';\n  %s\nend;")
# The cells: the statement and the declaration it reads.
AP_CELLS = (('default-char', "I := PO['a'].Hx;", 'S'), ('default-string', "I := PO['ab'].Hx;", 'S'),
            ('default-string-var', 'I := PO[S].Hx;', 'S'), ('default-int', 'I := PO[1].Hx;', 'I'),
            ('default-int-var', 'I := PO[I].Hx;', 'I'), ('default-enum', 'I := PO[xB].Hx;', 'E'),
            ('default-class', 'I := PO[PO].Hx;', 'O'), ('items-string', "I := PO.Items['a'].Hx;", 'S'),
            ('items-int', 'I := PO.Items[I + 1].Hx;', 'I'), ('named-string', "I := PO.Names['a'].Hx;", 'S'),
            ('named-int', 'I := PO.Names[1].Hx;', 'I'), ('with', "with PO['a'] do\n    I := Hx;", 'S'),
            ('with-int', 'with PO.Items[2] do\n    I := Hx;', 'I'), ('descendant', "I := PD['a', 1].Hx;", 'D'),
            ('descendant-inherited', "I := PD['a'].Hx;", 'S'), ('redeclared', "I := PR['a'].Hx;", 'R'))
for aname, statement, read in AP_CELLS:
    up = AP_UP
    for key in 'ISEODR':
        up = up.replace('{%s}' % key, span_type(key == read))
    pos('arrayprop-' + aname, 'arrayprop', 'span', 'impl', AP_ROUTINE % statement, check='rule',
        uses='UH, UP, UA', units={'UP': up})

# Shapes where the build needs no unit (the group needless: a mark is listed, not failed; no rival
# columns): UA declares the declaration the compiler does not take, UH (or UO) the one it takes. A
# Variant overload beside an exact match, an open array beside a set constructor's set and beside a
# static array, a Char beside a constant of two characters (K2 = 'ab') and an open array of Char, an
# open array of strings beside [KI, 'b'] and a set of AnsiChar (UA's overloads give a string, which
# would not build); a class helper's method beside a descendant's own method of that name; a property
# redeclared public (property NX;) read through with (UA's variable NX) and qualified (UA's helper for
# the ancestor's public field's type); a protected field read through an ancestor-typed value in a
# descendant's method in another unit, which that place does not see (UA's helper for its type).
NEEDLESS_UH = ('type\n  TAnsiSetN = set of AnsiChar;\n  TByteSetN = set of Byte;\n  TArr3N = array[0..2] of Integer;\n'
               '  TNX = class\n  end;\n  TNY = record\n    Hx: Integer;\n  end;\n'
               '  THObjN = class\n  end;\n  THObjND = class(THObjN)\n    function Pull: Integer;\n  end;\n'
               '  TBaseV0 = class\n  public\n    NX: TNX;\n  end;\n'
               '  TBaseV = class(TBaseV0)\n  protected\n    FNX: TNY;\n'
               '    property NX: TNY read FNX;\n  end;\n  TPubV = class(TBaseV)\n  public\n    property NX;\n  end;\n'
               '  TBaseN = class\n  public\n    NX: TNY;\n  end;\n'
               '  TProtN = class(TBaseN)\n  protected\n    NX: TNX;\n  end;\n\n'
               'var\n  SA3: TArr3N;\n  ObjND: THObjND;\n  ObjV: TPubV;\n')
NEEDLESS_UH_IMPL = 'function THObjND.Pull: Integer;\nbegin\n  Result := 0;\nend;\n\n'
NEEDLESS_HX = 'type\n  THNX = class helper for TNX\n    function Hx: Integer;\n  end;\n'
NEEDLESS_HX_IMPL = 'function THNX.Hx: Integer;\nbegin\n  Result := 1;\nend;\n'


def needless(name, ua, ua_impl, text, where='body', uo=None, uo_unit=None):
    """A needless cell: UA's declarations, the user's text, UO's overload (of UA's F) that is taken, or
    UO's own text."""
    kind('nl-' + name, 'needless', ua, ua_impl, 'Integer', False, ua_uses='UH', uh=NEEDLESS_UH,
         uh_impl=NEEDLESS_UH_IMPL, only='needless-' + name, **INT_BOUNDS)
    units, uses = {}, ''
    if uo:
        units['UO'] = span_unit('UO', 'function F(%s): Integer; overload;\n' % uo,
                                'function F(%s): Integer;\nbegin\n  Result := 0;\nend;\n' % uo)
    if uo_unit:
        units['UO'] = uo_unit
    if units:
        uses = 'UH, UO, UA'
    pos('needless-' + name, 'needless', 'needless', where, text, uses=uses, units=units)


def needless_overload(name, param, call, uo):
    needless(name, 'function F(%s): string; overload;\n' % param,
             "function F(%s): string;\nbegin\n  Result := '';\nend;\n" % param,
             "procedure RunN;\nconst\n  K2 = 'ab';\n  KI = 'a';\nvar\n  I: Integer;\nbegin\n  I := %s;\nend;" % call,
             'impl', uo)


needless_overload('variant', 'const V: Variant', 'F(I)', 'X: Integer')
needless_overload('set-constructor', 'const A: array of Integer', 'F([1, 2])', 'const S: TByteSetN')
needless_overload('static-array', 'const A: array of Integer', 'F(SA3)', 'const A: TArr3N')
needless_overload('char-string-const', 'C: Char', 'F(K2)', 'const A: array of Char')
needless_overload('set-of-chars', 'const A: array of string', "F([KI, 'b'])", 'const S: TAnsiSetN')
needless('helper-own-method', 'type\n  THN = class helper for THObjN\n    function Pull: string;\n  end;\n',
         "function THN.Pull: string;\nbegin\n  Result := '';\nend;\n", 'I := ObjND.Pull;')
needless('property-raised-with', 'var\n  NX: TNX;\n\n' + NEEDLESS_HX, NEEDLESS_HX_IMPL, 'with ObjV do\n    I := NX.Hx;')
needless('property-raised', NEEDLESS_HX, NEEDLESS_HX_IMPL, 'I := ObjV.NX.Hx;')
needless('protected-ancestor-value', NEEDLESS_HX, NEEDLESS_HX_IMPL,
         'type\n  TDN = class(TProtN)\n    procedure Run;\n  end;\n\nprocedure TDN.Run;\nvar\n  B: TProtN;\n'
         '  I: Integer;\nbegin\n  B := nil;\n  I := B.NX.Hx;\nend;', 'impl')

# Needless shapes of class references, objects, interfaces, pointers and nil: a class reference (a
# variable of TClass, or a class named as a value) goes to TClass, never to TObject, and to TClass before a
# Pointer; an object to TObject before an interface or a Pointer; an interface to its own type before
# IInterface; nil to TObject before a Variant; 'ab' to a string before an open array of Char.
def needless_value(name, param, variables, call, uo):
    needless(name, 'function F(%s): string; overload;\n' % param,
             "function F(%s): string;\nbegin\n  Result := '';\nend;\n" % param,
             'procedure RunN;\nvar\n%s  I: Integer;\nbegin\n  I := %s;\nend;' % (variables, call), 'impl', uo)


for nname, nparam, nvars, ncall, nuo in (
        ('classref-tobject', 'O: TObject', '  K: TClass;\n', 'F(K)', 'C: TClass'),
        ('classref-pointer', 'P: Pointer', '  K: TClass;\n', 'F(K)', 'C: TClass'),
        ('classref-type', 'O: TObject', '', 'F(THObjN)', 'C: TClass'),
        ('object-interface', 'const X: IInterface', '  O: THObjN;\n', 'F(O)', 'X: TObject'),
        ('object-pointer', 'P: Pointer', '  O: THObjN;\n', 'F(O)', 'X: TObject'),
        ('interface-root', 'const X: IInterface', '  II: IInvokable;\n', 'F(II)', 'const X: IInvokable'),
        ('nil-variant', 'const V: Variant', '', 'F(nil)', 'X: TObject'),
        ('text-char-array', 'const A: array of Char', '', "F('ab')", 'const S: string'),
        # A typed pointer goes to its own type, never to a pointer to another type, then to an untyped
        # Pointer; an untyped Pointer and nil to a Pointer first; a character array to the pointer to its
        # characters; text to no pointer to another type.
        ('pointer-other', 'P: PByte', '  Q: PInteger;\n', 'F(Q)', 'P: PInteger'),
        ('pointer-typed-untyped', 'P: Pointer', '  Q: PInteger;\n', 'F(Q)', 'P: PInteger'),
        ('pointer-untyped', 'P: PInteger', '  V: Pointer;\n', 'F(V)', 'P: Pointer'),
        ('pointer-nil', 'P: PInteger', '', 'F(nil)', 'P: Pointer'),
        ('pchar-other', 'P: PWideChar', '  Q: PAnsiChar;\n', 'F(Q)', 'P: PAnsiChar'),
        ('pchar-array', 'P: PWideChar', '  A: array[0..3] of AnsiChar;\n', 'F(A)', 'P: PAnsiChar'),
        ('pchar-text-pointer', 'P: PInteger', '', "F('abc')", 'P: PAnsiChar')):
    needless_value(nname, nparam, nvars, ncall, nuo)

# Needless shapes where System types the value: the members of IInterface (_AddRef and _Release give an
# Integer), also of an interface declared without an ancestor and of IUnknown, take UO's helper for
# Integer, not UA's for string; an overloaded routine named as an argument (F(GI)) goes to the overload
# of F whose procedural parameter one of its overloads fits, UO's F(TFnIN), not UA's F(TFnSN).
NEEDLESS_STR_HX = 'type\n  TStrHN = record helper for string\n    function Hx: Integer;\n  end;\n'
NEEDLESS_STR_HX_IMPL = 'function TStrHN.Hx: Integer;\nbegin\n  Result := 1;\nend;\n'
NEEDLESS_INTF_UO = span_unit('UO', 'type\n  TIntHN = record helper for Integer\n    function Hx: Integer;\n  end;\n'
                                   '  IMyN = interface\n    procedure Z;\n  end;\n',
                             'function TIntHN.Hx: Integer;\nbegin\n  Result := 2;\nend;\n')
for nname, nvar, nread in (('interface-addref', 'VA: IInterface', 'VA._AddRef'),
                           ('interface-own-release', 'VA: IMyN', 'VA._Release'),
                           ('interface-as-unknown', 'VA: IInterface', '(VA as IUnknown)._AddRef')):
    needless(nname, NEEDLESS_STR_HX, NEEDLESS_STR_HX_IMPL,
             'procedure RunN;\nvar\n  %s;\n  I: Integer;\nbegin\n  VA := nil;\n  I := %s.Hx;\nend;' % (nvar, nread),
             'impl', uo_unit=NEEDLESS_INTF_UO)
needless('procedural-overloads', 'type\n  TFnSN = function(const S: string): Integer;\n\n'
                                 'function F(P: TFnSN): string; overload;\n',
         "function F(P: TFnSN): string;\nbegin\n  Result := '';\nend;\n",
         'procedure RunN;\nvar\n  I: Integer;\nbegin\n  I := F(GI);\nend;', 'impl',
         uo_unit=span_unit('UO', 'type\n  TFnIN = function(X: Integer): Integer;\n\n'
                                 'function GI(X: Integer): Integer; overload;\n'
                                 'function GI(const S: string): string; overload;\n'
                                 'function F(P: TFnIN): Integer; overload;\n',
                           'function GI(X: Integer): Integer;\nbegin\n  Result := X;\nend;\n\n'
                           'function GI(const S: string): string;\nbegin\n  Result := S;\nend;\n\n'
                           'function F(P: TFnIN): Integer;\nbegin\n  Result := 0;\nend;\n'))

# Needless shapes of routines passed: a routine that needs arguments goes only to a procedural type; a
# function of no argument to its result's own type before the procedural type it fits, and to that before a
# type its result converts to.
NEEDLESS_FN_UO = ('type\n  TFnIN = function(X: Integer): Integer;\n  TFn0N = function: Integer;\n\n'
                  'function FIN(X: Integer): Integer;\nfunction G0N: Integer;\n')
NEEDLESS_FN_UO_IMPL = ('function FIN(X: Integer): Integer;\nbegin\n  Result := X;\nend;\n\n'
                       'function G0N: Integer;\nbegin\n  Result := 0;\nend;\n\n')
for nname, nparam, nuo in (('routine-arguments', 'X: Integer', 'P: TFnIN'),
                           ('routine-result-first', 'P: TFn0A', 'X: Integer'),
                           ('routine-converted-result', 'X: Int64', 'P: TFn0N')):
    ncall = 'F(FIN)' if 'TFnIN' in nuo else 'F(G0N)'
    needless(nname, 'type\n  TFn0A = function: Integer;\n\nfunction F(%s): string; overload;\n' % nparam,
             "function F(%s): string;\nbegin\n  Result := '';\nend;\n" % nparam,
             'procedure RunN;\nvar\n  I: Integer;\nbegin\n  I := %s;\nend;' % ncall, 'impl',
             uo_unit=span_unit('UO', NEEDLESS_FN_UO + 'function F(%s): Integer; overload;\n' % nuo,
                               NEEDLESS_FN_UO_IMPL + 'function F(%s): Integer;\nbegin\n  Result := 0;\nend;\n' % nuo))

# Needless shapes of a procedural variable for a var parameter of its own type: a variable or a record's
# field is passed itself, not called for UA's overload of its result's type.
NEEDLESS_VAR_UO = ('type\n  TFn0N = function: Integer;\n  TQN = record\n    F0: TFn0N;\n  end;\n\n'
                   'var\n  V0N: TFn0N;\n  QN: TQN;\n\nfunction F(var P: TFn0N): Integer; overload;\n')
for nname, ncall in (('var-procedural-variable', 'F(V0N)'), ('var-procedural-field', 'F(QN.F0)')):
    needless(nname, 'function F(X: Integer): string; overload;\n',
             "function F(X: Integer): string;\nbegin\n  Result := '';\nend;\n",
             'procedure RunN;\nvar\n  I: Integer;\nbegin\n  I := %s;\nend;' % ncall, 'impl',
             uo_unit=span_unit('UO', NEEDLESS_VAR_UO,
                               'function F(var P: TFn0N): Integer;\nbegin\n  Result := 0;\nend;\n'))

# Class references, objects, interfaces and nil among overloads (the group classref): units UO and UC
# declare F, each with one parameter (a class reference type, TClass, TObject, an interface, IInterface,
# a Pointer or a Variant), in both orders; UT declares TKA, its class reference TKAClass and the
# interface IIn. The overload the compiler takes gives a TXC (UA's helper), the other a TZC (UR's): a
# class reference goes to its own type before TClass, to TClass or a Pointer (TObject takes none), a
# class named as a value as a reference to it; an object to TObject before an interface or a Pointer;
# an interface to its own type before IInterface or a Pointer; nil to TObject before a Variant.
CREF_UT = span_unit('UT', 'type\n  TKA = class\n  end;\n  TKAClass = class of TKA;\n  IIn = interface\n'
                          '    procedure Z;\n  end;\n')
CREF_UNIT = ('unit {U};\n\ninterface\n\nuses\n  UH, UT;\n\nfunction F({P}): {T}; overload;\n\nimplementation\n\n'
             'function F({P}): {T};\nbegin\n  Result := nil;\nend;\n\nend.\n')
CREF_TEXT = ('procedure Run;\nvar\n  K: TKAClass;\n  O: TKA;\n  II: IIn;\n  I: Integer;\nbegin\n  K := nil;\n'
             '  O := nil;\n  II := nil;\n  I := {CALL}.Hx;\nend;')
# The cells: the call, the parameter of the overload taken (in UC) and of the other (in UO).
CREF_CALLS = (('own', 'F(K)', 'C: TKAClass', 'C: TClass'), ('tclass', 'F(K)', 'C: TClass', 'X: TObject'),
              ('type', 'F(TKA)', 'C: TKAClass', 'C: TClass'), ('type-tclass', 'F(TKA)', 'C: TClass', 'X: TObject'),
              ('pointer', 'F(K)', 'P: Pointer', 'X: TObject'), ('tclass-pointer', 'F(K)', 'C: TClass', 'P: Pointer'),
              ('object', 'F(O)', 'X: TObject', 'const X: IInterface'),
              ('object-pointer', 'F(O)', 'X: TObject', 'P: Pointer'),
              ('interface', 'F(II)', 'const X: IIn', 'const X: IInterface'),
              ('interface-pointer', 'F(II)', 'const X: IInterface', 'P: Pointer'),
              ('nil-variant', 'F(nil)', 'X: TObject', 'const V: Variant'))
for cname, call, taken, other in CREF_CALLS:
    units = {'UT': CREF_UT}
    for unit, param, read in (('UC', taken, True), ('UO', other, False)):
        units[unit] = CREF_UNIT.replace('{U}', unit).replace('{P}', param).replace('{T}', span_type(read))
    for order, uses in (('uo', 'UH, UT, UO, UC, UA'), ('uc', 'UH, UT, UC, UO, UA')):
        pos('classref-%s-%s' % (cname, order), 'classref', 'span', 'impl', CREF_TEXT.replace('{CALL}', call),
            uses=uses, units=units)

# Procedural values among overloads (the group proccall): UT declares the record TRX, a function type and a
# method pointer type of it, and the class TPO with a function returning the function type (FnF), a property
# read through it, a field of it, a method pointer property and a property of an index specifier read
# through a function of an index; GFnF returns the function type. TFR0 and TFR0O take no argument: the
# method Fn0, the function GFn0 and the field F0 give a TRX when called. UC declares the overload GG the compiler
# takes (a TXC), UO the other (a TZC), listed in one order or the other. A call (after a call's procedural
# result too) is its result, of TRX; not called, a value whose type needs arguments goes only to its
# procedural type; the property of an index specifier is an Integer. Of no argument, a function named alone
# goes to its result's type first, a field to its own procedural type first.
PC_UT = span_unit('UT', 'type\n  TRX = record\n    A: Integer;\n  end;\n  TFR = function(X: Integer): TRX;\n'
                        '  TFRO = function(X: Integer): TRX of object;\n  TFR0 = function: TRX;\n'
                        '  TFR0O = function: TRX of object;\n  TPO = class\n    FOnX: TFRO;\n'
                        '    function FnF: TFR;\n    function Fn0: TRX;\n    function GetI(Index: Integer): Integer;\n'
                        '    property PFnF: TFR read FnF;\n    property OnX: TFRO read FOnX;\n'
                        '    property PI: Integer index 1 read GetI;\n  public\n    Fn: TFR;\n    F0: TFR0;\n  end;\n\n'
                        'function GFnF: TFR;\nfunction GFn0: TRX;\n',
                  'function TPO.FnF: TFR;\nbegin\n  Result := nil;\nend;\n\n'
                  'function TPO.GetI(Index: Integer): Integer;\nbegin\n  Result := Index;\nend;\n\n'
                  'function TPO.Fn0: TRX;\nbegin\n  Result.A := 0;\nend;\n\n'
                  'function GFnF: TFR;\nbegin\n  Result := nil;\nend;\n\n'
                  'function GFn0: TRX;\nbegin\n  Result.A := 0;\nend;\n')
PC_UNIT = ('unit {U};\n\ninterface\n\nuses\n  UH, UT;\n\nfunction GG({P}): {T}; overload;\n\nimplementation\n\n'
           'function GG({P}): {T};\nbegin\n  Result := nil;\nend;\n\nend.\n')
PC_TEXT = 'procedure Run;\nvar\n  PO: TPO;\n  I: Integer;\nbegin\n  PO := nil;\n  I := {CALL}.Hx;\nend;'
# The cells: the call, the parameter of the overload taken (in UC) and of the other (in UO), UO listed first.
PC_CALLS = (('result-call', 'GG(PO.FnF()(2))', 'const R: TRX', 'P: TFR', True),
            ('function-result-call', 'GG(GFnF()(2))', 'const R: TRX', 'P: TFR', False),
            ('property-call', 'GG(PO.PFnF(2))', 'const R: TRX', 'P: TFR', True),
            ('field-call', 'GG(PO.Fn(1))', 'const R: TRX', 'P: TFR', False),
            ('method-pointer-call', 'GG(PO.OnX(1))', 'const R: TRX', 'P: TFRO', True),
            ('field', 'GG(PO.Fn)', 'P: TFR', 'const R: TRX', False),
            ('property', 'GG(PO.PFnF)', 'P: TFR', 'const R: TRX', True),
            ('method-pointer', 'GG(PO.OnX)', 'P: TFRO', 'const R: TRX', False),
            ('index-property', 'GG(PO.PI)', 'I: Integer', 'const S: string', True),
            ('parameterless-method-call', 'GG(PO.Fn0())', 'const R: TRX', 'P: TFR0O', True),
            ('parameterless-method', 'GG(PO.Fn0)', 'const R: TRX', 'P: TFR0O', False),
            ('parameterless-function-call', 'GG(GFn0())', 'const R: TRX', 'P: TFR0', False),
            ('parameterless-function', 'GG(GFn0)', 'const R: TRX', 'P: TFR0', True),
            ('parameterless-field', 'GG(PO.F0)', 'P: TFR0', 'const R: TRX', True),
            ('parameterless-field-call', 'GG(PO.F0())', 'const R: TRX', 'P: TFR0', False))
for cname, call, taken, other, uo_first in PC_CALLS:
    units = {'UT': PC_UT}
    for unit, param, read in (('UC', taken, True), ('UO', other, False)):
        units[unit] = PC_UNIT.replace('{U}', unit).replace('{P}', param).replace('{T}', span_type(read))
    pos('proccall-' + cname, 'proccall', 'span', 'impl', PC_TEXT.replace('{CALL}', call),
        uses='UH, UT, UO, UC, UA' if uo_first else 'UH, UT, UC, UO, UA', units=units)

# Procedural values for a var or out parameter (the group proccall, UO listed before UC and after it): a
# variable, a record's field, a class's field and an item of the parameter's own type are passed themselves,
# before their result's type; called, a routine and a variable of another kind go to the result's type. A
# "reference to" value called is its result (by the rules: Free Pascal 3.2 reads no such type).
PC_VAR_TEXT = ('procedure Run;\ntype\n  TQR = record\n    F0: TFR0;\n  end;\nvar\n  PO: TPO;\n  V0: TFR0;\n'
               '  VO: TFR0O;\n  Q: TQR;\n  A0: array[0..1] of TFR0;\n{VARS}  I: Integer;\nbegin\n  PO := nil;\n'
               '  I := {CALL}.Hx;\nend;')
PC_REF_UT = PC_UT.replace('  TFR0O = function: TRX of object;\n',
                          '  TFR0O = function: TRX of object;\n  TRef0 = reference to function: TRX;\n')
# The cells: the call, the parameter of the overload taken (in UC) and of the other (in UO), by the rules.
PC_VAR_CALLS = (('var-variable', 'GG(V0)', 'var P: TFR0', 'const R: TRX', False),
                ('out-variable', 'GG(V0)', 'out P: TFR0', 'const R: TRX', False),
                ('var-record-field', 'GG(Q.F0)', 'var P: TFR0', 'const R: TRX', False),
                ('var-field', 'GG(PO.F0)', 'var P: TFR0', 'const R: TRX', False),
                ('var-item', 'GG(A0[0])', 'var P: TFR0', 'const R: TRX', False),
                ('var-variable-call', 'GG(V0())', 'const R: TRX', 'var P: TFR0', False),
                ('var-function', 'GG(GFn0)', 'const R: TRX', 'var P: TFR0', False),
                ('var-method-pointer', 'GG(VO)', 'const R: TRX', 'var P: TFR0', False),
                ('reference-call', 'GG(R0())', 'const R: TRX', 'const P: TRef0', True),
                ('reference-var-call', 'GG(R0())', 'const R: TRX', 'var P: TRef0', True))
for cname, call, taken, other, by_rule in PC_VAR_CALLS:
    units = {'UT': PC_REF_UT if by_rule else PC_UT}
    for unit, param, read in (('UC', taken, True), ('UO', other, False)):
        units[unit] = PC_UNIT.replace('{U}', unit).replace('{P}', param).replace('{T}', span_type(read))
    text = PC_VAR_TEXT.replace('{CALL}', call).replace('{VARS}', '  R0: TRef0;\n' if by_rule else '')
    for order, uses in (('uo', 'UH, UT, UO, UC, UA'), ('uc', 'UH, UT, UC, UO, UA')):
        pos('proccall-%s-%s' % (cname, order), 'proccall', 'span', 'impl', text, check='rule' if by_rule else 'fpc',
            uses=uses, units=units)

# Moves that would re-bind a name (the group move): the user's implementation alone needs UA (UAProc),
# and reads a name that UZ declares: a type in a method heading, a routine called, a constant, a variable
# and a helper's member (UZ's helper for THBase in force). Moved to the implementation uses, UA comes
# before every unit of the interface clause. In the position move-<shape>-later UZ is listed after UA,
# whose namesake (kind mv-<shape>) is of another type (a helper without the member): moved, UA's would be
# read and the build fails, so UA is needed in the interface. In move-<shape>-earlier UZ is listed before
# UA, whose namesake is read (kind mv-<shape>-read, UZ's of the other type): the move keeps it (the
# heading's type is the interface's too). Kind mv-<shape>-none declares no namesake in UA: in both
# orders UZ's name is read and the move keeps it.
MOVE_SHAPES = (
    ('heading', 'type\n  TEv = procedure(Sender: TObject) of object;\n', '',
     'type\n  TEv = procedure(Sender: TObject) of object;\n', '',
     'type\n  THolder = class\n    function GetEv: TEv;\n  end;',
     'function THolder.GetEv: TEv;\nbegin\n  UAProc;\n  Result := nil;\nend;'),
    ('call', 'procedure FMv(X: Integer);\n', 'procedure FMv(X: Integer);\nbegin\nend;\n',
     'procedure FMv(const S: string);\n', 'procedure FMv(const S: string);\nbegin\nend;\n', '',
     'procedure Run;\nbegin\n  UAProc;\n  FMv(1);\nend;'),
    ('const', 'const\n  KMv = 1;\n', '', "const\n  KMv = 'a';\n", '', '',
     'procedure Run;\nvar\n  I: Integer;\nbegin\n  UAProc;\n  I := KMv;\n  Take(I);\nend;'),
    ('var', 'var\n  VMv: Integer;\n', '', 'var\n  VMv: string;\n', '', '',
     'procedure Run;\nvar\n  I: Integer;\nbegin\n  UAProc;\n  I := VMv;\n  Take(I);\nend;'),
    ('helper', 'type\n  THMv{U} = class helper for THBase\n    function Hx: Integer;\n  end;\n',
     'function THMv{U}.Hx: Integer;\nbegin\n  Result := 1;\nend;\n',
     'type\n  THMv{U} = class helper for THBase\n    function Hy: Integer;\n  end;\n',
     'function THMv{U}.Hy: Integer;\nbegin\n  Result := 2;\nend;\n', '',
     'procedure Run;\nvar\n  I: Integer;\nbegin\n  UAProc;\n  I := ObjH.Hx;\n  Take(I);\nend;'))
MOVE_UA = 'procedure UAProc;\n'
MOVE_UA_IMPL = 'procedure UAProc;\nbegin\nend;\n'
for mname, read, read_impl, other, other_impl, mintf, mimpl in MOVE_SHAPES:
    def move_unit(unit, intf, impl):
        return span_unit(unit, intf.replace('{U}', unit), impl.replace('{U}', unit))
    later, earlier = 'move-%s-later' % mname, 'move-%s-earlier' % mname
    for kname, ua, ua_impl, uz, uz_impl, only in (
            ('', other, other_impl, read, read_impl, later), ('-read', read, read_impl, other, other_impl, earlier),
            ('-none', '', '', read, read_impl, later + ' ' + earlier)):
        kind('mv-' + mname + kname, 'move', MOVE_UA + ua.replace('{U}', 'UA'), MOVE_UA_IMPL + ua_impl.replace('{U}', 'UA'),
             'Integer', False, ua_uses='UH', units={'UZ': move_unit('UZ', uz, uz_impl)}, only=only, **INT_BOUNDS)
    pos(later, 'move', 'move', 'intf', mintf, impl=mimpl, uses='UH, UA, UZ', check='code')
    pos(earlier, 'move', 'move', 'intf', mintf, impl=mimpl, uses='UH, UZ, UA', check='code')

# Namesakes that the compilers read apart (kinds mv-<pair>, in both orders: move-pair-later lists UZ after
# UA, move-pair-earlier before it): UA declares a name, UZ (which uses UA) one of the same name that the
# implementation reads where UZ is listed last. A generic and a plain type of one name are two types, of
# classes and of procedural types alike; a constant that names UA's constant or enumeration value, directly
# or through another, stands for it: moved, UA leaves every name as it was (the same code). The rivals stay:
# a generic of the same arity (another field order), a constant that names another value of UA's, a typed
# constant of UA's value, a resource string of UA's text, a constant of another value: moved, UA's name is
# read, and the code is another, so the interface needs UA where UZ is listed after it.
MOVE_RUN = 'procedure Run;\nvar\n  I: Integer;\n%sbegin\n  UAProc;\n  %s\n  Take(I);\nend;'
MOVE_GCLASS = 'type\n  TGMv%s = class\n    %s\n  end;\n'
MOVE_GPROC = 'type\n  TGMv%s = procedure(X: %s);\n'
MOVE_PROCS = 'procedure QMv(X: Integer);\nbegin\n  Take(X);\nend;\n\n'
MOVE_ENUM = 'type\n  TEMv = (KMv, KOther);\n'
MOVE_PAIRS = (
    ('generic-plain', MOVE_GCLASS % ('<T>', 'A: T;'), MOVE_GCLASS % ('', 'A: Integer;'),
     MOVE_RUN % ('  G: TGMv;\n', 'G := TGMv.Create;\n  I := G.A;')),
    ('plain-generic', MOVE_GCLASS % ('', 'A: Integer;'), MOVE_GCLASS % ('<T>', 'A: T;'),
     MOVE_RUN % ('  G: TGMv<Integer>;\n', 'G := TGMv<Integer>.Create;\n  I := G.A;')),
    ('genproc-plain', MOVE_GPROC % ('<T>', 'T'), MOVE_GPROC % ('', 'Integer'),
     MOVE_PROCS + MOVE_RUN % ('  G: TGMv;\n', 'G := QMv;\n  I := 1;\n  G(I);')),
    ('plainproc-generic', MOVE_GPROC % ('', 'Integer'), MOVE_GPROC % ('<T>', 'T'),
     MOVE_PROCS + MOVE_RUN % ('  G: TGMv<Integer>;\n', 'G := QMv;\n  I := 1;\n  G(I);')),
    ('generic-generic', MOVE_GCLASS % ('<T>', 'B, A: T;'), MOVE_GCLASS % ('<T>', 'A, B: T;'),
     MOVE_RUN % ('  G: TGMv<Integer>;\n', 'G := TGMv<Integer>.Create;\n  I := G.A;')),
    ('reexport-enum', MOVE_ENUM, 'const\n  KMv = UA.KMv;\n', MOVE_RUN % ('', 'I := Ord(KMv);')),
    ('reexport-const', 'const\n  KMv = 1;\n', 'const\n  KMv = UA.KMv;\n', MOVE_RUN % ('', 'I := KMv;')),
    ('reexport-chain', 'const\n  KMv = 1;\n', 'const\n  KMx = UA.KMv;\n  KMv = KMx;\n', MOVE_RUN % ('', 'I := KMv;')),
    ('reexport-other', MOVE_ENUM, 'const\n  KMv = UA.KOther;\n', MOVE_RUN % ('', 'I := Ord(KMv);')),
    ('reexport-typed', MOVE_ENUM, 'const\n  KMv: TEMv = UA.KMv;\n', MOVE_RUN % ('', 'I := Ord(KMv);')),
    ('reexport-resource', "const\n  KMv = 'a';\n", 'resourcestring\n  KMv = UA.KMv;\n',
     MOVE_RUN % ('', 'I := Length(KMv);')),
    ('const-value', 'const\n  KMv = 1;\n', 'const\n  KMv = 2;\n', MOVE_RUN % ('', 'I := KMv;')))
for pname, ua, uz, mimpl in MOVE_PAIRS:
    kind('mv-' + pname, 'move', MOVE_UA + ua, MOVE_UA_IMPL, 'Integer', False, ua_uses='UH',
         units={'UZ': span_unit('UZ', uz).replace('UH;', 'UH, UA;', 1)}, only='move-pair-later move-pair-earlier',
         MV=mimpl, **INT_BOUNDS)
pos('move-pair-later', 'move', 'move', 'intf', '', impl='{MV}', uses='UH, UA, UZ', check='code')
pos('move-pair-earlier', 'move', 'move', 'intf', '', impl='{MV}', uses='UH, UZ, UA', check='code')

# A unit whose source the driver does not see (lib/UQ, which only Free Pascal reads; kind mv-past-lib): UQ
# declares FMv for an Int64, UA for an Integer, and the implementation calls FMv(1). Listed after UA
# (move-lib-later), UQ's is read; moved, UA's would be (other code), and the driver cannot know what UQ
# declares: the interface needs UA. Listed before UA (move-lib-earlier), UA's is read either way.
MOVE_UQ = ('unit UQ;\n\ninterface\n\nprocedure FMv(X: Int64);\n\nimplementation\n\nprocedure FMv(X: Int64);\n'
           'begin\nend;\n\nend.\n')
MOVE_CALL = 'procedure Run;\nbegin\n  UAProc;\n  FMv(1);\nend;'
kind('mv-past-lib', 'move', MOVE_UA + 'procedure FMv(X: Integer);\n',
     MOVE_UA_IMPL + 'procedure FMv(X: Integer);\nbegin\nend;\n', 'Integer', False, ua_uses='UH',
     units={'lib/UQ': MOVE_UQ}, only='move-lib-later move-lib-earlier', **INT_BOUNDS)
pos('move-lib-later', 'move', 'move', 'intf', '', impl=MOVE_CALL, uses='UH, UA, UQ', check='code')
pos('move-lib-earlier', 'move', 'move', 'intf', '', impl=MOVE_CALL, uses='UH, UQ, UA', check='code')

# A unit whose include file the driver does not find (kinds mv-past-inc*, run with the driver's option
# --optional-includes, "Include files must exist" off): UQ includes {$I UQN}, which Free Pascal reads as
# UQN.inc and Delphi and the driver as UQN.pas. Where the include file declares FMv for an Int64 in UQ's
# interface, listed after UA (move-inc-later), UQ's is read; moved, UA's would be (other code), and the
# driver cannot know what UQ declares: the interface needs UA. Listed before UA (move-inc-earlier), UA's is
# read either way. Where UQ's interface declares FMv and the include file of its implementation holds its
# body (kind mv-past-inc-impl), the driver reads UQ's interface whole: listed after UA (move-inc-impl), the
# move would re-bind FMv.
MOVE_UQ_INC = 'unit UQ;\n\ninterface\n\n{$I UQN}\n\nimplementation\n\nprocedure FMv(X: Int64);\nbegin\nend;\n\nend.\n'
MOVE_UQ_INC_IMPL = 'unit UQ;\n\ninterface\n\nprocedure FMv(X: Int64);\n\nimplementation\n\n{$I UQN}\n\nend.\n'
# The include file may also declare the types whose methods UQ implements (kinds mv-past-inc-types and
# mv-past-inc-impl-types): the driver reads their headings and bodies without the types.
MOVE_UQ_TYPES = 'type\n  TQC = class\n    procedure M;\n    class function F: Integer;\n  end;\n'
MOVE_UQ_BODIES = ('\nprocedure TQC.M;\nbegin\nend;\n\nclass function TQC.F: Integer;\nbegin\n  Result := 0;\nend;\n'
                  '\nend.\n')
for kname, uq, uqn, only in (
        ('mv-past-inc', MOVE_UQ_INC, 'procedure FMv(X: Int64);\n', 'move-inc-later move-inc-earlier'),
        ('mv-past-inc-impl', MOVE_UQ_INC_IMPL, 'procedure FMv(X: Int64);\nbegin\nend;\n', 'move-inc-impl'),
        ('mv-past-inc-types', MOVE_UQ_INC.replace('\nend.\n', MOVE_UQ_BODIES),
         'procedure FMv(X: Int64);\n\n' + MOVE_UQ_TYPES, 'move-inc-later move-inc-earlier'),
        ('mv-past-inc-impl-types', MOVE_UQ_INC_IMPL.replace('\nend.\n', MOVE_UQ_BODIES),
         'procedure FMv(X: Int64);\nbegin\nend;\n\n' + MOVE_UQ_TYPES, 'move-inc-impl')):
    kind(kname, 'move', MOVE_UA + 'procedure FMv(X: Integer);\n',
         MOVE_UA_IMPL + 'procedure FMv(X: Integer);\nbegin\nend;\n', 'Integer', False, ua_uses='UH',
         units={'UQ': uq, 'UQN.inc': uqn}, only=only, driver_args='--optional-includes', **INT_BOUNDS)
pos('move-inc-later', 'move', 'move', 'intf', '', impl=MOVE_CALL, uses='UH, UA, UQ', check='code')
pos('move-inc-earlier', 'move', 'move', 'intf', '', impl=MOVE_CALL, uses='UH, UQ, UA', check='code')
pos('move-inc-impl', 'move', 'move', 'intf', '', impl=MOVE_CALL, uses='UH, UA, UQ', check='code')

# A test of Declared of UA's name in the implementation (kind mv-declared): moved, UA joins the start of
# the implementation's uses clause (or makes one right after "implementation"), and its name is declared
# only from the token after that clause. Right after "implementation" without a clause
# (move-declared-start) and right after the clause (move-declared-clause) the test would fail: the branch
# gives other code, so the interface needs UA. After a declaration that follows the clause
# (move-declared-later) the move changes no answer.
MOVE_DECLARED = ('{$IF DECLARED(UA)}\nconst\n  KDM = 1;\n{$ELSE}\nconst\n  KDM = 2;\n{$IFEND}\n\n'
                 'procedure Run;\nvar\n  I: Integer;\nbegin\n  UAProc;\n  I := KDM;\n  Take(I);\nend;')
MOVE_UE = {'UE': 'unit UE;\n\ninterface\n\nconst\n  KUE = 1;\n\nimplementation\n\nend.\n'}
kind('mv-declared', 'move', MOVE_UA, MOVE_UA_IMPL, 'Integer', False, ua_uses='UH',
     only='move-declared-start move-declared-clause move-declared-later', **INT_BOUNDS)
pos('move-declared-start', 'move', 'move', 'intf', '', impl=MOVE_DECLARED, check='code')
pos('move-declared-clause', 'move', 'move', 'intf', '', impl='uses\n  UE;\n\n' + MOVE_DECLARED, check='code',
    units=MOVE_UE)
pos('move-declared-later', 'move', 'move', 'intf', '',
    impl='uses\n  UE;\n\nconst\n  KLaterDM = KUE;\n\n' + MOVE_DECLARED, check='code', units=MOVE_UE)

# Declared in $IF (the group declared): UR's text is the position's, a test of Declared guarding the
# namesake NSD of the kind's name (its implementation NSDI; the probe NSDP, another kind of name);
# declares: whether the test holds at the directive, so that UR declares the namesake.
DC_DECLARES = {}
DC_ONLY = {}
DC_ALL = 'dc-type dc-const dc-var dc-routine'
DC_IF = '{$IF %s}\n{NSD}{$IFEND}\n'
DC_ELSEIF = '{$IF Defined(NOPE_X)}\nconst\n  KNopeDN = 1;\n{$ELSEIF %s}\n{NSD}{$IFEND}\n'
DC_ELSE = '{$IF %s}\nconst\n  KElseDN = 1;\n{$ELSE}\n{NSD}{$IFEND}\n'
# A test before or inside a uses clause, whose result a define carries to the namesake.
DC_CARRY = '{$IF %s}{$DEFINE DCN}{$IFEND}'
DC_CARRIED = '{$IFDEF DCN}\n{NSD}{$ENDIF}\n'
DC_USES = 'uses\n  UA;\n\n'
DC_LATER = '\nconst\n  KLaterDN = 1;\n'


def dc_unit(intf, uses=DC_USES, impl_uses='', impl=''):
    return 'unit UR;\n\ninterface\n\n%s%s\nimplementation\n\n%s%s{NSDI}\nend.\n' % (uses, intf, impl_uses, impl)


def dc_pos(name, kinds, declares, ur, where='body', text='{RD}', check='fpc', ua_impl=''):
    DC_DECLARES[name] = declares
    for k in kinds.split():
        DC_ONLY.setdefault(k, []).append(name)
    pos(name, 'declared', 'declared', where, text, check=check, decl='var\n  I: Integer;\n' if where == 'prog' else '',
        rival=ur, ua_impl=ua_impl)


def dc_reading(position, rival):
    if not DC_DECLARES[position]:
        return 'known'
    return 'ua-read' if rival == 'rb' else 'ur-read'


dc_pos('dc-if', DC_ALL, True, dc_unit(DC_IF % 'DECLARED({N})'))
dc_pos('dc-if-not', DC_ALL, False, dc_unit(DC_IF % 'NOT DECLARED({N})'))
dc_pos('dc-elseif', DC_ALL, True, dc_unit(DC_ELSEIF % 'DECLARED({N})'))
dc_pos('dc-elseif-not', 'dc-const dc-routine', False, dc_unit(DC_ELSEIF % 'NOT DECLARED({N})'))
dc_pos('dc-else', 'dc-type dc-var', False, dc_unit(DC_ELSE % 'DECLARED({N})'))
dc_pos('dc-and', 'dc-var', True, dc_unit(DC_IF % 'DECLARED({N}) AND DECLARED(TObject)'))
dc_pos('dc-or', 'dc-type', True, dc_unit(DC_IF % 'DECLARED(KNowhereDN) OR DECLARED({N})'))
# System's names, UR using no unit.
dc_pos('dc-sys-ustring', 'dc-type dc-const', True, dc_unit(DC_IF % 'DECLARED(UnicodeString)', ''))
dc_pos('dc-sys-ustring-not', 'dc-var', False, dc_unit(DC_IF % 'NOT DECLARED(UnicodeString)', ''))
dc_pos('dc-sys-nativeint', 'dc-var dc-routine', True, dc_unit(DC_IF % 'DECLARED(NativeInt)', ''), where='prog')
dc_pos('dc-sys-nativeint-not', 'dc-const', False, dc_unit(DC_IF % 'NOT DECLARED(NativeInt)', ''), where='prog')
dc_pos('dc-sys-tobject', 'dc-const dc-routine', True, dc_unit(DC_IF % 'DECLARED(TObject)', ''))
dc_pos('dc-sys-tobject-not', 'dc-type', False, dc_unit(DC_IF % 'NOT DECLARED(TObject)', ''))
# System's name declared again where System does not declare it: the user reads System's.
dc_pos('dc-sys-namesake', 'dc-const', False,
       dc_unit('{$IF NOT DECLARED(UnicodeString)}\ntype\n  UnicodeString = WideString;\n{$IFEND}\n', ''),
       text="{RD}\n  I := Length(UnicodeString('ab'));")
# Qualified by the unit (Free Pascal 3.2 reads no qualified name in $IF).
dc_pos('dc-qualified', 'dc-const dc-var', True, dc_unit(DC_IF % 'DECLARED(UA.{N})'), check='rule')
dc_pos('dc-qualified-not', 'dc-type', False, dc_unit(DC_IF % 'NOT DECLARED(UA.{N})'), check='rule')
dc_pos('dc-qualified-absent', 'dc-routine', False, dc_unit(DC_IF % 'DECLARED(UA.KAbsentDN)'), check='rule')
# UR's own names, declared before the test and after it.
dc_pos('dc-own-earlier', 'dc-type dc-routine', True,
       dc_unit('const\n  KEarlyDN = 1;\n\n' + DC_IF % 'DECLARED(KEarlyDN)'))
dc_pos('dc-own-later', 'dc-const', False, dc_unit(DC_IF % 'DECLARED(KLaterDN)' + DC_LATER))
dc_pos('dc-own-later-not', 'dc-type dc-var', True, dc_unit(DC_IF % 'NOT DECLARED(KLaterDN)' + DC_LATER))
# UA read by a later clause only: its implementation uses, a test before the interface uses or inside it.
dc_pos('dc-impl-uses', 'dc-const dc-var', False, dc_unit(DC_IF % 'DECLARED({N})', '', DC_USES))
dc_pos('dc-impl-uses-not', 'dc-type dc-routine', True, dc_unit(DC_IF % 'NOT DECLARED({N})', '', DC_USES))
dc_pos('dc-before-uses', 'dc-var', False, dc_unit(DC_CARRIED, DC_CARRY % 'DECLARED({N})' + '\n' + DC_USES))
dc_pos('dc-before-uses-not', 'dc-const dc-routine', True,
       dc_unit(DC_CARRIED, DC_CARRY % 'NOT DECLARED({N})' + '\n' + DC_USES))
dc_pos('dc-inside-uses', 'dc-type', False,
       dc_unit(DC_CARRIED, 'uses\n  UA%s,\n  UH;\n\n' % (DC_CARRY % 'DECLARED({N})')))
dc_pos('dc-inside-uses-not', 'dc-const dc-var', True,
       dc_unit(DC_CARRIED, 'uses\n  UA%s,\n  UH;\n\n' % (DC_CARRY % 'NOT DECLARED({N})')))
# A name of no unit UR reads: declared nowhere, or only in UA, which UR does not use.
dc_pos('dc-nowhere', 'dc-routine', False, dc_unit(DC_IF % 'DECLARED(KNowhereDN)'))
dc_pos('dc-unused', 'dc-type dc-const', False, dc_unit(DC_IF % 'DECLARED({N})', ''))
# System's constants, bare and qualified (Free Pascal 3.2 reads no qualified name in Declared, but a
# qualified constant in a comparison; it has no CompilerVersion nor RTLVersion). UR uses no unit.
dc_pos('dc-sys-maxint', 'dc-const', True, dc_unit(DC_IF % 'DECLARED(MaxInt)', ''))
dc_pos('dc-sys-maxlongint-not', 'dc-var', False, dc_unit(DC_IF % 'NOT DECLARED(MaxLongint)', ''))
dc_pos('dc-sys-true', 'dc-type', True, dc_unit(DC_IF % 'DECLARED(True)', ''))
dc_pos('dc-sys-false-not', 'dc-routine', False, dc_unit(DC_IF % 'NOT DECLARED(False)', ''))
dc_pos('dc-sys-vtinteger', 'dc-var', True, dc_unit(DC_IF % 'DECLARED(vtInteger)', ''))
dc_pos('dc-sys-varempty', 'dc-routine', True, dc_unit(DC_IF % 'DECLARED(varEmpty)', ''))
dc_pos('dc-sys-hinstance-not', 'dc-const', False, dc_unit(DC_IF % 'NOT DECLARED(HInstance)', ''))
dc_pos('dc-sys-qualified', 'dc-const', True, dc_unit(DC_IF % 'DECLARED(System.MaxInt)', ''), check='rule')
dc_pos('dc-sys-qualified-not', 'dc-var', False, dc_unit(DC_IF % 'NOT DECLARED(System.HInstance)', ''),
       check='rule')
# UR's own constant in its own text: a constant's and a resource string's name from after the value, a
# typed constant's from after its type.
for dname, dkind, declares, decl in (
        ('const-value', 'dc-var', False, 'const\n  KOwnDN = %s 1;\n'),
        ('resourcestring', 'dc-type', False, "resourcestring\n  KOwnDN = %s 'a';\n"),
        ('typed-const-type', 'dc-const', False, 'const\n  KOwnDN: %s Integer = 1;\n'),
        ('typed-const-value', 'dc-routine', True, 'const\n  KOwnDN: Integer = %s 1;\n')):
    dc_pos('dc-own-' + dname, dkind, declares,
           dc_unit(decl % '{$IF DECLARED(KOwnDN)}{$DEFINE DCN}{$IFEND}' + DC_CARRIED))
# A routine's parameter after its heading in UR's interface is out of scope.
dc_pos('dc-heading-param', 'dc-type', False,
       dc_unit('procedure HdDC(XDC: Integer);\n\n' + DC_IF % 'DECLARED(XDC)',
               impl='procedure HdDC(XDC: Integer);\nbegin\nend;\n\n'))
# The user's own routine: its parameter, local, label and nested routine are declared in its body and
# not after it; the test decides whether the user reads the name (UR's namesake read after UA).
DC_LOC = ('procedure LocDC(XDC: Integer);\nlabel\n  LDC;\nvar\n  VDC, I: Integer;\n\n  procedure NDC;\n  begin\n'
          '  end;\n\nbegin\n  %s\nLDC:\n  VDC := 0;\nend;\n')
DC_AFTER = DC_LOC % 'I := 0;' + '\n{$IF NOT DECLARED(%s)}\nprocedure Run;\nvar\n  I: Integer;\nbegin\n  {RD}\nend;\n{$IFEND}\n'
DC_NSD = dc_unit('{NSD}')
for dname, dtest, dkind in (('param', 'XDC', 'dc-const'), ('local', 'VDC', 'dc-var'), ('nested', 'NDC', 'dc-routine'),
                            ('label', 'LDC', 'dc-type')):
    dc_pos('dc-body-' + dname, dkind, True, DC_NSD, where='impl',
           text=DC_LOC % ('{$IF DECLARED(%s)}\n  {RD}\n  {$IFEND}' % dtest))
    dc_pos('dc-after-' + dname, dkind, True, DC_NSD, where='impl', text=DC_AFTER % dtest)
# A with list's targets before the test after a comma (a variable's, a call's, the second of three)
# and a handler's variable in its statement without begin (also an outer handler's): the test, in the
# user's routine, decides whether the user reads the name.
DC_STMT = ('type\n  TRSDC = record\n    SDC: Integer;\n  end;\n\n  TRIDC = record\n    GDC: Integer;\n  end;\n\n'
           'var\n  RSDC: TRSDC;\n  RIDC: TRIDC;\n\nfunction FnDC: TRSDC;\nbegin\n  Result := RSDC;\nend;\n\n'
           'procedure StmtDC;\nvar\n  I: Integer;\nbegin\n  %s\nend;\n')
DC_WITH = 'with %s, {$IF DECLARED(SDC)}RIDC do\n  begin\n    {RD}\n  end{$ELSE}RIDC do{$IFEND};'
DC_HANDLER = 'try\n    I := 0;\n  except\n    %s{$IF DECLARED(EDC)}{RD}{$IFEND}%s\n  end;'
for dname, dkind, dstmt in (
        ('with-target', 'dc-var', DC_WITH % 'RSDC'), ('with-call', 'dc-const', DC_WITH % 'FnDC()'),
        ('with-three', 'dc-routine', DC_WITH % 'RIDC, RSDC'),
        ('handler', 'dc-type dc-const', DC_HANDLER % ('on EDC: TObject do ', '')),
        ('handler-outer', 'dc-var dc-routine',
         DC_HANDLER % ('on EDC: TObject do\n      try\n        I := 1;\n      except\n        on FDC: TObject do ',
                       '\n      end;'))):
    dc_pos('dc-' + dname, dkind, True, DC_NSD, where='impl', text=DC_STMT % dstmt)
# A with statement or a handler's statement that ends at a word rather than ";": the test after the
# word (or on a later token of the statement) stands outside it, so the name is not declared there.
DC_NOT_SDC = '{$IF NOT DECLARED(SDC)}{RD}{$IFEND}'
DC_CARRY_SDC = '{$IF NOT DECLARED(SDC)}{$DEFINE DCN}{$IFEND}'
DC_CARRIED_RD = '\n  {$IFDEF DCN}{RD}{$ENDIF}'
for dname, dkind, dstmt in (
        ('with-else', 'dc-var dc-routine', 'if I = 0 then\n    with RSDC do\n      I := 1\n  else\n    ' + DC_NOT_SDC),
        ('with-else-later', 'dc-type dc-const',
         'if I = 0 then\n    with RSDC do\n      I := 1\n  else\n    I := ' + DC_CARRY_SDC + ' 2;' + DC_CARRIED_RD),
        ('with-case-else', 'dc-const dc-var',
         'case I of\n    0: with RSDC do I := 1\n  else\n    ' + DC_NOT_SDC + '\n  end;'),
        ('with-until', 'dc-type dc-routine',
         'repeat\n    with RSDC do I := 1\n  until ' + DC_CARRY_SDC + ' I > 0;' + DC_CARRIED_RD),
        ('with-finally', 'dc-var dc-const', 'try\n    with RSDC do I := 1\n  finally\n    ' + DC_NOT_SDC + '\n  end;'),
        ('with-except', 'dc-type dc-routine', 'try\n    with RSDC do I := 1\n  except\n    ' + DC_NOT_SDC + '\n  end;'),
        ('with-end', 'dc-const dc-routine', 'begin\n    with RSDC do I := 1\n  end ' + DC_CARRY_SDC + ';' + DC_CARRIED_RD),
        ('handler-else', 'dc-type dc-var',
         'try\n    I := 0;\n  except\n    on EDC: TObject do I := 1\n  else\n    '
         '{$IF NOT DECLARED(EDC)}{RD}{$IFEND}\n  end;'),
        ('handler-end', 'dc-const dc-routine',
         'try\n    I := 0;\n  except\n    on EDC: TObject do I := 1\n  end {$IF NOT DECLARED(EDC)}{$DEFINE DCN}{$IFEND};'
         + DC_CARRIED_RD)):
    dc_pos('dc-' + dname, dkind, True, DC_NSD, where='impl', text=DC_STMT % dstmt)
# Members declared before the test inside a class, record or object (also an ancestor's), a define
# carrying the result out of the declaration; a member declared after it, and the test after the
# type. A method is followed by another member: Free Pascal enters a method at the token after its
# heading, which the directive precedes.
DC_MEMBER = 'type\n%s\n' + DC_CARRIED
DC_MARK = '{$IF DECLARED(%s)}{$DEFINE DCN}{$IFEND}'
DC_METHODS = 'procedure %s.MDC;\nbegin\nend;\n\nprocedure %s.MDC2;\nbegin\nend;\n\n'
for dname, dkind, declares, decl, impl in (
        ('class-field', 'dc-const', True, '  TKDC = class\n    XDC: Integer;\n    %s\n  end;\n' % (DC_MARK % 'XDC'), ''),
        ('class-method', 'dc-var', True,
         '  TKDC = class\n    procedure MDC;\n    procedure MDC2;\n    %s\n  end;\n' % (DC_MARK % 'MDC'),
         DC_METHODS % ('TKDC', 'TKDC')),
        ('class-property', 'dc-type', True,
         '  TKDC = class\n    FDC: Integer;\n    property PDC: Integer read FDC;\n    %s\n  end;\n' % (DC_MARK % 'PDC'), ''),
        ('class-ancestor', 'dc-routine', True,
         '  TKDC = class\n    procedure MDC;\n    procedure MDC2;\n  end;\n\n  TKDC2 = class(TKDC)\n    %s\n  end;\n'
         % (DC_MARK % 'MDC'), DC_METHODS % ('TKDC', 'TKDC')),
        ('class-later', 'dc-var', False, '  TKDC = class\n    %s\n    XDC: Integer;\n  end;\n' % (DC_MARK % 'XDC'), ''),
        ('class-after', 'dc-const', False, '  TKDC = class\n    XDC: Integer;\n  end;\n\n%s\n' % (DC_MARK % 'XDC'), ''),
        ('record-field', 'dc-var', True, '  TRDC = record\n    XDC: Integer;\n    %s\n  end;\n' % (DC_MARK % 'XDC'), ''),
        ('record-method', 'dc-type', True,
         '  TRDC = record\n    procedure MDC;\n    procedure MDC2;\n    %s\n  end;\n' % (DC_MARK % 'MDC'),
         DC_METHODS % ('TRDC', 'TRDC')),
        ('object-field', 'dc-routine', True, '  TODC = object\n    XDC: Integer;\n    %s\n  end;\n' % (DC_MARK % 'XDC'),
         ''),
        ('object-ancestor', 'dc-const', True,
         '  TODC = object\n    XDC: Integer;\n  end;\n\n  TODC2 = object(TODC)\n    %s\n  end;\n' % (DC_MARK % 'XDC'),
         '')):
    dc_pos('dc-' + dname, dkind, declares, dc_unit(DC_MEMBER % decl, impl=impl))
# Inside an interface, its ancestors' methods (parent, grandparent after a GUID); inside a parameter
# list of a method, a constructor or a procedural type, an earlier parameter.
DC_INTF = ('  IXDC = interface\n    procedure GDC;\n  end;\n\n  IMDC = interface(IXDC)\n    procedure MDC;\n  end;\n\n'
           '  INDC = interface(IMDC)%s\n    %s\n  end;\n')
DC_PARAMS = 'procedure MDC(%s; %s BDC: Integer);'
for dname, dkind, decl, impl in (
        ('intf-parent', 'dc-type dc-var', DC_INTF % ('', DC_MARK % 'MDC'), ''),
        ('intf-grandparent', 'dc-const dc-routine',
         DC_INTF % (" ['{6F1D2C4A-3B5E-4F60-8A71-92B3C4D5E6F7}']", DC_MARK % 'GDC'), ''),
        ('param-method', 'dc-const dc-var', '  TKDC = class\n    %s\n  end;\n' % (DC_PARAMS % ('XDC: Integer', DC_MARK % 'XDC')),
         'procedure TKDC.MDC(XDC: Integer; BDC: Integer);\nbegin\nend;\n\n'),
        ('param-constructor', 'dc-type dc-routine',
         '  TKDC = class\n    constructor Create(const XDC: Integer = 1; %s BDC: Integer = 2);\n  end;\n'
         % (DC_MARK % 'XDC'), 'constructor TKDC.Create(const XDC: Integer; BDC: Integer);\nbegin\nend;\n\n'),
        ('param-proctype', 'dc-var dc-routine', '  TPDC = procedure(var XDC: Integer; %s BDC: Integer);\n' % (DC_MARK % 'XDC'),
         '')):
    dc_pos('dc-' + dname, dkind, True, dc_unit(DC_MEMBER % decl, impl=impl))
# The list of an implementation heading of a routine declared earlier (a method, a forward routine,
# an overloaded one) in the user's own unit: an earlier parameter and the method's field are declared,
# a later parameter and a function's Result are not yet; the test decides whether the user reads the name.
DC_IMPL_LIST = 'XDC: Integer; {$IF %s}{$DEFINE DCN}{$IFEND} BDC: Integer; CDC: Integer'
DC_IMPL_TYPE = 'type\n  TKDC = class\n    FDC: Integer;\n    procedure MDC(XDC, BDC, CDC: Integer);\n  end;\n\n'
DC_IMPL_READ = '{$IFDEF DCN}\nprocedure Run;\nvar\n  I: Integer;\nbegin\n  {RD}\nend;\n{$ENDIF}\n'
DC_IMPL_METHOD = 'procedure TKDC.MDC(%s);\nbegin\nend;\n\n'
for dname, dkind, tested, decl, heading in (
        ('param-impl-method', 'dc-type dc-const', 'DECLARED(XDC)', DC_IMPL_TYPE, DC_IMPL_METHOD),
        ('param-impl-method-later', 'dc-var dc-routine', 'NOT DECLARED(CDC)', DC_IMPL_TYPE, DC_IMPL_METHOD),
        ('param-impl-field', 'dc-const dc-routine', 'DECLARED(FDC)', DC_IMPL_TYPE, DC_IMPL_METHOD),
        ('param-impl-forward-later', 'dc-type dc-var', 'NOT DECLARED(CDC)',
         'procedure PDC(XDC, BDC, CDC: Integer); forward;\n\n', 'procedure PDC(%s);\nbegin\nend;\n\n'),
        ('param-impl-overload-later', 'dc-const dc-var', 'NOT DECLARED(CDC)',
         'procedure ODC(XDC, BDC, CDC: Integer); overload; forward;\nprocedure ODC(XDC: Byte); overload; forward;\n\n',
         'procedure ODC(%s);\nbegin\nend;\n\nprocedure ODC(XDC: Byte);\nbegin\nend;\n\n'),
        ('param-impl-result', 'dc-type dc-routine', 'NOT DECLARED(Result)',
         'function FDC(XDC, BDC, CDC: Integer): Integer; forward;\n\n',
         'function FDC(%s): Integer;\nbegin\n  Result := 0;\nend;\n\n')):
    dc_pos('dc-' + dname, dkind, True, DC_NSD, where='impl',
           text=decl + heading % (DC_IMPL_LIST % tested) + DC_IMPL_READ)
# Nor is Result declared in a function's result type: of a new function, after a parameter list, of a
# method, of a forward function and of a nested one.
DC_RESULT_TYPE = ': {$IF NOT DECLARED(Result)}{$DEFINE DCN}{$IFEND} Integer;\nbegin\n  Result := 0;\nend;\n\n'
for dname, dkind, decl, heading in (
        ('result-type', 'dc-const dc-var', '', 'function FDC'),
        ('result-type-list', 'dc-type dc-routine', '', 'function FDC(XDC: Integer)'),
        ('result-type-method', 'dc-var dc-routine', 'type\n  TKDC = class\n    function GDC: Integer;\n  end;\n\n',
         'function TKDC.GDC'),
        ('result-type-forward', 'dc-type dc-const', 'function FDC: Integer; forward;\n\n', 'function FDC'),
        ('result-type-nested', 'dc-const dc-routine', 'procedure PDC;\n\n', '  function FDC')):
    text = decl + heading + DC_RESULT_TYPE
    if dname == 'result-type-nested':
        text = decl + heading + DC_RESULT_TYPE.replace('\n', '\n  ') + 'begin\n  FDC;\nend;\n\n'
    dc_pos('dc-' + dname, dkind, True, DC_NSD, where='impl', text=text + DC_IMPL_READ)
# A name of UA's implementation only: not declared for UR, bare or qualified (by the rules).
DC_UA_IMPL = 'const\n  KImplDN = 1;\n\n'
dc_pos('dc-ua-impl', 'dc-var', False, dc_unit(DC_IF % 'DECLARED(KImplDN)'), ua_impl=DC_UA_IMPL)
dc_pos('dc-ua-impl-qualified', 'dc-type', False, dc_unit(DC_IF % 'DECLARED(UA.KImplDN)'), check='rule',
       ua_impl=DC_UA_IMPL)
dc_pos('dc-ua-impl-qualified-not', 'dc-const', True, dc_unit(DC_IF % 'NOT DECLARED(UA.KImplDN)'), check='rule',
       ua_impl=DC_UA_IMPL)
# The kinds: UA's name N, the user's read RD, UR's namesake NSD (its implementation NSDI), the probe NSDP.
for dname, dn, dintf, dimpl, dread, dns, dns_impl, dprobe in (
        ('dc-type', 'TDN', 'type\n  TDN = Integer;\n', '', 'I := TDN(1);', 'type\n  TDN = Integer;\n', '',
         'const\n  TDN = 1;\n'),
        ('dc-const', 'KDN', 'const\n  KDN = 1;\n', '', 'I := KDN;', 'const\n  KDN = 2;\n', '',
         'type\n  KDN = Integer;\n'),
        ('dc-var', 'VDN', 'var\n  VDN: Integer;\n', '', 'I := VDN;', 'var\n  VDN: Integer;\n', '',
         'type\n  VDN = Integer;\n'),
        ('dc-routine', 'PDN', 'procedure PDN;\n', 'procedure PDN;\nbegin\nend;\n', 'PDN;', 'procedure PDN;\n',
         'procedure PDN;\nbegin\nend;\n', 'type\n  PDN = Integer;\n')):
    kind(dname, 'declared', dintf, dimpl, 'Integer', False, only=' '.join(DC_ONLY[dname]), reading=dc_reading,
         columns=('rb', 'ra'), N=dn, RD=dread, NSD=dns, NSDI=dns_impl, NSDP=dprobe, **INT_BOUNDS)
kind('dc-guarded', 'declared', '{$IF DECLARED(UnicodeString)}\nconst\n  KU = 1;\n{$IFEND}\n', '', 'Integer', False,
     rival='unit UR;\n\ninterface\n\nconst\n  KU = 2;\n\nimplementation\n\nend.\n',
     probe='unit UR;\n\ninterface\n\ntype\n  KU = Integer;\n\nimplementation\n\nend.\n', rival_all=True,
     only='dc-own-guard', RD='I := KU;', **INT_BOUNDS)
pos('dc-own-guard', 'declared', 'declared', 'body', '{RD}')

# The rival columns: each cell of these groups also runs with UR listed before UA and after it.
RIVALS = (None, 'rb', 'ra')
RIVAL_GROUPS = {'helper', 'shape method', 'shape property', 'shape for-in', 'generic method', 'generic for-in',
                'overload method', 'start call', 'start assign', 'system method', 'type name', 'arity'}
GROUPS = ['control', 'statement', 'case label', 'asm', 'declaration', 'default', 'attribute', 'inline', 'exception',
          'interface', 'type name', 'arity', 'directive', 'section', 'conditional', 'literal', 'declared', 'with unit',
          'helper',
          'shape method', 'shape property', 'shape for-in', 'generic method', 'generic for-in', 'overload method',
          'start call', 'start assign', 'system method', 'hidden', 'scope', 'visibility', 'nested', 'override',
          'objarg', 'withdecl', 'unitprefix', 'unitname', 'sysunit', 'helperpriv', 'procval', 'needless',
          'withclassref', 'arrayprop', 'classref', 'proccall', 'withtarget', 'ptrbase', 'move']
# The statement positions that kinds marked core take (the helpers: their ways have a group of
# their own).
CORE = {'stmt-assign-right', 'stmt-if', 'stmt-call-arg', 'stmt-std-arg', 'stmt-call', 'stmt-index', 'stmt-with-body',
        'stmt-for-low', 'stmt-case-selector', 'stmt-inherited-arg', 'stmt-property-read', 'stmt-exit', 'prog-assign',
        'prog-call'}


def ua_text(k, attrs, impl=''):
    intf = k['ua_intf']
    if attrs:
        intf += 'type\n' + ATTR_UA
    uses = 'uses\n  %s;\n\n' % k['ua_uses'] if k['ua_uses'] else ''
    return 'unit %s;\n\ninterface\n\n%s%s\nimplementation\n\n%s%s\nend.\n' % (k['ua_name'], uses, intf, impl,
                                                                          k['ua_impl'])


def uh_text(k, attrs):
    uses = 'uses\n  UA;\n\n' if k['uh_uses_ua'] else ''
    index = 'TSelX' if k['vt_in_ua'] else '0..9'
    attr = ('  TArgAttr = class(TCustomAttribute)\n    constructor Create(A: TSelX);\n  end;\n' if attrs else '')
    bounds = 'const\n  LowX = Low(TSelX);\n  HighX = High(TSelX);\n\n' if k['vt_in_ua'] else ''
    attr_impl = 'constructor TArgAttr.Create(A: TSelX);\nbegin\nend;\n\n' if attrs else ''
    extra = k['uh'] + '\n' if k['uh'] else ''
    return ('unit UH;\n\ninterface\n\n%s'
            'type\n  TSelX = %s;\n  TRecH = record\n    X: TSelX;\n  end;\n'
            '  THBase = class\n    procedure M(A: TSelX); virtual;\n'
            '    function GetItem(I: TSelX): Integer;\n    procedure SetItem(I: TSelX; V: Integer);\n'
            '    property Items[I: TSelX]: Integer read GetItem write SetItem;\n  end;\n'
            '  TBoxH<T> = record\n    X: T;\n  end;\n%s\n%s'
            'var\n  SelX: TSelX;\n  RecH: TRecH;\n  ObjH: THBase;\n  ArrH: array[%s] of Byte;\n  PtrH: Pointer;\n\n'
            '%sprocedure Take(A: TSelX);\n\nimplementation\n\n'
            'procedure THBase.M(A: TSelX);\nbegin\nend;\n\n'
            'function THBase.GetItem(I: TSelX): Integer;\nbegin\n  Result := 0;\nend;\n\n'
            'procedure THBase.SetItem(I: TSelX; V: Integer);\nbegin\nend;\n\n'
            '%s%sprocedure Take(A: TSelX);\nbegin\nend;\n\nend.\n') % (uses, k['vt'], attr, bounds, index, extra,
                                                                     attr_impl, k['uh_impl'])


def uses_of(p, variant, rival=None, ua='UA'):
    """The user's uses lists (interface, implementation) in a variant; a rival column puts UR
    right before UA (rb) or right after it (ra). ua: the name of unit UA (a kind may name it)."""
    names = [ua if n == 'UA' else n for n in (p['uses'] or 'UH, UA').split(', ')]
    if rival:
        names.insert(names.index(ua) + (rival == 'ra'), 'UR')
    outer = [n for n in names if n != ua] if variant not in ('with', 'probe') else names
    return ', '.join(outer), (ua if variant == 'moved' else '')


def ub_text(p, subs, variant, rival, ua='UA'):
    text = fill(p['text'], subs)
    stmt_decl = fill(p['decl'], subs)
    intf, impl, locals_, stmt, section = '', '', '', '', ''
    where = p['where']
    if where == 'intf':
        intf = text
        impl = fill(p['impl'], subs)
    elif where == 'impl':
        impl = text
    elif where == 'local':
        locals_ = text + '\n'
        stmt = fill(p['stmt'], subs)
    elif where == 'init':
        section = '\n%s\n  %s\n' % ('asm' if p['block'] == 'asm' else 'initialization', text)
    elif where == 'fin':
        # A finalization part follows an initialization part (Delphi takes no finalization alone).
        section = '\ninitialization\n\nfinalization\n  %s\n' % text
    else:
        stmt = text
    if where in ('body', 'local'):
        impl = ('procedure Run;\n%svar\n  LX: TSelX;\n  I: Integer;\nbegin\n  %s\nend;' % (locals_, stmt or 'I := 0;'))
    elif where == 'nested':
        impl = ('procedure Run;\n%s\n  procedure Inner;\n  %svar\n    LX: TSelX;\n    I: Integer;\n  begin\n    %s\n'
                '  end;\n\nbegin\n  Inner;\nend;' % (fill(p['outer'], subs), stmt_decl, stmt))
    elif where == 'func':
        impl = 'function RunF: TSelX;\nbegin\n  %s\nend;' % stmt
    elif where == 'method':
        impl = ('type\n  TD = class(THBase)\n    procedure M(A: TSelX); override;\n  end;\n\n'
                'procedure TD.M(A: TSelX);\nbegin\n  %s\nend;' % stmt)
    intf_uses, impl_uses = uses_of(p, variant, rival, ua)
    if impl_uses and impl.startswith('uses\n  '):
        # A moved unit joins the start of the implementation's own clause.
        impl = impl.replace('uses\n  ', 'uses\n  %s, ' % impl_uses, 1)
        impl_uses = ''
    impl_uses = 'uses\n  %s;\n\n' % impl_uses if impl_uses else ''
    return ('unit UB;\n\ninterface\n\nuses\n  %s;\n\n%s\n\nimplementation\n\n%s%s\n%s\nend.\n'
            % (intf_uses, intf, impl_uses, impl, section))


def program_text(p, subs, variant, rival, ua='UA'):
    if p['where'] != 'prog':
        return 'program P;\n\nuses\n  UB;\n\nbegin\nend.\n'
    uses, _ = uses_of(p, variant, rival, ua)
    decl = fill(p['decl'], subs)
    return 'program P;\n\nuses\n  %s;\n\n%s%s\n  %s\nend.\n' % (uses, decl + '\n' if decl else '', p['block'],
                                                             fill(p['text'], subs) or 'SelX := SelX;')


def cells():
    """Every cell: position, kind name, kind, rival column (None, 'rb' or 'ra')."""
    for p in POSITIONS:
        for name, k in KINDS.items():
            if not p['needs'] <= k['caps'] or p['id'] in k['skip']:
                continue
            if p['values'] is not None and name not in p['values']:
                continue
            if k['shapes_only'] and p['values'] is None:
                continue
            if k['core'] and p['group'] == 'statement' and p['id'] not in CORE:
                continue
            if k['limited'] and p['group'] not in RIVAL_GROUPS:
                continue
            if k['only'] is not None and p['id'] not in k['only']:
                continue
            columns = k['columns'] or (RIVALS if k['rival'] and (p['group'] in RIVAL_GROUPS or k['rival_all'])
                                       else (None,))
            for rival in columns:
                yield p, name, k, rival


def reading_of(p, k, rival):
    """What a cell's last column tells: unknown (the type of the value cannot be known), ua-read and
    ur-read (UR declares the same name, not qualified by the unit: the last unit of the uses list
    wins, UA before UR's rb, UR after UA's ra), member (a class's member is read, hiding both UA's
    name and UR's), known. A kind may tell it per position and rival column (the group visibility)."""
    if k['reading'] is not None:
        return k['reading'](p['id'], rival)
    if p['unknown']:
        return 'unknown'
    if rival and k['probe'] and not k['qualified']:
        return 'ua-read' if rival == 'rb' else 'ur-read'
    return 'known'


def rival_text(p, k, subs, variant):
    """UR's text: the kind's, or the position's filled with the kind's texts, the namesake NSD (and its
    implementation NSDI) made the probe's NSDP in the probe variant."""
    if not p['rival']:
        return k['probe'] if variant == 'probe' else k['rival']
    probe = variant == 'probe'
    return fill(p['rival'], dict(subs, NSD=subs['NSDP' if probe else 'NSD'], NSDI='' if probe else subs['NSDI']))


def cell_folder(work, position, cell):
    """A cell's folder. The cells of a position share one, as the driver lists every folder above the
    file it reads: a folder of all the cells would cost each run more than the cell itself."""
    return os.path.join(work, position, cell)


# Hex digits of a saved verdict's key.
KEY_LENGTH = 20
# The fields of a verdict and the variant whose build gives each.
VERDICT_FIELDS = (('builds with UA', 'with'), ('needed in the interface', 'moved'), ('needed', 'without'),
                  ('read', 'probe'))


def cell_key(files, identity):
    """The key of a cell's saved verdict: the compiler's identity (with the runner's command line) and
    every file of the cell's folder as written (its path below the folder to its bytes), names and
    bytes, in the order of their paths."""
    digest = hashlib.sha256(identity.encode())
    for path in sorted(files):
        digest.update(b'%s\0%d\0' % (path.encode(), len(files[path])))
        digest.update(files[path])
    return digest.hexdigest()[:KEY_LENGTH]


def read_verdicts(path):
    """The saved verdicts: key to (verdict, cell), the verdict being (builds with UA, needed in the
    interface, needed, the probe's reading)."""
    if not os.path.exists(path):
        return {}
    return {r[0]: (tuple(r[1:5]), r[5]) for r in read_tab(path, 6)}


def recheck_share():
    """One cell in RECHECK of those with a saved verdict is built again (1: all, 0: none; default 16,
    none when the verdicts are updated); RECHECK_SLOT (default: the UTC day) picks which."""
    default = '0' if os.environ.get('VERDICTS', 'check') != 'check' else '16'
    share = int(os.environ.get('RECHECK') or default)
    slot = os.environ.get('RECHECK_SLOT')
    return share, int(slot) if slot else int(time.time() // 86400)


def plan_of(key, saved, share, slot):
    """saved: the saved verdict serves; fresh: no verdict is saved for the key; sample: one is, and
    the rotating sample builds the cell again to check it."""
    if key not in saved:
        return 'fresh'
    if share > 0 and int(key, 16) % share == slot % share:
        return 'sample'
    return 'saved'


def generate(work, only=None, verdicts_path=None):
    saved = read_verdicts(verdicts_path) if verdicts_path else {}
    identity = os.environ.get('FPC_IDENTITY', '')
    share, slot = recheck_share()
    lines = []
    for p, name, k, rival in cells():
        cell = '%s.%s' % (p['id'], name) + ('.' + rival if rival else '')
        if only and not re.search(only, cell):
            continue
        attrs = p['group'] == 'attribute'
        subs = dict(k['subs'])
        if p['values'] is not None:
            subs['V'] = fill(p['values'][name], subs)
        user = 'P' if p['where'] == 'prog' else 'UB'
        reading = reading_of(p, k, rival)
        variants = ['with', 'moved', 'without'] if p['where'] == 'intf' else ['with', 'without']
        written = {}
        if reading in ('ua-read', 'ur-read'):
            # Where UA's name is read, UR's would serve the builds without UA: the probe decides.
            variants = (['with'] if reading == 'ua-read' else variants) + ['probe']
        for variant in variants:
            folder = os.path.join(cell_folder(work, p['id'], cell), variant)
            os.makedirs(folder, exist_ok=True)
            ua = k['ua_name']
            files = {ua + '.pas': ua_text(k, attrs, p['ua_impl']), 'UH.pas': uh_text(k, attrs),
                     'P.dpr': program_text(p, subs, variant, rival, ua)}
            if user == 'UB':
                files['UB.pas'] = ub_text(p, subs, variant, rival, ua)
            if rival:
                files['UR.pas'] = rival_text(p, k, subs, variant)
            # An include file keeps its name; a unit's file is the unit's name and .pas.
            for unit, text in k['units'].items():
                files[unit if unit.endswith('.inc') else unit + '.pas'] = text
            for unit, text in p['units'].items():
                files[unit if unit.endswith('.inc') else unit + '.pas'] = fill(text, subs)
            if p['twin'] == 'twin':
                files['UZ.pas'] = k['twin'] or files[ua + '.pas'].replace('unit %s;' % ua, 'unit UZ;', 1)
            elif p['twin'] == 'other':
                files['UZ.pas'] = k['other']
            for file, text in files.items():
                data = (k['head'] + text).encode()
                os.makedirs(os.path.dirname(os.path.join(folder, file)), exist_ok=True)
                with open(os.path.join(folder, file), 'wb') as out:
                    out.write(data)
                written[os.path.normpath(os.path.join(variant, file))] = data
        if k['driver_args']:
            written['driver.args'] = (k['driver_args'] + '\n').encode()
            with open(os.path.join(cell_folder(work, p['id'], cell), 'driver.args'), 'wb') as out:
                out.write(written['driver.args'])
        where = 'prog' if user == 'P' else ('intf' if p['where'] == 'intf' else 'impl')
        # A kind's rule entries name positions, or a position in one rival column (ar-ancestor.ra).
        ruled = p['id'] in k['rule'] or (rival and '%s.%s' % (p['id'], rival) in k['rule'])
        check = 'rule' if ruled or name in p['rule_kinds'] else p['check']
        key, plan, verdict = '-', '-', '-'
        if check != 'rule':
            key = cell_key(written, identity)
            plan = plan_of(key, saved, share, slot)
            if plan != 'fresh':
                verdict = ','.join(saved[key][0])
        lines.append('\t'.join([cell, p['id'], name, check, user, where, rival or '-', reading, key, plan, verdict,
                               k['ua_name']]))
    with open(os.path.join(work, 'cells.txt'), 'w') as out:
        out.write(''.join(line + '\n' for line in lines))


def read_tab(path, width):
    rows = []
    with open(path) as f:
        for line in f:
            line = line.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                rows.append((line.split('\t') + [''] * width)[:width])
    return rows


def verdict(check, where, hides, res, rival=False, reading='known'):
    """The state of one cell: (state, fails, detail). States: ok, rule (ok by the rules), WRONG-0,
    WRONG-2 (interface use marked as implementation only), HIDDEN (a mark for a name a declaration
    hides), RIVAL (a mark for the rival where the type of the value is known), error, fixture (Free
    Pascal does not compile a cell it should, needs UA where a namesake should hide its name, builds
    a rival cell without UA, or reads another unit's declaration than the cell expects), needless (a
    mark where the build needs no unit). reading: known, unknown (the type of the value cannot be
    known), ua-read or ur-read (UR declares the same name; the cell expects UA's or UR's read), member
    (a class's member is read: a hidden cell where UR may get no mark either)."""
    if res is None:
        return 'error', True, 'no result'
    _, built, need_intf, needed, mark, error, rival_mark, read = res[:8]
    if error:
        return 'error', True, error[:160]
    if check in ('fpc', 'code') and built != '1':
        return 'fixture', True, 'Free Pascal does not compile the cell with the unit'
    unknown = reading == 'unknown'
    hides = hides or reading in ('ur-read', 'member')
    by_rule = check == 'rule' or built != '1'
    if by_rule:
        needed = '0' if hides else '1'
        need_intf = '1' if where == 'intf' and not hides else '0'
    elif reading in ('ua-read', 'ur-read'):
        expected = 'UA' if reading == 'ua-read' else 'UR'
        if read != expected:
            return 'fixture', True, "Free Pascal reads %s's declaration, not %s's" % (read, expected)
        if reading == 'ua-read':
            # UR's name would serve the build without UA, but UA's is the one read.
            needed, need_intf = '1', '1' if where == 'intf' else '0'
    if mark not in ('0', '1', '2'):
        return 'error', True, 'no mark for UA'
    if rival and rival_mark not in ('0', '1', '2'):
        return 'error', True, 'no mark for UR'
    state_ok = 'rule' if by_rule else 'ok'
    # Where the type is known only the helper in force counts; where it is not, every candidate does.
    rival_note = ', UR mark %s' % rival_mark if rival and rival_mark != '0' else ''
    if hides:
        if needed != '0':
            return 'fixture', True, 'Free Pascal needs UA although a namesake hides its name'
        if mark != '0':
            return 'HIDDEN', True, 'the name is hidden, mark %s' % mark
        if reading == 'member' and rival and rival_mark != '0':
            return 'RIVAL', True, "the member is read, UR mark %s" % rival_mark
        # UR's name is the one read: the build needs UR as it needs UA in a ua-read cell.
        if reading == 'ur-read' and rival_mark == '0':
            return 'WRONG-0', True, "UR's name is read, UR mark 0"
        if reading == 'ur-read' and where == 'intf' and rival_mark == '2':
            return 'WRONG-2', True, "UR's name is read in the interface, UR mark 2"
        return state_ok, False, ''
    if rival and needed == '0':
        return 'fixture', True, 'Free Pascal builds the rival cell without UA'
    if needed == '1' and mark == '0':
        return 'WRONG-0', True, 'the build needs UA, mark 0' + rival_note
    if need_intf == '1' and mark == '2':
        return 'WRONG-2', True, 'the interface needs UA, mark 2' + rival_note
    if rival_note and not unknown:
        return 'RIVAL', True, 'the type is known, UR mark %s (UA mark %s)' % (rival_mark, mark)
    if needed == '0' and mark != '0':
        return 'needless', False, 'the build needs no UA, mark %s' % mark
    if rival_note:
        return state_ok, False, 'the type is not known, UR mark %s' % rival_mark
    if needed == '1' and need_intf == '0' and where != 'prog' and mark == '1':
        # The move keeps what every name means: it must be advised.
        if check == 'code' and not by_rule:
            return 'WRONG-1', True, 'the move keeps the code, mark 1'
        return state_ok, False, 'mark 1 where the implementation would do'
    return state_ok, False, ''


def show_verdict(verdict):
    return ', '.join('%s %s' % (name, value) for (name, _), value in zip(VERDICT_FIELDS, verdict))


def check_verdicts(work, cell_rows, results, verdicts_path):
    """Compares the fresh verdicts of the sample with the saved ones and, when VERDICTS is update or
    replace, writes the verdicts file: the verdicts of the cells run, plus (in a run of part of the
    table) the saved ones of the others. A differing fresh verdict fails the run; replace writes it
    over the saved one. Returns the failures, each with the fpc logs of the variants that differ."""
    mode = os.environ.get('VERDICTS', 'check')
    saved = read_verdicts(verdicts_path)
    failing, counts, untimed = [], {}, []
    entries = {} if not os.environ.get('ONLY') else dict(saved)
    replaced = 0
    for row in cell_rows:
        cell, key, plan = row[0], row[8], row[9]
        counts[plan] = counts.get(plan, 0) + 1
        res = results.get(cell)
        if key == '-':
            continue
        if res is None:
            if key in saved:
                entries.setdefault(key, saved[key])
            continue
        verdict = (res[1], res[2], res[3], res[7])
        timed_out = res[9] not in ('', '-')
        if plan == 'sample' and verdict != saved[key][0]:
            differ = [variant for (_, variant), a, b in zip(VERDICT_FIELDS, verdict, saved[key][0]) if a != b]
            lines = ["%s: Free Pascal's verdict differs from the saved one (key %s)%s" % (
                cell, key, ', timed out: ' + res[9] if timed_out else ''),
                '  saved: ' + show_verdict(saved[key][0]), '  fresh: ' + show_verdict(verdict)]
            for variant in differ:
                log = os.path.join(cell_folder(work, row[1], cell), variant, 'fpc.log')
                if os.path.exists(log):
                    with open(log, errors='replace') as f:
                        lines += ['  %s/fpc.log:' % variant] + ['    ' + line.rstrip('\n') for line in f]
            if mode == 'replace' and not timed_out:
                print('replaced ' + '\n'.join(lines))
                entries[key] = (verdict, cell)
                replaced += 1
                continue
            failing.append('\n'.join(lines))
        if key in saved:
            entries.setdefault(key, saved[key])
        elif timed_out:
            untimed.append(cell)
        else:
            entries.setdefault(key, (verdict, cell))
    print('Verdicts: %d saved, %d built fresh (%d new, %d of the sample), %d by the rules'
          % (counts.get('saved', 0), counts.get('fresh', 0) + counts.get('sample', 0), counts.get('fresh', 0),
             counts.get('sample', 0), counts.get('-', 0)))
    for cell in untimed:
        print('note: %s: a build of Free Pascal timed out, its verdict is not saved' % cell)
    if mode in ('update', 'replace'):
        with open(verdicts_path, 'w') as out:
            out.write(VERDICTS_HEAD)
            for key, (verdict, cell) in sorted(entries.items(), key=lambda e: (e[1][1], e[0])):
                out.write('\t'.join((key,) + tuple(verdict) + (cell,)) + '\n')
        added = len(set(entries) - set(saved))
        print('Verdicts file: %d verdicts, %d added, %d dropped, %d replaced'
              % (len(entries), added, len(set(saved) - set(entries)), replaced))
    elif counts.get('fresh'):
        print('note: %d cells have no saved verdict: VERDICTS=update saves them' % counts['fresh'])
    return failing


VERDICTS_HEAD = """# Free Pascal's verdicts for the cells of fpc-name-table.sh, written by its VERDICTS=update: key
# (a hash of the cell's files and the compiler), builds with UA, needed in the interface, needed,
# whose declaration the probe reads (1/0/UA/UR, - where not built), the cell it was taken from.
"""


def summary(work, results_path, known_path, verdicts_path):
    cell_rows = read_tab(os.path.join(work, 'cells.txt'), 11)
    results = {r[0]: r for r in read_tab(results_path, 10)}
    known = {r[0]: r[1] for r in read_tab(known_path, 2)} if os.path.exists(known_path) else {}
    groups = {p['id']: p['group'] for p in POSITIONS}
    table, failing, notes, counts = {}, [], [], {}
    cell_ids = set()
    for cell, position, kind_name, check, user, where, rival, reading, _, _, _ in cell_rows:
        cell_ids.add(cell)
        rival = '' if rival == '-' else rival
        state, fails, detail = verdict(check, where, groups.get(position) == 'hidden', results.get(cell),
                                       bool(rival), reading)
        if cell in known:
            if fails:
                state, detail = 'known', '%s (%s)' % (state, known[cell])
            else:
                failing.append('%s: listed as a known failure but passes now (%s): remove it from the list'
                               % (cell, state))
                state = 'PASSES'
        elif fails:
            failing.append('%s: %s: %s' % (cell, state, detail))
        elif detail:
            notes.append('%s: %s' % (cell, detail))
        table[(position, kind_name, rival)] = state
        counts[state] = counts.get(state, 0) + 1
    # A run of part of the table (ONLY) leaves the other known cells out.
    for cell in known if not os.environ.get('ONLY') else ():
        if cell not in cell_ids:
            failing.append('%s: listed as a known failure but the table has no such cell' % cell)
    # One block of columns per group of positions: the kinds that have a cell in it, each followed
    # by its rival columns (rb: UR before UA, ra: after it) where it has them there.
    width = max(len(p['id']) for p in POSITIONS)
    for group in GROUPS:
        rows = [p for p in POSITIONS if p['group'] == group]
        rivals = RIVALS
        columns = [(k, r) for k in KINDS for r in rivals if any((p['id'], k, r or '') in table for p in rows)]
        for start in range(0, len(columns), 9):
            chunk = columns[start:start + 9]
            # A kind's first column in the chunk names it (+rb, +ra: its rival columns).
            heads = ['+' + r if r and i and chunk[i - 1][0] == k else k + ('+' + r if r else '')
                     for i, (k, r) in enumerate(chunk)]
            cols = [max(len(h), 8) for h in heads]
            print('%s\n%s' % (group, ' ' * width + '  ' + '  '.join(h.ljust(c) for h, c in zip(heads, cols))))
            for p in rows:
                keys = [(p['id'], k, r or '') for k, r in chunk]
                if any(key in table for key in keys):
                    row = [table.get(key, '-').ljust(c) for key, c in zip(keys, cols)]
                    print(p['id'].ljust(width) + '  ' + '  '.join(row).rstrip())
            print()
    print('Cells: %d (%s)' % (len(cell_rows), ', '.join('%s %d' % kv for kv in sorted(counts.items()))))
    for note in notes:
        print('note: ' + note)
    failing += check_verdicts(work, cell_rows, results, verdicts_path)
    for fail in failing:
        print('FAIL ' + fail)
    return 1 if failing else 0


# The columns of cells.txt that a run reads: cell id, check, user, where, rival column, reading, plan,
# saved verdict, UA's name.
RUN_COLUMNS = (0, 3, 4, 5, 6, 7, 9, 10, 11)
# A build or a driver's run that takes longer fails as timeout(1) makes it: exit status 124.
RUN_TIMEOUT = 60


def run_process(args, **kw):
    """Runs a command in a session of its own and returns its exit status as the shell shows it (128
    and the signal that ended it) and its output where it is piped. One that runs past RUN_TIMEOUT
    has its session killed (the compiler's children too) and gives 124 with its output so far."""
    with subprocess.Popen(args, start_new_session=True, **kw) as proc:
        try:
            out, _ = proc.communicate(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            out, _ = proc.communicate()
            return 124, out
    return (128 - proc.returncode if proc.returncode < 0 else proc.returncode), out


def uses_mark(lines, user, unit):
    """The mark of the driver's first USES line of module USER for UNIT (both upper case, bytes),
    compared in ASCII upper case as awk's toupper does; None where there is no such line."""
    for line in lines:
        fields = line.split(b'\t')
        if fields[0] == b'USES' and len(fields) > 3 and fields[1].upper() == user and fields[3].upper() == unit:
            return fields[4] if len(fields) > 4 else b''
    return None


def run_cell(work, driver, options, row):
    """Runs one cell (a line of cells.txt, split) and gives its line of results.txt: cell, builds with
    UA, needed in the interface, needed, mark, driver error, UR's mark in a rival column (else -),
    whose declaration Free Pascal reads by the probe (UA, UR or -), plan, the variants whose build
    timed out (or -). plan: saved (the saved verdict, its four fields joined by commas, serves and
    nothing is built), fresh or sample (built: with, probe, without, moved in that order), - (by the
    rules: nothing is built). In ua-read cells the builds without UA need not run, as UR's name
    would serve. The driver runs on every cell."""
    cell, check, user, where, rival, reading, plan, saved, ua = (row[i] for i in RUN_COLUMNS)
    folder = cell_folder(work, row[1], cell)
    built = intf = needed = read = '-'
    timed = []

    def build(variant):
        # Free Pascal's output stays in the variant's fpc.log.
        out = '%s/%s/out' % (folder, variant)
        os.makedirs(out, exist_ok=True)
        with open('%s/%s/fpc.log' % (folder, variant), 'wb') as log:
            status, _ = run_process(['fpc'] + options + ['-FU' + out, 'P.dpr'], cwd='%s/%s' % (folder, variant),
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        if status == 124:
            timed.append(variant)
        return status == 0

    if plan == 'saved':
        built, intf, needed, read = (saved.split(',', 3) + [''] * 3)[:4]
    elif check != 'rule':
        if build('with'):
            built = '1'
            if os.path.isdir(folder + '/probe'):
                read = 'UA' if build('probe') else 'UR'
            if reading != 'ua-read':
                needed = '0' if build('without') else '1'
                # The moved build can fail only when the name stands in the interface. Where the check
                # is code, a moved build that gives the user unit other code (a name re-bound to another
                # of its type) needs the interface too.
                if where == 'intf':
                    intf = '0' if build('moved') and (check != 'code' or same_file(
                        '%s/with/out/%s.o' % (folder, user), '%s/moved/out/%s.o' % (folder, user))) else '1'
                elif user == 'UB':
                    intf = '0'
        else:
            built = '0'
    # A cell's driver.args: further options of the driver, split at blanks.
    args = []
    if os.path.isfile(folder + '/driver.args'):
        with open(folder + '/driver.args', 'rb') as f:
            args = [arg for arg in re.split(rb'[ \t\n]+', f.read()) if arg]
    rc, out = run_process([driver, '--target', '21'] + args + ['--search', folder + '/with', folder + '/with/P.dpr'],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = out.replace(b'\0', b'').split(b'\n')
    error = next((line.split(b'\t', 1)[1].replace(b'\t', b' ') for line in lines if line.startswith(b'ERROR\t')), b'')
    if rc > 1 and not error:
        error = b'driver exit %d' % rc
    mark = uses_mark(lines, user.encode(), ua.encode().upper())
    if not mark and not error:
        error = b'no uses line of %s for %s' % (user.encode(), ua.encode())
    rival_mark = None
    if rival != '-':
        rival_mark = uses_mark(lines, user.encode(), b'UR')
        if not rival_mark and not error:
            error = b'no uses line of %s for UR' % user.encode()
    mark, error, rival_mark = (value.decode('utf-8', 'surrogateescape') for value in
                               (mark or b'-', error, rival_mark or b'-'))
    return '\t'.join([cell, built, intf, needed, mark, error, rival_mark, read, plan, ','.join(timed) or '-']) + '\n'


def same_file(a, b):
    """Whether both files can be read and hold the same bytes (cmp -s)."""
    try:
        with open(a, 'rb') as f, open(b, 'rb') as g:
            return f.read() == g.read()
    except OSError:
        return False


def run(work, driver, jobs):
    """Runs every cell of WORK_DIR/cells.txt on JOBS threads and writes WORK_DIR/results.txt, a line
    per cell in the order of cells.txt. A cell whose run fails in the runner gets an error, which
    fails it."""
    options = os.environ.get('fpc_options', '').split()
    with open(os.path.join(work, 'cells.txt'), encoding='utf-8', errors='surrogateescape') as f:
        rows = [line.rstrip('\n').split('\t') for line in f if line.strip()]

    def one(row):
        try:
            return run_cell(work, driver, options, row)
        except Exception as e:
            error = re.sub(r'\s+', ' ', 'runner: %s: %s' % (type(e).__name__, e))
            return '\t'.join([row[0]] + ['-'] * 4 + [error] + ['-'] * 4) + '\n'

    # JOBS 0, as for xargs -P: every cell at once.
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs or max(len(rows), 1))
    try:
        with open(os.path.join(work, 'results.txt'), 'w', encoding='utf-8', errors='surrogateescape') as out:
            for line in pool.map(one, rows):
                out.write(line)
    finally:
        # Interrupted, the runner starts no further cell (its builds are in sessions of their own).
        pool.shutdown(cancel_futures=True)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == 'generate':
        generate(argv[2], os.environ.get('ONLY'), argv[3])
        return 0
    if len(argv) == 5 and argv[1] == 'run':
        return run(argv[2], argv[3], int(argv[4]))
    if len(argv) == 6 and argv[1] == 'summary':
        return summary(argv[2], argv[3], argv[4], argv[5])
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
