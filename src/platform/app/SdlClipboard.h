#pragma once
// The system clipboard through SDL, for runs with a window. A failed copy is logged; the game
// still shows its notice, as the text may be pasted from the log.
#include "platform/services/Clipboard.h"

namespace rb {

class SdlClipboard : public Clipboard {
public:
    void setText(const std::string& text) override;
};

}  // namespace rb
