#include "bench/ProjectGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace vordin {

namespace {

// Unit folders, as they are on disk.
const char* const kFolders[] = {"Core", "Model", "Services", "Ui", "Tools"};
constexpr int kFolderCount = sizeof(kFolders) / sizeof(kFolders[0]);
constexpr int kFormEvery = 37;  // every 37th unit is a form unit

// splitmix64: the same numbers for a seed on every platform.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t State;
};

// Replaces every %KEY% of the template by its value.
std::string Expand(std::string_view tmpl, std::initializer_list<std::pair<const char*, std::string>> values) {
    std::string out;
    out.reserve(tmpl.size() + 32);
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '%') {
            const std::size_t end = tmpl.find('%', i + 1);
            if (end != std::string_view::npos) {
                const std::string_view key = tmpl.substr(i + 1, end - i - 1);
                bool found = false;
                for (const auto& [k, v] : values)
                    if (key == k) {
                        out += v;
                        found = true;
                        break;
                    }
                if (found) {
                    i = end;
                    continue;
                }
            }
        }
        out += tmpl[i];
    }
    return out;
}

// A text file in CR LF lines.
class TTextOut {
public:
    void Line(std::string_view text = {}) {
        Text.append(text);
        Text += "\r\n";
        ++Lines;
    }
    // Several lines separated by '\n'.
    void Block(std::string_view text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t nl = text.find('\n', start);
            if (nl == std::string_view::npos) nl = text.size();
            Line(text.substr(start, nl - start));
            start = nl + 1;
        }
    }
    std::string Text;
    long long Lines = 0;
};

// A uses clause of the entries, one a line.
void WriteUses(TTextOut& out, const std::vector<TGeneratedUsesEntry>& entries) {
    out.Line("uses");
    for (std::size_t k = 0; k < entries.size(); ++k)
        out.Line("  " + entries[k].Name + (k + 1 < entries.size() ? "," : ";"));
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The same name in another letter case (never the same text).
std::string Miscase(const std::string& s, TRandom& rnd) {
    switch (rnd.Below(3)) {
    case 0: {
        std::string u = Upper(s);
        if (u != s) return u;
        return Lower(s);
    }
    case 1: {
        std::string l = Lower(s);
        if (l != s) return l;
        return Upper(s);
    }
    default: {
        std::string m = s;
        for (std::size_t i = 0; i < m.size(); i += 2)
            m[i] = static_cast<char>(std::isupper(static_cast<unsigned char>(m[i]))
                                         ? std::tolower(static_cast<unsigned char>(m[i]))
                                         : std::toupper(static_cast<unsigned char>(m[i])));
        return m == s ? Upper(s) : m;
    }
    }
}

// What a unit uses and how; indexes are unit numbers (1-based, the program is 0).
struct TUnitPlan {
    int Number = 0;
    std::string Name;
    std::string Folder;
    std::string FileName;  // on disk
    bool IsForm = false;
    std::vector<int> IntfNeeded;   // referenced in the interface: mark 1
    std::vector<int> IntfImplOnly; // listed in the interface, referenced in the implementation only: mark 2
    std::vector<int> IntfUnused;   // listed in the interface, never referenced: mark 0
    std::vector<int> ImplNeeded;   // implementation clause, referenced: mark 2
    std::vector<int> ImplUnused;   // implementation clause, never referenced: mark 0
};

std::string N(int n) { return std::to_string(n); }

// Picks up to count distinct units from candidates, removing them from the candidates.
std::vector<int> Pick(std::vector<int>& candidates, int count, TRandom& rnd) {
    std::vector<int> out;
    while (count-- > 0 && !candidates.empty()) {
        const int k = rnd.Below(static_cast<int>(candidates.size()));
        out.push_back(candidates[static_cast<std::size_t>(k)]);
        candidates.erase(candidates.begin() + k);
    }
    return out;
}

std::vector<TUnitPlan> PlanUnits(const TGeneratorOptions& options, TRandom& rnd) {
    const int count = std::max(1, options.Units);
    std::vector<TUnitPlan> plans(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        TUnitPlan& p = plans[static_cast<std::size_t>(i)];
        p.Number = i;
        p.IsForm = i % kFormEvery == 0;
        p.Folder = kFolders[(i - 1) % kFolderCount];
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%03d", p.IsForm ? "Frm" : p.Folder.c_str(), i);
        p.Name = buf;
        // Some files are stored in another letter case than the unit name.
        p.FileName = (i % 7 == 3 ? Lower(p.Name) : p.Name) + (i % 11 == 5 ? ".PAS" : ".pas");
    }
    auto isLibrary = [&](int j) { return !plans[static_cast<std::size_t>(j)].IsForm; };
    for (int i = 1; i <= count; ++i) {
        TUnitPlan& p = plans[static_cast<std::size_t>(i)];
        // Interface uses only earlier units: the interface graph stays acyclic.
        std::vector<int> earlier;
        for (int j = std::max(1, i - 60); j < i; ++j)
            if (isLibrary(j)) earlier.push_back(j);
        if (!p.IsForm) {
            p.IntfNeeded = Pick(earlier, 1 + rnd.Below(3), rnd);
            p.IntfImplOnly = Pick(earlier, rnd.Below(3), rnd);
        } else {
            p.IntfImplOnly = Pick(earlier, 1, rnd);
        }
        if (rnd.Chance(40)) p.IntfUnused = Pick(earlier, 1, rnd);
        // Implementation uses may name later units too (circular implementation uses).
        std::vector<int> others;
        for (int j = std::max(1, i - 40); j <= std::min(count, i + 40); ++j) {
            if (j == i || !isLibrary(j)) continue;
            auto listed = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), j) != v.end(); };
            if (!listed(p.IntfNeeded) && !listed(p.IntfImplOnly) && !listed(p.IntfUnused)) others.push_back(j);
        }
        p.ImplNeeded = Pick(others, 1 + rnd.Below(3), rnd);
        if (rnd.Chance(35)) p.ImplUnused = Pick(others, 1, rnd);
    }
    return plans;
}

// Lines that reference unit j from an implementation routine (variables Result, S and Count exist).
std::string ImplReference(int j, int variant, const std::string& qualifiedUnit = {}) {
    if (!qualifiedUnit.empty())
        return Expand("  Inc(Result, %U%.Add%J%(Count, %U%.MaxItems%J%)); // names qualified by their unit",
                      {{"J", N(j)}, {"U", qualifiedUnit}});
    switch (variant % 4) {
    case 0:
        return Expand("  Inc(Result, Add%J%(Count, MaxItems%J%)); // routine and constant of another unit",
                      {{"J", N(j)}});
    case 1:
        return Expand(
            "  with TBase%J%.Create do\n"
            "  try\n"
            "    Count%J% := Count;\n"
            "    Inc(Result, Compute%J%(Result));\n"
            "  finally\n"
            "    Free;\n"
            "  end;",
            {{"J", N(j)}});
    case 2:
        return Expand(
            "  S := S + Caption%J%;\n"
            "  if k%J%First in [k%J%First, k%J%Second] then\n"
            "    Inc(Result);",
            {{"J", N(j)}});
    default:
        return Expand("  Inc(Result, Ord(High(TKind%J%)) + Length(Add%J%('a', 'b')));", {{"J", N(j)}});
    }
}

const char* const kWorkRoutine =
    "{ Routine %R% of %NAME% }\n"
    "function Work%N%_%R%(Count: Integer): Integer;\n"
    "var\n"
    "  I, J: Integer;\n"
    "  S: string;\n"
    "  P: TPoint%N%;\n"
    "  K: TKind%N%;\n"
    "  Kinds: TKinds%N%;\n"
    "  Values: TValues%N%;\n"
    "\n"
    "  (* nested helper *)\n"
    "  function Twice(X: Integer): Integer;\n"
    "  begin\n"
    "    Result := X * 2;\n"
    "  end;\n"
    "\n"
    "begin\n"
    "  Result := 0;\n"
    "  S := 'Routine ''%R%'' of %NAME%' + #13#10;\n"
    "  for I := Low(Values) to High(Values) do\n"
    "    Values[I] := Twice(I) + Count;\n"
    "  I := 0;\n"
    "  while I < Count do\n"
    "  begin\n"
    "    Inc(Result, Values[I mod Length(Values)]);\n"
    "    Inc(I);\n"
    "  end;\n"
    "  J := 0;\n"
    "  repeat\n"
    "    Inc(J);\n"
    "  until J >= 3;\n"
    "  with P do\n"
    "  begin\n"
    "    X := J;\n"
    "    Y := Result;\n"
    "    Kind := k%N%First;\n"
    "  end;\n"
    "  Kinds := [];\n"
    "  for K := Low(TKind%N%) to High(TKind%N%) do\n"
    "    case K of\n"
    "      k%N%None: Dec(Result);\n"
    "      k%N%First, k%N%Second:\n"
    "        begin\n"
    "          Inc(Result, P.X);\n"
    "          Include(Kinds, K);\n"
    "        end;\n"
    "    else\n"
    "      Result := -Result;\n"
    "    end;\n"
    "  try\n"
    "    Result := Result div (Count + 1);\n"
    "  except\n"
    "    Result := 0;\n"
    "  end;\n";

