#!/usr/bin/env python3
"""The table of name positions against kinds of names (for fpc-name-table.sh).

Usage:
  fpc-name-table.py generate WORK_DIR
      Writes one folder per cell below WORK_DIR and the list WORK_DIR/cells.txt, one line per cell,
      tab separated: cell id, position, kind, check (fpc: Free Pascal decides whether the unit is
      needed; asm: the same, unless Free Pascal cannot assemble the cell; rule: Free Pascal cannot
      read the cell, the rules of the language decide), user module, where the name stands (intf:
      the interface of the user unit, impl: its implementation, prog: the program).
      A cell folder holds the variants with/ (the user names unit UA in its uses), moved/ (UA in
      the implementation uses of the user unit; only for names in its interface, as elsewhere the
      build cannot need UA there) and without/ (UA not named); each variant is a program P.dpr with
      the units UA, UH and, for names in a unit, UB.
  fpc-name-table.py summary WORK_DIR RESULTS KNOWN
      Reads the results of the runs (one line per cell, tab separated: cell id, builds with the unit
      (1/0), needed in the interface (1/0/-), needed (1/0/-), mark, error text) and the list of known
      failures (cell id, tab, reason), prints the table and the failing cells, and exits 1 when a
      cell fails or a known failure passes.

Pairs left out, because the language does not accept that kind there:
  - case labels, variant parts, constant declarations, array bounds, subranges, set ranges,
    defaults, initialisers, attribute arguments and inline constants take constant expressions:
    constants and enumeration values only, not variables or routines;
  - a property index and a short string length take an integer constant: unit and class constants
    (an enumeration value would need Ord, which is another position);
  - the left side of an assignment takes the variable only, a call statement the routine only,
    with and @ a variable or a routine, raise a variable, a routine or a type (TCls.Create);
  - a type stands in the type positions (types of declarations, typecasts, SizeOf, Low, is, as,
    ancestors, class of, generic arguments and constraints, the type or tag of a variant part,
    attributes), the class positions taking a class type; it is no value, so it is left out of
    the value positions;
  - asm takes every kind; Free Pascal 3.2 cannot assemble a scoped enumeration value as an operand,
    so those cells are checked by the rules.

A cell: unit UA declares a name of the kind; the user (unit UB, or the program for the positions
prog-*) names it at the position and nowhere else. Unit UH gives the user everything else the
position needs (a variable and an alias of the kind's value type, a procedure, a base class, a
generic record ...), so that UA is needed only for the name itself. The value type of an
enumeration lives in UA, so UH uses UA then; the user still names UA only at the position.
"""
import os
import sys
from collections import OrderedDict

# The kinds of names. caps says which positions a kind fits:
#   value   an expression (every kind but the type)
#   const   a constant expression (constants and enumeration values)
#   int     an integer constant (property index, string length)
#   lvalue  a variable that can be assigned
#   call    a procedure that can stand as a statement
#   record  a record expression (with)
#   object  an object expression (raise)
#   addr    something @ can take
#   type    a type name; class: a class type; attr: an attribute class
#   asm     something an asm operand can name
# subs: the texts that the positions' templates insert. E and E2 are two values of the kind, in
# order; L0 and H are the lowest and the highest value of the value type, written without the name
# (so L0 < E < E2 < H; for an enumeration they are constants of UH); VT is the value type, vt_in_ua when it comes from UA.
KINDS = OrderedDict()


def kind(name, caps, ua_intf, ua_impl, vt, vt_in_ua, **subs):
    KINDS[name] = dict(caps=set(caps.split()), ua_intf=ua_intf, ua_impl=ua_impl, vt=vt, vt_in_ua=vt_in_ua,
                       subs=subs)


INT_BOUNDS = dict(L0='0', H='9')
ENUM_BOUNDS = dict(L0='LowX', H='HighX')

kind('const', 'value const int asm',
     'const\n  K1 = 1;\n  K2 = 2;\n', '', 'Integer', False,
     E='K1', E2='K2', ASM='mov eax, K1', **INT_BOUNDS)
kind('classconst', 'value const int asm',
     'type\n  TC = class\n  public\n    const\n      K1 = 1;\n      K2 = 2;\n  end;\n', '', 'Integer', False,
     E='TC.K1', E2='TC.K2', ASM='mov eax, TC.K1', **INT_BOUNDS)
kind('enum', 'value const asm',
     'type\n  TEnum = (eA, eB, eC, eD);\n', '', 'TEnum', True,
     E='eB', E2='eC', ASM='mov eax, eB', **ENUM_BOUNDS)
