// Semicolon lists: the stored form of folder and name lists in the settings.
#pragma once

#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

// Mark of an excluded folder whose subfolders are excluded too.
inline constexpr std::string_view SubfolderMark = "<+>";
inline constexpr std::string_view SubfolderMarkCaption = "(<+> means subfolders are also excluded)";

void SemicolonTextToStrings(std::string_view text, TStringList& list);
void SemicolonTextToTrimmedList(std::string_view text, TStringList& list);
std::string StringsToSemicolonText(const TStringList& list);
void SemicolonTextToMarkedStrings(std::string_view text, TStringList& list);
std::string MarkedStringsToSemicolonText(const TStringList& list);
std::string NormalizeSemicolonList(std::string_view text);
void DeleteStringsFrom(TStringList& list, int index);

}  // namespace vordin
