// The program's icons: the indexed image list of the report tree and the Reports page, the program
// icon and the arrows of the list editors. All come from the resource file app/ui/icons/icons.qrc.
#pragma once

#include <QIcon>

namespace vordin {

// Indexes of the image list that the windows name.
namespace ImageIndex {
inline constexpr int Status = 2;
inline constexpr int Totals = 3;
inline constexpr int Modules = 4;
inline constexpr int Uses = 18;
inline constexpr int GroupGeneral = 28;
inline constexpr int GroupReference = 29;
inline constexpr int Form = 36;
inline constexpr int ReportSection = 42;
inline constexpr int Events = 48;
inline constexpr int StrongWarnings = 54;
}  // namespace ImageIndex

// Every index 0..ImageListCount-1 has an image; the ones not named above show a plain report page.
inline constexpr int ImageListCount = 56;

// The image at index; a null icon outside 0..ImageListCount-1.
QIcon ImageListIcon(int index);
QIcon ProgramIcon();
QIcon ArrowUpIcon();
QIcon ArrowDownIcon();

// The pictures of the tool bar's actions that the platform's standard icons do not say.
enum class TActionPicture { Print, Find, ViewerFont, ViewerColor, Help, ProjectProperties, Preferences };
QIcon ActionIcon(TActionPicture picture);

// The icon with a disabled look that tells at a glance: pale and grey. The style's own greys a dark
// picture (a black cross, a letter) so little that a disabled button looks usable.
QIcon WithPaleDisabledLook(const QIcon& icon);

}  // namespace vordin
