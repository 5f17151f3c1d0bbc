// Part of vordin_predefgen, included by PredefGen.cpp after its row model: the reader of declaration
// files in the numbered notation ("notation numbered"). Every row carries its number in the table and
// its values as numeric codes; a file with a base lists its differences as numbered changes of old
// rows (of the base) and new rows (of this table), each change checked against the stated numbers
// and the stated old values. The format is described in docs/predefined.md.

// Code sets of the numbered notation.
const std::set<int> NumberedDirectiveBits{4, 5, 6, 8, 12, 18, 30, 35, 36, 38, 43, 52, 54, 55, 56};
// Visibility codes that a class field or member row may state; 0 is one of them, so it cannot
// double as a mark for "not stated".
const std::set<int> NumberedVisibilities{0, 19, 21, 23, 26};

// A raw line of a numbered file: its text without the leading "- ", its indentation and number.
struct NumberedLine {
    // For a header statement this also collects its continuation lines, while Line stays that of
    // the first one.
    std::string Text;
    bool Nested = false;
    int Line = 0;
};

// Reads one declaration file into the table given to the constructor. Read splits the file into
// header statements and row lines; the header decides whether the rows are a full list (ReadRows)
// or changes of a base (ReadChanges). Changes run like a merge: FNextOld walks forward through the
// base, and old rows that no change touches are copied as it passes them. Stated numbers, names
// and old values are compared with the real ones, so a file that no longer fits its base is
// reported instead of being applied to the wrong rows.
class NumberedReader {
public:
    // The table and the id counter are held by reference and must outlive the reader. Ids continue
    // from the caller's counter and are separate from row numbers, which come from a row's
    // position in the table.
    NumberedReader(Table& table, BaseLoader loadBase, int& nextId)
        : FTable(table), FLoadBase(std::move(loadBase)), FNextId(nextId) {}

    // Works in three steps: sort the lines into header and body, run the header statements, then
    // read the body. The body has to wait because its meaning depends on whether the header named
    // a base.
    void Read() {
        const std::string& file = FTable.Path;
        std::vector<NumberedLine> header, body;
        ReadLines(file, [&](const std::string& trimmed, bool indented, int number) {
            if (trimmed.rfind("- ", 0) == 0) {
                body.push_back({trimmed.substr(2), indented, number});
            } else if (!indented) {
                // Once a row has been seen, the unindented statements still accepted are those
                // starting with "expect"; they join the header list and are run before the rows
                // are read.
                if (!body.empty() && trimmed.rfind("expect", 0) != 0)
                    Fail(file, number, "'" + trimmed.substr(0, trimmed.find(' ')) + "' must come before the rows");
                header.push_back({trimmed, false, number});
            } else if (!header.empty() && (body.empty() || header.back().Line > body.back().Line)) {
                header.back().Text += " " + trimmed;  // continues the statement above
            } else {
                Fail(file, number, "an indented line must be a row ('- ...') or continue a statement");
            }
        });
        bool haveNotation = false;
        OpeningHandlers opening;
        opening.Notation = [&](Tokens& t) {
            if (!t.IsWord("numbered")) t.Error("the only notation is 'numbered'");
            t.Next();
            haveNotation = true;
        };
        // Loads the base while the header is being read, so its rows are ready when ReadChanges
        // starts. The pointer also serves as the mark that a base was named.
        opening.Base = [&](Tokens& t, int line) {
            if (FBase) t.Error("'base' must come once");
            FBase = &FLoadBase(t.Ident("the base file name"), line);
        };
        for (const NumberedLine& h : header) {
            Statement st;
            st.Text = h.Text;
            // The statement gets a single line entry, that of its first line, even when
            // continuation lines were joined to it.
            st.Lines.emplace_back(0, h.Line);
            Tokens t(h.Text, 0, st, file);
            std::string word = Lower(t.Ident("a statement"));
            if (!ReadOpening(word, t, h.Line, FTable, opening)) t.Error("unknown statement '" + word + "'");
            if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
        }
        if (!haveNotation) Fail(file, 1, "the file names no notation ('notation numbered')");
        // Runs after all header statements, including an "expect" written below the rows, have
        // filled the table's fields.
        CheckOpening(FTable);
        if (FBase)
            ReadChanges(body);
        else
            ReadRows(body);
    }

private:
    // ----- reading one line

    struct Cursor {
        // St is declared before T because T is built from St and its text; members are destroyed
        // in reverse order, so T goes first.
        Statement St;
        std::unique_ptr<Tokens> T;
        Cursor(const NumberedLine& l, const std::string& file) {
            St.Text = l.Text;
            St.Lines.emplace_back(0, l.Line);
            T = std::make_unique<Tokens>(St.Text, 0, St, file);
        }
    };

