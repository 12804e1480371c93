// http/utf8_wide_other.cpp
//
// Processors without a wide decoder: the page decoder's own path does all.
#include "http/utf8_wide.h"

namespace gavrel::detail {

WideRunDecoder WideRunDecoderHere() { return nullptr; }

}  // namespace gavrel::detail