const char* const kWorkRoutineEnd =
    "{$IFDEF GEN_LOGGING}\n"
    "  S := S + ' logged';\n"
    "{$ELSE}\n"
    "  S := '';\n"
    "{$ENDIF}\n"
    "  if (Length(S) > 1000) and (k%N%Second in Kinds) then\n"
    "    Result := 0;\n"
    "end;\n";

// The realistic work routine: nested and overloaded helpers, an exception raised and handled, loops,
// case, with, string and character literals. %SUM% is how the record's fields are added.
const char* const kRealRoutine =
    "{ Routine %R% of %NAME% }\n"
    "function Work%N%_%R%(Count: Integer): Integer;\n"
    "var\n"
    "  I, J: Integer;\n"
    "  S: string;\n"
    "  C: Char;\n"
    "  Item: TItem%N%;\n"
    "  R: TRec%N%;\n"
    "  Values: TValues%N%;\n"
    "  Kinds: TKinds%N%;\n"
    "\n"
    "  procedure Check(Value: Integer);\n"
    "  begin\n"
    "    if Value < 0 then\n"
    "      raise EGen%N%.Create('Negative value in Work%N%_%R%');\n"
    "  end;\n"
    "\n"
    "  function Twice(X: Integer): Integer; overload;\n"
    "  begin\n"
    "    Result := X * 2;\n"
    "  end;\n"
    "\n"
    "  function Twice(const X: string): string; overload;\n"
    "  begin\n"
    "    Result := X + X;\n"
    "  end;\n"
    "\n"
    "begin\n"
    "  Result := 0;\n"
    "  S := 'Routine ''%R%'' of %NAME%' + #13#10;\n"
    "  C := 'x';\n"
    "  Kinds := [k%N%First];\n"
    "  Check(Count);\n"
    "  for I := Low(Values) to High(Values) do\n"
    "    Values[I] := Twice(I) + Count;\n"
    "  Item := TItem%N%.Create(Count);\n"
    "  try\n"
    "    Item.OnChange := nil;\n"
    "    Item.Value := Count + 1;\n"
    "%MISCASED%"
    "    for I := 0 to Count - 1 do\n"
    "      case I mod 4 of\n"
    "        0: Inc(Result, Item.Value);\n"
    "        1, 2: S := S + Item.Describe(C);\n"
    "      else\n"
    "        Dec(Result);\n"
    "      end;\n"
    "    try\n"
    "      if Result > MaxItems%N% * 1000 then\n"
    "        raise EGen%N%.Create('Too large');\n"
    "      S := Twice(S);\n"
    "    except\n"
    "      on E: EGen%N% do\n"
    "        Result := -Length(E.Message);\n"
    "      on E: Exception do\n"
    "        raise;\n"
    "    end;\n"
    "  finally\n"
    "    Item.Free;\n"
    "  end;\n"
    "  with R do\n"
    "  begin\n"
    "    A := Result;\n"
    "    B := Count;\n"
    "    Result := %SUM%;\n"
    "  end;\n"
    "  Result := Clamp(Result, 0, MaxItems%N% * 1000);\n"
    "  J := 0;\n"
    "  repeat\n"
    "    Inc(J);\n"
    "  until J >= 3;\n"
    "  while Length(S) > 100 do\n"
    "    Delete(S, 1, 10);\n"
    "  %NAME%.Counter%N% := %NAME%.Counter%N% + Result;\n";

// Declarations of a realistic unit's interface: an exception, an event type, a record, a class with
// overloads, properties and an event, and a generic list.
const char* const kRealTypes =
    "  EGen%N% = class(Exception);\n"
    "  TNotify%N% = procedure(Sender: TObject; Value: Integer) of object;\n"
    "\n"
    "  TRec%N% = record\n"
    "    A, B: Integer;\n"
    "%RECMETHODS%"
    "  end;\n"
    "\n"
    "  TItem%N% = class\n"
    "  private\n"
    "    FValue: Integer;\n"
    "    FText: string;\n"
    "    FOnChange: TNotify%N%;\n"
    "    procedure SetValue(const AValue: Integer);\n"
    "  protected\n"
    "    procedure Changed; virtual;\n"
    "  public\n"
    "    constructor Create(AValue: Integer); overload;\n"
    "    constructor Create(const AText: string); overload;\n"
    "    function Describe: string; overload;\n"
    "    function Describe(Prefix: Char): string; overload;\n"
    "    property Value: Integer read FValue write SetValue;\n"
    "    property Text: string read FText write FText;\n"
    "    property OnChange: TNotify%N% read FOnChange write FOnChange;\n"
    "  end;\n";

const char* const kRealGenericType =
    "\n"
    "  TList%N%<T> = class\n"
    "  private\n"
    "    FItems: array of T;\n"
    "    FCount: Integer;\n"
    "  public\n"
    "    procedure Add(const Item: T);\n"
    "    function Get(Index: Integer): T;\n"
    "    property Count: Integer read FCount;\n"
    "  end;\n"
    "  TIntList%N% = TList%N%<Integer>;\n";

const char* const kRealMethods =
    "constructor TItem%N%.Create(AValue: Integer);\n"
    "begin\n"
    "  inherited Create;\n"
    "  FValue := AValue;\n"
    "  FText := 'Item';\n"
    "end;\n"
    "\n"
    "constructor TItem%N%.Create(const AText: string);\n"
    "begin\n"
    "  inherited Create;\n"
    "  FText := AText;\n"
    "end;\n"
    "\n"
    "procedure TItem%N%.SetValue(const AValue: Integer);\n"
    "begin\n"
    "  if AValue <> FValue then\n"
    "  begin\n"
    "    FValue := AValue;\n"
    "    Changed;\n"
    "  end;\n"
    "end;\n"
    "\n"
    "procedure TItem%N%.Changed;\n"
    "begin\n"
    "  if Assigned(FOnChange) then\n"
    "    FOnChange(Self, FValue);\n"
    "end;\n"
    "\n"
    "function TItem%N%.Describe: string;\n"
    "begin\n"
    "  Result := FText + ': ' + IntToStr(FValue);\n"
    "end;\n"
    "\n"
    "function TItem%N%.Describe(Prefix: Char): string;\n"
    "begin\n"
    "  Result := Prefix + Describe;\n"
    "end;\n"
    "\n";

const char* const kRealGenericMethods =
    "function TRec%N%.Sum: Integer;\n"
    "begin\n"
    "  Result := A + B;\n"
    "end;\n"
    "\n"
    "procedure TRec%N%.Clear;\n"
    "begin\n"
    "  A := 0;\n"
    "  B := 0;\n"
    "end;\n"
    "\n"
    "procedure TList%N%<T>.Add(const Item: T);\n"
    "begin\n"
    "  if FCount = Length(FItems) then\n"
    "    SetLength(FItems, FCount * 2 + 4);\n"
    "  FItems[FCount] := Item;\n"
    "  Inc(FCount);\n"
    "end;\n"
    "\n"
    "function TList%N%<T>.Get(Index: Integer): T;\n"
    "begin\n"
    "  if (Index < 0) or (Index >= FCount) then\n"
    "    raise EGen%N%.Create('Index out of range');\n"
    "  Result := FItems[Index];\n"
    "end;\n"
    "\n"
    "function SumOf%N%(const Values: array of Integer): Integer;\n"
    "var\n"
    "  List: TIntList%N%;\n"
    "  I: Integer;\n"
    "begin\n"
    "  List := TIntList%N%.Create;\n"
    "  try\n"
    "    for I := Low(Values) to High(Values) do\n"
    "      List.Add(Values[I]);\n"
    "    Result := 0;\n"
    "    for I := 0 to List.Count - 1 do\n"
    "      Inc(Result, List.Get(I));\n"
    "  finally\n"
    "    List.Free;\n"
    "  end;\n"
    "end;\n"
    "\n";

