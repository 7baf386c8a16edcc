/*
 * Fills the credits rows and shows or hides their panel. Opening reads the credits afresh and
 * writes the texts before the panel is activated, so it appears with its new contents.
 */
#include "screens/settings/CreditsPanelScript.h"

#include <string>

#include "platform/assets/Credits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace {

void setText(rb::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void CreditsPanelScript::awake() {
    registerMethod("openCredits", [this] { openCredits(); });
    registerMethod("closeCredits", [this] { closeCredits(); });
}

void CreditsPanelScript::openCredits() {
    if (!panel) return;
    const std::filesystem::path dir = rb::licencesDir();
    const std::vector<rb::Credit> credits = rb::readCredits(dir);
    // Rows past the end of the list are blanked, so nothing lingers from an earlier opening;
    // credits beyond kRows are left out.
    for (std::size_t i = 0; i < kRows; ++i) {
        const bool shown = i < credits.size();
        setText(rows[i].name, shown ? credits[i].name : "");
        setText(rows[i].use, shown ? credits[i].use : "");
        setText(rows[i].licence, shown ? (credits[i].licence.empty() ? "see its file" : credits[i].licence) : "");
    }
    // Comes after the loop, which has just blanked row 0.
    if (credits.empty()) setText(rows[0].name, "This build ships no credits list.");
    setText(folder, "Full licence texts: " + dir.string());
    panel->setActive(true);
}

void CreditsPanelScript::closeCredits() {
    if (panel) panel->setActive(false);
}
