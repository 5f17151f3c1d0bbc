/*
 * Checks the layer between the program and Qt: file filters, text decoding, the exception guard,
 * status label, wait cursor, readable colours, font dialog and icons. Pure conversions are run
 * from tables of input and expected output. Tests on the GuiTest fixture read message boxes and
 * colour requests from its fake, so nothing waits for a user; the last test uses the real
 * TQtUiServices instead and closes the box from a timer. Recorded messages pile up in the fake, so
 * a test that expects exactly one clears them between steps.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QPushButton>
#include <stdexcept>

#include "GuiTestUtil.h"
#include "app/ui/Colors.h"
#include "app/ui/FontDialog.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/FileFilters.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "app/ui/StatusLabel.h"
#include "app/ui/UiServices.h"
#include "app/ui/WaitCursor.h"
#include "platform/ConstExpr.h"
#include "platform/FileIO.h"
#include "platform/VordinError.h"
#include "support/GErrors.h"

namespace vordin {
namespace {

using test::GuiTest;

TEST(GuiHarness, RunsOnTheRequestedPlatform) {
    // Under Xvfb CI asks for xcb; this proves the run really is on X.
    EXPECT_EQ(QGuiApplication::platformName(), QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")));
}

// The input alternates descriptions and patterns, separated by "|", and each pair gives one entry.
// Only the last group in brackets is replaced, so "Sources (Pascal) (*.inc)" keeps "(Pascal)".
// "*.*" turns into "*", since as a wildcard it would demand a dot in the name. Repeated patterns
// are dropped with regard to case, so *.TXT stays beside *.txt. A description without patterns
// gives no entry.
TEST(QtFileFilter, Table) {
    const struct {
        const char* filter;
        QStringList qt;
    } cases[] = {
        {"Delphi files (*.pas, *.dpr)|*.pas;*.dpr", {"Delphi files (*.pas *.dpr)"}},
        {"Pascal files (*.pas)|*.pas", {"Pascal files (*.pas)"}},
        {"Delphi files (*.pas, *.dpr, *.dpk)|*.pas;*.dpr;*.dpk|Unit source (*.pas)|*.pas",
         {"Delphi files (*.pas *.dpr *.dpk)", "Unit source (*.pas)"}},
        // The group is built from the patterns, whatever the description says.
        {"Sources (Pascal) (*.inc)|*.pas; *.dpr", {"Sources (Pascal) (*.pas *.dpr)"}},
        {"All files|*.*", {"All files (*)"}},
        {"Texts (*.txt)|*.txt;*.TXT;*.txt", {"Texts (*.txt *.TXT)"}},
        {"|*.pas", {"(*.pas)"}},
        {"No patterns|", {}},
        {"Odd description", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.qt) << c.filter;
}

// Target 0 has a single pair, 1 and 2 have three, and from 3 on the tested targets add the package
// source as a fourth. That makes four Qt entries for target 7.
TEST(MainFileFilter, ByTarget) {
    EXPECT_EQ(MainFileFilter(0), "Pascal files (*.pas)|*.pas");
    const std::string delphi =
        "Delphi files (*.pas, *.dpr, *.dpk)|*.pas;*.dpr;*.dpk|Unit source (*.pas)|*.pas|Project source (*.dpr)|*.dpr";
    EXPECT_EQ(MainFileFilter(1), delphi);
    EXPECT_EQ(MainFileFilter(2), delphi);
    EXPECT_EQ(MainFileFilter(3), delphi + "|Package source (*.dpk)|*.dpk");
    EXPECT_EQ(MainFileFilter(23), MainFileFilter(3));
    EXPECT_EQ(QtFileFilter(MainFileFilter(7)).size(), 4);
}

TEST(QtText, ShowsUtf8AsUtf8AndOtherBytesAsWindows1252) {
    const struct {
        const char* bytes;
        const char* shown;  // UTF-8
    } cases[] = {
        {"prj \xC3\xA4 \xC3\xB6", "prj \u00E4 \u00F6"},
        {"prj \xE4 \xF6", "prj \u00E4 \u00F6"},
        {"\xE4\xC3\xA4", "\u00E4\u00E4"},                  // Latin-1 byte, then UTF-8
        {"\x80 \xE2\x82\xAC \x9F", "\u20AC \u20AC \u0178"},  // Windows-1252 bytes and UTF-8 euro
        {"\xC2\x80", "\u0080"},                              // a UTF-8 C1 control is not a 1252 byte
        {"\xC3", "\u00C3"},                                  // cut sequence
        {"\xC0\x80", "\u00C0\u20AC"},                        // overlong form
        {"\xED\xA0\x80", "\u00ED\u00A0\u20AC"},              // surrogate
        {"\xF0\x9F\x98\x80", "\U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToQ(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
}

// Passing the stored value to FromQ lets it restore the exact bytes of an unedited text, even
// where UTF-8 and single bytes are mixed. Without it the result is UTF-8, which may differ in
// bytes from the original but must look the same.
TEST(QtText, FieldTextsKeepTheirBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = "prj \xC3\xA4 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    for (const std::string& stored : {all, utf8, std::string("\xE4\xC3\xA4"), std::string("ascii")})
        EXPECT_EQ(FromQ(ToQ(stored), stored), stored);
    EXPECT_EQ(FromQ(ToQ(utf8)), utf8);
    EXPECT_EQ(ToQ(FromQ(ToQ(all))), ToQ(all));  // a display text survives bytes in between

    // An edited text keeps the stored value's encoding; UTF-8 for new or ASCII values.
    const QString edited = QString::fromUtf8("\u00E4\u20ACx\u4E2D");
    const struct {
        std::string stored;
        std::string saved;
    } cases[] = {
        {"\xE4", "\xE4\x80x?"},
        {"\xC3\xA4", "\xC3\xA4\xE2\x82\xACx\xE4\xB8\xAD"},
        {"", "\xC3\xA4\xE2\x82\xACx\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromQ(edited, c.stored), c.saved) << c.stored;
}

// Stands for a widget whose event handler fails. Qt does not support exceptions that leave an
// event handler, so the guard has to sit inside the override and not around sendEvent.
class Thrower : public QWidget {
public:
    std::function<void()> OnKey;

protected:
    void keyPressEvent(QKeyEvent*) override { Guard(OnKey); }
};

class ExceptionGuardTest : public GuiTest {
protected:
    // Clears the messages at the end, so that the next call again finds exactly one. A failed
    // ASSERT leaves only this helper, not the calling test, and then the messages stay.
    void ExpectOneApplicationError(const QString& text) {
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Caption, "Application Error");
        EXPECT_EQ(fake.Messages[0].Text, text);
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Error);
        EXPECT_EQ(fake.Messages[0].Buttons, TMsgButtons::Ok);
        EXPECT_TRUE(fake.Messages[0].Foreground);
        fake.Messages.clear();
    }
};

// Runs the guard through four ways in which Qt calls back into the program. The thrown types
// differ as well: the program's own exception, a standard one, and an int, which has no text and
// is therefore reported as "Unknown exception".
TEST_F(ExceptionGuardTest, SlotTimerQueuedCallAndEventHandlerShowTheBoxAndGoOn) {
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, Guarded([&](bool) {
                         ++clicks;
                         throw EVordinError("Slot failed");
                     }));
    button.click();
    ExpectOneApplicationError("Slot failed");
    button.click();  // the program goes on
    EXPECT_EQ(clicks, 2);
    ExpectOneApplicationError("Slot failed");

    bool ran = false;
    GuardedSingleShot(0, &button, [&] {
        // Set before the throw, as nothing after it would run and the wait below would not see
        // that the call took place.
        ran = true;
        throw std::runtime_error("Timer failed");
    });
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return ran; }));
    ExpectOneApplicationError("Timer failed");

    ran = false;
    GuardedQueued(&button, [&] {
        ran = true;
        throw 42;
    });
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return ran; }));
    ExpectOneApplicationError("Unknown exception");

    Thrower widget;
    widget.OnKey = [] { throw EVordinError("Key failed"); };
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers the key before it returns, so unlike the timer and the queued call this
    // needs no waiting.
    QApplication::sendEvent(&widget, &key);
    ExpectOneApplicationError("Key failed");
}

TEST_F(ExceptionGuardTest, RangeErrorsAreShownLikeOthers) {
    Guard([] { throw ERangeError(); });
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, ApplicationErrorCaption);
    // Only a non-empty text is asked for, so the wording of the range error may change freely.
    EXPECT_FALSE(fake.Messages[0].Text.isEmpty());
}

// What the user can meet in ordinary use gets the program's warning box; anything else is a fault.
TEST_F(ExceptionGuardTest, ConditionsAndFaultsGetTheirOwnBox) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* caption;
        TMsgIcon icon;
    };
    // The type of the exception decides, not its text. Conditions carry the program's name and a
    // warning icon, faults the "Application Error" caption and an error icon. A plain EVordinError
    // counts as a fault, so code that wants the warning box must throw one of the first three
    // types or convert with RethrowAsUserCondition.
    const Case cases[] = {
        {"a message for the user", [] { throw EOwnHandledError("Cannot find x.vdp"); }, "VORDIN", TMsgIcon::Warning},
        {"a file that cannot be opened", [] { throw EFileError("Cannot open file", 2); }, "VORDIN", TMsgIcon::Warning},
        {"a value that cannot be read", [] { throw EConvertError("'abc' is not valid"); }, "VORDIN", TMsgIcon::Warning},
        {"the system's own error", [] { throw EVordinError("List index"); }, "Application Error", TMsgIcon::Error},
        {"a standard exception", [] { throw std::logic_error("bad"); }, "Application Error", TMsgIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Guard(c.raise);
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Caption, c.caption);
        EXPECT_EQ(fake.Messages[0].Icon, c.icon);
        EXPECT_TRUE(fake.Messages[0].Foreground);
        fake.Messages.clear();
    }
    // Read or written where a file's fault shows as the system's own error, it is passed on as a condition.
    EXPECT_THROW(
        try { throw EVordinError("Cannot write file x"); } catch (...) { RethrowAsUserCondition(); }, EOwnHandledError);
    // Running out of memory is not the user's condition and comes through with its type unchanged.
    // The call has to stand inside a catch block, because it takes no argument and works on the
    // exception being handled.
    EXPECT_THROW(try { throw std::bad_alloc(); } catch (...) { RethrowAsUserCondition(); }, std::bad_alloc);
}

// A status text wider than its field keeps its start and is cut at its end; one that fits is whole.
TEST(StatusLabel, LongTextKeepsItsStart) {
    TStatusLabel label;
    label.resize(200, 20);
    const QString longText = QStringLiteral("No Status report yet: the last run could not write it: Cannot create "
                                            "file \"/tmp/x/blocker/out/Status.txt\". Not a directory");
    label.setText(longText);
    const QString shown = label.ShownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The last character is the ellipsis, so it is removed before the rest is compared with the
    // start of the full text.
    EXPECT_TRUE(longText.startsWith(shown.left(shown.size() - 1))) << shown.toStdString();
    EXPECT_EQ(label.text(), longText);
    label.setText(QStringLiteral("-"));
    EXPECT_EQ(label.ShownText(), QStringLiteral("-"));
}

TEST(WaitCursor, RestoredOnEveryPath) {
    try {
        TWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw EVordinError("x");
    } catch (const EVordinError&) {
    }
    // The handler runs only after the try block's objects are destroyed, so the cursor must be
    // back by now. A null override cursor means that nothing is left on Qt's stack of cursors.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    TWaitCursor wait;
    wait.Release();
    // A second Release must do no harm, and the destructor still follows at the end of the test.
    wait.Release();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The wanted colour is kept while it stands out, as red does on black. Otherwise black or white
// takes its place, whichever contrasts with the background: navy on black turns white, yellow on
// white turns black.
TEST(Colors, TextStaysReadableOnAnyBackground) {
    const QColor infoBk(255, 255, 225), navy(0, 0, 128), red(255, 0, 0);
    const struct {
        QColor text, background, shown;
    } cases[] = {
        {Qt::black, infoBk, Qt::black}, {Qt::black, Qt::black, Qt::white}, {Qt::white, Qt::white, Qt::black},
        {red, Qt::black, red},          {navy, Qt::black, Qt::white},      {navy, infoBk, navy},
        {Qt::yellow, Qt::white, Qt::black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadableTextColor(c.text, c.background), c.shown) << FromQ(c.text.name() + " on " + c.background.name());
}

TEST_F(GuiTest, FontDialogOffersAColourThroughTheServices) {
    TFontColorDialog dialog(QFont(QStringLiteral("DejaVu Sans Mono"), 11), QColor(Qt::darkRed));
    EXPECT_TRUE(dialog.FontChooser->testOption(QFontDialog::MonospacedFonts));
    EXPECT_EQ(dialog.SelectedColor(), QColor(Qt::darkRed));
    // The plain font comes back plain, not in the family's first style.
    EXPECT_FALSE(dialog.SelectedFont().italic());
    EXPECT_FALSE(dialog.SelectedFont().bold());
    EXPECT_EQ(dialog.SelectedFont().family(), QStringLiteral("DejaVu Sans Mono"));
    // One answer is queued for two clicks. The first click takes it, and the second finds none,
    // which the fake treats as a cancelled choice.
    fake.ColorAnswers.push_back(QColor(Qt::darkBlue));
    dialog.ColorButton->click();
    EXPECT_EQ(fake.ColorRequests, 1);
    EXPECT_EQ(dialog.SelectedColor(), QColor(Qt::darkBlue));
    dialog.ColorButton->click();  // cancelled: the colour stays
    EXPECT_EQ(dialog.SelectedColor(), QColor(Qt::darkBlue));
    test::SaveScreenshot(dialog);

    // Escape and Enter in the chooser close the whole dialog, as Cancel and OK; the chooser stays in it.
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, QDialog::Rejected}, std::pair{Qt::Key_Return, QDialog::Accepted}}) {
        TFontColorDialog d(QFont(), Qt::black);
        d.show();
        // A new dialog's result is 0, the same as Rejected, so Escape would seem to work even if
        // it did nothing. -1 is neither outcome and shows that the key really set one.
        d.setResult(-1);
        // The key goes to a line edit inside the chooser, where the focus would be in use. The
        // chooser is a QFontDialog of its own and by default would close only itself.
        QTest::keyClick(d.FontChooser->findChild<QLineEdit*>(), key);
        EXPECT_FALSE(d.isVisible()) << key;
        EXPECT_EQ(d.result(), result) << key;
        // Once the dialog is closed its children are not visible either, so isVisible() would
        // prove nothing here. isHidden() is true only if the chooser itself was hidden.
        EXPECT_FALSE(d.FontChooser->isHidden()) << key;
    }
}

// Valid indexes run from 0 to ImageListCount - 1. One below and one above give a null icon, so a
// wrong index leads to a missing picture and not to a fault.
TEST(Icons, EveryImageListIndexHasItsImage) {
    for (int i = 0; i < ImageListCount; ++i) {
        const QIcon icon = ImageListIcon(i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16)) << i;
    }
    EXPECT_TRUE(ImageListIcon(ImageListCount).isNull());
    EXPECT_TRUE(ImageListIcon(-1).isNull());
    // The named images differ from the plain report page.
    const auto image = [](int i) { return ImageListIcon(i).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage plain = image(0);
    ASSERT_FALSE(plain.isNull());
    for (const int named : {ImageIndex::Status, ImageIndex::Uses, ImageIndex::GroupGeneral,
                            ImageIndex::GroupReference, ImageIndex::ReportSection})
        EXPECT_NE(image(named), plain) << named;
    EXPECT_FALSE(ProgramIcon().isNull());
    EXPECT_FALSE(ArrowUpIcon().isNull());
    EXPECT_FALSE(ArrowDownIcon().isNull());
}

// Every box shows the program's icon in its title bar, also one without an owner.
TEST(Icons, BoxesWithoutAnOwnerShowTheProgramsIcon) {
    const auto image = [](const QIcon& icon) {
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QImage shown;
    // MessageBox does not return until the box is closed, so the timer has to be set beforehand;
    // it fires inside the box's own event loop. accept() then ends that loop. If no box is found,
    // shown stays null and the assertion below reports it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = image(box->windowIcon());
            box->accept();
        }
    });
    TQtUiServices services;
    services.MessageBox(nullptr, QStringLiteral("VORDIN"), QStringLiteral("text"), TMsgButtons::Ok, TMsgIcon::Warning,
                        false);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, image(ProgramIcon()));
}

}  // namespace
}  // namespace vordin

