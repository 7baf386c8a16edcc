#pragma once
// Where shared text goes on the desktop. The front end gives the system clipboard (SDL); without
// one, the text is kept in memory (headless runs and tests read it back).
#include <string>

namespace rb {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

class MemoryClipboard : public Clipboard {
public:
    void setText(const std::string& text) override { text_ = text; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace rb
