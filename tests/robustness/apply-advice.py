#!/usr/bin/env python3
"""Applies the driver's uses advice to a copy of a code base (for fpc-oracle.sh).

Usage: apply-advice.py COPY_DIR MARKS HOLD [KEEP_MODULE...]

MARKS holds one line per uses entry, tab separated: module, clause, index of the entry in the
clause (as the driver lists it), unit, mark. Every entry marked 0 whose unit has a source file in
COPY_DIR is removed; every interface entry marked 2 is moved to the implementation uses, which is
made when the unit has none. The modules named KEEP_MODULE are not edited, nor the entries HOLD lists
(user and unit, tab separated, in lower case: code that Free Pascal compiles differently). The entries the driver
lists are found in the text by their order (the last occurrences that fit, as a later conditional
branch is the one Delphi compiles in the usual {$IFDEF FPC} ... {$ELSE} ... {$ENDIF}), and conditional
directives and comments inside a clause are kept.

Prints one line per edit ("EDIT<TAB>file<TAB>remove|move<TAB>unit"), one per entry that could not be
edited ("SKIP<TAB>module<TAB>unit<TAB>why"), one per entry held ("HOLD<TAB>module<TAB>unit") and a closing "APPLIED<TAB>removals<TAB>moves<TAB>skipped".
"""
import os
import re
import sys

SOURCE_EXT = ('.pas', '.dpr', '.dpk', '.lpr', '.pp')


class Token:
    __slots__ = ('kind', 'text', 'deleted')

    def __init__(self, kind, text):
        self.kind = kind  # ws, comment, directive, ident, string, sym
        self.text = text
        self.deleted = False


def tokenize(text):
    tokens, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c.isspace() or c == '\ufeff':
            j = i
            while j < n and (text[j].isspace() or text[j] == '\ufeff'):
                j += 1
            tokens.append(Token('ws', text[i:j]))
        elif text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            tokens.append(Token('comment', text[i:j]))
        elif c == '{':
            j = text.find('}', i)
            j = n if j < 0 else j + 1
            tokens.append(Token('directive' if text.startswith('{$', i) else 'comment', text[i:j]))
        elif text.startswith('(*', i):
            j = text.find('*)', i + 2)
            j = n if j < 0 else j + 2
            tokens.append(Token('directive' if text.startswith('(*$', i) else 'comment', text[i:j]))
        elif c == "'":
            j = i + 1
            while j < n:
                if text[j] == "'":
                    if j + 1 < n and text[j + 1] == "'":
                        j += 2
                        continue
                    j += 1
                    break
                j += 1
            tokens.append(Token('string', text[i:j]))
        elif c.isalpha() or c == '_' or c == '&':
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] == '_'):
                j += 1
            tokens.append(Token('ident', text[i:j]))
        else:
            j = i + 1
            tokens.append(Token('sym', text[i:j]))
        i = j
    return tokens


def directive_name(tok):
    m = re.match(r'(?:\{|\(\*)\$\s*([A-Za-z]+)', tok.text)
    return m.group(1).upper() if m else ''


def is_word(tok, word):
    return tok.kind == 'ident' and tok.text.lower() == word


def significant(tokens, i, step, stop_at_directive=False):
    """Index of the next live token from i (exclusive) in direction step that is no blank or comment."""
    i += step
    while 0 <= i < len(tokens):
        t = tokens[i]
        if not t.deleted and t.kind not in ('ws', 'comment'):
            return i
        i += step
    return -1


class Entry:
    def __init__(self, name, first, last):
        self.name, self.first, self.last = name, first, last


class Clause:
    def __init__(self, uses, end, entries):
        self.uses, self.end, self.entries = uses, end, entries


def parse_clause(tokens, uses):
    """The clause starting at token index uses: its entries and the index of its closing ';'."""
    entries, i = [], uses + 1
    while i < len(tokens):
        t = tokens[i]
        if t.kind == 'sym' and t.text == ';':
            return Clause(uses, i, entries)
        if t.kind == 'ident':
            first = last = i
            name = t.text
            j = significant(tokens, i, 1)
            while j >= 0 and tokens[j].kind == 'sym' and tokens[j].text == '.':
                k = significant(tokens, j, 1)
                if k < 0 or tokens[k].kind != 'ident':
                    break
                name += '.' + tokens[k].text
                last = k
                j = significant(tokens, k, 1)
            if j >= 0 and is_word(tokens[j], 'in'):
                k = significant(tokens, j, 1)
                if k >= 0 and tokens[k].kind == 'string':
                    last = k
            entries.append(Entry(name.lstrip('&'), first, last))
            i = last + 1
            continue
        i += 1
    return None


