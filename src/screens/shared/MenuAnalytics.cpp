/*
 * Forwards menu screen names and events to the analytics service; without one the calls do
 * nothing, so menus need not check.
 */
#include "screens/shared/MenuAnalytics.h"

#include "platform/services/Analytics.h"

namespace menus {

void setAnalyticsScreen(std::string_view screenName, std::string_view screenClass) {
    if (rb::Analytics* a = rb::analytics()) a->setCurrentScreen(screenName, screenClass);
}

void logAnalyticsEvent(std::string_view name) {
    if (rb::Analytics* a = rb::analytics()) a->logEvent(name);
}

}  // namespace menus
