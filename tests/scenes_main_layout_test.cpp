// The main screen's layout at the window shapes players use: the play button sits under the
// candidates' feet and over the banner, the title over their heads, whatever the aspect.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

namespace {

class MainLayout : public rbtest::MenusTest {};

constexpr float kTallestCandidate = 1.86f;  // metres
// The banner's height at the bottom: 90 rows of the 1280 x 720 frame fitted into the screen.
float bannerHeight(rb::Vec2 screen) { return 90.0f * std::min(screen.x / 1280, screen.y / 720); }

}  // namespace

TEST_F(MainLayout, PlayButtonClearsTheCandidatesLegsAt16By9And16By10And4By3) {
    registerGameScenes();
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    const rb::Camera& camera = *engine.scene()->find("Main Camera")->getComponent<rb::Camera>();
    const auto* play = engine.scene()->find("PlayButton")->getComponent<rb::RectTransform>();
    const auto* title = engine.scene()->find("Title")->getComponent<rb::RectTransform>();
    for (const rb::Vec2 screen : {rb::Vec2(1280, 720), rb::Vec2(1280, 800), rb::Vec2(1024, 768), rb::Vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        const rb::Rect button = play->screenRect(screen);
        const rb::Rect heading = title->screenRect(screen);
        for (const float x : {-1.37f, 0.0f}) {  // where the two candidates stand
            const rb::Vec3 feet = camera.worldToScreenPoint({x, 0, -8}, screen);
            const rb::Vec3 head = camera.worldToScreenPoint({x, kTallestCandidate, -8}, screen);
            EXPECT_LT(button.max.y, feet.y);  // pixels from the bottom
            EXPECT_GT(heading.min.y, head.y);
            EXPECT_GT(feet.x, 0.0f);
            EXPECT_LT(feet.x, screen.x);
        }
        EXPECT_GT(button.min.y, bannerHeight(screen));
    }
}