    // Consumes the fixed word w, or reports an error that names the token standing in its place.
    static void Word(Tokens& t, const char* w) {
        if (!t.IsWord(w)) t.Error(std::string("expected '") + w + "' before " + Tokens::Describe(t.Peek()));
        t.Next();
    }

    // "row" or "rows"
    static void RowWord(Tokens& t) {
        if (!t.IsWord("row") && !t.IsWord("rows")) t.Error("expected 'row' or 'rows' before " + Tokens::Describe(t.Peek()));
        t.Next();
    }

    // "n" or "n-m"
    static std::pair<int, int> Range(Tokens& t) {
        // "7" gives {7, 7}, "7-9" gives {7, 9}, and "9-7" is rejected, so a caller can count on
        // last - first being at least 0. The numbers are not compared with a table here.
        int first = t.Number("a row number");
        int last = first;
        if (t.Accept('-')) last = t.Number("the last row number");
        if (last < first) t.Error("the range " + std::to_string(first) + "-" + std::to_string(last) + " is empty");
        return {first, last};
    }

    // Membership in the set is what keeps later uses in range: for directives the largest code is
    // 56, so shifting a 64-bit one by it is well defined.
    static int Code(Tokens& t, const std::set<int>& codes, const char* what) {
        int c = t.Number(what);
        if (!codes.count(c)) t.Error(std::string(what) + " " + std::to_string(c) + " is not in its set of codes");
        return c;
    }

    // A type name, or "(no type)" for none.
    static std::string TypeName(Tokens& t) {
        // Looks one token past the parenthesis before consuming anything. The empty string
        // returned for "(no type)" is the form in which rows store a missing type.
        if (t.IsPunct('(') && t.IsWord("no", 1)) {
            t.Next();
            t.Next();
            Word(t, "type");
            t.Expect(')');
            return "";
        }
        return t.Ident("a type name");
    }

    // "{b,b,...}", "{}" or nothing.
    static std::uint64_t Directives(Tokens& t) {
        // Missing braces and "{}" both yield 0. "{4,6}" yields 16 + 64 = 80. Since missing braces
        // are no error here, a caller that requires them has to check for itself.
        std::uint64_t bits = 0;
        if (!t.Accept('{')) return bits;
        if (t.Accept('}')) return bits;
        do bits |= std::uint64_t{1} << Code(t, NumberedDirectiveBits, "directive bit");
        while (t.Accept(','));
        t.Expect('}');
        return bits;
    }

    // "(name kind [type][=], ...)"
    static std::vector<Param> Params(Tokens& t) {
        // "()" is a valid empty list, but the parentheses themselves are required, even for a
        // routine without parameters.
        std::vector<Param> params;
        t.Expect('(');
        if (t.Accept(')')) return params;
        do {
            Param p;
            p.Name = t.Ident("a parameter name");
            p.ParamKind = t.Number("a parameter kind");
            if (p.ParamKind < 38 || p.ParamKind > 44)
                t.Error("parameter kind " + std::to_string(p.ParamKind) + " is not one of 38 to 44");
            // The type is optional: "(A 38 Integer, B 39)" gives A the type Integer and leaves B's
            // type empty. A following "=" sets the default flag; the default value itself is not
            // recorded.
            if (t.Peek().T == Token::Ident) p.Type = t.Next().Text;
            p.HasDefault = t.Accept('=');
            params.push_back(p);
        } while (t.Accept(','));
        t.Expect(')');
        return params;
    }

    // "[published as WellKnownX]" after a row or entry.
    static void PublishedMark(Tokens& t, Row& r) {
        // Without a bracket the row is left as it was. The row's kind, name and owner must be set
        // before the call, because the slot name is tested against them; the row then keeps just a
        // flag, not the slot.
        if (!t.Accept('[')) return;
        Word(t, "published");
        Word(t, "as");
        std::string slot = t.Ident("a slot name");
        t.Expect(']');
        if (!PublishesIn(r, slot)) t.Error(std::string(KindWord(r.RowKind)) + " '" + r.Name + "' cannot publish in " + slot);
        r.Published = true;
    }

    // Tells whether a slot name fits the row. Dropping the nine characters of "WellKnown" leaves
    // the expected row name, so "WellKnownByte" needs a type named "Byte". The comparison is
    // case-sensitive.
    static bool PublishesIn(const Row& r, const std::string& slot) {
        if (slot.rfind("WellKnown", 0) != 0) return false;
        std::string name = slot.substr(9);
        // This slot joins owner and name, so it cannot be matched against the row name alone like
        // the others.
        if (name == "TObjectFree") return r.RowKind == kMember && r.Name == "Free" && r.Owner == "TObject";
        return (r.RowKind == kType || (r.RowKind == kFunction && name == "SizeOf")) && r.Name == name;
    }

