// Part of vordin_predefgen, included by PredefGen.cpp after the numbered reader: the reader of
// declaration files in the registration notation ("notation registrations"). Rows are written as
// registration words in numbered groups: "- 1-36 Types: `Byte` 16 (stored in `WellKnownByte`), ...".
// A routine or member written without a parameter list takes its list from the supplied lists
// (a .lists file) or else from the entry of the same operation, owner, name and occurrence in the
// fill table. A file with a base lists per group the changes against the base's registrations.
// The format is described in docs/predefined.md.

// Directive words of the registration notation.
const std::map<std::string, int>& RegistrationDirectives() {
    // The numbers are bit positions, which DirectivesInParens and the rules shift into a 64-bit
    // mask, so each must be distinct and below 64. Keys are lower case because DirectiveWord
    // lowers what it reads, and the two asm forms are single keys joined by one space.
    static const std::map<std::string, int> words{
        {"asm statement", 4}, {"asm body", 5},  {"cdecl", 8},      {"deprecated", 12}, {"external", 18},
        {"name", 30},         {"overload", 35}, {"override", 36},  {"platform", 38},   {"read", 43},
        {"stdcall", 52},      {"varargs", 54},  {"virtual", 55},   {"write", 56},
    };
    return words;
}

// Reads one declaration file into a table. Without a base, each bullet appends its rows at once;
// with a base, bullets are only collected per group and merged with the base's rows after the last
// statement. Open parameter lists and totals are settled at the very end, when the rows are
// complete.
class RegistrationReader {
public:
    // The table and the id counter are held by reference, so both must outlive the reader. Ids are
    // taken from the caller's counter and leave it advanced.
    RegistrationReader(Table& table, BaseLoader loadBase, int& nextId)
        : FTable(table), FLoadBase(std::move(loadBase)), FNextId(nextId) {}

    // Goes through the statements in file order, then runs the closing steps, which depend on each
    // other's results.
    void Read() {
        const std::string& file = FTable.Path;
        bool haveNotation = false;
        int group = 0, groupCount = 0, groupLine = 0, next = 1;
        // Checks the announced size of the group being left. Since next starts at 1, next - 1 is
        // the number of rows read. With a base the bullets are changes rather than rows, so
        // ApplyChanges checks the count instead.
        auto closeGroup = [&] {
            if (group > 0 && !FBase && next - 1 != groupCount)
                Fail(file, groupLine, "group " + std::to_string(group) + " has " + std::to_string(next - 1) +
                                          " registrations, not " + std::to_string(groupCount));
        };
        OpeningHandlers opening;
        opening.Notation = [&](Tokens& t) {
            t.Next();
            haveNotation = true;
        };
        // A base decides whether bullets are read as rows or as changes, so it has to be known
        // before the first group. Only the address of the loaded table is kept, so that table must
        // stay in place until Read ends.
        opening.Base = [&](Tokens& t, int line) {
            if (FBase || group > 0) t.Error("'base' must come once, before the first group");
            FBase = &FLoadBase(t.Ident("the base file name"), line);
        };
        for (const Statement& st : ReadStatements(file)) {
            Tokens t(st.Text, 0, st, file);
            if (t.IsPunct('-')) {
                if (group == 0) Fail(file, st.Lines.front().second, "a registration before the first group");
                t.Next();
                if (FBase) ReadChange(t, group);
                else ReadBullet(t, st, group, next);
                // Skips the end check at the foot of the loop, because ReadBullet and ReadChange
                // each test for leftover tokens themselves.
                continue;
            }
            std::string word = Lower(t.Ident("a statement"));
            // An 'expect' statement ends the current group, so its count is checked here, and a
            // bullet that follows without a new group is refused. The statement itself is still
            // handled below.
            if (word == "expect") {
                closeGroup();
                group = 0;
            }
            if (ReadOpening(word, t, st.Lines.front().second, FTable, opening)) {
            } else if (word == "fill") {
                // Only the table's address is noted here; FillOpenLists looks entries up in it
                // once all rows exist.
                FFill = &FLoadBase(t.Ident("the fill file name"), st.Lines.front().second);
            } else if (word == "lists") {
                ReadLists(t.Ident("the lists file name"), st.Lines.front().second);
            } else if (word == "group") {
                closeGroup();
                // With a base the numbers only have to rise: 2 then 5 passes, 5 then 5 fails.
                // Without one, group 2 must be followed by group 3.
                int n = t.Number("the group number");
                // Changes may leave groups out; a full list numbers every group.
                if (FBase ? n <= group : n != group + 1)
                    t.Error("group " + std::to_string(n) + " follows group " + std::to_string(group));
                group = n;
                t.Expect(':');
                groupCount = t.Number("the number of registrations");
                Word(t, "registrations");
                groupLine = st.Lines.front().second;
                next = 1;
                // Creates the group's record even when no change follows, so that ApplyChanges
                // still checks its count against the base.
                if (FBase) {
                    FGroups[group].Count = groupCount;
                    FGroups[group].Line = groupLine;
                }
            } else if (word == "totals") {
                ReadTotals(t, st.Lines.front().second);
            } else {
                t.Error("unknown statement '" + word + "'");
            }
            if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
        }
        closeGroup();
        if (!haveNotation) Fail(file, 1, "the file names no notation");
        CheckOpening(FTable);
        // The order of these three steps matters. ApplyChanges puts the rows into the table, some
        // with open lists; FillOpenLists closes those lists; CheckTotals counts parameters and
        // would come out too low before that.
        if (FBase) ApplyChanges();
        FillOpenLists();
        CheckTotals();
    }

private:
    // One line of a .lists file. Occurrence counts from 1 among table entries of the same kind,
    // owner and name. Used is set when an entry takes the list, and a list still unused at the end
    // is an error.
    struct Supplied {
        std::string Tag;
        Kind RowKind;
        std::string Owner, Name;
        int Occurrence = 1;
        std::vector<Param> Params;
        std::string File;
        int Line = 0;
        bool Used = false;
    };
    // One 'totals' statement. Owners are held in lower case for comparison, and Counts has only
    // the counts that were written, so the others go unchecked.
    struct Totals {
        std::vector<std::string> Owners;
        std::map<std::string, long> Counts;
        std::string File;
        int Line = 0;
    };

