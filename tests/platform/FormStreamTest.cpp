#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/FormStream.h"

using namespace vordin;

namespace {

// Builds form streams byte by byte.
class FormBytes {
public:
    std::string Data;

    FormBytes& Raw(std::string_view bytes) { Data += bytes; return *this; }
    FormBytes& B(std::uint8_t b) { Data += char(b); return *this; }
    FormBytes& Le(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) B(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    FormBytes& Str(std::string_view s) { return B(std::uint8_t(s.size())).Raw(s); }
    FormBytes& End() { return B(0); }

    FormBytes& Signature() { return Raw("TPF0"); }
    FormBytes& Obj(std::string_view cls, std::string_view name) { return Str(cls).Str(name); }
    // An object header with a flag prefix; a child position is written as an int8 or int16.
    FormBytes& Obj(std::uint8_t flags, std::string_view cls, std::string_view name, int childPos = 0) {
        B(std::uint8_t(0xF0 | flags));
        if (flags & 2) {
            if (childPos >= -128 && childPos <= 127) Int8(childPos);
            else Int16(childPos);
        }
        return Obj(cls, name);
    }
    FormBytes& Prop(std::string_view name) { return Str(name); }

    FormBytes& List() { return B(1); }
    FormBytes& Int8(int v) { return B(2).Le(std::uint64_t(v), 1); }
    FormBytes& Int16(int v) { return B(3).Le(std::uint64_t(v), 2); }
    FormBytes& Int32(std::int32_t v) { return B(4).Le(std::uint64_t(v), 4); }
    FormBytes& Int64(std::int64_t v) { return B(19).Le(std::uint64_t(v), 8); }
    FormBytes& Extended(std::uint64_t mantissa, std::uint16_t signExp) {
        return B(5).Le(mantissa, 8).Le(signExp, 2);
    }
    // A normal double as an 80-bit extended value.
    FormBytes& Extended(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        std::uint16_t exp = std::uint16_t(((bits >> 52) & 0x7FF) - 1023 + 16383);
        std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        return Extended((std::uint64_t(1) << 63) | ((bits & ((std::uint64_t(1) << 52) - 1)) << 11),
                        std::uint16_t(sign | exp));
    }
    FormBytes& Single(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return B(15).Le(bits, 4);
    }
    FormBytes& DoubleOf(std::uint8_t type, double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return B(type).Le(bits, 8);
    }
    FormBytes& Double(double d) { return DoubleOf(21, d); }
    FormBytes& Date(double d) { return DoubleOf(17, d); }
    FormBytes& Currency(std::int64_t raw) { return B(16).Le(std::uint64_t(raw), 8); }
    FormBytes& String(std::string_view s) { return B(6).Str(s); }
    FormBytes& LString(std::string_view s) { return B(12).Le(s.size(), 4).Raw(s); }
    FormBytes& Utf8(std::string_view s) { return B(20).Le(s.size(), 4).Raw(s); }
    FormBytes& WString(std::u16string_view s) {
        B(18).Le(s.size(), 4);
        for (char16_t c : s) Le(c, 2);
        return *this;
    }
    FormBytes& Ident(std::string_view s) { return B(7).Str(s); }
    FormBytes& False() { return B(8); }
    FormBytes& True() { return B(9); }
    FormBytes& Nil() { return B(13); }
    FormBytes& Null() { return B(0); }
    FormBytes& Binary(std::string_view bytes) { return B(10).Le(bytes.size(), 4).Raw(bytes); }
    FormBytes& Set(std::initializer_list<std::string_view> items) {
        B(11);
        for (auto item : items) Str(item);
        return End();
    }
    FormBytes& Collection() { return B(14); }
};

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string Bytes(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char(i);
    return s;
}

struct Fixture {
    const char* Name;
    std::string Stream;
    std::string Text;
};

std::vector<Fixture> Fixtures() {
    std::vector<Fixture> f;

    f.push_back({"integers and words",
                 FormBytes()
                     .Signature()
                     .Obj("TForm1", "Form1")
                     .Prop("Left").Int8(-8)
                     .Prop("Top").Int16(1000)
                     .Prop("Width").Int32(-100000)
                     .Prop("Tag").Int64(5000000000LL)
                     .Prop("Align").Ident("alClient")
                     .Prop("Visible").False()
                     .Prop("Enabled").True()
                     .Prop("PopupMenu").Nil()
                     .Prop("Value").Null()
                     .End()
                     .End()
                     .Data,
                 Lines({"object Form1: TForm1", "  Left = -8", "  Top = 1000", "  Width = -100000",
                        "  Tag = 5000000000", "  Align = alClient", "  Visible = False",
                        "  Enabled = True", "  PopupMenu = nil", "  Value = Null", "end"})});

    f.push_back({"real numbers",
                 FormBytes()
                     .Signature()
                     .Obj("TForm1", "Form1")
                     .Prop("A").Extended(1.5)
                     .Prop("B").Extended(-0.00001)
                     .Prop("C").Extended(0.0001)
                     .Prop("D").Extended(1e14)
                     .Prop("E").Extended(1e15)
                     .Prop("F").Extended(2.0 / 3.0)
                     .Prop("G").Extended(123456.789)
                     .Prop("H").Extended(0, 0)
                     .Prop("I").Extended(std::uint64_t(1) << 63, 0xFFFF)
                     .Prop("J").Extended(std::uint64_t(3) << 62, 0x7FFF)
                     .Prop("K").Single(0.1f)
                     .Prop("L").Currency(125000)
                     .Prop("M").Date(45000.5)
                     .Prop("N").Double(1e20)
                     .Prop("O").Double(-2.5e-300)
                     .End()
                     .End()
                     .Data,
                 Lines({"object Form1: TForm1", "  A = 1.5", "  B = -1E-5", "  C = 0.0001",
                        "  D = 100000000000000", "  E = 1E15", "  F = 0.666666666666667",
                        "  G = 123456.789", "  H = 0", "  I = -INF", "  J = NAN",
                        "  K = 0.100000001490116s", "  L = 125000c", "  M = 45000.5d",
                        "  N = 1E20", "  O = -2.5E-300", "end"})});

    f.push_back({"strings",
                 FormBytes()
                     .Signature()
                     .Obj("TForm1", "Form1")
                     .Prop("Caption").String("It's")
                     .Prop("Hint").LString("A\r\nB")
                     .Prop("Text").String("Caf\xE9\x7F")
                     .Prop("Empty").LString("")
                     .Prop("Long").String(std::string(64, 'a') + "bbbbbb")
                     .Prop("Edge").LString(std::string(63, 'x') + "\t" + "yy")
                     .Prop("Exact").String(std::string(64, 'z'))
                     .Prop("Wide").WString(u"\u0416ok")
                     .Prop("Utf").Utf8("\xC3\xA9\xF0\x9F\x98\x80")
                     .Prop("Bad").Utf8("\xC3(\xE0\x80\x80")
                     .End()
                     .End()
                     .Data,
                 Lines({"object Form1: TForm1", "  Caption = 'It''s'", "  Hint = 'A'#13#10'B'",
                        "  Text = 'Caf'#233#127", "  Empty = ''", "  Long = ",
                        "    'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' +",
                        "    'bbbbbb'", "  Edge = ",
                        "    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'#9 +",
                        "    'yy'",
                        "  Exact = 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'",
                        "  Wide = #1046'ok'", "  Utf = #233#55357#56832",
                        "  Bad = #195'('#224#128#128", "end"})});

    f.push_back({"lists, sets and binary data",
                 FormBytes()
                     .Signature()
                     .Obj("TForm1", "Form1")
                     .Prop("Lines.Strings").List().String("one").Int8(2)
                         .List().True().Nil().End()
                         .List().End()
                         .End()
                     .Prop("Empty").List().End()
                     .Prop("Anchors").Set({"akLeft", "akTop"})
                     .Prop("Font.Style").Set({})
                     .Prop("Small").Binary("\x01\x02\xFF")
                     .Prop("None").Binary("")
                     .Prop("Picture.Data").Binary(Bytes(40))
                     .End()
                     .End()
                     .Data,
                 Lines({"object Form1: TForm1", "  Lines.Strings = (", "    'one'", "    2", "    (",
                        "      True", "      nil)", "    ())", "  Empty = ()",
                        "  Anchors = [akLeft, akTop]", "  Font.Style = []", "  Small = {0102FF}",
                        "  None = {}", "  Picture.Data = {",
                        "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
                        "    2021222324252627}", "end"})});

    f.push_back({"nested, inherited and inline objects",
                 FormBytes()
                     .Signature()
                     .Obj(1, "TForm2", "Form2")
                     .Prop("Caption").String("x")
                     .End()
                     .Obj("TPanel", "Panel1")
                     .Prop("Left").Int8(1)
                     .End()
                     .Obj(4 | 2, "TFrame1", "Frame1", 300)
                     .End()
                     .Obj("TButton", "Button1").End().End()
                     .End()
                     .Obj("TPopupMenu", "").End().End()
                     .End()
                     .Obj(1 | 4 | 2, "TButton", "Button2", 0).End().End()
                     .End()
                     .Data,
                 Lines({"inherited Form2: TForm2", "  Caption = 'x'", "  object Panel1: TPanel",
                        "    Left = 1", "    inline Frame1: TFrame1 [300]",
                        "      object Button1: TButton", "      end", "    end",
                        "    object TPopupMenu", "    end", "  end",
                        "  inherited Button2: TButton [0]", "  end", "end"})});

    f.push_back({"collections",
                 FormBytes()
                     .Signature()
                     .Obj("TDBGrid", "Grid")
                     .Prop("Columns").Collection()
                         .List().Prop("FieldName").String("A").Prop("Width").Int8(64).End()
                         .Int8(3).List()
                             .Prop("Sub").Collection().End()
                             .Prop("Inner").Collection().List().Prop("X").Int8(1).End().End()
                             .End()
                         .List().End()
                         .End()
                     .Prop("Tag").Int8(1)
                     .End()
                     .End()
                     .Data,
                 Lines({"object Grid: TDBGrid", "  Columns = <", "    item", "      FieldName = 'A'",
                        "      Width = 64", "    end", "    item [3]", "      Sub = <>",
                        "      Inner = <", "        item", "          X = 1", "        end>",
                        "    end", "    item", "    end>", "  Tag = 1", "end"})});

    f.push_back({"compiled as a resource",
                 FormBytes()
                     .B(0xFF).Le(10, 2).Raw(std::string_view("TFORM1\0", 7)).Le(0x1030, 2).Le(20, 4)
                     .Signature()
                     .Obj("TForm1", "Form1").End().End()
                     .Data,
                 Lines({"object Form1: TForm1", "end"})});
    return f;
}

TEST(FormStream, ConvertsFixtures) {
    for (const auto& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.Name);
        EXPECT_EQ(TestFormFormat(fixture.Stream), ffStream);
        std::string text = FormStreamToText(fixture.Stream, "/p/Unit1.dfm");
        EXPECT_EQ(text, fixture.Text);
        EXPECT_EQ(TestFormFormat(text), ffText);
    }
}

TEST(FormStream, IgnoresBytesAfterRootObject) {
    std::string stream = FormBytes().Signature().Obj("TForm1", "Form1").End().End().Raw("\0\0\x7F").Data;
    EXPECT_EQ(FormStreamToText(stream, "f.dfm"), Lines({"object Form1: TForm1", "end"}));
}

TEST(FormStream, FormatTest) {
    struct Case {
        std::string Data;
        TFormFormat Expected;
    };
    const Case cases[] = {
        {"TPF0", ffStream},
        {"TPF0\x06TForm1", ffStream},
        {"\xFF\x0A\x00TFORM1", ffStream},
        {"\xFF", ffStream},
        {"object Form1: TForm1\r\nend\r\n", ffText},
        {"OBJECT Form1: TForm1", ffText},
        {"inherited Form2: TForm2", ffText},
        {"inline Frame1: TFrame1", ffText},
        {" \t\r\n\v\fobject X: T", ffText},
        {"object", ffText},
        {"", ffText},
        {"  \r\n\t", ffText},
        {"objects", ffUnknown},
        {"inheritedX", ffUnknown},
        {"item", ffUnknown},
        {"TPF1xxxx", ffUnknown},
        {"TPF", ffUnknown},
        {"\xEF\xBB\xBFobject", ffUnknown},
        {"<?xml version=\"1.0\"?>", ffUnknown},
        {std::string("\0\0\0\0", 4), ffUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Data);
        EXPECT_EQ(TestFormFormat(c.Data), c.Expected);
    }
}

void ExpectLoadError(std::string_view stream, std::size_t maxText = MaxFormTextSize) {
    try {
        FormStreamToText(stream, "/src/Unit1.dfm", maxText);
        ADD_FAILURE() << "converted without an error";
    } catch (const EVordinError& e) {
        EXPECT_NE(dynamic_cast<const EFormStreamError*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Error loading /src/Unit1.dfm");
    }
}

TEST(FormStream, EveryTruncationFails) {
    for (const auto& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.Name);
        for (std::size_t n = 0; n < fixture.Stream.size(); ++n) {
            SCOPED_TRACE(n);
            ExpectLoadError(std::string_view(fixture.Stream).substr(0, n));
        }
    }
}

TEST(FormStream, CorruptedBytesConvertOrFail) {
    // Every byte of every fixture replaced by a few telling values: the result is text or the
    // loading error, never anything else.
    for (const auto& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.Name);
        for (std::size_t n = 0; n < fixture.Stream.size(); ++n) {
            for (std::uint8_t value : {0x00, 0x01, 0x07, 0x0E, 0x16, 0x7F, 0xF2, 0xFF}) {
                std::string stream = fixture.Stream;
                stream[n] = char(value);
                try {
                    FormStreamToText(stream, "u.dfm");
                } catch (const EFormStreamError& e) {
                    EXPECT_STREQ(e.what(), "Error loading u.dfm");
                }
            }
        }
    }
}