    // "of Owner, visibility v"
    static void OwnerAndVisibility(Tokens& t, Row& r) {
        Word(t, "of");
        r.Owner = t.Ident("the owner type");
        t.Expect(',');
        Word(t, "visibility");
        r.Visibility = Code(t, NumberedVisibilities, "visibility");
        // Separates a stated visibility of 0 from a row that has none.
        r.VisibilityGiven = true;
    }

    // Stamps the row with this file and the line being read; a base row copied later keeps the
    // stamp of the file it came from.
    Row NewRow(Kind kind, Tokens& t) const {
        Row r;
        r.RowKind = kind;
        r.File = FTable.Path;
        r.Line = t.Line();
        return r;
    }

    // The rows of one line: a routine, class-field or member row, or a run of rows. Checks that
    // the rows carry the numbers from `first` on.
    std::vector<Row> LineRows(const NumberedLine& line, int first) const {
        // The result is built completely and checked before the caller stores any of it. Callers
        // pass the table's size plus one as `first`, which ties the written numbers to the real
        // positions.
        Cursor c(line, FTable.Path);
        Tokens& t = *c.T;
        auto [from, to] = Range(t);
        if (from != first)
            t.Error("row " + std::to_string(from) + " stands where row " + std::to_string(first) + " belongs");
        std::vector<Row> rows;
        // Routines, class fields and members take a line each, because their parts are too varied
        // for the run form below.
        if (t.IsWord("function") || t.IsWord("procedure")) {
            Row r = NewRow(t.IsWord("function") ? kFunction : kProcedure, t);
            t.Next();
            r.Name = t.Ident("a name");
            r.Params = Params(t);
            // A function may leave out its result and keeps an empty type. A procedure does not
            // take the colon, so one written there is reported as unexpected text at the end of
            // the line.
            if (r.RowKind == kFunction && t.Accept(':')) r.Type = TypeName(t);
            r.Directives = Directives(t);
            PublishedMark(t, r);
            rows.push_back(r);
        } else if (t.IsWord("class") && t.IsWord("field", 1)) {
            Row r = NewRow(kClassField, t);
            t.Next();
            t.Next();
            r.Name = t.Ident("a name");
            t.Expect(':');
            r.Type = TypeName(t);
            OwnerAndVisibility(t, r);
            r.Directives = Directives(t);
            rows.push_back(r);
        } else if (t.IsWord("member")) {
            Row r = NewRow(kMember, t);
            t.Next();
            r.Code = Code(t, MemberKinds, "member kind");
            r.Name = t.Ident("a name");
            r.Params = Params(t);
            OwnerAndVisibility(t, r);
            // The flag is spelled "class-method flag" and arrives as separate tokens, hence the
            // hyphen is read between two words. Its value must be 0 or 1.
            t.Expect(',');
            Word(t, "class");
            t.Expect('-');
            Word(t, "method");
            Word(t, "flag");
            r.ClassMethod = Code(t, {0, 1}, "class-method flag") == 1;
            r.Directives = Directives(t);
            PublishedMark(t, r);
            rows.push_back(r);
        } else {
            // Anything else is a run: one heading followed by several entries of the same kind.
            // The heading is lowercased, so "Types" and "types" are equal.
            std::string heading = Lower(t.Ident("a row or a run heading"));
            std::string owner;
            Kind kind = kType;
            if (heading == "types") kind = kType;
            else if (heading == "constants") kind = kConstant;
            else if (heading == "variables") kind = kVariable;
            else if (heading == "fields") {
                kind = kRecordField;
                Word(t, "of");
                // Stated once in the heading and given to each field of the run.
                owner = t.Ident("the owner type");
            } else {
                t.Error("unknown run heading '" + heading + "'");
            }
            t.Expect(':');
            // Entries are separated by semicolons; a trailing semicolon would require another
            // entry.
            do {
                Row r = NewRow(kind, t);
                r.Owner = owner;
                r.Name = t.Ident("a name");
                if (kind == kType || kind == kConstant) {
                    r.Code = Code(t, kind == kType ? TypeKinds : ConstantKinds, kind == kType ? "type kind" : "constant kind");
                } else {
                    t.Expect(':');
                    r.Type = TypeName(t);
                    r.Directives = Directives(t);
                }
                // Among the run kinds, types alone can pass PublishesIn; a mark on a constant,
                // variable or record field is an error.
                PublishedMark(t, r);
                rows.push_back(r);
            } while (t.Accept(';'));
        }
        if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
        // With first 12 and three rows, the last number is 12 + 3 - 1 = 14, so the line must start
        // with "12-14".
        if (first + static_cast<int>(rows.size()) - 1 != to)
            t.Error("the line holds " + std::to_string(rows.size()) + " rows, its range " +
                    std::to_string(to - from + 1));
        return rows;
    }

