// Help: context numbers open pages of the HTML manual in help/ beside the executable, shown in the
// program's own help window (HelpWindow.h). Windows keep their context on the widget; F1 and the Help
// buttons read it from there.
#pragma once

#include <QString>

class QWidget;

namespace vordin {

// Context 1 is the contents page "index.html"; 0 stands for no context.
inline constexpr int HelpContents = 1;
inline constexpr int HelpListEditor = 53;

// The manual's folder: help/ beside the executable unless set otherwise (tests).
QString HelpFolder();
void SetHelpFolder(const QString& folder);

// The page of a context: its own page, the nearest page for the contexts of the pages that the
// window hides, the contents page for any other.
QString HelpPageName(int context);
// The context has a page of its own or is mapped to one on purpose.
bool HelpContextHasPage(int context);
QString HelpPagePath(int context);

// The context of a widget: its own, else that of the nearest parent that has one; HelpContents when
// none has.
void SetHelpContext(QWidget& widget, int context);
int HelpContextOf(const QWidget* widget);

// F1 in window opens the page of the focused widget's context (the window's when the focus is
// elsewhere).
void InstallHelpKey(QWidget& window);

}  // namespace vordin