def find_clauses(tokens):
    """Token indexes of the interface (or program) clause's and the implementation clause's 'uses',
    and of the 'implementation' word."""
    code = [i for i, t in enumerate(tokens) if t.kind not in ('ws', 'comment', 'directive')]
    if not code:
        return None, None, None
    head = tokens[code[0]].text.lower()
    first = implementation = impl_uses = None
    if head == 'unit':
        for n, i in enumerate(code):
            if is_word(tokens[i], 'interface'):
                if n + 1 < len(code) and is_word(tokens[code[n + 1]], 'uses'):
                    first = code[n + 1]
                break
        for n, i in enumerate(code):
            if is_word(tokens[i], 'implementation'):
                implementation = i
                if n + 1 < len(code) and is_word(tokens[code[n + 1]], 'uses'):
                    impl_uses = code[n + 1]
                break
    else:
        for i in code[:40]:
            if is_word(tokens[i], 'uses'):
                first = i
                break
    return first, impl_uses, implementation


def align(clause, names):
    """Maps the driver's entries (names, in order) onto the clause's entries: the last occurrences
    that keep the order. None when they do not fit."""
    def same(a, b):
        return a.lower() == b.lower()
    result, j = [None] * len(names), len(clause.entries) - 1
    for i in range(len(names) - 1, -1, -1):
        while j >= 0 and not same(clause.entries[j].name, names[i]):
            j -= 1
        if j < 0:
            return None
        result[i] = clause.entries[j]
        j -= 1
    return result


def block_commas(tokens, end):
    """The last commas of each branch of the conditional block that ends at token end ({$ENDIF} or
    {$IFEND}), or None when a branch does not end with one."""
    depth, i, branch_ends = 0, end, [end]
    while True:
        i -= 1
        if i < 0:
            return None
        t = tokens[i]
        if t.deleted or t.kind != 'directive':
            continue
        name = directive_name(t)
        if name in ('ENDIF', 'IFEND'):
            depth += 1
        elif name in ('IF', 'IFDEF', 'IFNDEF', 'IFOPT'):
            if depth == 0:
                break
            depth -= 1
        elif name in ('ELSE', 'ELSEIF') and depth == 0:
            branch_ends.append(i)
    commas = []
    for stop in branch_ends:
        k = significant(tokens, stop, -1)
        if k < 0:
            return None
        t = tokens[k]
        if t.kind == 'sym' and t.text == ',':
            commas.append(k)
        elif t.kind == 'directive' and directive_name(t) in ('ENDIF', 'IFEND'):
            inner = block_commas(tokens, k)
            if inner is None:
                return None
            commas.extend(inner)
        elif t.kind == 'directive' and directive_name(t) in ('MESSAGE', 'ELSE', 'ELSEIF', 'IF', 'IFDEF', 'IFNDEF'):
            continue  # a branch without entries
        else:
            return None
    return commas


def frame(tokens, clause, entry):
    """The conditional directives of the clause that the entry stands in: the text that opens them
    (each opener with the branch directives before the entry's branch) and the text that closes them."""
    levels, current, depth = [], [], 0
    for k in range(entry.first - 1, clause.uses, -1):
        t = tokens[k]
        if t.kind != 'directive':
            continue
        name = directive_name(t)
        if name in ('ENDIF', 'IFEND'):
            depth += 1
        elif name in ('IF', 'IFDEF', 'IFNDEF', 'IFOPT'):
            if depth:
                depth -= 1
            else:
                levels.insert(0, [t.text] + current)
                current = []
        elif name in ('ELSE', 'ELSEIF') and depth == 0:
            current.insert(0, t.text)
    opening = ''.join(''.join(level) for level in levels)
    closing = ''.join('{$IFEND}' if directive_name(Token('directive', level[0])) == 'IF' else '{$ENDIF}'
                      for level in reversed(levels))
    return opening, closing