    // ----- a full list

    void ReadRows(const std::vector<NumberedLine>& body) {
        // Numbering starts from the table's current size plus one. LineRows is called once per
        // line, so its start number does not shift while the loop appends the rows.
        for (const NumberedLine& line : body) {
            if (line.Nested) Fail(FTable.Path, line.Line, "a full list has no nested rows");
            for (Row& r : LineRows(line, static_cast<int>(FTable.Entries.size()) + 1))
                FTable.Entries.push_back({FNextId++, std::move(r)});
        }
    }

    // ----- differences against the base

    // The names that a change gives for its rows: "`A`, `B` of Owner, ..." or "`A` to `B` of Owner".
    struct NamedRow {
        std::string Name;
        std::string Owner;
    };

    // Reads until no separator follows. "A, B and C" gives three names with span false; "A to B"
    // gives two names with span true, and the rows between them stay unnamed. An owner is attached
    // only to the name it directly follows.
    static std::vector<NamedRow> Names(Tokens& t, bool& span) {
        std::vector<NamedRow> names;
        span = false;
        do {
            NamedRow n{t.Ident("a row name"), ""};
            if (t.IsWord("of")) {
                t.Next();
                n.Owner = t.Ident("the owner type");
            }
            names.push_back(n);
            if (names.size() == 1 && t.IsWord("to")) {
                t.Next();
                span = true;
            } else if (t.IsWord("and")) {
                t.Next();
            } else if (!t.Accept(',')) {
                break;
            }
        } while (true);
        return names;
    }

    // Checks the names against the rows numbered first..last; `row` gives the row of a number.
    void CheckNames(Tokens& t, const std::vector<NamedRow>& names, bool span, const std::function<const Row&(int)>& row,
                    int first, int last, const char* which) const {
        int count = last - first + 1;
        auto check = [&](const NamedRow& n, int number) {
            const Row& r = row(number);
            // An owner that was not written is not compared, so a bare name matches a row of any
            // owner.
            if (n.Name != r.Name || (!n.Owner.empty() && n.Owner != r.Owner))
                t.Error(std::string(which) + " row " + std::to_string(number) + " is " + Described(r) + ", not " +
                        n.Name + (n.Owner.empty() ? "" : " of " + n.Owner));
        };
        // A span proves just its two ends; the rows in between are covered by the number range
        // alone.
        if (span) {
            if (names.size() != 2) t.Error("a span of names is written 'A to B'");
            check(names[0], first);
            check(names[1], last);
            return;
        }
        // Must precede the loop, which indexes names by row and relies on Error not returning when
        // the counts differ.
        if (static_cast<int>(names.size()) != count)
            t.Error(std::to_string(names.size()) + " names for " + std::to_string(count) + " rows");
        for (int k = 0; k < count; ++k) check(names[static_cast<std::size_t>(k)], first + k);
    }

    // Used for error texts, so that a mismatch shows what the row really is.
    static std::string Described(const Row& r) {
        return std::string(KindWord(r.RowKind)) + " " + r.Name + (r.Owner.empty() ? "" : " of " + r.Owner);
    }

    // ChangeColumn compares parameter lists through this text, so it has to show name, kind, type
    // and default flag. A field left out here would no longer be compared.
    static std::string ParamsText(const std::vector<Param>& params) {
        std::string s;
        for (const Param& p : params)
            s += (s.empty() ? "" : ", ") + p.Name + " " + std::to_string(p.ParamKind) + (p.Type.empty() ? "" : " " + p.Type) +
                 (p.HasDefault ? "=" : "");
        return "(" + s + ")";
    }

    // Writes set bits in ascending order in the file's own notation: 80 becomes "{4,6}" and 0
    // becomes "{}".
    static std::string DirectivesText(std::uint64_t bits) {
        std::string s;
        for (int b = 0; b < 64; ++b)
            if ((bits >> b) & 1u) s += (s.empty() ? "" : ",") + std::to_string(b);
        return "{" + s + "}";
    }