    static void Word(Tokens& t, const char* w) {
        if (!t.IsWord(w)) t.Error(std::string("expected '") + w + "' before " + Tokens::Describe(t.Peek()));
        t.Next();
    }

    // Joins kind, owner and name so that letter case does not matter: owner TList and name Add
    // give the kind's number followed by /tlist/add. An entry without an owner has two slashes in
    // a row.
    static std::string Key(Kind k, const std::string& owner, const std::string& name) {
        return std::to_string(int(k)) + "/" + Lower(owner) + "/" + Lower(name);
    }

    // A parameter list in parentheses: [untyped] [const|var|out] `Name` [: `Type`] [with default]; ...
    static std::vector<Param> Params(Tokens& t) {
        std::vector<Param> params;
        t.Expect('(');
        // An explicit '()' gives an empty list. The caller leaves the row closed, so FillOpenLists
        // will not look for parameters for it.
        if (t.Accept(')')) return params;
        do {
            Param p;
            bool untyped = false;
            if (t.IsWord("untyped")) {
                t.Next();
                untyped = true;
            }
            int base = 38;
            // A modifier word followed directly by ':' is taken as the parameter's own name, so
            // 'const: `Integer`' is a value parameter called const.
            if (t.IsWord("const") && !t.IsPunct(':', 1)) base = 39;
            else if (t.IsWord("var") && !t.IsPunct(':', 1)) base = 41;
            else if (t.IsWord("out") && !t.IsPunct(':', 1)) base = 43;
            if (base != 38) t.Next();
            if (untyped && base == 38) t.Error("'untyped' needs const, var or out");
            p.Name = t.Ident("a parameter name");
            if (t.Accept(':')) p.Type = t.Ident("a parameter type");
            // The typed kinds are 39, 41 and 43, and the untyped form is one higher. 'var X: `T`'
            // gives 41, while 'var X' and 'untyped var X: `T`' both give 42, the latter keeping
            // its type name. A value parameter stays 38 with or without a type.
            p.ParamKind = base == 38 ? 38 : base + ((untyped || p.Type.empty()) ? 1 : 0);
            // Only the fact that a default exists is recorded; the notation has no place for its
            // value.
            if (t.IsWord("with")) {
                t.Next();
                Word(t, "default");
                p.HasDefault = true;
            }
            params.push_back(p);
        } while (t.Accept(';'));
        t.Expect(')');
        return params;
    }

    // Directive words in parentheses: "(asm body, overload)".
    static std::uint64_t DirectivesInParens(Tokens& t) {
        // The mask and the shifted 1 must be 64 bits wide, as positions go up to 56. '(asm body,
        // overload)' sets bits 5 and 35.
        std::uint64_t bits = 0;
        t.Expect('(');
        do bits |= std::uint64_t{1} << DirectiveWord(t);
        while (t.Accept(','));
        t.Expect(')');
        return bits;
    }

    static int DirectiveWord(Tokens& t) {
        std::string w = Lower(t.Ident("a directive word"));
        // 'asm' is no directive by itself; the next word is joined to it to form the key, as in
        // 'asm body'.
        if (w == "asm") w += " " + Lower(t.Ident("'statement' or 'body'"));
        auto it = RegistrationDirectives().find(w);
        if (it == RegistrationDirectives().end()) t.Error("unknown directive '" + w + "'");
        return it->second;
    }

