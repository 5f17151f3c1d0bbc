#!/usr/bin/env bash
# The table of name positions against kinds of names: for every cell (a kind of name, declared in
# unit UA, named once at one position by unit UB or by the program; fpc-name-table.py writes the
# cells and tells which combinations it leaves out) Free Pascal (-Mdelphi) builds the program with
# UA in UB's interface uses, with UA moved to UB's implementation uses and without UA: the unit is
# needed when the build without it fails, needed in the interface when the moved build fails. The
# analysis driver (target 21) gives UA's mark in the first variant. A cell fails when the mark is 0
# where the unit is needed, 2 where the interface needs it, or the driver ends with an error. In the
# hidden cells a namesake (a later unit, a local, a field of Self, a with record ...) hides the name:
# Free Pascal must build them without UA, and any mark for UA fails there. The helper and shape cells
# also run in rival columns, with unit UR declaring a helper of the same members for another type
# listed before UA and after it: the build must fail without UA, and a mark for UR fails where the
# type of the value is known.
# The type name cells name a type through its outer type, its unit or both; their rival columns
# list unit UR, which declares the same outer type with the same nested names, before UA and after
# it: where the name is not qualified by the unit, the last unit of the uses list wins. A probe
# variant, UR's nested names made constants, tells which declaration Free Pascal reads: UA is needed
# where it reads UA's (in the interface where the name stands there, though UR's would build), and
# hidden, as in the hidden cells, where it reads UR's. Where UR declares only namesakes of the last
# part (earlier in another class, at the top level, in a generic class), every order reads UA's and
# a mark for UR fails. A helper's member named through a System type (Integer.KHelper) runs in rival
# columns in every group (UR: the same members for another type), and so do an enumeration value, a
# variable, a constant, a routine and a type named by a directive word (UR: the same names, with a
# probe as above) and a name qualified by its unit, a class or Self inside with (UR: UA's variables, of
# the rival helper's type, as the with target's fields are).
# The scope cells read a unit's constant, variable or type at each level of scope a lookup searches
# before the units, beside a scoped enumeration's value of that name (of the level and UR's, listed
# before UA and after it): it hides nothing, so UA is needed and a mark for UR fails. The visibility
# cells read a class's member from a descendant's method, through with and qualified, in each
# visibility section, the class in the user's unit or another: a member the place sees is read (no
# mark for UA or UR), one it cannot see leaves the name to the units (the last one's; a probe as
# above) or, qualified, to the ancestor's member, whose type's helper is UA's.
# The arity cells read a class or interface of 0, 1 or 2 type parameters beside a namesake of
# another arity, declared forward and in full in every order in UA and alone in UR (listed before UA
# and after it): UA is needed and UR gets no mark; so beside System's TArray<T> with a non-generic
# TArray in UR.
# The groups nested, override, objarg, withdecl and unitprefix read a name whose declarations span
# scopes: a routine nested in another (seen only there and in the routines nested in it, hiding the
# outer ones without overload) beside another unit's overloaded globals, called in the routine that
# declares it, in one nested there and elsewhere; override and reintroduce, with and without overload,
# beside overloaded ancestor methods of another unit, called on the descendant, on the ancestor and on
# Self; an object, an interface and nil among an interface's, a class's and an ancestor class's
# overloads in two units in both orders; each name a with body can declare (a handler's variable,
# inline variables and constants, for var loops) beside the target's member, and those names declared
# before the with; a dotted unit name whose first part a with field, a local, a parameter, a global,
# a field of Self or another unit's global spells. The declaration read gives a type whose helper UA
# declares, the others one whose helper UR declares (listed before UA and after it): UA is needed and
# UR gets no mark. The unitname cells read UA.NX and UA.K beside UR's global variable or function UA
# (listed before UA and after it): a unit name of the uses clauses comes before the used units' globals,
# so UA is needed and UR gets no mark; a name UA of the module's own scopes hides the unit, and neither
# may be credited there. The sysunit cells read the names of a unit named like a System name (Integer,
# Pointer, TObject, HResult, Length, MaxInt, ExitCode) before a dot beside UR's helper for System's
# type or function of that name (listed before the unit and after it): the unit is needed and UR gets no
# mark; a local or global of that name hides the unit. The helperpriv cells read a private or strict private field of a class helper's
# helped class (the user's or another unit's), bare and through Self: where the helper sees it UA's
# helper for its type is needed, else no unit may be credited. The procval cells read an overloaded
# routine of UA as a value of a procedural type that takes it and not UR's overload (assigned, passed,
# through @). The needless cells are shapes where the build needs no unit (a Variant, an open array, a
# Char, an array of strings overload the arguments do not take, a helper's method beside a
# descendant's own, a property redeclared public, a protected field through an ancestor-typed value,
# a class reference, an object, nil or 'ab' beside an overload of another kind): their marks are listed.
# The classref cells pass a class reference, a class named as a value, an object, an interface and nil
# among two units' overloads of class reference types, TClass, TObject, an interface, IInterface, a
# Pointer and a Variant, in both orders: the overload Free Pascal takes gives UA's helper's type, so UA
# is needed and UR, listed before UA and after it, gets no mark. The proccall cells pass so the call of a
# procedural field, property or method pointer, of a function's procedural result (F()(2)), and such
# values not called, among overloads of their result's type and of the procedural type (a var or out
# parameter of it too, the units in both orders; a "reference to" value called by the rules).
# The withclassref cells read a class member (a class function, a class property, a class variable, a
# constructor, a nested constant) through with over a class reference in each form (a variable, a
# parameter, a function's result, a cast, the class, a record's field, an array's element) beside a later
# unit's global of its name; the arrayprop cells (by the rules) index an array property declared more than
# once by its index parameters (default and named, through PO[..], PO.Items[..], with, in a descendant):
# the member or declaration read gives UA's helper's type, the others UR's. The withtarget cells read a
# record's field through with over a target typed by its whole designator (a cast followed by ^, a field,
# an index or a call, a call followed by a field, as, an index whose names the record's fields must not
# hide, nested lists, parentheses, a cast to a pointer declared before its base, a call of a procedural
# value after ^, ^^, a field, an index or a call, of a method pointer and of a variable, a cast followed
# by ^, ^^, an index or a call and then called, also inside another with and in the program, a target of a
# procedural type) beside a later unit's global of its name, and a unit's function through with over ClassType and ClassParent (TClass: TObject's
# members) of an object, a class and a class reference beside the class's own class function; each form
# also second and third in a list, behind a target whose field of the name is of the rival's type, and a
# later target's call whose argument names an earlier target's field; the ptrbase cells read a record's field
# (an item, a call's result) through a pointer declared before its base, which its section declares beside a
# used unit's namesake (of the rival's type; also in a routine's local and a class's nested section), and
# the unit's type where the section does not declare it; the needless cells add the methods
# of IInterface, an overloaded routine passed to another routine's overloads, typed pointers, nil, a
# character array and text among overloads of pointers to other types, routines passed where their
# arguments or result decide the overload, and a procedural variable or field for a var parameter of its
# own type. The system cells add System's integer types declared as
# others (Int32, UInt8, QueryInterface's HResult; by the rules HResult, NativeInt and IntPtr).
# The move cells read, in the implementation of a unit whose implementation alone needs UA, a type in a
# method heading, a routine called, a constant, a variable and a helper's member that UZ declares, UZ listed
# after UA (UA declaring the name for another type: moved in front of UZ, UA's would be read, so the
# interface needs UA) and before it (UA's name is the one read), and the same without UA's namesake (the
# move keeps every name: UA is needed in the implementation only); and namesakes that the compilers read
# apart or that stand for the same declaration (a generic beside a plain type, a constant naming UA's),
# beside rivals that stay (a generic of the same arity, a typed constant, another value), UZ after UA
# and before it; a routine that a later unit whose source the driver does not see (lib/) declares too, that
# unit listed after UA and before it, and so a unit whose include file the driver does not find (in its
# interface and in its implementation, also where the file declares the class whose methods the unit
# implements; the driver runs with --optional-includes); and a test of Declared(UA) right after "implementation", right after
# the implementation's uses clause and after a declaration that follows it. There the moved build must also
# give UB's object file of the build with UA, else the interface needs UA; a mark 1 where it gives the same
# code fails.
# The declared cells read UA's name beside UR (listed before UA and after it), which guards a namesake
# of it by a test of Declared in $IF: where the test holds at the directive (a name of UR's uses clauses
# read before it, of System, of UR's own before it: a constant from after its value, a typed one from
# after its type) UR declares the namesake, read after UA (a probe as above); where it fails (a name of a
# later clause, of UR's own after it or in its own value, of no unit UR reads) UR declares nothing and
# a mark for UR fails; a constant of UA declared under a test of System's name.
# Further tests: System's constants, bare and qualified; members inside a class, record or object
# declaration (an ancestor's too), before and after the test and after the type; an interface's
# ancestors' methods inside it; an earlier parameter inside a method's, a constructor's and a procedural
# type's list, and inside the list of an implementation heading of a routine declared earlier (with the
# method's field; not a later parameter nor Result); a heading's parameter; a name of UA's implementation; and, in the user's own unit, a
# routine's parameter, local, label and nested routine tested in its body and after it, a with list's
# earlier targets after a comma and a handler's variable in its statement, where the test decides whether
# the user reads the name.
# Cells Free Pascal 3.2 cannot read (attributes, inline declarations, anonymous methods, a few $IF
# and handler names, a helper's member on an Integer sum, div, mod or shl, or a comparison, class of
# and ^ with a type named through its outer type, a generic declared forward, a plain name as a
# parameter's type or an ancestor beside a later unit's generic namesake, System routines whose
# result Delphi types otherwise, a helper's member through a System type in a type declaration, on
# Ord of a constant or on a sum of constants, on an integer literal or constant beyond Integer (an Int64,
# also negative and up to 2^32 - 1) and on an inline constant of one character (a Char or a string);
# nil among an interface's and a class's overloads, where
# UR's mark is listed; an overloaded routine as a procedural value through @ and, named bare, before
# a later unit's overload; asm operands it cannot assemble) are checked against the rules: the name
# is declared only in UA, so UA is needed, in the interface when the name stands there, and not
# needed where a namesake hides it.
# Marks where the build needs no unit are listed, not failed, outside the hidden cells.
#
# fpc-name-table-known.txt (beside this script) lists the cells known to fail (cell id, tab,
# reason): they show as "known"; a listed cell that passes fails the run, so the list only shrinks.
#
# fpc-name-table-verdicts.txt (beside this script) holds Free Pascal's verdict for each cell it
# builds (builds with UA, needed in the interface, needed, the probe's reading), keyed by a hash of
# the cell's files and the compiler's identity (FPC_IDENTITY below). A cell with a saved verdict
# builds nothing, unless the rotating sample takes it; new and changed cells are built. A fresh
# verdict that differs from the saved one fails the run (with both verdicts and the fpc logs). The
# driver runs on every cell.
#
# Usage: tests/robustness/fpc-name-table.sh [BUILD_DIR]
#   BUILD_DIR  build folder holding tests/vordin_analyze, relative to the current folder (default:
#              the build folder of this checkout); another checkout's build may be given
#   JOBS       parallel cells (default: number of processors); KEEP=1 keeps the work folder (a cell
#              in POSITION/CELL there)
#   ONLY       a regular expression (Python's) searched in the cell id: runs only the cells it
#              matches (the known failures of the other cells are not checked), e.g. ONLY='^tn-'
#              or ONLY='\.(rb|ra)$'
#   RECHECK    builds one cell in RECHECK of those with a saved verdict again (default 16, 0 with
#              VERDICTS=update or replace; 1: every cell, 0: none); RECHECK_SLOT picks which one in
#              RECHECK (default: the UTC day, so that the sample rotates from day to day)
#   VERDICTS   check (default): only checks; update: also writes the verdicts file (adds the cells
#              without a saved verdict, drops the keys of no cell when the whole table runs, keeps a
#              differing saved verdict); replace: as update, writing differing fresh verdicts over
#              the saved ones
# Exits 0 with a note when Free Pascal is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${BUILD_DIR:-$here/../../build}}
driver=$(realpath -m "$build/tests/vordin_analyze")
cd "$here/../.."
jobs=${JOBS:-$(nproc)}