    // Old rows are copied to the new table up to (not including) old row `upTo`.
    void CopyUpTo(Tokens& t, int upTo) {
        // Old rows below FNextOld have been copied or dropped already, so changes must follow base
        // order. With FNextOld 5 and upTo 8, old rows 5, 6 and 7 are copied and FNextOld becomes
        // 8.
        if (upTo < FNextOld) t.Error("old row " + std::to_string(upTo) + " is behind the rows already placed");
        // One past the end is allowed: with 100 old rows, upTo 101 copies through the last one.
        if (upTo > static_cast<int>(FBase->Entries.size()) + 1)
            t.Error("old row " + std::to_string(upTo) + " is past the base's last row " +
                    std::to_string(FBase->Entries.size()));
        for (; FNextOld < upTo; ++FNextOld) Place(FBase->Entries[static_cast<std::size_t>(FNextOld - 1)].R, FNextOld);
    }

    // Grows the table and FOrigin together, so new row n is at index n - 1 in both; Target depends
    // on this. The row is copied and gets a fresh id, so later changes do not reach the base.
    void Place(const Row& r, int oldNumber) {
        FTable.Entries.push_back({FNextId++, r});
        FOrigin.push_back(oldNumber);
    }

    // Meaningful once the untouched old rows before the change have been copied, since the
    // expected number is taken from the table's size: 40 rows make the next one 41.
    void ExpectNext(Tokens& t, int newRow) const {
        int next = static_cast<int>(FTable.Entries.size()) + 1;
        if (newRow != next)
            t.Error("the next new row is " + std::to_string(next) + ", not " + std::to_string(newRow));
    }

    // "old row(s) a[-b] (names)": drops the old rows after checking their names.
    void DropOld(Tokens& t) {
        Word(t, "old");
        RowWord(t);
        auto [a, b] = Range(t);
        // Keeps the old rows before the dropped range; it also rejects a range that starts behind
        // FNextOld.
        CopyUpTo(t, a);
        // Has to come before CheckNames, whose callback indexes the base with these numbers.
        if (b > static_cast<int>(FBase->Entries.size())) t.Error("old row " + std::to_string(b) + " is past the base's end");
        t.Expect('(');
        bool span = false;
        auto names = Names(t, span);
        t.Expect(')');
        CheckNames(t, names, span, [&](int n) -> const Row& { return FBase->Entries[static_cast<std::size_t>(n - 1)].R; },
                   a, b, "old");
        // Stepping over the range without Place is what removes it; no new row will carry these
        // origins.
        FNextOld = b + 1;
        FTable.Changes["removed"] += b - a + 1;
    }

    // The index of new row `newRow`, which comes from old row `oldRow`: placed now, or placed before
    // by an earlier change (a row touched twice).
    std::size_t Target(Tokens& t, int newRow, int oldRow) {
        // An old row behind FNextOld must already be in the new table at the stated number. A
        // dropped row fails here, because the origin found at that number is a different one.
        if (oldRow < FNextOld) {
            std::size_t i = static_cast<std::size_t>(newRow - 1);
            if (newRow < 1 || i >= FOrigin.size() || FOrigin[i] != oldRow)
                t.Error("new row " + std::to_string(newRow) + " is not old row " + std::to_string(oldRow));
            return i;
        }
        CopyUpTo(t, oldRow);
        // CopyUpTo also accepts one past the end, so this separate check is needed before indexing
        // the base.
        if (oldRow > static_cast<int>(FBase->Entries.size())) t.Error("old row " + std::to_string(oldRow) + " is past the base's end");
        ExpectNext(t, newRow);
        Place(FBase->Entries[static_cast<std::size_t>(oldRow - 1)].R, oldRow);
        // The row was placed individually, so moving on keeps CopyUpTo and CopyRest from copying
        // it twice.
        FNextOld = oldRow + 1;
        return FTable.Entries.size() - 1;
    }

