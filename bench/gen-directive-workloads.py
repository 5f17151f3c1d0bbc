#!/usr/bin/env python3
"""Writes three projects for measuring the cost of conditional directives (see docs/performance.md).

  gen-directive-workloads.py OUTDIR

OUTDIR/many: a program using 200 units, each of which includes one file of 2,000 conditional
directives ($IFDEF, $IF Defined(...), $DEFINE, $ELSE, switches) that test no Declared: every directive
costs, no answer of Declared is asked.
OUTDIR/declared: a program using 100 units of 60 routines each; after each routine a $IF tests whether
one of the unit's earlier routines is declared (true) and whether a later one is (false), and either
branch declares a constant: answers that only the unit's own declarations before the test give.
OUTDIR/settings: a program using 150 units of four routines each, every unit including one settings file
of 425 lines written as libraries write theirs: the compiler's version by $IFDEF VERnnn, chains of
{$IFDEF X}{$DEFINE Y}{$ENDIF} (at target 21, 124 symbols defined and 6 undefined), some $IFNDEF, five $IF
tests of CompilerVersion, RTLVersion and Defined.
All write CR LF line ends.
"""
import os
import sys


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_program(path, name, units, statement):
    """The program NAME using UNITS, whose block is STATEMENT."""
    write(path, ["program %s;" % name, "", "uses"] +
          ["  %s%s" % (n, "," if i + 1 < len(units) else ";") for i, n in enumerate(units)] +
          ["", "begin", "  " + statement, "end."])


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
    write_program(os.path.join(out, "Many.dpr"), "Many", units, "if F%s(1) > 0 then Exit;" % units[-1])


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
    write_program(os.path.join(out, "Declared.dpr"), "Declared", units, "if R99_59(1) > 0 then Exit;")
    write(os.path.join(out, "SysUtils.pas"), ["unit SysUtils;", "interface", "type Exception = class(TObject);",
                                               "implementation", "end."])


def settings(out):
    os.makedirs(out, exist_ok=True)
    versions = [80, 90, 100, 120, 130, 140, 150, 160, 170, 180, 185, 190, 200, 210, 220, 230, 240, 250, 260,
                270, 280, 290, 300, 310, 320, 330, 340, 350, 360]
    inc = ["{$IFNDEF SETTINGS_INC}", "{$DEFINE SETTINGS_INC}", ""]
    for k, v in enumerate(versions):
        inc += ["{$IFDEF VER%d}" % v, "  {$DEFINE COMPILER%d}" % (k + 1), "  {$DEFINE DELPHI%d}" % (k + 1),
                "  {$DEFINE RTL%d_UP}" % v, "{$ENDIF}"]
    inc += ["", "{$IFDEF CONDITIONALEXPRESSIONS}", "  {$IF CompilerVersion >= 24.0}{$DEFINE XE3_PLUS}{$IFEND}",
            "  {$IF CompilerVersion >= 28.0}{$DEFINE XE7_PLUS}{$IFEND}",
            "  {$IF RTLVersion >= 23.0}{$DEFINE RTL_XE2_PLUS}{$IFEND}", "{$ENDIF}", ""]
    for prefix in ("COMPILER", "DELPHI"):
        for c in range(len(versions), 1, -1):
            inc.append("{$IFDEF %s%d}{$DEFINE %s%d_UP}{$ENDIF}" % (prefix, c, prefix, c))
            inc.append("{$IFDEF %s%d_UP}{$DEFINE %s%d_UP}{$ENDIF}" % (prefix, c, prefix, c - 1))
    inc.append("")
    features = ["SUPPORTS_%s_%d" % (w, i) for i in range(20)
                for w in ("INLINE", "GENERICS", "HELPERS", "UNICODE", "ENUMS", "WEAKREF")]
    for i, f in enumerate(features):
        inc.append("{$IFDEF COMPILER%d_UP}{$DEFINE %s}{$ENDIF}" % (1 + (i * 7) % (len(versions) - 2), f))
    inc.append("")
    for i in range(20):
        inc.append("{$IFDEF %s}{$UNDEF %s}{$ENDIF}" % (features[i * 4 + 2], features[i * 6 + 3]))
    for i in range(10):
        inc.append("{$IFNDEF %s}{$DEFINE NO_%d}{$ENDIF}" % (features[i * 11], i))
    inc += ["{$IFDEF MSWINDOWS}{$DEFINE WINDOWS_TARGET}{$ELSE}{$DEFINE OTHER_TARGET}{$ENDIF}",
            "{$IFDEF UNICODE}{$DEFINE USE_WIDE}{$UNDEF USE_ANSI}{$ELSE}{$DEFINE USE_ANSI}{$ENDIF}",
            "{$IF Defined(SUPPORTS_INLINE_3) and not Defined(NO_1)}{$DEFINE USE_INLINE}{$IFEND}",
            "{$IF Defined(XE7_PLUS) or Defined(DELPHI20_UP)}{$DEFINE HAS_SYSTEM_HASH}{$IFEND}",
            "", "{$ENDIF SETTINGS_INC}"]
    write(os.path.join(out, "Settings.inc"), inc)
    units = ["USet%03d" % u for u in range(150)]
    for u, name in enumerate(units):
        lines = ["unit %s;" % name, "", "{$I Settings.inc}", "", "interface", ""]
        for r in range(4):
            lines.append("function %s_R%d(A: Integer): Integer;%s" % (name, r, " inline;" if r == 0 else ""))
        lines += ["", "implementation", ""]
        for r in range(4):
            lines += ["function %s_R%d(A: Integer): Integer;" % (name, r), "begin",
                      "{$IFDEF %s}" % features[(u + r) % len(features)], "  Result := A + %d;" % r, "{$ELSE}",
                      "  Result := A - %d;" % r, "{$ENDIF}", "end;", ""]
        lines.append("end.")
        write(os.path.join(out, name + ".pas"), lines)
    write_program(os.path.join(out, "Settings.dpr"), "Settings", units, "if %s_R0(1) > 0 then Exit;" % units[-1])


if __name__ == "__main__":
    many(os.path.join(sys.argv[1], "many"))
    declared(os.path.join(sys.argv[1], "declared"))
    settings(os.path.join(sys.argv[1], "settings"))