kind('scopedenum', 'value const asm',
     '{$SCOPEDENUMS ON}\ntype\n  TEnum = (eA, eB, eC, eD);\n{$SCOPEDENUMS OFF}\n', '', 'TEnum', True,
     E='TEnum.eB', E2='TEnum.eC', ASM='mov eax, TEnum.eB', **ENUM_BOUNDS)
kind('var', 'value lvalue record object addr asm',
     'var\n  V1, V2: Integer;\n  VR: record\n    X: Integer;\n  end;\n  VO: TObject;\n', '', 'Integer', False,
     E='V1', E2='V2', R='VR', O='VO', ASM='mov eax, V1', **INT_BOUNDS)
kind('routine', 'value call record object addr asm',
     'type\n  TRecF = record\n    X: Integer;\n  end;\n\n'
     'function F1: Integer;\nfunction F2: Integer;\nfunction FR: TRecF;\nfunction FO: TObject;\nprocedure P1;\n',
     'function F1: Integer;\nbegin\n  Result := 1;\nend;\n\nfunction F2: Integer;\nbegin\n  Result := 2;\nend;\n\n'
     'function FR: TRecF;\nbegin\n  Result.X := 1;\nend;\n\nfunction FO: TObject;\nbegin\n  Result := TObject.Create;\nend;\n\n'
     'procedure P1;\nbegin\nend;\n',
     'Integer', False,
     E='F1', E2='F2', R='FR', O='FO', CALL='P1', ASM='call F1', **INT_BOUNDS)
kind('type', 'type class attr object asm',
     'type\n  TOrd = 0..9;\n  TCls = class\n  public\n    X: Integer;\n  end;\n  TRecT = record\n    X, Y: Integer;\n  end;\n',
     '', 'Integer', False,
     T='TOrd', C='TCls', O='TCls.Create', ASM='mov eax, [rax + TRecT.Y]', **INT_BOUNDS)
# The attribute classes exist only in the cells that name them (Free Pascal 3.2 has no attributes).
ATTR_UA = '  TMyAttr = class(TCustomAttribute)\n  end;\n  TMarkAttribute = class(TCustomAttribute)\n  end;\n'

# The positions: id, group, what the kind must offer, where the text goes, the text; check is fpc,
# asm or rule. where: intf (interface declarations of UB; impl, a second text, goes to its
# implementation), impl (implementation declarations), body (a statement of a procedure in the
# implementation), local (a declaration of that procedure), func (a statement of a function whose
# result has the value type), method (a statement of an overriding method), prog (a statement of
# the program's main block).
POSITIONS = []


def pos(name, group, needs, where, text, check='fpc', impl=''):
    POSITIONS.append(dict(id=name, group=group, needs=set(needs.split()), where=where, text=text, check=check,
                          impl=impl))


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
pos('stmt-std-arg', 'statement', 'value', 'body', 'I := Ord({E});')
pos('stmt-call', 'statement', 'call', 'body', '{CALL};')
pos('stmt-index', 'statement', 'value', 'body', 'I := ArrH[{E}];')
pos('stmt-index-left', 'statement', 'value', 'body', 'ArrH[{E}] := 0;')
pos('stmt-set', 'statement', 'value', 'body', 'if SelX in [{E}] then\n    Take(SelX);')
pos('stmt-addr', 'statement', 'addr', 'body', 'PtrH := @{E};')
pos('stmt-with', 'statement', 'record', 'body', 'with {R} do\n    I := X;')
pos('stmt-with-body', 'statement', 'value', 'body', 'with RecH do\n    SelX := {E};')
pos('stmt-for-low', 'statement', 'value', 'body', 'for LX := {E} to {H} do\n    Take(LX);')
pos('stmt-for-high', 'statement', 'value', 'body', 'for LX := {L0} to {E} do\n    Take(LX);')
pos('stmt-for-downto', 'statement', 'value', 'body', 'for LX := {H} downto {E} do\n    Take(LX);')
pos('stmt-case-selector', 'statement', 'value', 'body', 'case {E} of\n    {L0}: Take(SelX);\n  end;')
pos('stmt-raise', 'statement', 'object', 'body', 'raise {O};')
pos('stmt-inherited-arg', 'statement', 'value', 'method', 'inherited M({E});')
pos('stmt-property-read', 'statement', 'value', 'body', 'I := ObjH.Items[{E}];')
pos('stmt-property-write', 'statement', 'value', 'body', 'ObjH.Items[{E}] := 0;')
pos('stmt-exit', 'statement', 'value', 'func', 'Exit({E});')
pos('stmt-result', 'statement', 'value', 'func', 'Result := {E};')
pos('stmt-typecast', 'statement', 'type', 'body', 'I := {T}(I);')
pos('stmt-sizeof', 'statement', 'type', 'body', 'I := SizeOf({T});')
pos('stmt-low', 'statement', 'type', 'body', 'I := Low({T});')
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
pos('variant-tag-type', 'case label', 'type', 'intf',
    'type\n  TRv = record\n    case Tag: {T} of\n      0: (A: Integer);\n      1: (B: Byte);\n  end;')