    // One changed column: "<column> now <value> (was <value>)", applied to every row of `rows`.
    void ChangeColumn(Tokens& t, const std::vector<Row*>& rows) {
        // Collects the column's words up to "now", reads the new and old values, then compares
        // each row's present value with the old one before overwriting it. The present value
        // includes the effect of earlier changes to the same row.
        std::string column;
        std::vector<std::string> paramNames;
        while (!t.IsWord("now")) {
            if (t.AtEnd()) t.Error("expected 'now' and the new value");
            // "parameter kind of A and B now 40 (was 38)" names the parameters to change; for
            // other columns "of" is not special.
            if (t.IsWord("of") && Lower(column) == "parameter kind") {
                t.Next();
                do paramNames.push_back(t.Ident("a parameter name"));
                while (t.Accept(',') || (t.IsWord("and") && (t.Next(), true)));
                continue;
            }
            Token w = t.Next();
            // Words are joined by spaces, but not around a hyphen, so the tokens "class", "-",
            // "method", "flag" become "class-method flag".
            column += (column.empty() || w.Text == "-" || column.back() == '-' ? "" : " ") + w.Text;
        }
        t.Next();
        column = Lower(column);
        // Wraps the old value's parentheses and keyword; the callback reads the value itself in
        // the column's own notation.
        auto was = [&](const std::function<void()>& readOld) {
            t.Expect('(');
            if (!t.IsWord("was") && !t.IsWord("were")) t.Error("expected 'was' or 'were' and the old value");
            t.Next();
            readOld();
            t.Expect(')');
        };
        auto mismatch = [&](const Row& r, const std::string& stated, const std::string& actual) {
            t.Error(column + " of " + Described(r) + " was " + actual + ", not " + stated);
        };
        if (column == "kind" || column == "visibility" || column == "class-method flag" || column == "parameter kind") {
            int now = column == "kind"                ? Code(t, TypeKinds, "type kind")
                      : column == "visibility"        ? Code(t, NumberedVisibilities, "visibility")
                      : column == "class-method flag" ? Code(t, {0, 1}, "class-method flag")
                                                      : t.Number("a parameter kind");
            if (column == "parameter kind" && (now < 38 || now > 44)) t.Error("parameter kind " + std::to_string(now) + " is not one of 38 to 44");
            int old = 0;
            was([&] { old = t.Number("the old value"); });
            // One old value is stated for the whole group, so the rows must all have held it; a
            // row that differs is an error.
            for (Row* r : rows) {
                if (column == "parameter kind") {
                    if (paramNames.empty()) t.Error("expected 'of' and the parameter names");
                    for (Param& p : r->Params)
                        if (std::find(paramNames.begin(), paramNames.end(), p.Name) != paramNames.end()) {
                            if (p.ParamKind != old) mismatch(*r, std::to_string(old), std::to_string(p.ParamKind));
                            p.ParamKind = now;
                        }
                    continue;
                }
                // For the class-method flag this reference binds to Visibility but is neither read
                // nor written; the flag goes through ClassMethod below.
                int& value = column == "kind" ? r->Code : r->Visibility;
                int actual = column == "class-method flag" ? int(r->ClassMethod) : value;
                if (column == "kind" && r->RowKind != kType && r->RowKind != kConstant) t.Error("only types and constants have a kind");
                if (actual != old) mismatch(*r, std::to_string(old), std::to_string(actual));
                if (column == "class-method flag") r->ClassMethod = now == 1;
                else value = now;
            }
        } else if (column == "type" || column == "result type") {
            // An empty type is a real value here: "(no type)" can be the old or the new one, and
            // is spelled out again in the error text.
            std::string now = TypeName(t), old;
            was([&] { old = TypeName(t); });
            for (Row* r : rows) {
                if (r->Type != old) mismatch(*r, old.empty() ? "(no type)" : old, r->Type.empty() ? "(no type)" : r->Type);
                r->Type = now;
            }
        } else if (column == "parameters") {
            std::vector<Param> now = Params(t), old;
            was([&] { old = Params(t); });
            for (Row* r : rows) {
                // Compared as text, so a difference in order, name, kind, type or default flag
                // counts as a mismatch.
                if (ParamsText(r->Params) != ParamsText(old)) mismatch(*r, ParamsText(old), ParamsText(r->Params));
                r->Params = now;
            }
        } else if (column == "directives") {
            std::uint64_t now = Directives(t), old = 0;
            // Directives consumes nothing and returns 0 when no brace follows. Requiring the
            // parenthesis of the old value next catches a bare number written without braces.
            if (!t.IsPunct('(')) t.Error("expected the directives in braces");
            was([&] { old = Directives(t); });
            for (Row* r : rows) {
                if (r->Directives != old) mismatch(*r, DirectivesText(old), DirectivesText(r->Directives));
                r->Directives = now;
            }
        } else if (column == "published") {
            auto mark = [&] {
                if (t.IsWord("no")) {
                    t.Next();
                    return false;
                }
                // A copy, so reading the mark does not set the real row's flag before the old
                // state has been compared.
                Row probe = *rows.front();
                PublishedMark(t, probe);
                if (!probe.Published) t.Error("expected 'no' or a published mark");
                return true;
            };
            bool now = mark(), old = false;
            was([&] { old = mark(); });
            for (Row* r : rows) {
                if (r->Published != old) mismatch(*r, old ? "published" : "not published", r->Published ? "published" : "not published");
                r->Published = now;
            }
        } else {
            t.Error("unknown column '" + column + "'");
        }
    }

