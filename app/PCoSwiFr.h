// The compiler-switch frame: one check box per switch of the Delphi compilers, editing the switch list
// of a parser record. Entries it has no box for ("HINTS ON", ...) stay in the list.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string_view>

class QCheckBox;
class QGroupBox;

namespace vordin {

class TStringList;

class TCompilerSwitchFrame : public QWidget {
public:
    // The 26 letters A..Z and "YD".
    static constexpr int SwitchCount = 27;

    explicit TCompilerSwitchFrame(QWidget* parent = nullptr);

    // Enables the switches the target knows; states stay.
    void EnableForCompiler(int target);
    void LoadSwitches(const TStringList& list);
    // Rewrites the letter states and "YD" from the boxes; every other entry is kept. A letter that the
    // loaded list did not name stays unnamed while its box is as loaded, so that saving what was loaded
    // changes nothing (no "Y-" beside "YD").
    void SaveSwitches(TStringList& list) const;

    // The box of a switch ("A".."Z", "YD"); nullptr for anything else.
    QCheckBox* SwitchBox(std::string_view name) const;

    std::function<void(QObject* sender)> OnChange;

    QGroupBox* gbCodeGeneration;
    QGroupBox* gbDebugging;
    QGroupBox* gbSyntaxOptions;
    QGroupBox* gbRuntimeErrors;

private:
    // Index 0..25 the letters, 26 "YD".
    std::array<QCheckBox*, SwitchCount> boxes_{};
    // Per letter: the last loaded list named it. Before any load every letter counts as named.
    std::array<bool, 26> loadedNamed_;
};

}  // namespace vordin
