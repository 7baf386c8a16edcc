/*
 * Collects the cards that are drawn and not hidden beneath a dialog, and finds the card an object
 * sits on. One walk of the scene gathers the card images and, beside them, the highest canvas
 * order of a full-screen button. The lower cards are dropped only after the walk, since a cover
 * may come later in it than the cards it hides.
 */
#include "platform/ui/Cards.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

int orderOf(const GameObject& o) {
    const auto* rt = o.getComponent<RectTransform>();
    const Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->sortingOrder : 0;
}

}  // namespace

const GameObject* cardUnder(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (const auto* img = p->getComponent<Image>(); img && img->card) return p;
    return nullptr;
}

std::vector<const GameObject*> shownCards(const Scene& scene, Vec2 screen) {
    std::vector<const GameObject*> cards;
    int coverOrder = -1000000;  // the highest canvas a shown dialog cover lies on
    scene.forEachObject([&](GameObject& o) {
        const auto* img = o.getComponent<Image>();
        const auto* rt = o.getComponent<RectTransform>();
        if (!img || !rt || !isInteractive(*img)) return;
        if (img->card) cards.push_back(&o);
        if (o.getComponent<Button>() && coversScreen(rt->screenRect(screen), screen))
            coverOrder = std::max(coverOrder, orderOf(o));
    });
    // Strictly lower, so a dialog's own panel stays: with a cover at order 10, a card at 10 is
    // kept and one at 0 goes.
    std::erase_if(cards, [&](const GameObject* c) { return orderOf(*c) < coverOrder; });
    return cards;
}

}  // namespace rb