    void ReadChanges(const std::vector<NumberedLine>& body) {
        // openLast below 0 means that no block is open. The heading line only announces the new
        // numbers; the rows follow on nested lines.
        int openFirst = 0, openLast = -1;  // new rows that the open added or replaced block must give
        int openLine = 0;
        // After "Added ... as new rows 41-43" the table must end at 43 when the next change starts
        // or the file ends; otherwise the error points to the heading's line.
        auto closeBlock = [&]() {
            int placed = static_cast<int>(FTable.Entries.size());
            if (openLast >= 0 && placed != openLast)
                Fail(FTable.Path, openLine,
                     "the change gives new rows " + std::to_string(openFirst) + "-" + std::to_string(openLast) +
                         " but its rows end at " + std::to_string(placed));
            openLast = -1;
        };
        for (const NumberedLine& line : body) {
            if (line.Nested) {
                // 'Removed', 'Changed' and 'Rule' lines leave no block open, so nested rows below
                // them are rejected.
                if (openLast < 0) Fail(FTable.Path, line.Line, "a nested row belongs to an 'Added' or 'Replaced' change");
                for (Row& r : LineRows(line, static_cast<int>(FTable.Entries.size()) + 1)) {
                    // Origin 0 marks a row that has no counterpart in the base.
                    Place(r, 0);
                    ++FTable.Changes["added"];
                }
                continue;
            }
            // Must run before the new change copies old rows, which would alter the size that the
            // check compares.
            closeBlock();
            Cursor c(line, FTable.Path);
            Tokens& t = *c.T;
            std::string word = Lower(t.Ident("a change"));
            if (word == "removed") {
                t.Expect(':');
                DropOld(t);
                t.Expect(';');
                Word(t, "the");
                Word(t, "next");
                Word(t, "new");
                Word(t, "row");
                Word(t, "is");
                // Confirms the position once more after the removal, so a numbering slip shows at
                // this line and not at a later change.
                ExpectNext(t, t.Number("the next new row"));
                t.Accept('.');
            } else if (word == "added" || word == "replaced") {
                if (word == "added") {
                    Word(t, "after");
                    Word(t, "old");
                    Word(t, "row");
                    // "after old row 10" copies through row 10 by passing 11. "after old row 0"
                    // passes 1 and copies nothing, which puts the new rows ahead of the base's
                    // first.
                    CopyUpTo(t, t.Number("the old row") + 1);
                    t.Expect(',');
                    Word(t, "as");
                } else {
                    t.Expect(':');
                    // Comes before the check of the new numbers, because it copies the old rows
                    // that precede the replaced ones.
                    DropOld(t);
                    Word(t, "by");
                }
                Word(t, "new");
                RowWord(t);
                auto [first, last] = Range(t);
                ExpectNext(t, first);
                t.Expect(':');
                openFirst = first;
                openLast = last;
                openLine = line.Line;
            } else if (word == "changed") {
                t.Expect(':');
                Word(t, "new");
                // Has to be looked at before RowWord consumes the word, as it selects which of the
                // three layouts below follows.
                bool several = t.IsWord("rows");
                RowWord(t);
                auto [first, last] = Range(t);
                int oldFirst = 0, oldLast = 0;
                std::vector<NamedRow> names;
                bool span = false;
                auto oldRange = [&] {
                    Word(t, "old");
                    RowWord(t);
                    // A lambda because the old range stands in a different place in each layout;
                    // it assigns the variables declared outside.
                    std::tie(oldFirst, oldLast) = Range(t);
                };
                if (!several) {
                    // new row n `Name` [of Owner] (old row a)
                    names = Names(t, span);
                    t.Expect('(');
                    oldRange();
                    t.Expect(')');
                } else if (t.IsPunct('(') && t.IsWord("old", 1)) {
                    // new rows n-m (old rows a-b), the members `A`, ... of Owner
                    t.Expect('(');
                    oldRange();
                    t.Expect(')');
                    t.Expect(',');
                    Word(t, "the");
                    // This word is required but its value is not used.
                    t.Ident("a kind of row");  // "members", "fields", ...
                    names = Names(t, span);
                } else {
                    // new rows n-m (`A`, ... [of Owner]; old rows a-b)
                    t.Expect('(');
                    names = Names(t, span);
                    t.Expect(';');
                    oldRange();
                    t.Expect(')');
                }
                // Rows are paired by position: new row first + k comes from old row oldFirst + k,
                // which needs ranges of equal length.
                if (oldLast - oldFirst != last - first)
                    t.Error("new rows " + std::to_string(first) + "-" + std::to_string(last) + " and old rows " +
                            std::to_string(oldFirst) + "-" + std::to_string(oldLast) + " differ in length");
                // In a plain list an owner after the last name holds for all of them: "A, B of T"
                // checks both A and B against T.
                if (!span && names.size() > 1 && !names.back().Owner.empty())
                    for (NamedRow& n : names) n.Owner = names.back().Owner;
                std::vector<std::size_t> at;
                // Target can append to the table, and growth could move its rows. Indices are
                // therefore gathered first, and pointers are taken only when all rows are in
                // place.
                for (int k = 0; k <= last - first; ++k) at.push_back(Target(t, first + k, oldFirst + k));
                std::vector<Row*> rows;
                for (std::size_t i : at) rows.push_back(&FTable.Entries[i].R);
                // Checked before any column is altered, so a wrong number cannot change a row with
                // another name.
                CheckNames(
                    t, names, span,
                    [&, base = first](int n) -> const Row& { return *rows[static_cast<std::size_t>(n - base)]; }, first,
                    last, "new");
                t.Expect(':');
                do {
                    // One change may alter several columns, separated by semicolons, each with its
                    // own old value.
                    ChangeColumn(t, rows);
                } while (t.Accept(';'));
                t.Accept('.');
                // A set of row numbers, so a row touched by two changes counts once; the total
                // below is assigned from its size, not added up.
                for (int n = first; n <= last; ++n) FChanged.insert(n);
                FTable.Changes["changed"] = static_cast<long>(FChanged.size());
            } else if (word == "rule") {
                ReadRule(t);
            } else {
                t.Error("unknown change '" + word + "'");
            }
            if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
        }
        // The last block has no following change that would close it.
        closeBlock();
        // Old rows after the last change are kept as they are.
        CopyRest(static_cast<int>(FBase->Entries.size()) + 1);
    }