pos('variant-type', 'case label', 'type', 'intf',
    'type\n  TRv = record\n    case {T} of\n      0: (A: Integer);\n      1: (B: Byte);\n  end;')
# asm: a routine that is all asm, an asm statement, a later line of an asm statement.
pos('asm-body', 'asm', 'asm', 'impl', 'procedure AsmRun; assembler;\nasm\n  {ASM}\nend;', check='asm')
pos('asm-stmt', 'asm', 'asm', 'body', 'asm\n    {ASM}\n  end;', check='asm')
pos('asm-later-line', 'asm', 'asm', 'body', 'asm\n    xor eax, eax\n    {ASM}\n  end;', check='asm')
# Declarations.
pos('decl-const', 'declaration', 'const', 'intf', 'const\n  C = {E};')
pos('decl-const-expr', 'declaration', 'const', 'intf', 'const\n  C = Ord({E}) + 1;')
pos('decl-typed-const', 'declaration', 'const', 'intf', 'const\n  C: TSelX = {E};')
pos('decl-local-const', 'declaration', 'const', 'local', 'const\n  LC = {E};')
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
pos('decl-typed-const-type', 'declaration', 'type', 'intf', 'const\n  C: {T} = 1;')
pos('decl-array-index-type', 'declaration', 'type', 'intf', 'type\n  TArr = array[{T}] of Byte;')
pos('decl-array-element', 'declaration', 'type', 'intf', 'type\n  TArr = array[0..1] of {T};')
pos('decl-dynarray', 'declaration', 'type', 'intf', 'type\n  TArr = array of {T};')
pos('decl-set-type', 'declaration', 'type', 'intf', 'type\n  TSet = set of {T};')
pos('decl-alias', 'declaration', 'type', 'intf', 'type\n  TAl = {T};')
pos('decl-new-type', 'declaration', 'type', 'intf', 'type\n  TNew = type {T};')
pos('decl-pointer', 'declaration', 'type', 'intf', 'type\n  PX = ^{T};')
pos('decl-field-type', 'declaration', 'type', 'intf', 'type\n  TRf = record\n    F: {T};\n  end;')
pos('decl-param-type', 'declaration', 'type', 'intf', 'procedure PT(A: {T});',
    impl='procedure PT(A: {T});\nbegin\nend;')
pos('decl-result-type', 'declaration', 'type', 'intf', 'function FT: {T};',
    impl='function FT: {T};\nbegin\n  Result := 1;\nend;')
pos('decl-proc-type', 'declaration', 'type', 'intf', 'type\n  TProcT = procedure(A: {T});')
pos('decl-method-param', 'declaration', 'type', 'intf',
    'type\n  TM = class\n    procedure M(A: {T});\n  end;',
    impl='procedure TM.M(A: {T});\nbegin\nend;')