    static bool IsDirectiveWord(const Tokens& t) {
        if (t.Peek().T != Token::Ident) return false;
        std::string w = Lower(t.Peek().Text);
        return w == "asm" || RegistrationDirectives().count(w);
    }

    // "(empty type name)" or ": `Type`"
    static std::string TypeOrEmpty(Tokens& t) {
        // One of the two forms is required, so an empty type has to be written out and a forgotten
        // one is reported.
        if (t.Accept(':')) return t.Ident("a type name");
        if (t.IsPunct('(') && t.IsWord("empty", 1)) {
            t.Next();
            Word(t, "empty");
            Word(t, "type");
            Word(t, "name");
            t.Expect(')');
            return "";
        }
        t.Error("expected ':' and a type or '(empty type name)'");
    }

    void Stored(Tokens& t, Row& r) {
        // Returns without consuming anything when the parenthesis holds something else, so the
        // caller can go on to read a directive list from the same '('.
        if (!(t.IsPunct('(') && t.IsWord("stored", 1))) return;
        t.Next();
        Word(t, "stored");
        Word(t, "in");
        std::string slot = t.Ident("a slot name");
        t.Expect(')');
        // The slot must be WellKnown, nine characters, followed by the exact name, case included:
        // `Byte` fits only `WellKnownByte`. The prefix test comes first so that substr is not
        // called on a shorter slot name. Apart from types, only the function SizeOf may be stored.
        bool ok = slot.rfind("WellKnown", 0) == 0 && slot.substr(9) == r.Name &&
                  (r.RowKind == kType || (r.RowKind == kFunction && r.Name == "SizeOf"));
        if (!ok) t.Error(std::string(KindWord(r.RowKind)) + " '" + r.Name + "' cannot be stored in " + slot);
        r.Published = true;
    }

    static int Visibility(Tokens& t) {
        std::string w = Lower(t.Ident("a visibility"));
        if (w == "private") return 19;
        if (w == "protected") return 21;
        if (w == "public") return 23;
        // Both forms take a second word, 'visibility'. 'no visibility' gives 0, which is why
        // callers also set VisibilityGiven to show that the entry stated one.
        if (w == "default" || w == "no") {
            Word(t, "visibility");
            return w == "default" ? 26 : 0;
        }
        t.Error("unknown visibility '" + w + "'");
    }

    // "a[-b] Heading: entries."
    void ReadBullet(Tokens& t, const Statement& st, int group, int& next) {
        // The range is checked twice: its start must continue the group's numbering, and its
        // length must match the entries found. After '1-36' with 36 entries next is 37, so the
        // following bullet must start at 37.
        int first = t.Number("a registration number");
        int last = first;
        if (t.Accept('-')) last = t.Number("the last registration number");
        if (first != next) t.Error("registration " + std::to_string(first) + " follows " + std::to_string(next - 1));
        std::vector<Row> rows = HeadedRows(t);
        for (Row& r : rows) {
            r.Group = group;
            r.Reg = next++;
            FTable.Entries.push_back({FNextId++, r});
        }
        int count = static_cast<int>(rows.size());
        // A backwards range fails here as well, since last - first + 1 is then zero or less while
        // at least one row has been read.
        if (count != last - first + 1)
            Fail(FTable.Path, st.Lines.front().second,
                 "registrations " + std::to_string(first) + "-" + std::to_string(last) + " hold " + std::to_string(count) +
                     " entries");
        next = last + 1;
    }

    // "Heading: entries." to the end of the statement.
    std::vector<Row> HeadedRows(Tokens& t) {
        std::vector<Row> rows;
        std::string head = Lower(t.Ident("a heading"));
        Kind kind = kType;
        std::string owner;
        if (head == "types") kind = kType;
        else if (head == "constants") kind = kConstant;
        else if (head == "variables") kind = kVariable;
        else if (head == "functions") kind = kFunction;
        else if (head == "procedures") kind = kProcedure;
        else if (head == "members") {
            kind = kMember;
            Word(t, "of");
            owner = t.Ident("the owner type");
        } else if (head == "fields") {
            // 'Fields of record type X' gives record fields; 'Fields and properties of X' gives
            // class fields, whose entries must also state a visibility.
            if (t.IsWord("of")) {
                t.Next();
                Word(t, "record");
                Word(t, "type");
                kind = kRecordField;
            } else {
                Word(t, "and");
                Word(t, "properties");
                Word(t, "of");
                kind = kClassField;
            }
            owner = t.Ident("the owner type");
        } else {
            t.Error("unknown heading '" + head + "'");
        }
        t.Expect(':');
        // Entries of types and constants hold no commas, so a comma can separate them. The other
        // kinds can use commas inside an entry, for visibility or directives, and need a semicolon
        // between entries.
        const char sep = kind == kType || kind == kConstant ? ',' : ';';
        do {
            Row r;
            r.RowKind = kind;
            r.Owner = owner;
            r.File = FTable.Path;
            // Taken per entry, so that later errors about a row in a long bullet point at its own
            // line.
            r.Line = t.Line();
            ReadEntry(t, r);
            rows.push_back(r);
        } while (t.Accept(sep));
        t.Accept('.');
        if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
        return rows;
    }