def leading_commas(tokens, start):
    """The leading commas of each branch of the conditional block that starts at token start (the
    form "A {$IF X} , B {$IFEND}"), or None when a branch does not start with one."""
    depth, i, branch_starts = 0, start, [start]
    while True:
        i += 1
        if i >= len(tokens):
            return None
        t = tokens[i]
        if t.deleted or t.kind != 'directive':
            continue
        name = directive_name(t)
        if name in ('IF', 'IFDEF', 'IFNDEF', 'IFOPT'):
            depth += 1
        elif name in ('ENDIF', 'IFEND'):
            if depth == 0:
                break
            depth -= 1
        elif name in ('ELSE', 'ELSEIF') and depth == 0:
            branch_starts.append(i)
    commas = []
    for begin in branch_starts:
        k = significant(tokens, begin, 1)
        if k < 0:
            return None
        t = tokens[k]
        if t.kind == 'sym' and t.text == ',':
            commas.append(k)
        elif t.kind == 'directive' and directive_name(t) in ('IF', 'IFDEF', 'IFNDEF', 'IFOPT'):
            inner = leading_commas(tokens, k)
            if inner is None:
                return None
            commas.extend(inner)
        elif t.kind == 'directive' and directive_name(t) in ('MESSAGE', 'ELSE', 'ELSEIF', 'ENDIF', 'IFEND'):
            continue  # a branch without entries
        else:
            return None
    return commas


def remove_entry(tokens, entry):
    """Deletes the entry and the comma that goes with it; False when the text around it is a form
    this does not handle."""
    after = significant(tokens, entry.last, 1)
    commas = None
    if after >= 0 and tokens[after].kind == 'sym' and tokens[after].text == ',':
        commas = [after]
    else:
        before = significant(tokens, entry.first, -1)
        t = tokens[before]
        if t.kind == 'sym' and t.text == ',':
            commas = [before]
        elif t.kind == 'directive' and directive_name(t) in ('ENDIF', 'IFEND'):
            commas = block_commas(tokens, before)
        elif is_word(t, 'uses'):
            # The first entry: the entries after it may start with their commas inside conditions.
            t = tokens[after] if after >= 0 else None
            if t is not None and t.kind == 'directive' and directive_name(t) in ('IF', 'IFDEF', 'IFNDEF', 'IFOPT'):
                commas = leading_commas(tokens, after)
            else:
                commas = []
    if commas is None:
        return False
    for k in commas:
        tokens[k].deleted = True
    for k in range(entry.first, entry.last + 1):
        if tokens[k].kind != 'ws':
            tokens[k].deleted = True
    # The line break and indent before the entry go too, so that no empty line is left.
    # (not after a line comment, which would then swallow what follows).
    before = entry.first - 2
    while before >= 0 and tokens[before].deleted:
        before -= 1
    after_line_comment = before >= 0 and tokens[before].text.startswith('//')
    if tokens[entry.first - 1].kind == 'ws' and '\n' in tokens[entry.first - 1].text and not after_line_comment:
        ws = tokens[entry.first - 1]
        ws.text = ws.text[:ws.text.rfind('\n')]
    return True


def clause_empty(tokens, clause):
    return all(tokens[k].deleted or tokens[k].kind != 'ident' for k in range(clause.uses + 1, clause.end))