// A routine of every folder, included into the implementation of its units.
const char* const kHelpersInc =
    "{ Helpers of the folder's units }\n"
    "function Clamp(Value, MinValue, MaxValue: Integer): Integer;\n"
    "begin\n"
    "  if Value < MinValue then\n"
    "    Result := MinValue\n"
    "  else if Value > MaxValue then\n"
    "    Result := MaxValue\n"
    "  else\n"
    "    Result := Value;\n"
    "end;\n";

// The interface part of a library unit.
void WriteUnitInterface(TTextOut& out, const TUnitPlan& p, const std::vector<TGeneratedUsesEntry>& intf,
                        const TGeneratorOptions& options) {
    const std::string n = N(p.Number);
    out.Line("unit " + p.Name + ";");
    out.Line();
    out.Line("{$I Common.inc}");
    out.Line("{$INCLUDE ..\\Inc\\Settings.inc}");
    out.Line();
    out.Line("interface");
    out.Line();
    if (!intf.empty()) {
        WriteUses(out, intf);
        out.Line();
    }
    // Roles of the interface references: ancestor, field type, array bound, parameter type.
    const int ancestor = p.IntfNeeded.empty() ? 0 : p.IntfNeeded[0];
    std::vector<int> rest(p.IntfNeeded.size() > 1 ? p.IntfNeeded.begin() + 1 : p.IntfNeeded.end(),
                          p.IntfNeeded.end());
    const int bound = rest.empty() ? 0 : rest[0];
    const int fieldUnit = rest.size() > 1 ? rest[1] : 0;
    out.Block(Expand(
        "const\n"
        "  MaxItems%N% = %MAX%;\n"
        "  Caption%N%: string = 'Unit ''%NAME%''';  // typed constant\n"
        "  Defaults%N%: array[0..2] of Integer = (1, 2, %N%);\n"
        "\n"
        "type\n"
        "  TKind%N% = (k%N%None, k%N%First, k%N%Second);\n"
        "  TKinds%N% = set of TKind%N%;\n"
        "  TPoint%N% = record\n"
        "    X, Y: Integer;\n"
        "    Kind: TKind%N%;\n"
        "  end;",
        {{"N", n}, {"MAX", N(4 + p.Number % 13)}, {"NAME", p.Name}}));
    if (bound)
        out.Line(Expand("  TValues%N% = array[0..MaxItems%B%] of Integer;", {{"N", n}, {"B", N(bound)}}));
    else
        out.Line(Expand("  TValues%N% = array[0..MaxItems%N%] of Integer;", {{"N", n}}));
    out.Line();
    if (options.Realistic) {
        const std::string methods = options.Generics ? "    function Sum: Integer;\n    procedure Clear;\n" : "";
        out.Block(Expand(kRealTypes, {{"N", n}, {"RECMETHODS", methods}}));
        if (options.Generics) out.Block(Expand(kRealGenericType, {{"N", n}}));
        out.Line();
    }
    out.Line("  { The unit's class }");
    out.Line(Expand("  TBase%N% = class(%ANC%)", {{"N", n}, {"ANC", ancestor ? "TBase" + N(ancestor) : "TObject"}}));
    out.Line("  private");
    out.Line("    FCount" + n + ": Integer;");
    out.Line("    FName" + n + ": string;");
    if (fieldUnit) out.Line(Expand("    FKind%N%: TKind%F%;", {{"N", n}, {"F", N(fieldUnit)}}));
    out.Line("  protected");
    out.Line("    procedure SetCount" + n + "(Value: Integer); virtual;");
    out.Line("  public");
    out.Line("    constructor Create;");
    out.Line("    destructor Destroy; override;");
    out.Line("    function Compute" + n + "(A: Integer): Integer; virtual;");
    if (ancestor) out.Line("    function Compute" + N(ancestor) + "(A: Integer): Integer; override;");
    out.Line("    property Count" + n + ": Integer read FCount" + n + " write SetCount" + n + ";");
    out.Line("    property Name" + n + ": string read FName" + n + " write FName" + n + ";");
    out.Line("  end;");
    out.Line();
    out.Line("function Add" + n + "(A, B: Integer): Integer; overload;");
    out.Line("function Add" + n + "(const A, B: string): string; overload;");
    if (fieldUnit) out.Line(Expand("procedure Place%N%(const P: TPoint%F%);", {{"N", n}, {"F", N(fieldUnit)}}));
    if (options.Realistic && options.Generics) out.Line("function SumOf" + n + "(const Values: array of Integer): Integer;");
    out.Line("procedure Run" + n + ";");
    out.Line();
}

// Adds the constructs of a Pascal text to counts: words outside comments and literals, literals,
// compiler directives and generic type parameters.
void CountConstructs(const std::string& text, std::map<std::string, long long>& counts) {
    static const std::map<std::string, std::string> words = {
        {"procedure", "routine headings"}, {"function", "routine headings"}, {"constructor", "routine headings"},
        {"destructor", "routine headings"}, {"overload", "overload directives"}, {"raise", "raise"},
        {"try", "try"}, {"except", "except"}, {"finally", "finally"}, {"on", "on handlers"}, {"case", "case"},
        {"with", "with"}, {"repeat", "repeat"}, {"while", "while"}, {"for", "for"}, {"class", "class types"},
        {"property", "properties"}, {"record", "records"}, {"object", "event types"}};
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = text[i];
        if (c == '{' || (c == '(' && i + 1 < n && text[i + 1] == '*')) {
            const bool brace = c == '{';
            const std::size_t end = brace ? text.find('}', i) : text.find("*)", i + 2);
            const std::size_t stop = end == std::string::npos ? n : end + (brace ? 1 : 2);
            if (brace && i + 1 < n && text[i + 1] == '$') {
                std::string name;
                for (std::size_t k = i + 2; k < stop && std::isalpha(static_cast<unsigned char>(text[k])); ++k)
                    name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
                if (name == "I" || name == "INCLUDE") ++counts["include directives"];
                if (name == "IF" || name == "IFDEF" || name == "IFNDEF") ++counts["conditional directives"];
            }
            i = stop;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string::npos ? n : end;
        } else if (c == '\'') {
            std::size_t length = 0, k = i + 1;
            while (k < n && text[k] != '\r' && text[k] != '\n') {
                if (text[k] == '\'') {
                    if (k + 1 < n && text[k + 1] == '\'') {
                        ++length;
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++length;
                ++k;
            }
            ++counts[length == 1 ? "character literals" : "string literals"];
            i = k + 1;
        } else if (c == '#') {
            ++counts["character literals"];
            ++i;
            while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) ++i;
        } else if (c == '<' && text.compare(i, 11, "<T> = class") == 0) {
            ++counts["generic types"];
            i += 11;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = i;
            while (i < n && isWord(text[i])) ++i;
            const auto it = words.find(Lower(text.substr(start, i - start)));
            if (it != words.end()) ++counts[it->second];
        } else {
            ++i;
        }
    }
}

// Writes the files (relative path, text) below the project's folder and counts them in.
void WriteFiles(const std::vector<std::pair<std::string, std::string>>& files, TGeneratedProject& project) {
    const fs::path root(project.OutDir);
    for (const auto& [rel, text] : files) {
        const fs::path path = root / rel;
        fs::create_directories(path.parent_path());
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.close();
        if (!f) throw std::runtime_error("Cannot write " + path.string());
        project.Files.push_back(rel);
        project.Bytes += static_cast<long long>(text.size());
    }
}

