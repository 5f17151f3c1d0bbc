/*
 * Checks the about box, the printing of a text, the printer setup dialog, the list box helpers and
 * the input query without a user at the screen. Tests built on GuiTest read from its fake which
 * links, messages and inputs the code asked for, and some replace a dialog runner to see a dialog
 * before it would open. The printing tests share a fixture whose printer writes a PDF into a
 * temporary folder, and judge it by the returned page count and by reading the file back. The
 * plain TEST cases create widgets too, so a QApplication must already exist when they run.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "GuiTestUtil.h"
#include "app/BAbout.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Icons.h"
#include "app/ui/InputQuery.h"
#include "app/ui/ListBoxes.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "app/ui/ViewerPrint.h"
#include "platform/VordinError.h"
#include "support/BUtils.h"

namespace vordin {
namespace {

using test::GuiTest;

class AboutBoxTest : public GuiTest {};

TEST_F(AboutBoxTest, TextsAndBothLinks) {
    TAboutBox box("VORDIN", "VORDIN - Uses List Analyzer for Delphi", ProgramIcon());
    EXPECT_EQ(box.windowTitle(), "About VORDIN");
    EXPECT_EQ(box.lblAppName->text(), "VORDIN");
    EXPECT_EQ(box.lblVer->text(), QString::fromStdString("Version " + GetExeVersion()));
    EXPECT_EQ(box.lblCopyright->text(), QString::fromStdString(GetExeCopyright()));
    EXPECT_EQ(box.lblWebURL->text(), "Visit Quendal on the Internet:");
    EXPECT_EQ(box.lblMail->text(), "Send a mail to Quendal:");
    EXPECT_TRUE(box.lblTheURLWeb->text().contains(MakerWebAddress));
    EXPECT_TRUE(box.lblTheMail->text().contains(MakerMailAddress));
    EXPECT_EQ(box.Title(), "VORDIN - Uses List Analyzer for Delphi");
    EXPECT_FALSE(box.icoProgram->pixmap().isNull());
    EXPECT_EQ(box.OKButton->text(), "Close");
    EXPECT_TRUE(box.OKButton->isDefault());

    // Emitting the signal stands in for a click on the link; the fake records the request in
    // order.
    emit box.lblTheURLWeb->linkActivated(MakerLinkUrl(TMakerLink::Web));
    emit box.lblTheMail->linkActivated(MakerLinkUrl(TMakerLink::Mail));
    EXPECT_EQ(fake.Links, (std::vector<TMakerLink>{TMakerLink::Web, TMakerLink::Mail}));
    test::SaveScreenshot(box);

    box.show();
    box.OKButton->click();
    // Close ends the box as Rejected, not Accepted, so a caller can't take it for a confirmation.
    EXPECT_EQ(box.result(), QDialog::Rejected);
}

TEST_F(AboutBoxTest, FreeFunctionThroughItsRunnerAndThroughTheBox) {
    TAboutBoxArgs seen;
    // With this runner set, ShowAboutBox only hands over its arguments, which shows that they
    // arrive unchanged.
    DialogRunners().ShowAboutBox = [&](const TAboutBoxArgs& args) { seen = args; };
    ShowAboutBox("VORDIN", "Title", ProgramIcon(), false);
    EXPECT_EQ(seen.AppName, "VORDIN");
    EXPECT_EQ(seen.Title, "Title");
    EXPECT_FALSE(seen.StayOnTop);

    // Without that runner the function builds the real box and passes it to ExecDialog. The lambda
    // copies what it needs, since the dialog need not outlive the call.
    DialogRunners().ShowAboutBox = nullptr;
    bool onTop = false;
    QString caption;
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        onTop = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
        caption = dialog.windowTitle();
        return QDialog::Rejected;
    };
    ShowAboutBox("VORDIN", "Title", ProgramIcon(), true);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(caption, "About VORDIN");
}

TViewerText Lines(int count) {
    return {count, [](int i) { return i % 7 == 3 ? std::string() : "Line " + std::to_string(i + 1) + " of the report"; }};
}

// Counts the page objects in the raw file; the lookahead keeps out the "/Pages" node that groups
// them. Latin-1 maps each byte to one character, so binary parts do no harm. This works only while
// the page objects are stored uncompressed. A file that can't be opened gives -1, which matches no
// real count.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class PrintViewerTextTest : public GuiTest {
protected:
    // Declared before the printer, so the folder is removed only after the printer is gone.
    QTemporaryDir dir;
    QFont font{QStringLiteral("Monospace"), 10};
    QPrinter printer{QPrinter::HighResolution};

    void SetUp() override {
        // Where the named family is not installed, the hint steers Qt to another fixed-pitch font.
        font.setStyleHint(QFont::TypeWriter);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
    }
};

TEST_F(PrintViewerTextTest, PageCountMatchesThePdf) {
    // Measured with the same printer and font as the print itself. More than 10 lines to a page
    // means that the 5 extra lines below fit on one page: 60 a page would give 125 lines, so 60 +
    // 60 + 5 on 3 pages.
    const int perPage = PrintLinesPerPage(printer, font);
    ASSERT_GT(perPage, 10);
    // Two full pages and a bit, with a long blank run in the middle that must not end the print.
    const int count = 2 * perPage + 5;
    TViewerText viewer{count, [&](int i) {
                           if (i > perPage / 2 && i < perPage / 2 + 15) return std::string();
                           return Lines(count).Line(i);
                       }};
    const int pages = PrintViewerText(printer, "VORDIN - Uses List Analyzer for Delphi", viewer, font);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(PdfPageCount(dir.filePath("out.pdf")), pages);
    EXPECT_EQ(printer.docName(), "VORDIN - Uses List Analyzer for Delphi");
    // A cursor set for the duration of the print must be taken back by its end.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A line several pages wide is printed whole, its continuations indented, never cut at the page's edge.
TEST_F(PrintViewerTextTest, LongLineWrapsWhole) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    std::string folder = "/home/someone/Documents/VORDIN/Projects/Output";
    // Grows the path to at least 400 characters out of short parts, so there is a "/" to break
    // after within every row.
    for (int i = 0; folder.size() < 400; ++i) folder += "/Folder" + std::to_string(i);
    const std::string tail = "x" + std::string(150, 'y') + "z";  // no place to break
    const std::string lines[] = {"Status Report", "   Output folder:        " + folder + "/PrjValt",
                                 "  " + tail, "Compiler:  Delphi XE3"};
    const int pages = PrintViewerText(printer, "t", {4, [&](int i) { return lines[i]; }}, font);
    EXPECT_EQ(pages, 1);
    QProcess run;
    // The layout option keeps indents as leading spaces, which the indent check below depends on.
    run.start(pdftotext, {QStringLiteral("-layout"), dir.filePath("out.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QStringList rows = QString::fromLatin1(run.readAllStandardOutput()).split(u'\n');
    // Every line, read back with the row breaks and the continuations' indent taken out.
    const QString joined = rows.join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    // Only spaces need removing from the expected line, as it holds no other white space, while
    // the text read back has lost its row ends as well.
    for (const std::string& line : lines)
        EXPECT_TRUE(joined.contains(QString::fromStdString(line).remove(u' '))) << line << "\n" << FromQ(joined);
    // Gives the first row that contains the text, or -1 if there is none.
    const auto rowOf = [&](const QString& text) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].contains(text)) return i;
        return qsizetype{-1};
    };
    const qsizetype folderRow = rowOf(QStringLiteral("Output folder:"));
    const qsizetype endRow = rowOf(QStringLiteral("/PrjValt"));
    ASSERT_GE(folderRow, 0);
    // Proves that the path was wrapped at all; on a single row the loop below would have nothing
    // to check and would pass.
    ASSERT_GT(endRow, folderRow);
    // A continuation starts further in than its line, and the row before it ends after a "/".
    const auto indent = [](const QString& row) {
        qsizetype n = 0;
        while (n < row.size() && row[n] == u' ') ++n;
        return n;
    };
    for (qsizetype i = folderRow + 1; i <= endRow; ++i) {
        EXPECT_GT(indent(rows[i]), indent(rows[folderRow])) << FromQ(rows[i]);
        EXPECT_TRUE(rows[i - 1].trimmed().endsWith(u'/')) << FromQ(rows[i - 1]);
    }
    // "xy" occurs only at the start of the unbroken word and "z" only at its end, so a later row
    // for "z" shows that the word was split and not cut.
    EXPECT_GT(rowOf(QStringLiteral("z")), rowOf(QStringLiteral("xy")));
}

TEST_F(PrintViewerTextTest, SelectionAndEmptyText) {
    EXPECT_EQ(PrintViewerText(printer, "t", Lines(100), font, true, 10, 2, 12, 5), 1);
    EXPECT_EQ(PdfPageCount(dir.filePath("out.pdf")), 1);
    // An empty text still makes one page, not zero.
    EXPECT_EQ(PrintViewerText(printer, "t", Lines(0), font), 1);
}

// A printer or print file that cannot be used is a condition, not a fault: the program's warning box.
TEST_F(PrintViewerTextTest, PrinterThatCannotStartReachesTheWarningBox) {
    // The folder does not exist, so the file can't be created and the print fails at its start.
    printer.setOutputFileName(dir.filePath("missing/folder/out.pdf"));
    EXPECT_THROW(PrintViewerText(printer, "t", Lines(3), font), EVordinError);
    // The cursor must also be restored when the print ends by an exception.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The same failing call inside Guard: the exception stops there and turns into one recorded
    // message.
    Guard([&] { PrintViewerText(printer, "t", Lines(3), font); });
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, "VORDIN");
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(fake.Messages[0].Text, "Cannot print into \"" + dir.filePath("missing/folder/out.pdf") + "\"");

    // No printer to print on (Qt then offers a PDF file without a name): the box says so.
    printer.setOutputFileName({});
    fake.Messages.clear();
    Guard([&] { PrintViewerText(printer, "t", Lines(3), font); });
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
    // Which message comes depends on whether the machine running the test has printers, so the
    // expected start is chosen at run time.
    EXPECT_TRUE(fake.Messages[0].Text.startsWith(QPrinterInfo::availablePrinterNames().isEmpty()
                                                    ? "No printer is installed."
                                                    : "No printer is chosen."))
        << FromQ(fake.Messages[0].Text);
}

TEST(PrinterSetup, OffersThePrinterOrAPdfFile) {
    QPrinter printer;
    const auto dialog = NewPrinterSetupDialog(printer, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Printer Setup");
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
    test::SaveScreenshot(*dialog);
    // The printer's choice (filled once shown): a list that holds at least the PDF file.
    bool choice = false;
    // The combo boxes inside the dialog belong to Qt, so all of them are searched instead of one
    // picked by name.
    for (const QComboBox* box : dialog->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i) choice = choice || box->itemText(i).contains(QStringLiteral("PDF"));
    EXPECT_TRUE(choice);
}

TEST(ListBoxes, Helpers) {
    QListWidget box;
    box.addItems({"a", "b", "c"});
    EXPECT_TRUE(ListBoxHasItems(box));
    EXPECT_FALSE(ListBoxHasSelection(box));
    EXPECT_FALSE(ListBoxCanMoveDown(box));
    // Valid rows are 0 to 2, so 3 is just past the end and must leave the list without a current
    // row.
    ListBoxSelectIndex(box, 3);  // the item count: nothing
    EXPECT_EQ(box.currentRow(), -1);
    ListBoxSelectLast(box);
    EXPECT_FALSE(ListBoxCanMoveDown(box));
    EXPECT_TRUE(ListBoxCanMoveUp(box));
    // Deleting moves the selection to a neighbour: with "c" gone the last row "b" is selected, and
    // after "a" is deleted from the top it is "b" again. Deleting that one leaves neither items
    // nor selection.
    ListBoxDeleteSelected(box);
    EXPECT_EQ(ListBoxSelectedText(box), "b");  // the new last
    ListBoxSelectFirst(box);
    ListBoxDeleteSelected(box);
    EXPECT_EQ(ListBoxSelectedText(box), "b");  // the new first
    ListBoxDeleteSelected(box);
    EXPECT_FALSE(ListBoxHasItems(box));
    EXPECT_FALSE(ListBoxHasSelection(box));

    QListWidget multi;
    multi.setSelectionMode(QAbstractItemView::MultiSelection);
    multi.addItems({"x", "y", "z"});
    // In a multiple-selection list a further index adds to the selection, so rows 0 and 2 end up
    // selected together.
    ListBoxSelectIndex(multi, 0);
    ListBoxSelectIndex(multi, 2);
    EXPECT_EQ(multi.selectedItems().size(), 2);
    EXPECT_TRUE(ListBoxHasSelection(multi));

    QListWidget sorted;
    for (const char* text : {"b", "C", "a", "B"}) ListBoxAddSorted(sorted, text);
    QStringList order;
    for (int i = 0; i < sorted.count(); ++i) order << sorted.item(i)->text();
    // Upper and lower case sort together; plain character order would give "B,C,a,b". "B" is added
    // last and lands behind the "b" already there.
    EXPECT_EQ(order.join(','), "a,b,B,C");
}

class InputQueryTest : public GuiTest {};

TEST_F(InputQueryTest, ThroughTheServicesAndTheDialog) {
    QString value = "old";
    // The answers are used up in order: the first accepts with "new", the empty one stands for
    // Cancel, which must leave value as it was.
    fake.InputAnswers = {QString("new"), std::nullopt};
    EXPECT_TRUE(InputQueryEx("Caption", "Prompt:", value, true));
    EXPECT_EQ(value, "new");
    EXPECT_FALSE(InputQueryEx("Caption", "Prompt:", value, false));
    EXPECT_EQ(value, "new");
    ASSERT_EQ(fake.Inputs.size(), 2u);
    EXPECT_EQ(fake.Inputs[0].Value, "old");
    EXPECT_TRUE(fake.Inputs[0].StayOnTop);

    TInputQueryDialog dialog(nullptr, "Caption", "Prompt:", "text", true);
    // The whole text starts out selected, so typing replaces it.
    EXPECT_EQ(dialog.Edit->selectedText(), "text");
    EXPECT_EQ(dialog.Edit->maxLength(), 255);
    EXPECT_TRUE(dialog.OK->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    const QSize du = GetAveCharSize(dialog.font());
    EXPECT_GT(du.width(), 0);
    // The width is 180 dialog units, each a quarter of the average character width: 8 pixels a
    // character gives 180 * 8 / 4 = 360. One pixel is allowed for rounding.
    EXPECT_NEAR(dialog.width(), 180.0 * du.width() / 4, 1.0);
}

}  // namespace
}  // namespace vordin
