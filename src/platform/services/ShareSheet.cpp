#include "platform/services/ShareSheet.h"

namespace rb {

// The desktop has no share sheet: sharing falls back to the clipboard.
bool PlatformShareSheet::open(const SharedText&, Done) { return false; }

}  // namespace rb