// The project's folder, absolute and without a trailing separator.
std::string ProjectFolder(const std::string& outDir) {
    std::string folder = fs::absolute(fs::path(outDir)).lexically_normal().string();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace

TGeneratedProject GenerateProject(const std::string& outDir, const TGeneratorOptions& options) {
    TRandom rnd(options.Seed);
    TRandom real(options.Seed * 7919 + 17);  // choices of the realistic code; the plan stays as it is
    std::vector<TUnitPlan> plans = PlanUnits(options, rnd);
    long long miscased = 0, qualified = 0, nested = 0;
    const int count = static_cast<int>(plans.size()) - 1;

    TGeneratedProject project;
    project.OutDir = ProjectFolder(outDir);
    const fs::path root(project.OutDir);

    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    auto addFile = [&](const std::string& rel, TTextOut& out, bool countLines) {
        if (countLines) project.Lines += out.Lines;
        files.emplace_back(rel, std::move(out.Text));
    };

    // Include files.
    {
        TTextOut inc;
        inc.Block(
            "{ Settings shared by every unit }\n"
            "{$DEFINE GEN_FEATURE}\n"
            "{$IFNDEF GEN_LOGGING}\n"
            "  {$DEFINE GEN_QUIET}\n"
            "{$ENDIF}\n"
            "{$B-,H+}");
        addFile("Inc/Settings.inc", inc, true);
        for (int f = 0; f < kFolderCount; ++f) {
            TTextOut common;
            common.Block(
                "// Defines of the folder\n"
                "{$DEFINE GEN_LOGGING}\n"
                "(* GEN_NEVER stays undefined *)");
            addFile(std::string(kFolders[f]) + "/Common.inc", common, true);
            if (options.Realistic) {
                TTextOut helpers;
                helpers.Block(kHelpersInc);
                addFile(std::string(kFolders[f]) + "/Helpers.inc", helpers, true);
            }
        }
    }

    project.Modules.resize(static_cast<std::size_t>(count) + 1);
    TGeneratedModule& program = project.Modules[0];
    program.Name = "Project1";
    program.RelPath = "Project1.dpr";
    program.IsProgram = true;

    auto entry = [&](int j, int mark, TRandom& r) {
        TGeneratedUsesEntry e;
        e.Name = r.Chance(10) ? Miscase(plans[static_cast<std::size_t>(j)].Name, r) : plans[static_cast<std::size_t>(j)].Name;
        e.Mark = mark;
        e.Module = j;
        return e;
    };

    for (int i = 1; i <= count; ++i) {
        const TUnitPlan& p = plans[static_cast<std::size_t>(i)];
        TGeneratedModule& m = project.Modules[static_cast<std::size_t>(i)];
        m.Name = p.Name;
        m.RelPath = p.Folder + "/" + p.FileName;
        m.HasForm = p.IsForm;
        const std::string n = N(i);

        // The uses clauses in a mixed order.
        std::vector<TGeneratedUsesEntry> intf, impl;
        for (int j : p.IntfNeeded) intf.push_back(entry(j, 1, rnd));
        for (int j : p.IntfImplOnly) intf.push_back(entry(j, 2, rnd));
        for (int j : p.IntfUnused) intf.push_back(entry(j, 0, rnd));
        for (int j : p.ImplNeeded) impl.push_back(entry(j, 2, rnd));
        for (int j : p.ImplUnused) impl.push_back(entry(j, 0, rnd));
        for (std::size_t k = intf.size(); k > 1; --k) std::swap(intf[k - 1], intf[static_cast<std::size_t>(rnd.Below(static_cast<int>(k)))]);
        for (std::size_t k = impl.size(); k > 1; --k) std::swap(impl[k - 1], impl[static_cast<std::size_t>(rnd.Below(static_cast<int>(k)))]);

        // Units referenced only from the implementation, spread over the work routines.
        std::vector<int> implRefs = p.IntfImplOnly;
        implRefs.insert(implRefs.end(), p.ImplNeeded.begin(), p.ImplNeeded.end());
        const int unused = !p.IntfUnused.empty() ? p.IntfUnused[0] : (!p.ImplUnused.empty() ? p.ImplUnused[0] : 0);

        TTextOut out;
        if (p.IsForm) {
            std::vector<TGeneratedUsesEntry> vcl;
            for (const char* u : {"Classes", "Controls", "Forms", "StdCtrls"}) {
                TGeneratedUsesEntry e;
                e.Name = u;
                e.Mark = -1;
                vcl.push_back(e);
            }
            intf.insert(intf.begin(), vcl.begin(), vcl.end());
            out.Line("unit " + p.Name + ";");
            out.Line();
            out.Line("{$I Common.inc}");
            out.Line();
            out.Line("interface");
            out.Line();
            WriteUses(out, intf);
            out.Block(Expand(
                "\n"
                "type\n"
                "  TForm%N% = class(TForm)\n"
                "    Button1: TButton;\n"
                "    procedure Button1Click(Sender: TObject);\n"
                "  private\n"
                "    { Private declarations }\n"
                "  public\n"
                "    { Public declarations }\n"
                "  end;\n"
                "\n"
                "var\n"
                "  Form%N%: TForm%N%;\n"
                "\n"
                "implementation\n",
                {{"N", n}}));
            if (!impl.empty()) {
                out.Line();
                WriteUses(out, impl);
            }
            out.Line();
            out.Line("{$R *.dfm}");
            out.Line();
            out.Line("procedure TForm" + n + ".Button1Click(Sender: TObject);");
            out.Line("var");
            out.Line("  Result, Count: Integer;");
            out.Line("  S: string;");
            out.Line("begin");
            out.Line("  Result := 0;");
            out.Line("  Count := Tag;");
            out.Line("  S := Caption;");
            for (std::size_t k = 0; k < implRefs.size(); ++k) out.Block(ImplReference(implRefs[k], static_cast<int>(k) + i));
            out.Line("  Caption := S + ' ' + #39 + Chr(Ord('0') + Result mod 10) + #39;");
            out.Line("end;");
            out.Line();
            out.Line("end.");

            TTextOut dfm;
            dfm.Block(Expand(
                "object Form%N%: TForm%N%\n"
                "  Left = 192\n"
                "  Top = 114\n"
                "  Width = 320\n"
                "  Height = 240\n"
                "  Caption = 'Form %N%'\n"
                "  Color = clBtnFace\n"
                "  Font.Charset = DEFAULT_CHARSET\n"
                "  Font.Color = clWindowText\n"
                "  Font.Height = -11\n"
                "  Font.Name = 'MS Sans Serif'\n"
                "  Font.Style = []\n"
                "  OldCreateOrder = False\n"
                "  PixelsPerInch = 96\n"
                "  TextHeight = 13\n"
                "  object Button1: TButton\n"
                "    Left = 8\n"
                "    Top = 8\n"
                "    Width = 75\n"
                "    Height = 25\n"
                "    Caption = 'Run'\n"
                "    TabOrder = 0\n"
                "    OnClick = Button1Click\n"
                "  end\n"
                "end",
                {{"N", n}}));
            std::string dfmName = p.FileName.substr(0, p.FileName.size() - 4) + ".dfm";
            addFile(p.Folder + "/" + dfmName, dfm, false);
        } else {
            if (options.Realistic) {
                TGeneratedUsesEntry sysUtils;
                sysUtils.Name = "SysUtils";
                sysUtils.Mark = -1;
                intf.insert(intf.begin(), sysUtils);
            }
            WriteUnitInterface(out, p, intf, options);
            out.Line("implementation");
            out.Line();
            if (!impl.empty()) {
                WriteUses(out, impl);
                out.Line();
            }
            out.Line("var");
            out.Line("  Counter" + n + ": Integer;");
            out.Line();
            if (options.Realistic) {
                out.Line("{$I Helpers.inc}");
                out.Line();
            }
            // Work routines up to the wanted size.
            const long long tail = 60;
            int routines = 0;
            std::size_t nextRef = 0;
            while (routines < 1 || out.Lines + tail < options.LinesPerUnit || nextRef < implRefs.size()) {
                ++routines;
                const std::string r = N(routines);
                if (options.Realistic) {
                    // Names written in another letter case than declared.
                    const std::string miscasedLine = "    " + Miscase("Item", real) + "." + Miscase("Value", real) +
                                                     " := " + Miscase("Result", real) + " + " +
                                                     Miscase("MaxItems" + n, real) + ";\n";
                    miscased += 4;
                    qualified += 2;
                    nested += 3;
                    out.Block(Expand(kRealRoutine, {{"N", n},
                                                    {"R", r},
                                                    {"NAME", p.Name},
                                                    {"MISCASED", miscasedLine},
                                                    {"SUM", options.Generics ? "Sum" : "A + B"}}));
                } else {
                    out.Block(Expand(kWorkRoutine, {{"N", n}, {"R", r}, {"NAME", p.Name}}));
                }
                if (nextRef < implRefs.size()) {
                    const int j = implRefs[nextRef];
                    const bool qualify = options.Realistic && real.Chance(30);
                    if (qualify) qualified += 2;
                    out.Block(ImplReference(j, static_cast<int>(nextRef) + i,
                                            qualify ? plans[static_cast<std::size_t>(j)].Name : std::string()));
                    ++nextRef;
                }
                if (routines == 1 && unused) {
                    // Code that is compiled out: its reference marks nothing.
                    out.Line("{$IFDEF GEN_NEVER}");
                    out.Line("  Inc(Result, Add" + N(unused) + "(1, 2));");
                    out.Line("{$ENDIF}");
                }
                if (routines % 3 == 0) {
                    out.Line("{$IF Defined(GEN_FEATURE) and (CompilerVersion >= 15)}");
                    out.Line("  Inc(Result, Counter" + n + ");");
                    out.Line("{$ELSE}");
                    out.Line("  Result := -1;");
                    out.Line("{$IFEND}");
                }
                out.Block(Expand(kWorkRoutineEnd, {{"N", n}}));
                out.Line();
            }
            const std::vector<int>& needed = p.IntfNeeded;
            const int ancestor = needed.empty() ? 0 : needed[0];
            out.Block(Expand(
                "function Add%N%(A, B: Integer): Integer;\n"
                "begin\n"
                "  Result := A + B;\n"
                "end;\n"
                "\n"
                "function Add%N%(const A, B: string): string;\n"
                "begin\n"
                "  Result := A + B;\n"
                "end;\n"
                "\n"
                "constructor TBase%N%.Create;\n"
                "begin\n"
                "  inherited Create;\n"
                "  FCount%N% := MaxItems%N%;\n"
                "  FName%N% := Caption%N%;\n"
                "end;\n"
                "\n"
                "destructor TBase%N%.Destroy;\n"
                "begin\n"
                "  FName%N% := '';\n"
                "  inherited Destroy;\n"
                "end;\n"
                "\n"
                "procedure TBase%N%.SetCount%N%(Value: Integer);\n"
                "begin\n"
                "  if Value <> FCount%N% then\n"
                "    FCount%N% := Value;\n"
                "end;\n"
                "\n"
                "function TBase%N%.Compute%N%(A: Integer): Integer;\n"
                "begin\n"
                "  Result := A + FCount%N% + Defaults%N%[A mod 3];\n"
                "end;\n",
                {{"N", n}}));
            if (options.Realistic) {
                out.Line();
                out.Block(Expand(kRealMethods, {{"N", n}}));
                if (options.Generics) out.Block(Expand(kRealGenericMethods, {{"N", n}}));
            }
            if (ancestor) {
                out.Line();
                out.Block(Expand(
                    "function TBase%N%.Compute%A%(A: Integer): Integer;\n"
                    "begin\n"
                    "  Result := inherited Compute%A%(A) + 1;\n"
                    "end;",
                    {{"N", n}, {"A", N(ancestor)}}));
            }
            if (needed.size() > 2) {
                out.Line();
                out.Block(Expand(
                    "procedure Place%N%(const P: TPoint%F%);\n"
                    "begin\n"
                    "  Counter%N% := P.X + P.Y;\n"
                    "end;",
                    {{"N", n}, {"F", N(needed[2])}}));
            }
            out.Line();
            out.Line("procedure Run" + n + ";");
            out.Line("var");
            out.Line("  Item: TBase" + n + ";");
            out.Line("begin");
            out.Line("  Item := TBase" + n + ".Create;");
            out.Line("  try");
            out.Line("    Item.Count" + n + " := 3;");
            if (options.Realistic && options.Generics)
                out.Line("    Counter" + n + " := SumOf" + n + "([1, 2, 3]);");
            for (int r = 1; r <= routines; ++r)
                out.Line("    Counter" + n + " := Counter" + n + " + Work" + n + "_" + N(r) + "(Item.Count" + n + ");");
            out.Line("  finally");
            out.Line("    Item.Free;");
            out.Line("  end;");
            out.Line("end;");
            out.Line();
            out.Line("initialization");
            out.Line("  Counter" + n + " := 0;");
            out.Line("finalization");
            out.Line("  Counter" + n + " := -1;");
            out.Line("end.");
        }
        m.InterfaceUses = std::move(intf);
        m.ImplementationUses = std::move(impl);
        addFile(m.RelPath, out, true);
    }

    // The program: every unit, some with an "in" clause whose path is written in another case.
    {
        TTextOut out;
        out.Line("program Project1;");
        out.Line();
        out.Line("{$I Inc\\Settings.inc}");
        out.Line();
        out.Line("uses");
        TGeneratedUsesEntry forms;
        forms.Name = "Forms";
        forms.Mark = -1;
        program.InterfaceUses.push_back(forms);
        for (int i = 1; i <= count; ++i) {
            const TUnitPlan& p = plans[static_cast<std::size_t>(i)];
            TGeneratedUsesEntry e;
            e.Name = p.Name;
            e.Module = i;
            e.Mark = (p.IsForm || i % 3 != 0) ? 1 : 0;
            if (p.IsForm || i % 3 == 1) {
                const std::string folder = rnd.Chance(60) ? Miscase(p.Folder, rnd) : p.Folder;
                const std::string file = rnd.Chance(60) ? Miscase(p.FileName, rnd) : p.FileName;
                e.InPath = folder + "\\" + file;
            }
            program.InterfaceUses.push_back(e);
        }
        for (std::size_t k = 0; k < program.InterfaceUses.size(); ++k) {
            const auto& e = program.InterfaceUses[k];
            std::string text = "  " + e.Name;
            if (!e.InPath.empty()) text += " in '" + e.InPath + "'";
            if (e.Module > 0 && plans[static_cast<std::size_t>(e.Module)].IsForm) text += " {Form" + N(e.Module) + "}";
            out.Line(text + (k + 1 < program.InterfaceUses.size() ? "," : ";"));
        }
        out.Line();
        out.Line("begin");
        out.Line("  Application.Initialize;");
        for (int i = 1; i <= count; ++i) {
            const TUnitPlan& p = plans[static_cast<std::size_t>(i)];
            if (p.IsForm)
                out.Line("  Application.CreateForm(TForm" + N(i) + ", Form" + N(i) + ");");
            else if (i % 3 != 0)
                out.Line("  Run" + N(i) + ";");
        }
        out.Line("  Application.Run;");
        out.Line("end.");
        addFile(program.RelPath, out, true);
    }

    // How often each construct occurs.
    {
        std::map<std::string, long long> counts;
        for (const auto& [rel, text] : files) {
            const std::string ext = Lower(fs::path(rel).extension().string());
            if (ext == ".pas" || ext == ".dpr" || ext == ".inc") CountConstructs(text, counts);
            if (ext == ".dfm") ++counts["form files"];
        }
        counts["nested routines"] = nested;
        counts["unit-qualified names"] = qualified;
        counts["identifiers in another letter case"] = miscased;
        for (const char* name : {"routine headings", "overload directives", "raise", "try", "except", "finally",
                                 "on handlers", "case", "with", "repeat", "while", "for", "string literals",
                                 "character literals", "class types", "properties", "event types", "records",
                                 "generic types", "include directives", "conditional directives", "form files",
                                 "nested routines", "unit-qualified names", "identifiers in another letter case"})
            project.Constructs.emplace_back(name, counts[name]);
    }

    // Write everything.
    for (int f = 0; f < kFolderCount; ++f) project.SearchFolders.push_back((root / kFolders[f]).string());
    project.MainFile = (root / program.RelPath).string();
    TTextOut manifest;
    manifest.Text = ManifestText(project, options);
    files.emplace_back("manifest.txt", std::move(manifest.Text));
    WriteFiles(files, project);
    return project;
}

namespace {

// The classes and routine declarations of one group of the routine unit.
const char* const kRoutineGroupInterface =
    "  TItem%G% = class(TItemBase)\n"
    "  private\n"
    "    FName: string;\n"
    "    procedure SetName(const AName: string);\n"
    "  public\n"
    "    constructor Create; overload;\n"
    "    constructor Create(AValue: Integer); overload;\n"
    "    procedure Assign(Source: TItem%G%);\n"
    "    function Twice: Integer;\n"
    "    property Name: string read FName write SetName;\n"
    "  end;\n";

const char* const kRoutineGroupDeclarations =
    "function Calc%G%(A: Integer): Integer; overload;\n"
    "function Calc%G%(const S: string): Integer; overload;\n"
    "procedure Fill%G%(Item: TItem%G%; Count: Integer);\n";

// The ten routine bodies of one group: the class's five methods, an implementation-only routine with a
// nested one, the two overloads and a procedure.
const char* const kRoutineGroupBodies =
    "{ TItem%G% }\n"
    "\n"
    "constructor TItem%G%.Create;\n"
    "begin\n"
    "  Create(%K%);\n"
    "end;\n"
    "\n"
    "constructor TItem%G%.Create(AValue: Integer);\n"
    "begin\n"
    "  inherited Create;\n"
    "  FValue := AValue;\n"
    "end;\n"
    "\n"
    "procedure TItem%G%.SetName(const AName: string);\n"
    "begin\n"
    "  if FName <> AName then\n"
    "    FName := AName;\n"
    "end;\n"
    "\n"
    "procedure TItem%G%.Assign(Source: TItem%G%);\n"
    "begin\n"
    "  FValue := Source.Value;\n"
    "  Name := Source.Name;\n"
    "end;\n"
    "\n"
    "function TItem%G%.Twice: Integer;\n"
    "begin\n"
    "  Result := Value * 2;\n"
    "end;\n"
    "\n"
    "function Scale%G%(A: Integer): Integer;\n"
    "var\n"
    "  Total: Integer;\n"
    "\n"
    "  procedure Add(X: Integer);\n"
    "  begin\n"
    "    Total := Total + X;\n"
    "  end;\n"
    "\n"
    "begin\n"
    "  Total := 0;\n"
    "  Add(A);\n"
    "  Add(Clamp(A, 0, %K%));\n"
    "  Result := Total;\n"
    "end;\n"
    "\n"
    "function Calc%G%(A: Integer): Integer;\n"
    "var\n"
    "  B: Integer;\n"
    "begin\n"
    "  B := Scale%G%(A) + %K%;\n"
    "  if B > 10 then\n"
    "    Result := B - 1\n"
    "  else\n"
    "    Result := B * 2;\n"
    "end;\n"
    "\n"
    "function Calc%G%(const S: string): Integer;\n"
    "begin\n"
    "  Result := Calc%G%(Length(S));\n"
    "end;\n"
    "\n"
    "procedure Fill%G%(Item: TItem%G%; Count: Integer);\n"
    "var\n"
    "  I: Integer;\n"
    "begin\n"
    "  for I := 1 to Count do\n"
    "    Item.Name := 'Item';\n"
    "end;\n";

const char* const kRoutineBaseUnit =
    "unit ManyBase;\n"
    "\n"
    "interface\n"
    "\n"
    "type\n"
    "  TItemBase = class\n"
    "  protected\n"
    "    FValue: Integer;\n"
    "  public\n"
    "    function GetValue: Integer; virtual;\n"
    "    property Value: Integer read GetValue;\n"
    "  end;\n"
    "\n"
    "implementation\n"
    "\n"
    "function TItemBase.GetValue: Integer;\n"
    "begin\n"
    "  Result := FValue;\n"
    "end;\n"
    "\n"
    "end.\n";

const char* const kRoutineToolsUnit =
    "unit ManyTools;\n"
    "\n"
    "interface\n"
    "\n"
    "function Clamp(A, Low, High: Integer): Integer;\n"
    "\n"
    "implementation\n"
    "\n"
    "function Clamp(A, Low, High: Integer): Integer;\n"
    "begin\n"
    "  if A < Low then\n"
    "    Result := Low\n"
    "  else if A > High then\n"
    "    Result := High\n"
    "  else\n"
    "    Result := A;\n"
    "end;\n"
    "\n"
    "end.\n";

const char* const kRoutineSpareUnit =
    "unit ManySpare;\n"
    "\n"
    "interface\n"
    "\n"
    "const\n"
    "  SpareLimit = 100;\n"
    "\n"
    "implementation\n"
    "\n"
    "end.\n";

const char* const kInstantiationTypesHead =
    "unit InstTypes;\n"
    "\n"
    "interface\n"
    "\n"
    "type\n"
    "  TP<K, V> = class\n"
    "  public\n"
    "    FKey: K;\n"
    "    FValue: V;\n"
    "    FItems: array of V;\n"
    "    function Key: K;\n"
    "    function Value: V;\n"
    "  end;\n"
    "\n";

const char* const kInstantiationTypesTail =
    "\n"
    "implementation\n"
    "\n"
    "function TP<K, V>.Key: K;\n"
    "begin\n"
    "  Result := FKey;\n"
    "end;\n"
    "\n"
    "function TP<K, V>.Value: V;\n"
    "begin\n"
    "  Result := FValue;\n"
    "end;\n"
    "\n"
    "end.\n";

const char* const kInstantiationUse =
    "procedure U%K%;\n"
    "var\n"
    "  V: TP<R%I%, R%J%>;\n"
    "begin\n"
    "  V := TP<R%I%, R%J%>.Create;\n"
    "  SetLength(V.FItems, 1);\n"
    "  V.FKey.Num := V.FValue.Num + V.Key.Hx;\n"
    "  V.FItems[0].Num := V.Value.Hx;\n"
    "  Total := Total + V.FItems[0].Hx;\n"
    "  V.Free;\n"
    "end;\n"
    "\n";

// A file of the project's text, its lines counted.
void AddTextFile(TGeneratedProject& project, std::vector<std::pair<std::string, std::string>>& files,
                 const std::string& rel, const std::string& text) {
    TTextOut out;
    out.Block(text);
    project.Lines += out.Lines;
    files.emplace_back(rel, std::move(out.Text));
}

// A module of the manifest with its expected uses marks.
void AddModule(TGeneratedProject& project, const std::string& name, bool isProgram,
               std::vector<TGeneratedUsesEntry> intf, std::vector<TGeneratedUsesEntry> impl) {
    TGeneratedModule m;
    m.Name = name;
    m.RelPath = name + (isProgram ? ".dpr" : ".pas");
    m.IsProgram = isProgram;
    m.InterfaceUses = std::move(intf);
    m.ImplementationUses = std::move(impl);
    project.Modules.push_back(std::move(m));
}

}  // namespace

TGeneratedProject GenerateRoutineUnit(const std::string& outDir, int routines) {
    const int groups = std::max(1, routines / kRoutinesPerGroup);
    TGeneratedProject project;
    project.OutDir = ProjectFolder(outDir);
    std::vector<std::pair<std::string, std::string>> files;  // relative path, text
    auto addFile = [&](const std::string& rel, const std::string& text) { AddTextFile(project, files, rel, text); };
    auto module = [&](const std::string& name, bool isProgram, std::vector<TGeneratedUsesEntry> intf,
                      std::vector<TGeneratedUsesEntry> impl) {
        AddModule(project, name, isProgram, std::move(intf), std::move(impl));
    };
    // Marks: the base class is needed in the interface, the tools only in the implementation, the spare
    // unit nowhere.
    module("ManyRoutines", true, {{"Many", 1, 1, {}}}, {});
    module("Many", false, {{"ManyBase", 1, 2, {}}, {"ManySpare", 0, 4, {}}}, {{"ManyTools", 2, 3, {}}});
    module("ManyBase", false, {}, {});
    module("ManyTools", false, {}, {});
    module("ManySpare", false, {}, {});

    std::string text = "unit Many;\n\ninterface\n\nuses\n  ManyBase, ManySpare;\n\ntype\n";
    // The classes are declared forward first, as generated units do.
    for (int g = 0; g < groups; ++g) text += "  TItem" + N(g) + " = class;\n";
    text += "\n";
    for (int g = 0; g < groups; ++g) text += Expand(kRoutineGroupInterface, {{"G", N(g)}}) + "\n";
    for (int g = 0; g < groups; ++g) text += Expand(kRoutineGroupDeclarations, {{"G", N(g)}});
    text += "\nimplementation\n\nuses\n  ManyTools;\n\n";
    for (int g = 0; g < groups; ++g) text += Expand(kRoutineGroupBodies, {{"G", N(g)}, {"K", N(g % 97)}}) + "\n";
    text += "end.\n";
    addFile("Many.pas", text);
    addFile("ManyBase.pas", kRoutineBaseUnit);
    addFile("ManyTools.pas", kRoutineToolsUnit);
    addFile("ManySpare.pas", kRoutineSpareUnit);
    addFile("ManyRoutines.dpr",
            "program ManyRoutines;\n\nuses\n  Many;\n\nvar\n  Item: TItem0;\n\nbegin\n"
            "  Item := TItem0.Create(1);\n  Fill0(Item, Calc0(2));\nend.\n");
    project.SearchFolders.push_back(project.OutDir);
    project.MainFile = (fs::path(project.OutDir) / "ManyRoutines.dpr").string();
    WriteFiles(files, project);
    return project;
}

TGeneratedProject GenerateInstantiations(const std::string& outDir, int instantiations) {
    const int count = std::max(1, instantiations);
    int records = 1;
    while (records * records < count) ++records;
    TGeneratedProject project;
    project.OutDir = ProjectFolder(outDir);
    std::vector<std::pair<std::string, std::string>> files;
    auto addFile = [&](const std::string& rel, const std::string& text) { AddTextFile(project, files, rel, text); };
    auto module = [&](const std::string& name, bool isProgram, std::vector<TGeneratedUsesEntry> intf,
                      std::vector<TGeneratedUsesEntry> impl) {
        AddModule(project, name, isProgram, std::move(intf), std::move(impl));
    };
    // The types are needed in the interface, the helpers only in the implementation, the spare unit nowhere.
    module("Insts", true, {{"InstUse", 1, 1, {}}}, {});
    module("InstUse", false, {{"InstTypes", 1, 2, {}}, {"InstSpare", 0, 4, {}}}, {{"InstHelp", 2, 3, {}}});
    module("InstTypes", false, {}, {});
    module("InstHelp", false, {{"InstTypes", 1, 2, {}}}, {});
    module("InstSpare", false, {}, {});

    std::string types = kInstantiationTypesHead;
    for (int r = 0; r < records; ++r) types += "  R" + N(r) + " = record\n    Num: Integer;\n  end;\n";
    addFile("InstTypes.pas", types + kInstantiationTypesTail);

    // A helper of the same member name for every record type.
    std::string help = "unit InstHelp;\n\ninterface\n\nuses\n  InstTypes;\n\ntype\n";
    for (int r = 0; r < records; ++r)
        help += "  TR" + N(r) + "Help = record helper for R" + N(r) + "\n    function Hx: Integer;\n  end;\n";
    help += "\nimplementation\n\n";
    for (int r = 0; r < records; ++r)
        help += "function TR" + N(r) + "Help.Hx: Integer;\nbegin\n  Result := Num + " + N(r) + ";\nend;\n\n";
    help += "end.\n";
    addFile("InstHelp.pas", help);

    std::string use = "unit InstUse;\n\ninterface\n\nuses\n  InstTypes, InstSpare;\n\nvar\n"
                      "  First: TP<R0, R0>;\n\nprocedure Run;\n\nimplementation\n\nuses\n  InstHelp;\n\n"
                      "var\n  Total: Integer;\n\n";
    for (int k = 0; k < count; ++k)
        use += Expand(kInstantiationUse, {{"K", N(k)}, {"I", N(k / records)}, {"J", N(k % records)}});
    use += "procedure Run;\nbegin\n";
    for (int k = 0; k < count; ++k) use += "  U" + N(k) + ";\n";
    use += "end;\n\nend.\n";
    addFile("InstUse.pas", use);
    addFile("InstSpare.pas", "unit InstSpare;\n\ninterface\n\nconst\n  SpareLimit = 100;\n\nimplementation\n\nend.\n");
    addFile("Insts.dpr", "program Insts;\n\n{$APPTYPE CONSOLE}\n\nuses\n  InstUse;\n\nbegin\n  Run;\nend.\n");
    project.SearchFolders.push_back(project.OutDir);
    project.MainFile = (fs::path(project.OutDir) / "Insts.dpr").string();
    WriteFiles(files, project);
    return project;
}

TGeneratedProject GenerateClassChain(const std::string& outDir, int classes, int units, int overloads) {
    const int depth = std::max(1, classes);
    const int unitCount = std::clamp(units, 1, depth);
    const int kinds = std::max(1, overloads);
    TGeneratedProject project;
    project.OutDir = ProjectFolder(outDir);
    std::vector<std::pair<std::string, std::string>> files;
    auto addFile = [&](const std::string& rel, const std::string& text) { AddTextFile(project, files, rel, text); };
    const auto unitName = [](int u) { return "ChainU" + N(u); };
    // Modules: the program, the parameter types, the spare unit, then the chain's units in order. Each
    // chain unit needs the types and the unit of its first class's ancestor in the interface.
    const int firstChain = 3;
    AddModule(project, "Chain", true,
              {{"ChainTypes", 1, 1, {}}, {unitName(unitCount - 1), 1, firstChain + unitCount - 1, {}},
               {"ChainSpare", 0, 2, {}}},
              {});
    AddModule(project, "ChainTypes", false, {}, {});
    AddModule(project, "ChainSpare", false, {}, {});
    for (int u = 0; u < unitCount; ++u) {
        std::vector<TGeneratedUsesEntry> intf{{"ChainTypes", 1, 1, {}}};
        if (u > 0) intf.push_back({unitName(u - 1), 1, firstChain + u - 1, {}});
        AddModule(project, unitName(u), false, std::move(intf), {});
    }

    std::string types = "unit ChainTypes;\n\ninterface\n\ntype\n";
    for (int k = 1; k <= kinds; ++k) types += "  TA" + N(k) + " = record\n    V: Integer;\n  end;\n";
    addFile("ChainTypes.pas", types + "\nimplementation\n\nend.\n");
    addFile("ChainSpare.pas", "unit ChainSpare;\n\ninterface\n\nconst\n  SpareLimit = 100;\n\nimplementation\n\nend.\n");

    // Classes c of unit u: from u * depth / unitCount on.
    for (int u = 0; u < unitCount; ++u) {
        const int first = u * depth / unitCount, last = (u + 1) * depth / unitCount;
        std::string text = "unit " + unitName(u) + ";\n\ninterface\n\nuses\n  ChainTypes";
        text += u > 0 ? ", " + unitName(u - 1) + ";\n" : ";\n";
        text += "\ntype\n";
        for (int c = first; c < last; ++c) {
            text += "  TC" + N(c) + (c == 0 ? " = class\n" : " = class(TC" + N(c - 1) + ")\n") + "  public\n";
            for (int k = 1; k <= kinds; ++k)
                text += "    procedure M(A: TA" + N(k) + "); overload; " + (c == 0 ? "virtual" : "override") + ";\n";
            text += "  end;\n\n";
        }
        text += "implementation\n\n";
        for (int c = first; c < last; ++c)
            for (int k = 1; k <= kinds; ++k) {
                text += "procedure TC" + N(c) + ".M(A: TA" + N(k) + ");\nbegin\n";
                text += c == 0 ? "  A.V := " + N(k) + ";\n" : "  inherited;\n  inherited M(A);\n";
                text += "end;\n\n";
            }
        text += "end.\n";
        addFile(unitName(u) + ".pas", text);
    }

    // The program calls every overload on the last class.
    std::string program = "program Chain;\n\n{$APPTYPE CONSOLE}\n\nuses\n  ChainTypes, " + unitName(unitCount - 1) +
                          ", ChainSpare;\n\nvar\n  C: TC" + N(depth - 1) + ";\n";
    for (int k = 1; k <= kinds; ++k) program += "  A" + N(k) + ": TA" + N(k) + ";\n";
    program += "\nbegin\n  C := TC" + N(depth - 1) + ".Create;\n";
    for (int k = 1; k <= kinds; ++k) program += "  C.M(A" + N(k) + ");\n";
    program += "  C.Free;\nend.\n";
    addFile("Chain.dpr", program);
    project.SearchFolders.push_back(project.OutDir);
    project.MainFile = (fs::path(project.OutDir) / "Chain.dpr").string();
    WriteFiles(files, project);
    return project;
}

std::string ManifestText(const TGeneratedProject& project, const TGeneratorOptions& options) {
    std::string text;
    auto line = [&](const std::string& s) {
        text += s;
        text += "\r\n";
    };
    line("# Generated Delphi project: " + N(options.Units) + " units, seed " + std::to_string(options.Seed));
    line("# Marks hold for targets Delphi 7 to XE3 (CompilerVersion >= 15).");
    line("# module<TAB>section<TAB>entry<TAB>mark; mark 0 unnecessary, 1 needed in the interface,");
    line("# 2 needed only in the implementation, - unit without source in the project");
    for (const auto& m : project.Modules) {
        auto section = [&](const char* name, const std::vector<TGeneratedUsesEntry>& entries) {
            for (const auto& e : entries)
                line(m.Name + "\t" + name + "\t" + e.Name + "\t" + (e.Mark < 0 ? std::string("-") : N(e.Mark)));
        };
        section(m.IsProgram ? "program" : "interface", m.InterfaceUses);
        section("implementation", m.ImplementationUses);
    }
    return text;
}

namespace {

// Finds a relative path below base, each component case-insensitively; empty when missing.
fs::path FindCaseInsensitive(const fs::path& base, const std::string& rel) {
    fs::path cur = base;
    std::string norm = rel;
    std::replace(norm.begin(), norm.end(), '\\', '/');
    std::size_t start = 0;
    while (start <= norm.size()) {
        std::size_t slash = norm.find('/', start);
        if (slash == std::string::npos) slash = norm.size();
        const std::string part = norm.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur.parent_path();
            continue;
        }
        std::error_code ec;
        if (fs::exists(cur / part, ec)) {
            cur /= part;
            continue;
        }
        fs::path found;
        std::vector<std::string> names;
        for (const auto& d : fs::directory_iterator(cur, ec)) names.push_back(d.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            if (Lower(name) == Lower(part)) {
                found = cur / name;
                break;
            }
        if (found.empty()) return {};
        cur = found;
    }
    return cur;
}

// Numbers of the units whose identifiers (a letter prefix and the unit's number, as TBase12,
// k12First) a source text names in its interface (or program block) and in its implementation.
// Uses clauses and code under GEN_NEVER are skipped.
void CollectReferences(const std::string& text, std::vector<int>& intfRefs, std::vector<int>& implRefs) {
    bool inImpl = false, inUses = false, inNever = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        const std::string trimmed = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        if (inNever) {
            inNever = trimmed != "{$ENDIF}";
            continue;
        }
        if (trimmed == "{$IFDEF GEN_NEVER}") {
            inNever = true;
            continue;
        }
        if (trimmed == "implementation") inImpl = true;
        if (trimmed == "uses") inUses = true;
        if (inUses) {
            inUses = line.empty() || line.back() != ';';
            continue;
        }
        for (std::size_t i = 0; i < line.size();) {
            if (!std::isalpha(static_cast<unsigned char>(line[i]))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && std::isalpha(static_cast<unsigned char>(line[j]))) ++j;
            std::size_t k = j;
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
            std::size_t e = k;
            while (e < line.size() && (std::isalnum(static_cast<unsigned char>(line[e])) || line[e] == '_')) ++e;
            if (k > j && line.compare(i, 6, "Button") != 0)
                (inImpl ? implRefs : intfRefs).push_back(std::stoi(line.substr(j, k - j)));
            i = e;
        }
    }
}

}  // namespace