    void ReadEntry(Tokens& t, Row& r) {
        // Reads one entry in the layout of the kind that HeadedRows has already set, and stops
        // before the separator.
        switch (r.RowKind) {
        case kType:
        case kConstant:
            r.Name = t.Ident("a name");
            r.Code = t.Number("a kind");
            Stored(t, r);
            return;
        case kVariable:
        case kRecordField:
            r.Name = t.Ident("a name");
            r.Type = TypeOrEmpty(t);
            if (t.IsPunct('(')) r.Directives = DirectivesInParens(t);
            return;
        case kClassField:
            r.Name = t.Ident("a name");
            r.Type = TypeOrEmpty(t);
            t.Expect(',');
            r.Visibility = Visibility(t);
            // Set even when the visibility read is 0, which tells 'no visibility' from a row that
            // never had one stated.
            r.VisibilityGiven = true;
            while (t.Accept(',')) r.Directives |= std::uint64_t{1} << DirectiveWord(t);
            return;
        case kFunction:
        case kProcedure:
            r.Name = t.Ident("a name");
            Open(t, r);
            // A function may lack a result only when its parameter list was left open too. Once a
            // list is given, either ': type' or '(untyped result)' must follow.
            if (r.RowKind == kFunction) {
                if (t.Accept(':')) r.Type = t.Ident("a result type");
                else if (t.IsPunct('(') && t.IsWord("untyped", 1)) {
                    t.Next();
                    Word(t, "untyped");
                    Word(t, "result");
                    t.Expect(')');
                } else if (!r.Open) {
                    t.Error("expected ':' and a result type or '(untyped result)'");
                }
            }
            // The order is fixed: the stored note comes before the directives. Both begin with
            // '(', and Stored leaves a directive list alone.
            Stored(t, r);
            if (t.IsPunct('(')) r.Directives = DirectivesInParens(t);
            return;
        case kMember: {
            std::string w = Lower(t.Ident("a member kind"));
            if (w == "constructor") r.Code = 6;
            else if (w == "destructor") r.Code = 7;
            else if (w == "method") {
                std::string m = Lower(t.Ident("'function' or 'procedure'"));
                if (m != "function" && m != "procedure") t.Error("unknown member kind 'method " + m + "'");
                r.Code = m == "function" ? 8 : 9;
            } else {
                t.Error("unknown member kind '" + w + "'");
            }
            r.Name = t.Ident("a member name");
            Open(t, r);
            t.Expect(',');
            r.Visibility = Visibility(t);
            r.VisibilityGiven = true;
            while (t.Accept(',')) {
                // 'class' is not in the directive table and has no bit; it sets a flag of its own.
                if (t.IsWord("class")) {
                    t.Next();
                    r.ClassMethod = true;
                } else {
                    r.Directives |= std::uint64_t{1} << DirectiveWord(t);
                }
            }
            return;
        }
        default:
            t.Error("no entry of this kind");
        }
    }

    // A parameter list, or none: the list is left open.
    void Open(Tokens& t, Row& r) {
        // A '(' after the name can start an untyped result, a stored note, a directive list or
        // parameters, so the first three are ruled out by looking ahead without consuming.
        // '(untyped var X)' is still a parameter list, because its second word is not 'result'.
        if (t.IsPunct('(') && !(t.IsWord("untyped", 1) && t.IsWord("result", 2)) && !t.IsWord("stored", 1) && !IsDirectiveAhead(t)) r.Params = Params(t);
        else r.Open = true;
    }

    static bool IsDirectiveAhead(const Tokens& t) {
        if (!t.IsPunct('(') || t.Peek(1).T != Token::Ident) return false;
        std::string w = Lower(t.Peek(1).Text);
        // 'asm' needs its own answer, because the token after it is 'statement' or 'body' and
        // would fail the test for ')' or ',' below.
        if (w == "asm") return true;
        // "(overload)" but not "(name ...)" of a parameter called like a directive: a directive list
        // holds only directive words separated by commas up to its ')'.
        if (!RegistrationDirectives().count(w)) return false;
        // Position 2 is the token behind the word: '(read, write)' has a comma there and is a
        // directive list, whereas '(read: `Integer`)' has a colon and is a parameter list.
        return t.IsPunct(')', 2) || t.IsPunct(',', 2);
    }