TEST(FormStream, DamagedInputFails) {
    auto form = [] { return FormBytes().Signature().Obj("TForm1", "Form1"); };
    struct Case {
        const char* Name;
        std::string Data;
    };
    const Case cases[] = {
        {"text form", "object Form1: TForm1\r\nend\r\n"},
        {"wrong signature", FormBytes().Raw("TPF1").Obj("TForm1", "Form1").End().End().Data},
        {"value type beyond the last", form().Prop("A").B(22).End().End().Data},
        {"value type $FE", form().Prop("A").B(0xFE).End().End().Data},
        {"string length beyond the data", form().Prop("A").B(12).Le(0xFFFFFFFF, 4).Raw("ab").Data},
        {"wide string length beyond the data", form().Prop("A").B(18).Le(0x80000000, 4).Raw("ab").Data},
        {"UTF-8 length beyond the data", form().Prop("A").B(20).Le(0x7FFFFFFF, 4).Data},
        {"binary length beyond the data", form().Prop("A").B(10).Le(0xFFFFFFF0, 4).Raw("ab").Data},
        {"short string beyond the data", form().Prop("A").B(6).B(200).Raw("abc").Data},
        {"empty class name", FormBytes().Signature().Obj("", "Form1").End().End().Data},
        {"empty identifier", form().Prop("A").Ident("").End().End().Data},
        {"child position not an integer",
         FormBytes().Signature().B(0xF2).String("1").Obj("TForm1", "Form1").End().End().Data},
        {"child position as int64",
         FormBytes().Signature().B(0xF2).Int64(1).Obj("TForm1", "Form1").End().End().Data},
        {"collection item without its list",
         form().Prop("C").Collection().Int8(1).Int8(2).End().End().End().End().Data},
        {"list end missing after children", form().End().Obj("TButton", "B").End().End().Raw("x").Data},
        {"resource header of another type",
         FormBytes().B(0xFF).Le(11, 2).Raw(std::string_view("X\0", 2)).Le(0, 6).Signature()
             .Obj("TForm1", "Form1").End().End().Data},
        {"resource name without its end",
         FormBytes().B(0xFF).Le(10, 2).Raw("TFORM1TPF0").Data},
        {"resource header without signature",
         FormBytes().B(0xFF).Le(10, 2).Raw(std::string_view("X\0", 2)).Le(0, 6).Raw("TPF1").Data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectLoadError(c.Data);
    }
}

TEST(FormStream, DeepNestingFails) {
    // Lists inside lists, objects inside objects, collections inside collection items.
    FormBytes lists = FormBytes().Signature().Obj("TForm1", "Form1").Prop("A");
    for (int i = 0; i < 100000; ++i) lists.List();
    ExpectLoadError(lists.Data);

    FormBytes objects = FormBytes().Signature();
    for (int i = 0; i < 100000; ++i) objects.Obj("TPanel", "P").End();
    ExpectLoadError(objects.Data);

    FormBytes collections = FormBytes().Signature().Obj("TForm1", "Form1");
    for (int i = 0; i < 100000; ++i) collections.Prop("C").Collection().List();
    ExpectLoadError(collections.Data);
}

TEST(FormStream, NestingUpToTheLimitConverts) {
    // The root object and MaxFormNesting - 1 lists inside one another.
    FormBytes b = FormBytes().Signature().Obj("TForm1", "Form1").Prop("A");
    for (int i = 1; i < MaxFormNesting; ++i) b.List();
    for (int i = 1; i < MaxFormNesting; ++i) b.End();
    b.End().End();
    std::string text = FormStreamToText(b.Data, "f.dfm");
    // The innermost list stands on a line of its own at the depth of its nesting.
    EXPECT_NE(text.find("\r\n" + std::string(std::size_t(MaxFormNesting - 1) * 2, ' ') + "())"),
              std::string::npos);

    b = FormBytes().Signature().Obj("TForm1", "Form1").Prop("A");
    for (int i = 0; i < MaxFormNesting; ++i) b.List();
    ExpectLoadError(b.Data);
}

TEST(FormStream, TextSizeIsBounded) {
    std::string stream = FormBytes().Signature().Obj("TForm1", "Form1").End().End().Data;
    std::string text = Lines({"object Form1: TForm1", "end"});
    EXPECT_EQ(FormStreamToText(stream, "f.dfm", text.size()), text);
    ExpectLoadError(stream, text.size() - 1);
}

}  // namespace