pos('decl-ancestor', 'declaration', 'class', 'intf', 'type\n  TD = class({C})\n  end;')
pos('decl-class-of', 'declaration', 'class', 'intf', 'type\n  TMeta = class of {C};')
pos('decl-generic-arg', 'declaration', 'type', 'intf', 'var\n  VB: TBoxH<{T}>;')
pos('decl-generic-constraint', 'declaration', 'class', 'intf', 'type\n  TG<X: {C}> = class\n  end;')
pos('decl-property-type', 'declaration', 'type', 'intf',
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
pos('inline-var-type', 'inline', 'type', 'body', 'var L: {T};\n  L := 1;', check='rule')
pos('inline-var-typed-init', 'inline', 'type', 'body', 'var L: {T} := 1;', check='rule')
pos('inline-var-init', 'inline', 'value', 'body', 'var L: TSelX := {E};', check='rule')
pos('inline-var-inferred', 'inline', 'value', 'body', 'var L := {E};', check='rule')
pos('inline-const', 'inline', 'const', 'body', 'const LC = {E};', check='rule')
pos('inline-const-expr', 'inline', 'const', 'body', 'const LC = Ord({E}) + 1;', check='rule')
pos('inline-typed-const', 'inline', 'const', 'body', 'const LC: TSelX = {E};', check='rule')
pos('inline-for', 'inline', 'value', 'body', 'for var L := {E} to {H} do\n    Take(L);', check='rule')

GROUPS = ['control', 'statement', 'case label', 'asm', 'declaration', 'default', 'attribute', 'inline']


def fill(text, subs):
    for key, value in subs.items():
        text = text.replace('{' + key + '}', value)
    return text


def ua_text(k, attrs):
    intf = k['ua_intf']
    if attrs:
        intf += 'type\n' + ATTR_UA
    return 'unit UA;\n\ninterface\n\n%s\nimplementation\n\n%s\nend.\n' % (intf, k['ua_impl'])


def uh_text(k, attrs):
    uses = 'uses\n  UA;\n\n' if k['vt_in_ua'] or 'type' in k['caps'] else ''
    index = 'TSelX' if k['vt_in_ua'] else '0..9'
    aliases = '  TSelT = TOrd;\n' if 'type' in k['caps'] else ''
    attr = ('  TArgAttr = class(TCustomAttribute)\n    constructor Create(A: TSelX);\n  end;\n' if attrs else '')
    bounds = 'const\n  LowX = Low(TSelX);\n  HighX = High(TSelX);\n\n' if k['vt_in_ua'] else ''
    attr_impl = 'constructor TArgAttr.Create(A: TSelX);\nbegin\nend;\n\n' if attrs else ''
    return ('unit UH;\n\ninterface\n\n%s'
            'type\n  TSelX = %s;\n%s  TRecH = record\n    X: TSelX;\n  end;\n'
            '  THBase = class\n    procedure M(A: TSelX); virtual;\n'
            '    function GetItem(I: TSelX): Integer;\n    procedure SetItem(I: TSelX; V: Integer);\n'
            '    property Items[I: TSelX]: Integer read GetItem write SetItem;\n  end;\n'
            '  TBoxH<T> = record\n    X: T;\n  end;\n%s\n%s'
            'var\n  SelX: TSelX;\n  RecH: TRecH;\n  ObjH: THBase;\n  ArrH: array[%s] of Byte;\n  PtrH: Pointer;\n\n'
            'procedure Take(A: TSelX);\n\nimplementation\n\n'
            'procedure THBase.M(A: TSelX);\nbegin\nend;\n\n'
            'function THBase.GetItem(I: TSelX): Integer;\nbegin\n  Result := 0;\nend;\n\n'
            'procedure THBase.SetItem(I: TSelX; V: Integer);\nbegin\nend;\n\n'
            '%sprocedure Take(A: TSelX);\nbegin\nend;\n\nend.\n') % (uses, k['vt'], aliases, attr, bounds, index, attr_impl)


def ub_text(p, subs, variant):
    text = fill(p['text'], subs)
    intf, impl, locals_, stmt = '', '', '', ''
    where = p['where']
    if where == 'intf':
        intf = text
        impl = fill(p['impl'], subs)
    elif where == 'impl':
        impl = text
    elif where == 'local':
        locals_ = text + '\n'
    else:
        stmt = text
    if where in ('body', 'local'):
        impl = ('procedure Run;\n%svar\n  LX: TSelX;\n  I: Integer;\nbegin\n  %s\nend;' % (locals_, stmt or 'I := 0;'))
    elif where == 'func':
        impl = 'function RunF: TSelX;\nbegin\n  %s\nend;' % stmt
    elif where == 'method':
        impl = ('type\n  TD = class(THBase)\n    procedure M(A: TSelX); override;\n  end;\n\n'
                'procedure TD.M(A: TSelX);\nbegin\n  %s\nend;' % stmt)
    intf_uses = 'UH, UA' if variant == 'with' else 'UH'
    impl_uses = 'uses\n  UA;\n\n' if variant == 'moved' else ''
    return ('unit UB;\n\ninterface\n\nuses\n  %s;\n\n%s\n\nimplementation\n\n%s%s\n\nend.\n'
            % (intf_uses, intf, impl_uses, impl))


def program_text(p, subs, variant):
    if p['where'] != 'prog':
        return 'program P;\n\nuses\n  UB;\n\nbegin\nend.\n'
    uses = 'UH, UA' if variant == 'with' else 'UH'
    return 'program P;\n\nuses\n  %s;\n\nbegin\n  %s\nend.\n' % (uses, fill(p['text'], subs))


def cells():
    for p in POSITIONS:
        for name, k in KINDS.items():
            if p['needs'] <= k['caps']:
                yield p, name, k


def generate(work):
    lines = []
    for p, name, k in cells():
        cell = '%s.%s' % (p['id'], name)
        attrs = p['group'] == 'attribute'
        subs = dict(k['subs'])
        user = 'P' if p['where'] == 'prog' else 'UB'
        variants = ['with', 'moved', 'without'] if p['where'] == 'intf' else ['with', 'without']
        for variant in variants:
            folder = os.path.join(work, cell, variant)
            os.makedirs(folder, exist_ok=True)
            files = {'UA.pas': ua_text(k, attrs), 'UH.pas': uh_text(k, attrs),
                     'P.dpr': program_text(p, subs, variant)}
            if user == 'UB':
                files['UB.pas'] = ub_text(p, subs, variant)
            for file, text in files.items():
                with open(os.path.join(folder, file), 'w') as out:
                    out.write(text)
        where = 'prog' if user == 'P' else ('intf' if p['where'] == 'intf' else 'impl')
        lines.append('\t'.join([cell, p['id'], name, p['check'], user, where]))
    with open(os.path.join(work, 'cells.txt'), 'w') as out:
        out.write('\n'.join(lines) + '\n')


def read_tab(path, width):
    rows = []
    with open(path) as f:
        for line in f:
            line = line.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                rows.append((line.split('\t') + [''] * width)[:width])
    return rows


def verdict(check, where, res):
    """The state of one cell: (state, fails, detail). States: ok, rule (ok by the rules), WRONG-0,
    WRONG-2 (interface use marked as implementation only), error, fixture (Free Pascal does not
    compile a cell it should), needless (a mark where the build needs no unit)."""
    if res is None:
        return 'error', True, 'no result'
    _, built, need_intf, needed, mark, error = res
    if error:
        return 'error', True, error[:160]
    if check == 'fpc' and built != '1':
        return 'fixture', True, 'Free Pascal does not compile the cell with the unit'
    by_rule = check == 'rule' or built != '1'
    if by_rule:
        needed, need_intf = '1', ('1' if where == 'intf' else '0')
    if mark not in ('0', '1', '2'):
        return 'error', True, 'no mark for UA'
    state_ok = 'rule' if by_rule else 'ok'
    if needed == '1' and mark == '0':
        return 'WRONG-0', True, 'the build needs UA, mark 0'
    if need_intf == '1' and mark == '2':
        return 'WRONG-2', True, 'the interface needs UA, mark 2'
    if needed == '0' and mark != '0':
        return 'needless', False, 'the build needs no UA, mark %s' % mark
    if needed == '1' and need_intf == '0' and where != 'prog' and mark == '1':
        return state_ok, False, 'mark 1 where the implementation would do'
    return state_ok, False, ''


def summary(work, results_path, known_path):
    cell_rows = read_tab(os.path.join(work, 'cells.txt'), 6)
    results = {r[0]: r for r in read_tab(results_path, 6)}
    known = {r[0]: r[1] for r in read_tab(known_path, 2)} if os.path.exists(known_path) else {}
    table, failing, notes, counts = {}, [], [], {}
    cell_ids = set()
    for cell, position, kind_name, check, user, where in cell_rows:
        cell_ids.add(cell)
        state, fails, detail = verdict(check, where, results.get(cell))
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
        table[(position, kind_name)] = state
        counts[state] = counts.get(state, 0) + 1
    for cell in known:
        if cell not in cell_ids:
            failing.append('%s: listed as a known failure but the table has no such cell' % cell)
    kinds = list(KINDS)
    width = max(len(p['id']) for p in POSITIONS)
    cols = [max(len(k), 8) for k in kinds]
    header = ' ' * width + '  ' + '  '.join(k.ljust(c) for k, c in zip(kinds, cols))
    for group in GROUPS:
        print('%s\n%s' % (group, header))
        for p in POSITIONS:
            if p['group'] != group:
                continue
            row = [table.get((p['id'], k), '-').ljust(c) for k, c in zip(kinds, cols)]
            print(p['id'].ljust(width) + '  ' + '  '.join(row).rstrip())
        print()
    print('Cells: %d (%s)' % (len(cell_rows), ', '.join('%s %d' % kv for kv in sorted(counts.items()))))
    for note in notes:
        print('note: ' + note)
    for fail in failing:
        print('FAIL ' + fail)
    return 1 if failing else 0


def main(argv):
    if len(argv) == 3 and argv[1] == 'generate':
        generate(argv[2])
        return 0
    if len(argv) == 5 and argv[1] == 'summary':
        return summary(argv[2], argv[3], argv[4])
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