def edit_file(path, clauses_marks, own, hold, report):
    """clauses_marks: clause name -> list of (unit, mark) in the driver's order."""
    with open(path, encoding='utf-8', errors='surrogateescape', newline='') as f:
        text = f.read()
    tokens = tokenize(text)
    first, impl_uses, implementation = find_clauses(tokens)
    clause_of = {}
    if first is not None:
        clause_of['interface'] = clause_of['program'] = parse_clause(tokens, first)
    if impl_uses is not None:
        clause_of['implementation'] = parse_clause(tokens, impl_uses)
    module = os.path.splitext(os.path.basename(path))[0]
    removals = moves = skipped = 0
    moved = []  # entry texts to add to the implementation uses
    seen = {}  # clause -> the entries of it that the driver lists
    first_line = len(report)

    def give_up(why):
        report[first_line:] = [line for line in report[first_line:] if not line.startswith('EDIT')]
        report.append(f'SKIP\t{module}\t*\t{why}')
        return 0, 0, skipped + removals + moves
    for name, entries in clauses_marks.items():
        clause = clause_of.get(name)
        wanted = [(i, u, m) for i, (u, m) in enumerate(entries)
                  if (m == 0 and u.lower() in own) or (m == 2 and name == 'interface')]
        for i, u, m in [w for w in wanted if (module.lower(), w[1].lower()) in hold]:
            report.append(f'HOLD\t{module}\t{u}')
        wanted = [w for w in wanted if (module.lower(), w[1].lower()) not in hold]
        if not wanted:
            continue
        placed = align(clause, [u for u, _ in entries]) if clause else None
        if placed is not None:
            seen[name] = placed
        if placed is None:
            for _, unit, _ in wanted:
                report.append(f'SKIP\t{module}\t{unit}\tthe {name} uses clause in the text does not hold the entries the driver lists')
                skipped += 1
            continue
        for i, unit, mark in wanted:
            entry = placed[i]
            if mark == 2 and implementation is None:
                report.append(f'SKIP\t{module}\t{unit}\tno implementation section')
                skipped += 1
                continue
            entry_text = ''.join(tokens[k].text for k in range(entry.first, entry.last + 1)
                                 if tokens[k].kind not in ('comment', 'directive'))
            entry_text = re.sub(r'\s+', ' ', entry_text).strip()
            opening, closing = frame(tokens, clause, entry)
            if not remove_entry(tokens, entry):
                report.append(f'SKIP\t{module}\t{unit}\tthe conditional form around the entry is not handled')
                skipped += 1
                continue
            if mark == 0:
                removals += 1
                report.append(f'EDIT\t{path}\tremove\t{unit}')
            else:
                moves += 1
                moved.append((entry_text, opening, closing))
                report.append(f'EDIT\t{path}\tmove\t{unit}')
    # A clause that keeps only entries of conditional branches the driver did not take would be
    # empty where it took them: such a file is left as it is.
    for name, placed in seen.items():
        clause = clause_of[name]
        if all(tokens[e.first].deleted for e in placed) and not clause_empty(tokens, clause):
            return give_up(f'its {name} uses clause would keep only entries of branches the driver did not take')
    for name, clause in clause_of.items():
        if clause and name != 'program' and clause_empty(tokens, clause):
            for k in range(clause.uses, clause.end + 1):
                tokens[k].deleted = True
    if moved:
        impl = clause_of.get('implementation')
        if impl and clause_empty(tokens, impl):
            for k in range(impl.uses, impl.end + 1):
                tokens[k].deleted = True
            impl = None
        present = set()
        if impl:
            present = {e.name.lower() for e in impl.entries if not tokens[e.first].deleted}
        moved = [m for m in moved if m[0].split(' ')[0].lower() not in present]
        # An entry that stood in a conditional branch keeps its conditions, with its comma inside them.
        framed = ['%s %s, %s' % (o, text, c) for text, o, c in moved if o]
        plain = [text for text, o, _ in moved if not o]
        if moved and impl:
            tokens[impl.uses].text += '\n  ' + ''.join(f + '\n  ' for f in framed) + ''.join(p + ',\n  ' for p in plain)
        elif plain:
            tokens[implementation].text += '\n\nuses\n  ' + ''.join(f + '\n  ' for f in framed) + ',\n  '.join(plain) + ';'
        elif moved:
            # Only conditional entries: each gets a clause inside its conditions when they are the same.
            if len({(o, c) for _, o, c in moved}) > 1:
                return give_up('moves from different conditional branches into a new clause are not handled')
            _, o, c = moved[0]
            tokens[implementation].text += '\n\n%s\nuses\n  %s;\n%s' % (o, ', '.join(t for t, _, _ in moved), c)
    if removals or moves:
        with open(path, 'w', encoding='utf-8', errors='surrogateescape', newline='') as f:
            f.write(''.join(t.text for t in tokens if not t.deleted))
    return removals, moves, skipped


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    root, marks_path, keep = sys.argv[1], sys.argv[2], {m.lower() for m in sys.argv[4:]}
    with open(sys.argv[3], encoding='utf-8') as f:
        hold = {tuple(line.rstrip('\n').split('\t')[:2]) for line in f if line.strip()}
    files = {}
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            base, ext = os.path.splitext(name)
            if ext.lower() in SOURCE_EXT:
                files.setdefault(base.lower(), os.path.join(folder, name))
    own = {name for name, path in files.items() if path.lower().endswith('.pas')}
    by_module = {}
    with open(marks_path, encoding='utf-8') as f:
        for line in f:
            module, clause, index, unit, mark = line.rstrip('\n').split('\t')
            by_module.setdefault(module.lower(), {}).setdefault(clause, []).append((int(index), unit, int(mark)))
    report, totals = [], [0, 0, 0]
    for module in sorted(by_module):
        if module in keep or module not in files:
            continue
        clauses = {c: [(u, m) for _, u, m in sorted(e)] for c, e in by_module[module].items()}
        for n, value in enumerate(edit_file(files[module], clauses, own, hold, report)):
            totals[n] += value
    print('\n'.join(report + ['APPLIED\t%d\t%d\t%d' % tuple(totals)]))


if __name__ == '__main__':
    main()
