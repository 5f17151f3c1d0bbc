#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ParserFixture.h"
#include "PDfmPars.h"
#include "PObjPool.h"
#include "PPasElem.h"
#include "PSrcMod.h"
#include "PUtilCla.h"
#include "platform/FormStream.h"
#include "support/GErrors.h"

using namespace vordin;

namespace {

constexpr TSourceLocation At(int module, int line) {
    return TSourceLocation{0, static_cast<std::int16_t>(module), line};
}

TUsesMark MarkAt(const TDynPointerArray& marks, int i) { return reinterpret_cast<TUsesMark>(marks[i]); }

// Makes text the module's form lines; returns them as the parser reads them.
std::string LoadForm(TSourceModule& m, std::string_view text) {
    while (m.FormLines.Count() > 0) m.FormLines.DeleteLine(m.FormLines.Count() - 1);
    m.FormLines.LoadFromText(text);
    std::string source;
    m.FormLines.SaveToText(source);
    return source;
}

// Modules with form files, in a run's tables that the tests fill by hand.
class FormParser : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPools();
        CreateParseContext(Context);
        Run.Modules = &Modules;
        Run.Context = &Context;
    }
    void TearDown() override {
        Modules.FreeModules();
        FreeParseContext(Context);
    }

    TSourceModule& Module(std::string_view name) {
        auto* m = new TSourceModule(Modules.Count() == 0 ? 0 : 1, name, "", "/proj", false, false, Run);
        m->FormFile = "/proj/" + std::string(name) + ".dfm";
        m->HasFormFile = true;
        return *m;
    }
    // Parses the form text as the module's form; the error message, or "" without error.
    std::string Parse(TSourceModule& m, std::string_view text, TTargetVersion target = 21) {
        const std::string source = LoadForm(m, text);
        Parser = std::make_unique<TDfmParser>(
            &Modules, [this](std::int32_t current, std::int32_t add) { Progress.emplace_back(current, add); },
            Context, &m.InterfaceUsesMarks, &m.ImplementationUses, &m.InterfaceUses, target);
        try {
            Parser->Parse(source, m.ModuleIndex);
        } catch (const EOwnHandledError& e) {
            return e.what();
        }
        return "";
    }
    // Parses a form of a new module Unit1 that must parse without error.
    void ParseForm(std::string_view text, TTargetVersion target = 21) {
        TSourceModule& m = Modules.Count() > 0 ? *Modules.GetModule(0) : Module("Unit1");
        ASSERT_EQ(Parse(m, text, target), "");
        EXPECT_EQ(Parser->Depth, 0);
    }

    TDfmObject* Object(int i) const { return ElementAs<TDfmObject>(Context.Table(csFormObjects)->Item(i)); }
    int ObjectCount() const { return Context.Table(csFormObjects)->Count(); }
    TDfmObject* Named(std::string_view name) const {
        for (TAbsElement* e : Context.Table(csFormObjects)->Items())
            if (e->Name == name) return ElementAs<TDfmObject>(e);
        return nullptr;
    }
    std::vector<std::string> Properties(const TDfmObject* o) const { return o->Properties.Texts(); }

    TPascalType* ClassType(std::string_view name, TPascalType* ancestor = nullptr, int module = 0) {
        TPascalType* t = TakeType(name, At(module, Line++), esInterfaced, tkClass);
        t->Owner = ancestor;
        Context.Table(csTypes)->Add(t);
        return t;
    }
    template <typename T>
    T* Add(T* element, int slot, TPascalType* owner = nullptr) {
        element->Owner = owner;
        Context.Table(slot)->Add(element);
        return element;
    }

    TParseContext Context;
    TSourceModuleList Modules;
    TModuleRunData Run;
    std::unique_ptr<TDfmParser> Parser;
    std::vector<std::pair<int, int>> Progress;
    int Line = 1;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(FormParser, EmptyFormHasNoObject) {
    ParseForm("");
    EXPECT_EQ(ObjectCount(), 0);
    ParseForm("\r\n  \r\n");
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(FormParser, ObjectTreeNamesClassesAndLevels) {
    TPascalType* form = ClassType("TForm1");
    ParseForm(
        "object Form1: TForm1\r\n"
        "  object Panel1: TPanel\r\n"
        "    object Button1: TButton\r\n"
        "    end\r\n"
        "    inherited Button2: TButton [0]\r\n"
        "      Left = 4\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object TPopupMenu\r\n"
        "    AutoPopup = False\r\n"
        "  end\r\n"
        "  object TLabel [3]\r\n"
        "    Caption = 'x'\r\n"
        "  end\r\n"
        "  inline Frame1: TFrame1\r\n"
        "  end\r\n"
        "end\r\n"
        "object Ignored: TIgnored\r\n"
        "end\r\n");
    ASSERT_EQ(ObjectCount(), 8);
    TDfmObject* root = Object(0);
    EXPECT_EQ(root->Name, "Form1");
    EXPECT_EQ(root->ClassType, form);
    EXPECT_EQ(root->Level, 1);
    EXPECT_EQ(root->Parent, nullptr);
    EXPECT_EQ(root->RootObject, nullptr);
    EXPECT_TRUE(root->HasAttribute(eaFormHasChildren));
    EXPECT_FALSE(root->HasAttribute(eaFormInherited));
    EXPECT_EQ(root->StartLocation.Line, 0);
    EXPECT_EQ(root->GetModuleIndex(), 0);

    TDfmObject* panel = Named("Panel1");
    TDfmObject* button2 = Named("Button2");
    EXPECT_EQ(panel->Parent, root);
    EXPECT_EQ(panel->RootObject, root);
    EXPECT_EQ(panel->Level, 2);
    EXPECT_TRUE(panel->HasAttribute(eaFormHasChildren));
    EXPECT_EQ(Named("Button1")->Level, 3);
    EXPECT_FALSE(Named("Button1")->HasAttribute(eaFormHasChildren));
    EXPECT_EQ(button2->Parent, panel);
    EXPECT_TRUE(button2->HasAttribute(eaFormInherited));
    EXPECT_EQ(button2->Left, 4);  // the child position is read inside the object's own loop
    EXPECT_EQ(button2->StartLocation.Line, 4);

    // Unnamed objects: the one name is the class.
    TDfmObject* popup = Object(4);
    EXPECT_EQ(popup->Name, "-noname-");
    EXPECT_EQ(popup->ClassType->Name, "TPopupMenu");
    EXPECT_EQ(Properties(popup), Strings{"AutoPopup;False"});
    TDfmObject* label = Object(5);
    EXPECT_EQ(label->Name, "-noname-");
    EXPECT_EQ(label->ClassType->Name, "TLabel");
    EXPECT_EQ(label->Caption, "x");
    EXPECT_EQ(Named("Frame1")->Parent, root);

    // A class not declared anywhere gets a placeholder type without location; both buttons share it.
    TPascalType* button = Named("Button1")->ClassType;
    EXPECT_EQ(button, button2->ClassType);
    EXPECT_FALSE(button->HasSourceLocation());
    EXPECT_EQ(button->GetScope(), esGlobal);
    EXPECT_EQ(button->TypeKind, tkSimple);
    TAbsElement* found = nullptr;
    Context.Table(csTypes)->ResetFind();
    EXPECT_TRUE(Context.Table(csTypes)->FindNext("tbutton", found));
    EXPECT_EQ(found, button);

    // A second top-level object hangs below the first, as the top-level loop hands it the root.
    TDfmObject* second = Named("Ignored");
    EXPECT_EQ(second->Level, 1);
    EXPECT_EQ(second->Parent, root);
    EXPECT_EQ(Parser->Root, second);
}

TEST_F(FormParser, ObjectWordsByTarget) {
    const char* form =
        "inherited Form2: TForm2\r\n"
        "  Left = 1\r\n"
        "end\r\n";
    // Before target 2 "inherited" is a plain word: the loop skips up to "end", which ends the parse.
    ParseForm(form, 1);
    EXPECT_EQ(ObjectCount(), 0);
    ParseForm(form, 2);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_TRUE(Object(0)->HasAttribute(eaFormInherited));

    // "inline" only from target 5; inside an object an earlier target reads it as a property name.
    const char* frames =
        "object Form3: TForm3\r\n"
        "  inline Frame1: TFrame1\r\n"
        "  end\r\n"
        "end\r\n";
    ParseForm(frames, 5);
    EXPECT_EQ(ObjectCount(), 3);  // with the one before
    EXPECT_NE(Parse(*Modules.GetModule(0), frames, 4).find("DFM Syntax error #266 (Frame1)"), std::string::npos);
}

TEST_F(FormParser, PropertyValuesDecoded) {
    ParseForm(
        "object Form1: TForm1\r\n"
        "  Left = -8\r\n"
        "  Top = 99999999999\r\n"
        "  Width = $10\r\n"
        "  Height = 1.5\r\n"
        "  Tag = 5\r\n"
        "  TabOrder = 3\r\n"
        "  HelpContext = 7\r\n"
        "  ModalResult = 2\r\n"
        "  ShortCut = 81985\r\n"
        "  Caption = 'Hello ' + 'World'\r\n"
        "  Hint = 'tip'\r\n"
        "  Font.Name = 'Tahoma'\r\n"
        "  Font.Style = []\r\n"
        "  Anchors = [akLeft, akTop]\r\n"
        "  Lines.Strings = (\r\n"
        "    'one'\r\n"
        "    'two')\r\n"
        "  Picture.Data = {\r\n"
        "    0A0B0C}\r\n"
        "  ShowHint = True\r\n"
        "  ParentShowHint = false\r\n"
        "  TabStop = FALSE\r\n"
        "  ShowAccelChar = False\r\n"
        "  BorderStyle = bsDialog\r\n"
        "  FormStyle = fsStayOnTop\r\n"
        "  Position = poScreenCenter\r\n"
        "  BorderIcons = [biSystemMenu, biMinimize]\r\n"
        "  FocusControl = Edit1\r\n"
        "  Action = Form1.ActOpen\r\n"
        "  OnClick = FormClick\r\n"
        "end\r\n");
    TDfmObject* o = Object(0);
    EXPECT_EQ(o->Left, -8);
    EXPECT_EQ(o->Top, 0);  // no valid 32-bit integer
    EXPECT_EQ(o->Width, 16);
    EXPECT_EQ(o->Height, TDfmObject::NotGiven);
    EXPECT_EQ(o->TabOrder, 3);
    EXPECT_EQ(o->HelpContext, 7);
    EXPECT_EQ(o->ModalResult, 2);
    EXPECT_EQ(o->ShortCut, 81985 & 0xFFFF);
    EXPECT_EQ(o->Caption, "Hello ");
    EXPECT_EQ(o->Hint, "tip");
    EXPECT_EQ(o->FontName, "Tahoma");
    EXPECT_TRUE(o->ShowHint);
    EXPECT_FALSE(o->ParentShowHint);
    EXPECT_FALSE(o->HasAttribute(eaTabStop));
    EXPECT_FALSE(o->HasAttribute(eaShowAccelChar));
    EXPECT_EQ(o->BorderStyle, 4);
    EXPECT_EQ(o->FormStyle, 4);
    EXPECT_EQ(o->Position, 5);
    EXPECT_EQ(o->BorderIcons, 6);
    EXPECT_EQ(o->FocusControl, "Edit1");
    EXPECT_EQ(o->Action, "Form1.ActOpen");
    EXPECT_EQ(o->OnClick, "FormClick");
    EXPECT_EQ(Properties(o), (Strings{"Left;-8",
                                      "Top;99999999999",
                                      "Width;$10",
                                      "Tag;5",
                                      "TabOrder;3",
                                      "HelpContext;7",
                                      "ModalResult;2",
                                      "ShortCut;81985",
                                      "Caption;'Hello '",
                                      "Hint;'tip'",
                                      "Font.Name;'Tahoma'",
                                      "Font.Style;[]",
                                      "Anchors;[akLeft,akTop]",
                                      "Lines.Strings;(onetwo)",
                                      "ShowHint;True",
                                      "ParentShowHint;false",
                                      "TabStop;FALSE",
                                      "ShowAccelChar;False",
                                      "BorderStyle;bsDialog",
                                      "FormStyle;fsStayOnTop",
                                      "Position;poScreenCenter",
                                      "BorderIcons;[biSystemMenu,biMinimize]",
                                      "FocusControl;Edit1",
                                      "Action;Form1.ActOpen",
                                      "OnClick;FormClick"}));
}

TEST_F(FormParser, RootOnlyFieldsAndUnknownValues) {
    ParseForm(
        "object Form1: TForm1\r\n"
        "  BorderIcons = [bisystemmenu]\r\n"
        "  BorderStyle = bsUnknown\r\n"
        "  ShowHint = Maybe\r\n"
        "  object Panel1: TPanel\r\n"
        "    BorderIcons = [biSystemMenu, biHelp]\r\n"
        "    BorderStyle = bsNone\r\n"
        "    Position = poDesigned\r\n"
        "    Name = 12\r\n"
        "  end\r\n"
        "end\r\n");
    TDfmObject* root = Object(0);
    EXPECT_EQ(root->BorderIcons, 0);  // the tests are case-sensitive; bit 0 goes with any value
    EXPECT_EQ(root->BorderStyle, 0);
    EXPECT_FALSE(root->ShowHint);
    TDfmObject* panel = Object(1);
    EXPECT_EQ(panel->BorderIcons, 1);
    EXPECT_EQ(panel->BorderStyle, 0);
    EXPECT_EQ(panel->Position, 0);
    EXPECT_EQ(panel->Name, "12");
}

TEST_F(FormParser, CollectionsAndItems) {
    ParseForm(
        "object Form1: TForm1\r\n"
        "  object Grid: TDBGrid\r\n"
        "    Empty = <>\r\n"
        "    Columns = <\r\n"
        "      item\r\n"
        "        Caption = 'a'\r\n"
        "        OnClick = ColumnClick\r\n"
        "      end\r\n"
        "      item [3]\r\n"
        "        Inner = <\r\n"
        "          item\r\n"
        "            X = 1\r\n"
        "          end>\r\n"
        "      end>\r\n"
        "    Tag = 1\r\n"
        "  end\r\n"
        "end\r\n");
    ASSERT_EQ(ObjectCount(), 2);  // items are in no table
    TDfmObject* grid = Object(1);
    EXPECT_EQ(Properties(grid), Strings{"Tag;1"});
    // The items collected their own lines; they belong to the parent of the collection's object.
    const TElementPool<TDfmObject>& pool = ElementPools().FormObjects;
    ASSERT_EQ(pool.Used(), 5);
    TDfmObject* first = pool.Item(2);
    TDfmObject* second = pool.Item(3);
    TDfmObject* inner = pool.Item(4);
    EXPECT_EQ(first->Name, "");
    EXPECT_EQ(first->Parent, Object(0));
    EXPECT_EQ(first->Level, 3);
    EXPECT_EQ(Properties(first), (Strings{"Caption;'a'", "OnClick;ColumnClick"}));
    EXPECT_EQ(first->OnClick, "ColumnClick");
    EXPECT_EQ(second->Level, 3);
    EXPECT_EQ(Properties(second), Strings{});
    EXPECT_EQ(inner->Parent, Object(0));
    EXPECT_EQ(inner->Level, 4);
    EXPECT_EQ(Properties(inner), Strings{"X;1"});
}

TEST_F(FormParser, DeepNestingNeedsNoMachineStack) {
    constexpr int levels = 50000;
    std::string text;
    for (int i = 0; i < levels; ++i) text += "object O" + std::to_string(i) + ": TPanel\r\n";
    text += "Items = <\r\n";
    for (int i = 0; i < levels; ++i) text += "item V = <\r\n";
    for (int i = 0; i < levels; ++i) text += "> end\r\n";
    text += ">\r\n";
    for (int i = 0; i < levels; ++i) text += "end\r\n";
    ParseForm(text);
    ASSERT_EQ(ObjectCount(), levels);
    EXPECT_EQ(Object(levels - 1)->Level, levels);
    EXPECT_EQ(Object(levels - 1)->Parent, Object(levels - 2));
    EXPECT_EQ(Object(levels - 1)->RootObject, Object(0));
}

TEST_F(FormParser, HandlersFieldsAndVariablesMarked) {
    // Unit1 (module 0) uses DMUnit (module 1) in its interface, ImplUnit (module 2) in its implementation.
    TSourceModule& unit1 = Module("Unit1");
    Module("DMUnit");
    Module("ImplUnit");
    unit1.InterfaceUses.Add("Other", 3);
    unit1.InterfaceUsesMarks.Append(reinterpret_cast<void*>(TUsesMark{0}));
    unit1.InterfaceUses.Add("DMUnit", 1);
    unit1.InterfaceUsesMarks.Append(reinterpret_cast<void*>(TUsesMark{2}));
    unit1.ImplementationUses.Add("ImplUnit", 2);
    unit1.ImplementationUsesMarks.Append(reinterpret_cast<void*>(TUsesMark{0}));

    TPascalType* form = ClassType("TForm1");
    auto* button1 = Add(TakeClassField("Button1", At(0, 5), esInterfaced, viPublished, false), csClassFields, form);
    auto* timer = Add(TakeClassField("TTimer", At(0, 6), esInterfaced, viPublished, false), csClassFields, form);
    auto* otherField = Add(TakeClassField("Button1", At(1, 5), esInterfaced, viPublished, false), csClassFields);
    auto* click = Add(TakeClassProcedure("Button1Click", At(0, 7), esInterfaced, false, viPublished),
                      csMethodProcedures, form);
    auto* getText = Add(TakeClassFunction("GetText", At(0, 8), esInterfaced, false, viPublished), csMethodFunctions,
                        form);
    auto* foreign = Add(TakeClassProcedure("ForeignClick", At(1, 9), esInterfaced, false, viPublished),
                        csMethodProcedures);
    Add(TakeVariable("DM", At(1, 3), esInterfaced), csVariables);
    Add(TakeVariable("Impl", At(2, 3), esInterfaced), csVariables);
    Add(TakeVariable("Own", At(0, 3), esInterfaced), csVariables);

    ASSERT_EQ(Parse(unit1,
                    "object Form1: TForm1\r\n"
                    "  object Button1: TButton\r\n"
                    "    OnClick = Button1Click\r\n"
                    "    OnGetText = GetText\r\n"
                    "    OnOther = ForeignClick\r\n"
                    "    Own = Own.X\r\n"
                    "    Impl = Impl.X\r\n"
                    "    DataSource = DM.DataSource1\r\n"
                    "  end\r\n"
                    "  object TTimer\r\n"
                    "  end\r\n"
                    "end\r\n"),
              "");
    EXPECT_TRUE(button1->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(timer->HasAttribute(eaUsedByForm));  // an unnamed object looks up its class name
    EXPECT_FALSE(otherField->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(click->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(getText->HasAttribute(eaUsedByForm));
    EXPECT_FALSE(foreign->HasAttribute(eaUsedByForm));
    EXPECT_EQ(MarkAt(unit1.InterfaceUsesMarks, 0), 0);
    EXPECT_EQ(MarkAt(unit1.InterfaceUsesMarks, 1), 1);  // set also where it was 2
    EXPECT_EQ(MarkAt(unit1.ImplementationUsesMarks, 0), 0);
}

TEST_F(FormParser, InheritedFormsLinkToTheirAncestorsRoot) {
    TPascalType* base = ClassType("TBaseForm");
    TPascalType* derived = ClassType("TDerivedForm", base, 1);
    TSourceModule& baseUnit = Module("BaseUnit");
    TSourceModule& derivedUnit = Module("DerivedUnit");
    ASSERT_EQ(Parse(baseUnit, "object BaseForm: TBaseForm\r\nend\r\n"), "");
    ASSERT_EQ(Parse(derivedUnit,
                    "inherited DerivedForm: TDerivedForm\r\n"
                    "  inherited Button1: TButton\r\n"
                    "  end\r\n"
                    "end\r\n"),
              "");
    TDfmObject* baseRoot = Object(0);
    TDfmObject* derivedRoot = Object(1);
    EXPECT_EQ(derivedRoot->ClassType, derived);
    EXPECT_EQ(derivedRoot->AncestorRoot, baseRoot);
    EXPECT_EQ(Object(2)->AncestorRoot, nullptr);  // not a top-level object
    TAbsElement* ancestor = nullptr;
    EXPECT_TRUE(FindModuleFormObject(derivedUnit.ModuleIndex, Context.Table(csFormObjects), ancestor));
    EXPECT_EQ(ancestor, base);
    EXPECT_FALSE(FindModuleFormObject(baseUnit.ModuleIndex, Context.Table(csFormObjects), ancestor));

    // The link is made also after a syntax error; a class without ancestor links to nothing.
    TSourceModule& broken = Module("Broken");
    EXPECT_NE(Parse(broken, "inherited Other: TDerivedForm\r\n  Left 3\r\nend\r\n"), "");
    ASSERT_EQ(ObjectCount(), 4);
    EXPECT_EQ(Object(3)->AncestorRoot, baseRoot);
    TSourceModule& lost = Module("Lost");
    ASSERT_EQ(Parse(lost, "inherited Lost: TLost\r\nend\r\n"), "");
    EXPECT_EQ(Object(4)->AncestorRoot, nullptr);
}

TEST_F(FormParser, ProgressEndsOnTheLastLine) {
    ParseForm("object Form1: TForm1\r\n  Left = 1\r\nend\r\n");
    ASSERT_FALSE(Progress.empty());
    int total = 0;
    for (const auto& [current, add] : Progress) total += add;
    EXPECT_EQ(total, 3);
    EXPECT_EQ(Progress.back().first, 3);
}

TEST_F(FormParser, SyntaxErrors) {
    struct Case {
        const char* Text;
        int Target;
        int Number;
        const char* Token;
        int Row;
    };
    const Case cases[] = {
        {"object F: TF\r\n  Items = <\r\n    thing\r\n  end>\r\nend\r\n", 21, 258, "thing", 3},
        {"object F: TF\r\n  Items = <\r\n    'x'\r\n  >\r\nend\r\n", 21, 259, "x", 3},
        {"object F: TF\r\n  Items = <\r\n    item\r\n    end\r\n", 21, 260, "", 4},
        {"object F: 'TF'\r\nend\r\n", 21, 261, "TF", 1},
        {"object Form1 = TForm1\r\nend\r\n", 21, 262, "=", 1},
        {"object F\r\n", 21, 262, "", 1},
        {"object 5\r\nend\r\n", 21, 263, "5", 1},
        {"\r\nobject\r\n", 21, 264, "", 2},
        {"object F: TF\r\n  Left = -\r\nend\r\n", 21, 265, "-", 2},
        {"object F: TF\r\n  Items = <>\r\nend\r\n", 0, 265, "<", 2},
        {"object F: TF\r\n  Left 3\r\nend\r\n", 21, 266, "3", 2},
        {"object F: TF\r\n  Left = 3\r\n  = 4\r\nend\r\n", 21, 267, "=", 3},
        {"object F: TF\r\n  Left = 3\r\n", 21, 267, "", 2},
        // The input ends inside a set or a list: the numbers of the bracket readers.
        {"object F: TF\r\n  Anchors = [akLeft,\r\n", 21, 1, "", 2},
        {"object F: TF\r\n  Lines.Strings = (\r\n    'a'\r\n", 21, 2, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        ResetPools();
        CreateParseContext(Context);
        Modules.FreeModules();
        const std::string message = Parse(Module("Unit1"), c.Text, c.Target);
        const std::string head = "DFM Syntax error #" + std::to_string(c.Number) + " (" + c.Token +
                                 ") at Unit1.dfm row " + std::to_string(c.Row) + "...\r\n";
        EXPECT_EQ(message.substr(0, head.size()), head);
    }

    // The excerpt follows the row directly: up to eleven numbered form lines ending with the error line.
    ResetPools();
    CreateParseContext(Context);
    Modules.FreeModules();
    EXPECT_EQ(Parse(Module("Unit1"), "object Form1 = TForm1\r\nend\r\n"),
              "DFM Syntax error #262 (=) at Unit1.dfm row 1...\r\n1     object Form1 = TForm1\r\n...");
    // Objects made before the error stay in the table.
    EXPECT_EQ(ObjectCount(), 1);

    // The tokenizer's own errors pass through.
    EXPECT_EQ(Parse(*Modules.GetModule(0), "object F: TF\r\n  Left = A.\r\nend\r\n"),
              "Identifier expected at Unit1.dfm row 2");
}

TEST_F(FormParser, StreamFormConvertedFirst) {
    // Bytes of a form in stream form: a form with a caption, binary data and a button with handlers.
    auto str = [](std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); };
    const std::string stream = "TPF0" + str("TForm1") + str("Form1") +             //
                               str("Caption") + "\x06" + str("Hi") +               // string
                               str("Picture.Data") + std::string("\x0A\x03\0\0\0\x01\x02\x03", 8) +  // binary
                               std::string(1, '\0') +                              // end of properties
                               str("TButton") + str("Button1") +                   //
                               str("OnClick") + "\x07" + str("Button1Click") +     // identifier
                               str("DataSource") + "\x07" + str("DM.DataSource1") +  //
                               std::string(3, '\0');                               // ends of button and form
    ASSERT_EQ(TestFormFormat(stream), ffStream);
    const std::string text = FormStreamToText(stream, "/proj/Unit1.dfm");

    TSourceModule& unit1 = Module("Unit1");
    Module("DMUnit");
    unit1.InterfaceUses.Add("DMUnit", 1);
    unit1.InterfaceUsesMarks.Append(reinterpret_cast<void*>(TUsesMark{0}));
    TPascalType* form = ClassType("TForm1");
    auto* click = Add(TakeClassProcedure("Button1Click", At(0, 7), esInterfaced, false, viPublished),
                      csMethodProcedures, form);
    auto* field = Add(TakeClassField("Button1", At(0, 5), esInterfaced, viPublished, false), csClassFields, form);
    Add(TakeVariable("DM", At(1, 3), esInterfaced), csVariables);

    ASSERT_EQ(Parse(unit1, text), "");
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Object(0)->Caption, "Hi");
    EXPECT_EQ(Properties(Object(0)), Strings{"Caption;'Hi'"});
    EXPECT_EQ(Object(1)->Parent, Object(0));
    EXPECT_EQ(Object(1)->OnClick, "Button1Click");
    EXPECT_TRUE(click->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(field->HasAttribute(eaUsedByForm));
    EXPECT_EQ(MarkAt(unit1.InterfaceUsesMarks, 0), 1);
}

// Forms of units parsed by the code parser: the marks land on what the units declare.
namespace {

void ParseForm(TSourceModule& m, std::string_view text) {
    m.FormFile = "/proj/" + m.Name + ".dfm";
    ParseModuleForm(m, LoadForm(m, text));
}

}  // namespace

TEST(FormMarks, GlobalVariableBeforeTheDotMarksItsInterfaceUnit) {
    const char* dataModule =
        "unit DMUnit;\r\ninterface\r\nvar\r\n  DM: TObject;\r\n  Other: TObject;\r\nimplementation\r\nend.\r\n";
    const char* implOnly = "unit ImplUnit;\r\ninterface\r\nvar\r\n  Impl: TObject;\r\nimplementation\r\nend.\r\n";
    test::TParserFixture f;
    auto modules = f.ParseModules({{"Unit1",
                                    "unit Unit1;\r\ninterface\r\nuses DMUnit;\r\nvar\r\n  Own: TObject;\r\n"
                                    "implementation\r\nuses ImplUnit;\r\nend.\r\n"},
                                   {"DMUnit", dataModule},
                                   {"ImplUnit", implOnly}});
    TSourceModule& unit1 = *modules[0];
    ASSERT_EQ(test::TParserFixture::Mark(unit1, "DMUnit"), 0);
    ParseForm(unit1,
                    "object Form1: TForm1\r\n"
                    "  Own = Own.X\r\n"
                    "  Impl = Impl.X\r\n"
                    "  DataSet = DM\r\n"
                    "end\r\n");
    EXPECT_EQ(test::TParserFixture::Mark(unit1, "DMUnit"), 0);  // no dot: no variable looked up
    EXPECT_EQ(test::TParserFixture::Mark(unit1, "ImplUnit", true), 0);
    ParseForm(unit1,
                    "object Form1: TForm1\r\n"
                    "  object Grid: TDBGrid\r\n"
                    "    DataSource = DM.DataSource1\r\n"
                    "  end\r\n"
                    "end\r\n");
    EXPECT_EQ(test::TParserFixture::Mark(unit1, "DMUnit"), 1);
}

TEST(FormMarks, ClassFieldsHandlersAndAncestorFormOfParsedUnits) {
    const char* unit1 =
        "unit Unit1;\r\ninterface\r\nuses DMUnit;\r\ntype\r\n"
        "  TForm1 = class(TObject)\r\n"
        "    Button1: TObject;\r\n"
        "    Label1: TObject;\r\n"
        "    procedure Button1Click(Sender: TObject);\r\n"
        "    function GetText: Integer;\r\n"
        "  private\r\n"
        "    Hidden: TObject;\r\n"
        "    procedure Unused;\r\n"
        "  end;\r\n"
        "var\r\n  Form1: TForm1;\r\n"
        "implementation\r\n"
        "procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\nend;\r\n"
        "function TForm1.GetText: Integer;\r\nbegin\r\nend;\r\n"
        "procedure TForm1.Unused;\r\nbegin\r\nend;\r\n"
        "end.\r\n";
    const char* unit2 =
        "unit Unit2;\r\ninterface\r\nuses Unit1;\r\ntype\r\n"
        "  TForm2 = class(TForm1)\r\n    Extra: TObject;\r\n  end;\r\n"
        "implementation\r\nend.\r\n";
    const char* dataModule = "unit DMUnit;\r\ninterface\r\nvar\r\n  DM: TObject;\r\nimplementation\r\nend.\r\n";
    test::TParserFixture f;
    auto modules = f.ParseModules({{"Unit2", unit2}, {"Unit1", unit1}, {"DMUnit", dataModule}});
    TSourceModule& m1 = *modules[1];
    TSourceModule& m2 = *modules[0];
    ParseForm(m1,
              "object Form1: TForm1\r\n"
              "  object Button1: TButton\r\n"
              "    OnClick = Button1Click\r\n"
              "  end\r\n"
              "  object Label1: TLabel\r\n"
              "    OnGetText = GetText\r\n"
              "    DataSource = DM.DataSource1\r\n"
              "  end\r\n"
              "end\r\n");
    ParseForm(m2,
              "inherited Form2: TForm2\r\n"
              "  object Extra: TPanel\r\n"
              "  end\r\n"
              "end\r\n");

    auto declared = [&](int slot, std::string_view name, int module) -> TAbsElement* {
        for (TAbsElement* e : f.Context.Table(slot)->Items())
            if (e->Name == name && e->GetModuleIndex() == module) return e;
        return nullptr;
    };
    for (const char* field : {"Button1", "Label1"}) {
        SCOPED_TRACE(field);
        ASSERT_NE(declared(csClassFields, field, m1.ModuleIndex), nullptr);
        EXPECT_TRUE(declared(csClassFields, field, m1.ModuleIndex)->HasAttribute(eaUsedByForm));
    }
    EXPECT_FALSE(declared(csClassFields, "Hidden", m1.ModuleIndex)->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(declared(csClassFields, "Extra", m2.ModuleIndex)->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(declared(csMethodProcedures, "Button1Click", m1.ModuleIndex)->HasAttribute(eaUsedByForm));
    EXPECT_TRUE(declared(csMethodFunctions, "GetText", m1.ModuleIndex)->HasAttribute(eaUsedByForm));
    EXPECT_FALSE(declared(csMethodProcedures, "Unused", m1.ModuleIndex)->HasAttribute(eaUsedByForm));
    EXPECT_EQ(test::TParserFixture::Mark(m1, "DMUnit"), 1);

    // The form objects find the declared classes; the inherited form links to its ancestor's form.
    const TPascalElements* objects = f.Context.Table(csFormObjects);
    const auto* form1 = ElementAs<TDfmObject>(objects->Item(0));
    const auto* form2 = ElementAs<TDfmObject>(objects->Item(3));
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(form1->ClassType, declared(csTypes, "TForm1", m1.ModuleIndex));
    EXPECT_EQ(form2->ClassType, declared(csTypes, "TForm2", m2.ModuleIndex));
    EXPECT_EQ(form2->AncestorRoot, form1);
    TAbsElement* ancestor = nullptr;
    EXPECT_TRUE(FindModuleFormObject(m2.ModuleIndex, objects, ancestor));
    EXPECT_EQ(ancestor, form1->ClassType);
}
