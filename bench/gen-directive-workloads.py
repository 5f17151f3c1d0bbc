#!/usr/bin/env python3
"""Writes two projects for measuring the cost of conditional directives (see docs/performance.md).

  gen-directive-workloads.py OUTDIR

OUTDIR/many: a program using 200 units, each of which includes one file of 2,000 conditional
directives ($IFDEF, $IF Defined(...), $DEFINE, $ELSE, switches) that test no Declared: every directive
costs, no answer of Declared is asked.
OUTDIR/declared: a program using 100 units of 60 routines each; after each routine a $IF tests whether
one of the unit's earlier routines is declared (true) and whether a later one is (false), and either
branch declares a constant: answers that only the unit's own declarations before the test give.
Both write CR LF line ends.
"""
import os
import sys


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def many(out):
    os.makedirs(out, exist_ok=True)
    inc = []
    for i in range(250):
        inc += [
            "{$IFDEF SYM%d}" % i,
            "  {$DEFINE SYM%d_ON}" % i,
            "{$ELSE}",
            "  {$IF Defined(WIN32) and not Defined(SYM%d_OFF)}" % i,
            "    {$DEFINE SYM%d_OFF}" % i,
            "  {$IFEND}",
            "{$ENDIF}",
            "{$R-}{$Q-}{$IFOPT R+}{$DEFINE RANGE%d}{$ENDIF}" % i,
        ]
    write(os.path.join(out, "Many.inc"), inc)
    units = []
    for u in range(200):
        name = "UMany%03d" % u
        units.append(name)
        write(os.path.join(out, name + ".pas"), [
            "unit %s;" % name, "", "{$I Many.inc}", "", "interface", "",
            "const K%s = %d;" % (name, u), "", "function F%s(A: Integer): Integer;" % name, "",
            "implementation", "", "{$I Many.inc}", "",
            "function F%s(A: Integer): Integer;" % name, "begin", "  Result := A + K%s;" % name, "end;", "",
            "end."])
    write(os.path.join(out, "Many.dpr"), ["program Many;", "", "uses"] +
          ["  %s%s" % (n, "," if i + 1 < len(units) else ";") for i, n in enumerate(units)] +
          ["", "begin", "  if F%s(1) > 0 then Exit;" % units[-1], "end."])


def declared(out):
    os.makedirs(out, exist_ok=True)
    units = []
    for u in range(100):
        name = "UDecl%03d" % u
        units.append(name)
        lines = ["unit %s;" % name, "", "interface", "", "uses SysUtils;", ""]
        for r in range(60):
            lines += ["function R%d_%d(A: Integer): Integer;" % (u, r), ""]
        lines += ["implementation", ""]
        for r in range(60):
            lines += [
                "function R%d_%d(A: Integer): Integer;" % (u, r),
                "var L: Integer;", "begin", "  L := A * %d;" % r, "  Result := L + 1;", "end;", "",
                "{$IF Declared(R%d_%d) and not Declared(R%d_%d)}" % (u, max(r - 1, 0), u, r + 1),
                "const C%d = %d;" % (r, r),
                "{$ELSE}",
                "const C%d = '%d';" % (r, r),
                "{$IFEND}", ""]
        lines += ["end."]
        write(os.path.join(out, name + ".pas"), lines)
    write(os.path.join(out, "Declared.dpr"), ["program Declared;", "", "uses"] +
          ["  %s%s" % (n, "," if i + 1 < len(units) else ";") for i, n in enumerate(units)] +
          ["", "begin", "  if R99_59(1) > 0 then Exit;", "end."])
    write(os.path.join(out, "SysUtils.pas"), ["unit SysUtils;", "interface", "type Exception = class(TObject);",
                                               "implementation", "end."])


if __name__ == "__main__":
    many(os.path.join(sys.argv[1], "many"))
    declared(os.path.join(sys.argv[1], "declared"))
