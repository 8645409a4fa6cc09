// Linked into every fuzz target: it logs nowhere. The lines its inputs cause would otherwise pile
// up in whatever folder the fuzzer was started from.
#include "platform/log.h"

namespace {
const bool gQuiet = (SetLogFileEnabled(false), true);
}  // namespace