    // "<tag> <kind> [Owner.]Name[#n] (params)" per line.
    void ReadLists(const std::string& stem, int line) {
        // The lists file is looked for in the directory of the table's own file.
        std::string path = (fs::path(FTable.Path).parent_path() / (stem + ".lists")).string();
        for (const Statement& st : ReadStatements(path)) {
            Tokens t(st.Text, 0, st, path);
            Supplied s;
            s.File = path;
            s.Line = st.Lines.front().second;
            s.Tag = t.Ident("a source tag");
            while (t.Accept('-')) s.Tag += "-" + t.Ident("a source tag");
            std::string k = Lower(t.Ident("a kind word"));
            if (k == "function") s.RowKind = kFunction;
            else if (k == "procedure") s.RowKind = kProcedure;
            else if (k == "member") s.RowKind = kMember;
            else t.Error("a list belongs to a function, a procedure or a member");
            s.Name = t.Ident("a name");
            // Only a following dot shows that the first name was the owner, so it is moved there
            // and the real name is read next.
            if (t.Accept('.')) {
                s.Owner = s.Name;
                s.Name = t.Ident("a name");
            }
            if (t.Accept('#')) s.Occurrence = t.Number("an occurrence");
            s.Params = Params(t);
            // A routine without parameters has to be written with '()' in the declarations; an
            // empty list is accepted neither here nor from the fill table.
            if (s.Params.empty()) t.Error("a supplied list holds one or more parameters");
            if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
            FSupplied.push_back(s);
        }
        FListsLine = line;
    }

    // "totals of Owner [and Owner]: params n value n const n var n untypedvar n defaults n": the
    // parameters of the members of these owners.
    void ReadTotals(Tokens& t, int line) {
        Totals tot;
        Word(t, "of");
        // The comma expression in the condition steps over 'and' and yields true, so the loop goes
        // on to the next owner.
        do tot.Owners.push_back(Lower(t.Ident("the owner type")));
        while (t.IsWord("and") && (t.Next(), true));
        t.Expect(':');
        while (!t.AtEnd()) {
            std::string key = Lower(t.Ident("a count name"));
            // These names must match the counters that CheckTotals fills in; a name known only
            // here would be compared with zero.
            static const std::set<std::string> keys{"params", "value", "const", "var", "untypedvar", "defaults"};
            if (!keys.count(key)) t.Error("unknown count '" + key + "'");
            tot.Counts[key] = t.Number("a count");
        }
        tot.File = FTable.Path;
        tot.Line = line;
        FTotals.push_back(tot);
    }

    // Gives each open row its parameters, first from the supplied lists and otherwise from the
    // fill table. A row that finds neither is an error, so no row is open afterwards.
    void FillOpenLists() {
        std::map<std::string, int> seen;
        std::map<std::string, std::vector<const Row*>> fill;
        if (FFill)
            for (const Entry& e : FFill->Entries) fill[Key(e.R.RowKind, e.R.Owner, e.R.Name)].push_back(&e.R);
        for (Entry& e : FTable.Entries) {
            Row& r = e.R;
            if (r.RowKind != kFunction && r.RowKind != kProcedure && r.RowKind != kMember) continue;
            std::string key = Key(r.RowKind, r.Owner, r.Name);
            // Counted before the test for open rows, so entries with their own list use up a
            // number too. If the second of three overloads has its list written out, the third is
            // still occurrence 3.
            int occurrence = ++seen[key];
            if (!r.Open) continue;
            // The search runs through all lists instead of stopping at the first hit, so that a
            // second list for the same occurrence is noticed.
            Supplied* match = nullptr;
            for (Supplied& s : FSupplied)
                if (Key(s.RowKind, s.Owner, s.Name) == key && s.Occurrence == occurrence) {
                    if (match) Fail(s.File, s.Line, "a second list for " + r.Name);
                    match = &s;
                }
            if (match) {
                match->Used = true;
                r.Params = match->Params;
                ++FTable.Changes["fromlists"];
            } else {
                auto it = fill.find(key);
                // Occurrences count from 1 and the vector from 0. When the fill table has fewer
                // entries with this key than the occurrence asks for, there is no source.
                const Row* source = it != fill.end() && static_cast<int>(it->second.size()) >= occurrence
                                        ? it->second[static_cast<std::size_t>(occurrence - 1)]
                                        : nullptr;
                // An entry found with an empty list counts as no answer, so a routine that really
                // takes nothing must say so with '()'.
                if (!source || source->Params.empty())
                    Fail(r.File, r.Line, std::string(KindWord(r.RowKind)) + " '" + (r.Owner.empty() ? "" : r.Owner + ".") +
                                             r.Name + "#" + std::to_string(occurrence) + "' has no parameter list");
                r.Params = source->Params;
                ++FTable.Changes["fromtable"];
            }
            r.Open = false;
        }
        // A leftover list points to a wrong name or occurrence, or to an entry that already has
        // its own list. It is reported at the 'lists' statement, with the line in the lists file
        // in the message.
        for (const Supplied& s : FSupplied)
            if (!s.Used)
                Fail(FTable.Path, FListsLine, "the list for " + s.Name + " (line " + std::to_string(s.Line) + " of " +
                                                  fs::path(s.File).filename().string() + ") belongs to no entry without parameters");
    }