[ -x "$driver" ] || { echo "No driver at $driver: build first"; exit 2; }
command -v fpc >/dev/null || { echo "Name table skipped: fpc is not installed"; exit 0; }
command -v python3 >/dev/null || { echo "No python3: the name table needs it"; exit 2; }

case ${VERDICTS:=check} in check | update | replace) ;; *) echo "VERDICTS must be check, update or replace"; exit 2 ;; esac
export VERDICTS RECHECK=${RECHECK:-} RECHECK_SLOT=${RECHECK_SLOT:-}
verdicts=$here/fpc-name-table-verdicts.txt
# Free Pascal's options; the output folder and the main file follow. -Rintel for the asm cells; -s:
# neither assembler nor linker, only whether it compiles counts; -Fulib: units whose source the driver
# does not see.
fpc_options="-Mdelphi -Rintel -B -s -Fulib"
# The compiler's identity is part of every saved verdict's key.
FPC_IDENTITY="fpc $(fpc -iW) $(fpc -iTP) $(fpc -iTO); fpc $fpc_options -FU<variant>/out P.dpr"
export FPC_IDENTITY fpc_options

start=$SECONDS
work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then echo "Work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
export ONLY=${ONLY:-}
python3 "$here/fpc-name-table.py" generate "$work" "$verdicts" || exit 2
[ -s "$work/cells.txt" ] || { echo "No cell matches ONLY=$ONLY"; exit 2; }

# The cells run on $jobs threads of fpc-name-table.py (run), which writes a line per cell to
# results.txt (its fields: run_cell there); Free Pascal's output stays in each variant's fpc.log.
python3 "$here/fpc-name-table.py" run "$work" "$driver" "$jobs" || exit 2
python3 "$here/fpc-name-table.py" summary "$work" "$work/results.txt" "$here/fpc-name-table-known.txt" "$verdicts"
status=$?
echo "Name table: $(wc -l <"$work/cells.txt") cells, $((SECONDS - start)) s"
exit $status
