// Layout helpers for report texts, line splitting and a message-pumping wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/GTimer.h"
#include "support/StringList.h"

namespace vordin {

// Appends the items joined by ", " to lines, broken so that a line with its comma stays below width.
// An item too long for any line stands alone on its own line.
void WrapListToLines(const TStringList& items, TStringList& lines, int width);

// Appends the lines of text, split on CR LF, LF and lone CR; a final line break adds no empty line.
void TextToLines(std::string_view text, TStringList& lines);

// Returns once the clock has advanced by seconds; until then calls pump again and again (a GUI passes
// one that processes its pending events). Without a pump it sleeps instead.
void DelaySeconds(std::uint16_t seconds, const std::function<void()>& pump,
                  const TDateTimeClock& clock = {});

// The folder of the running program, without a trailing "/"; empty when unknown.
std::string GetExeDir();

}  // namespace vordin
