// app/carry_out_outcome.h
//
// What a tool's outcome asks of the window: a text put on the clipboard, or
// a notice. Shared by the tools' window wiring.
// Example: Text notice = CarryOutOutcome(ui, found.outcome);  // "" after a copy
#pragma once

#include "app/controls.h"
#include "lookups/lookups.h"
#include "text/types.h"

namespace gavrel {

// Copies the outcome's text when it asks for a copy and returns the notice
// that goes with it ("" for none); returns the notice text when the outcome
// is a notice. Shows nothing itself: the caller decides how the notice is
// shown. Window thread only.
[[nodiscard]] Text CarryOutOutcome(Controls& ui, const LookupOutcome& outcome);

}  // namespace gavrel