std::vector<std::string> CheckProject(const TGeneratedProject& project) {
    std::vector<std::string> problems;
    const fs::path root(project.OutDir);
    auto sameFile = [](const fs::path& a, const fs::path& b) {
        std::error_code ec;
        return fs::equivalent(a, b, ec);
    };
    for (const auto& m : project.Modules) {
        const fs::path self = root / m.RelPath;
        if (!fs::exists(self)) problems.push_back("Missing file " + m.RelPath);
        if (m.HasForm && FindCaseInsensitive(self.parent_path(), self.stem().string() + ".dfm").empty())
            problems.push_back("Missing form file of " + m.Name);
        if (!m.IsProgram) {
            if (FindCaseInsensitive(self.parent_path(), "Common.inc").empty())
                problems.push_back("Missing Common.inc of " + m.Name);
            if (!m.HasForm && FindCaseInsensitive(self.parent_path(), "..\\Inc\\Settings.inc").empty())
                problems.push_back("Missing Settings.inc of " + m.Name);
        }
        for (const auto* list : {&m.InterfaceUses, &m.ImplementationUses})
            for (const auto& e : *list) {
                if (e.Module < 0) continue;
                const fs::path want = root / project.Modules[static_cast<std::size_t>(e.Module)].RelPath;
                fs::path found;
                if (!e.InPath.empty()) {
                    found = FindCaseInsensitive(root, e.InPath);
                } else {
                    for (const auto& folder : project.SearchFolders) {
                        found = FindCaseInsensitive(folder, e.Name + ".pas");
                        if (!found.empty()) break;
                    }
                }
                if (found.empty())
                    problems.push_back(m.Name + ": unit " + e.Name + " not found");
                else if (!sameFile(found, want))
                    problems.push_back(m.Name + ": unit " + e.Name + " found as " + found.string());
            }
    }
    // The marks agree with the references in the text.
    for (std::size_t v = 0; v < project.Modules.size(); ++v) {
        const auto& m = project.Modules[v];
        std::ifstream f(root / m.RelPath, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<int> intfRefs, implRefs;
        CollectReferences(text, intfRefs, implRefs);
        auto has = [](const std::vector<int>& refs, int j) { return std::find(refs.begin(), refs.end(), j) != refs.end(); };
        for (const auto* list : {&m.InterfaceUses, &m.ImplementationUses})
            for (const auto& e : *list) {
                if (e.Module < 0) continue;
                int want = 0;
                if (list == &m.InterfaceUses && has(intfRefs, e.Module)) want = 1;
                else if (has(implRefs, e.Module)) want = 2;
                if (want != e.Mark)
                    problems.push_back(m.Name + ": entry " + e.Name + " has mark " + N(e.Mark) + ", its references say " + N(want));
            }
    }
    // Interface uses must not form a cycle (depth-first search with colours).
    const std::size_t count = project.Modules.size();
    std::vector<int> colour(count, 0);
    std::function<bool(std::size_t)> visit = [&](std::size_t v) {
        colour[v] = 1;
        for (const auto& e : project.Modules[v].InterfaceUses) {
            if (e.Module < 0 || project.Modules[v].IsProgram) continue;
            const auto w = static_cast<std::size_t>(e.Module);
            if (colour[w] == 1) return false;
            if (colour[w] == 0 && !visit(w)) return false;
        }
        colour[v] = 2;
        return true;
    };
    for (std::size_t v = 0; v < count; ++v)
        if (colour[v] == 0 && !visit(v)) {
            problems.push_back("Circular interface uses through " + project.Modules[v].Name);
            break;
        }
    return problems;
}

std::string WriteFreePascalCopy(const TGeneratedProject& project, const std::string& outDir) {
    const fs::path src(project.OutDir), dst(outDir);
    auto readText = [](const fs::path& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    auto writeText = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.close();
        if (!f) throw std::runtime_error("Cannot write " + path.string());
    };
    auto removeAll = [](std::string text, const std::string& what) {
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
        return text;
    };
    std::string mainFile;
    for (const std::string& rel : project.Files) {
        const fs::path relPath(rel);
        const std::string ext = Lower(relPath.extension().string());
        std::string text = readText(src / relPath);
        if (ext == ".pas") {
            // The compiler finds a unit by its name in lower case; forms come without resources.
            // Free Pascal knows no CompilerVersion; its own version stands in.
            std::string pas = removeAll(text, "{$R *.dfm}");
            for (std::size_t at = pas.find("CompilerVersion >= 15"); at != std::string::npos;
                 at = pas.find("CompilerVersion >= 15", at))
                pas.replace(at, 21, "FPC_FULLVERSION >= 30000");
            writeText(dst / relPath.parent_path() / Lower(relPath.filename().string()), pas);
        } else if (ext == ".dpr") {
            // The "in" paths name folders in another letter case than on disk.
            std::string out;
            std::size_t start = 0;
            for (std::size_t at = text.find(" in '"); at != std::string::npos; at = text.find(" in '", start)) {
                out.append(text, start, at - start);
                start = text.find('\'', at + 5) + 1;
            }
            out.append(text, start, std::string::npos);
            writeText(dst / relPath, out);
            mainFile = (dst / relPath).string();
        } else if (ext == ".inc" || ext == ".dfm") {
            writeText(dst / relPath, text);
        }
    }
    writeText(dst / "Stubs" / "forms.pas",
              "unit Forms;\n\ninterface\n\nuses Classes;\n\ntype\n"
              "  TForm = class(TComponent)\n  public\n    Caption: string;\n  end;\n"
              "  TFormClass = class of TForm;\n\n"
              "  TApplication = class\n  public\n    procedure Initialize;\n"
              "    procedure CreateForm(FormClass: TFormClass; out Reference);\n    procedure Run;\n  end;\n\n"
              "var\n  Application: TApplication;\n\nimplementation\n\n"
              "procedure TApplication.Initialize;\nbegin\nend;\n\n"
              "procedure TApplication.CreateForm(FormClass: TFormClass; out Reference);\n"
              "begin\n  TForm(Reference) := FormClass.Create(nil);\nend;\n\n"
              "procedure TApplication.Run;\nbegin\nend;\n\nend.\n");
    writeText(dst / "Stubs" / "controls.pas", "unit Controls;\n\ninterface\n\nimplementation\n\nend.\n");
    writeText(dst / "Stubs" / "stdctrls.pas",
              "unit StdCtrls;\n\ninterface\n\nuses Classes;\n\ntype\n  TButton = class(TComponent)\n  end;\n\n"
              "implementation\n\nend.\n");
    return mainFile;
}

}  // namespace vordin
