#pragma once
// Screen names and events of the menus, sent to the running engine's analytics when it has one.
#include <string_view>

namespace menus {

void setAnalyticsScreen(std::string_view screenName, std::string_view screenClass);
void logAnalyticsEvent(std::string_view name);

}  // namespace menus