    void CheckTotals() const {
        for (const Totals& tot : FTotals) {
            std::map<std::string, long> c;
            for (const Entry& e : FTable.Entries) {
                // Takes only members, and adds up those of all owners named in the statement.
                if (e.R.RowKind != kMember ||
                    std::find(tot.Owners.begin(), tot.Owners.end(), Lower(e.R.Owner)) == tot.Owners.end())
                    continue;
                // Untyped const and both out kinds count towards 'params' only, so the separate
                // counts need not add up to it.
                for (const Param& p : e.R.Params) {
                    ++c["params"];
                    if (p.ParamKind == 38) ++c["value"];
                    if (p.ParamKind == 39) ++c["const"];
                    if (p.ParamKind == 41) ++c["var"];
                    if (p.ParamKind == 42) ++c["untypedvar"];
                    if (p.HasDefault) ++c["defaults"];
                }
            }
            // Only the written counts are compared. Looking up a counter that was never raised
            // gives 0, so a stated 0 passes.
            for (const auto& [key, value] : tot.Counts)
                if (c[key] != value)
                    Fail(tot.File, tot.Line, key + " of the members is " + std::to_string(c[key]) + ", not " +
                                                 std::to_string(value));
        }
    }


    // A file with a base lists, per group, changes keyed by the base's registration numbers:
    //   - after n: Heading: entries.            rows placed behind registration n (0: at the start)
    //   - remove a[-b], ... [(`Name`, ...)].    registrations left out
    //   - replace a[-b] [(names)] by Heading: entries.
    //   - change a[-b] Heading: entries.        rows in place, of the same kind, owner and name
    //   - drop|add directive, ... from|to a[-b], ...
    struct Rule {
        std::uint64_t Bits = 0;
        bool Add = false;
        int Line = 0;
    };
    // The changes to one group, all keyed by the base's numbers and not by those of the result, so
    // a removal never shifts the number another bullet refers to. Count is the size expected after
    // the changes.
    struct GroupChanges {
        int Count = 0;
        int Line = 0;
        std::set<int> Removed;
        std::map<int, std::vector<Row>> Before, After;
        std::map<int, Row> Changed;
        // A multimap, because several rules may name the same registration; they are applied in
        // the order they were written.
        std::multimap<int, Rule> Rules;
    };

    // Spreads ranges into single numbers in written order, so '3-5, 8' gives 3, 4, 5, 8. Whether
    // the base has them is checked in ApplyChanges.
    static std::vector<int> Numbers(Tokens& t) {
        std::vector<int> numbers;
        do {
            int a = t.Number("a registration number");
            int b = a;
            if (t.Accept('-')) b = t.Number("the last registration number");
            if (b < a) t.Error("range " + std::to_string(a) + "-" + std::to_string(b) + " runs backwards");
            for (int n = a; n <= b; ++n) numbers.push_back(n);
        } while (t.Accept(','));
        return numbers;
    }

    // "(`Name`, `Name`)" after numbers: the names of those base registrations.
    static std::vector<std::pair<std::string, int>> Names(Tokens& t) {
        std::vector<std::pair<std::string, int>> names;
        if (!t.Accept('(')) return names;
        do {
            int line = t.Line();
            names.emplace_back(t.Ident("a name"), line);
        } while (t.Accept(','));
        t.Expect(')');
        return names;
    }