    // "Rule: directive b dropped from new rows n-m (old rows a-b), n (old row a), ...; k rows change."
    // Clears bit b in every named row; k counts the rows that held it.
    void ReadRule(Tokens& t) {
        t.Expect(':');
        Word(t, "directive");
        // The limit to known codes also keeps the shift below within 64 bits.
        int bit = Code(t, NumberedDirectiveBits, "directive bit");
        Word(t, "dropped");
        Word(t, "from");
        Word(t, "new");
        RowWord(t);
        int changed = 0;
        do {
            auto [first, last] = Range(t);
            t.Expect('(');
            Word(t, "old");
            RowWord(t);
            auto [oldFirst, oldLast] = Range(t);
            t.Expect(')');
            if (oldLast - oldFirst != last - first)
                t.Error("new rows " + std::to_string(first) + "-" + std::to_string(last) + " and old rows " +
                        std::to_string(oldFirst) + "-" + std::to_string(oldLast) + " differ in length");
            for (int k = 0; k <= last - first; ++k) {
                // Placing comes first, so even a named row without the bit is copied and has its
                // number checked. The reference is used only until the next Target call, which may
                // grow the table.
                Row& r = FTable.Entries[Target(t, first + k, oldFirst + k)].R;
                std::uint64_t mask = std::uint64_t{1} << bit;
                // Dropping bit 6 (64) from 80 leaves 16 and counts the row; a row that lacks the
                // bit is neither altered nor counted.
                if (!(r.Directives & mask)) continue;
                r.Directives &= ~mask;
                ++changed;
                FChanged.insert(first + k);
            }
        } while (t.Accept(','));
        t.Expect(';');
        int stated = t.Number("the number of rows that change");
        Word(t, "rows");
        Word(t, "change");
        t.Accept('.');
        // Compares the rule's own count, not the file's running total.
        if (stated != changed) t.Error("the rule changes " + std::to_string(changed) + " rows, not " + std::to_string(stated));
        FTable.Changes["changed"] = static_cast<long>(FChanged.size());
    }

    // Needs no token reader, since its bound comes from the base's size and not from the text.
    // When the changes have already reached the end, nothing is copied.
    void CopyRest(int upTo) {
        for (; FNextOld < upTo; ++FNextOld) Place(FBase->Entries[static_cast<std::size_t>(FNextOld - 1)].R, FNextOld);
    }

    Table& FTable;
    BaseLoader FLoadBase;
    int& FNextId;
    // Stays null for a full list, in which case the three fields below are not used.
    const Table* FBase = nullptr;
    // Only moves forward: old rows before it are placed or dropped, and those from it on are
    // untouched.
    int FNextOld = 1;              // the next old row to copy
    std::vector<int> FOrigin;      // per new row its old row, 0 for an added row
    std::set<int> FChanged;        // new rows that a change names
};
