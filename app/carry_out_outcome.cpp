// app/carry_out_outcome.cpp
#include "app/carry_out_outcome.h"

namespace gavrel {

Text CarryOutOutcome(Controls& ui, const LookupOutcome& outcome) {
  switch (outcome.kind) {
    case OutcomeKind::CopyToClipboard:
      ui.SetClipboardText(outcome.text);
      return outcome.notice;
    case OutcomeKind::ShowNotice:
      return outcome.text;
  }
  // Reached only when kind holds neither listed value; the caller then gets an empty notice.
  return {};
}

}  // namespace gavrel