    // Only records the change in FGroups and FNamed; the table is not touched until ApplyChanges.
    // Rows get their group here and their registration number when they are emitted.
    void ReadChange(Tokens& t, int group) {
        GroupChanges& c = FGroups[group];
        int line = t.Line();
        std::string w = Lower(t.Ident("'after', 'remove', 'replace', 'change', 'drop' or 'add'"));
        auto stamp = [&](std::vector<Row>& rows) {
            for (Row& r : rows) r.Group = group;
        };
        // Pairs names with numbers by position, so when names are given there must be one for each
        // number. They are compared with the base's names in ApplyChanges.
        auto names = [&](const std::vector<int>& numbers, const std::vector<std::pair<std::string, int>>& ns) {
            if (ns.empty()) return;
            if (ns.size() != numbers.size())
                Fail(FTable.Path, line, std::to_string(ns.size()) + " names for " + std::to_string(numbers.size()) + " registrations");
            for (std::size_t i = 0; i < ns.size(); ++i) FNamed.push_back({group, numbers[i], ns[i].first, ns[i].second});
        };
        auto removeAll = [&](const std::vector<int>& numbers) {
            for (int n : numbers)
                if (!c.Removed.insert(n).second) Fail(FTable.Path, line, "registration " + std::to_string(n) + " is left out twice");
        };
        if (w == "after") {
            int n = t.Number("a registration number");
            t.Expect(':');
            std::vector<Row> rows = HeadedRows(t);
            stamp(rows);
            // Several 'after' bullets for the same number add up, in file order.
            auto& to = c.After[n];
            to.insert(to.end(), rows.begin(), rows.end());
        } else if (w == "remove") {
            std::vector<int> numbers = Numbers(t);
            names(numbers, Names(t));
            removeAll(numbers);
            t.Accept('.');
        } else if (w == "replace") {
            std::vector<int> numbers = Numbers(t);
            names(numbers, Names(t));
            removeAll(numbers);
            Word(t, "by");
            std::vector<Row> rows = HeadedRows(t);
            stamp(rows);
            // The new rows are hung before the first number listed. 'replace 4-6 by' removes 4, 5
            // and 6 and puts its rows ahead of where 4 stood, behind any rows placed 'after 3'.
            if (!c.Before.emplace(numbers.front(), rows).second) t.Error("a second replacement at the same registration");
        } else if (w == "change") {
            std::vector<int> numbers = Numbers(t);
            std::vector<Row> rows = HeadedRows(t);
            if (rows.size() != numbers.size())
                Fail(FTable.Path, line, std::to_string(rows.size()) + " rows for " + std::to_string(numbers.size()) + " registrations");
            // Row i takes the place of number i, which is why the two counts must agree.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                rows[i].Group = group;
                if (!c.Changed.emplace(numbers[i], rows[i]).second)
                    Fail(FTable.Path, line, "registration " + std::to_string(numbers[i]) + " is changed twice");
            }
        } else if (w == "drop" || w == "add") {
            Rule rule;
            rule.Add = w == "add";
            rule.Line = line;
            do rule.Bits |= std::uint64_t{1} << DirectiveWord(t);
            while (t.Accept(','));
            Word(t, rule.Add ? "to" : "from");
            // Each number gets its own copy of the rule, with all the directives named in the
            // bullet.
            for (int n : Numbers(t)) c.Rules.emplace(n, rule);
            t.Accept('.');
        } else {
            t.Error("unknown change '" + w + "'");
        }
        if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
    }

    void ApplyChanges() {
        std::map<int, std::vector<const Row*>> old;
        for (const Entry& e : FBase->Entries) {
            // Changes refer to groups and numbers, so a base with rows in group 0 cannot be
            // addressed.
            if (e.R.Group == 0) Fail(FTable.Path, 1, "the base is not written in numbered groups");
            old[e.R.Group].push_back(&e.R);
        }
        // Registration n of a group is the n-th of its rows in table order, at index n - 1. The
        // same lookup also serves below as a pure range check with its result dropped.
        auto oldRow = [&](int group, int n, int line) -> const Row& {
            auto it = old.find(group);
            if (it == old.end() || n < 1 || n > static_cast<int>(it->second.size()))
                Fail(FTable.Path, line, "group " + std::to_string(group) + " of the base has no registration " + std::to_string(n));
            return *it->second[static_cast<std::size_t>(n - 1)];
        };
        for (const Named& nm : FNamed)
            if (Lower(oldRow(nm.Group, nm.Reg, nm.Line).Name) != Lower(nm.Name))
                Fail(FTable.Path, nm.Line, "registration " + std::to_string(nm.Reg) + " of group " + std::to_string(nm.Group) +
                                               " is '" + oldRow(nm.Group, nm.Reg, nm.Line).Name + "', not '" + nm.Name + "'");
        // Every number must be proved to exist first: the merge below only walks 1 to the group's
        // size and would pass over any other number without a word. Replacements need no check of
        // their own, as their numbers are in Removed too.
        for (const auto& [group, c] : FGroups) {
            if (!old.count(group)) Fail(FTable.Path, c.Line, "the base has no group " + std::to_string(group));
            for (int n : c.Removed) oldRow(group, n, c.Line);
            for (const auto& [n, r] : c.Changed) oldRow(group, n, r.Line);
            for (const auto& [n, rule] : c.Rules) oldRow(group, n, rule.Line);
            for (const auto& [n, rows] : c.After)
                if (n != 0) oldRow(group, n, rows.front().Line);
        }
        // Walks the base's groups, not the changed ones, so a group the file leaves out is copied
        // whole under an empty set of changes.
        for (const auto& [group, rows] : old) {
            auto git = FGroups.find(group);
            GroupChanges empty;
            const GroupChanges& c = git == FGroups.end() ? empty : git->second;
            int reg = 0;
            std::set<int> touched;
            // Numbers the rows afresh and gives each a new id. With five base rows, removing 2 and
            // adding two rows after 4 gives 1, 3, 4, new, new, 5, numbered 1 to 6, and the group
            // must announce 6.
            auto emit = [&](Row r) {
                r.Reg = ++reg;
                FTable.Entries.push_back({FNextId++, r});
            };
            auto emitNew = [&](const std::vector<Row>& added) {
                for (const Row& r : added) {
                    emit(r);
                    ++FTable.Changes["added"];
                }
            };
            if (auto it = c.After.find(0); it != c.After.end()) emitNew(it->second);
            for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
                if (auto it = c.Before.find(n); it != c.Before.end()) emitNew(it->second);
                if (c.Removed.count(n)) {
                    if (c.Changed.count(n) || c.Rules.count(n))
                        Fail(FTable.Path, c.Line, "registration " + std::to_string(n) + " of group " + std::to_string(group) +
                                                      " is left out and changed");
                    ++FTable.Changes["removed"];
                } else {
                    // Works on a copy, so that the base's own table stays as it was loaded.
                    Row r = *rows[static_cast<std::size_t>(n - 1)];
                    if (auto it = c.Changed.find(n); it != c.Changed.end()) {
                        const Row& to = it->second;
                        bool field = (r.RowKind == kRecordField || r.RowKind == kClassField) && to.RowKind == kField;
                        // A change may alter everything about a row except its identity; kind,
                        // name and owner are compared, the latter two without regard to case.
                        if ((r.RowKind != to.RowKind && !field) || Lower(r.Name) != Lower(to.Name) || Lower(r.Owner) != Lower(to.Owner))
                            Fail(to.File, to.Line, "registration " + std::to_string(n) + " of group " + std::to_string(group) +
                                                       " is " + KindWord(r.RowKind) + " '" + r.Name + "', not " +
                                                       KindWord(to.RowKind) + " '" + to.Name + "'");
                        // The new row replaces the old one completely, parameters included, but a
                        // published base row stays published even if the change does not repeat
                        // the stored note.
                        bool published = r.Published;
                        r = to;
                        r.Published = r.Published || published;
                        touched.insert(n);
                    }
                    auto [from, until] = c.Rules.equal_range(n);
                    for (auto it = from; it != until; ++it) {
                        const Rule& rule = it->second;
                        // A rule must fit completely. 'add' needs a row with none of its
                        // directives and 'drop' one with all of them, so dropping overload and
                        // virtual from a row that holds only overload fails. The directives tested
                        // are those left by a change of the same row and by earlier rules.
                        bool has = (r.Directives & rule.Bits) == rule.Bits;
                        bool none = (r.Directives & rule.Bits) == 0;
                        if (rule.Add ? !none : !has)
                            Fail(FTable.Path, rule.Line, "registration " + std::to_string(n) + " of group " + std::to_string(group) +
                                                             " ('" + r.Name + "') " + (rule.Add ? "already holds" : "lacks") +
                                                             " a directive of the rule");
                        r.Directives = rule.Add ? (r.Directives | rule.Bits) : (r.Directives & ~rule.Bits);
                        // A set, so a row that is both changed and hit by rules counts once as
                        // changed.
                        touched.insert(n);
                    }
                    emit(r);
                }
                // Stands outside the branch above, so rows can also be placed after a registration
                // that is itself removed.
                if (auto it = c.After.find(n); it != c.After.end()) emitNew(it->second);
            }
            FTable.Changes["changed"] += static_cast<long>(touched.size());
            // Only groups named in the file state a count; copied groups have nothing to compare
            // with.
            if (git != FGroups.end() && reg != c.Count)
                Fail(FTable.Path, c.Line, "group " + std::to_string(group) + " has " + std::to_string(reg) + " registrations, not " +
                                              std::to_string(c.Count));
        }
    }

    // A name written beside a base number as a cross-check, with the line it came from for the
    // error message.
    struct Named {
        int Group, Reg;
        std::string Name;
        int Line;
    };

    Table& FTable;
    BaseLoader FLoadBase;
    // Null means a full list; once set, bullets are read as changes.
    const Table* FBase = nullptr;
    std::map<int, GroupChanges> FGroups;
    std::vector<Named> FNamed;

    int& FNextId;
    const Table* FFill = nullptr;
    std::vector<Supplied> FSupplied;
    std::vector<Totals> FTotals;
    // Line of the 'lists' statement in the declaration file, where unused lists are reported.
    int FListsLine = 0;
};
