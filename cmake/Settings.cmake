# Build settings of the game: where its web service lives (whose site a shared result links to)
# and the advertising identifiers. They are compiled in (src/platform/core/BuildSettings.h.in).
set(RB_WEB_SERVICE_BASE_URL "http://127.0.0.1:8787" CACHE STRING "Base address of the game's web service, scheme and host, no trailing slash")
set(RB_ADS_ANDROID_APP_ID "ca-app-pub-0000000000000000~0000000000" CACHE STRING "Advertising app identifier (Android)")
set(RB_ADS_IOS_APP_ID "ca-app-pub-0000000000000000~0000000001" CACHE STRING "Advertising app identifier (iOS)")
set(RB_ADS_ANDROID_BANNER_ID "ca-app-pub-0000000000000000/0000000002" CACHE STRING "Banner ad-unit identifier (Android)")
set(RB_ADS_IOS_BANNER_ID "ca-app-pub-0000000000000000/0000000003" CACHE STRING "Banner ad-unit identifier (iOS)")
set(RB_ADS_INTERSTITIAL_ID "ca-app-pub-0000000000000000/0000000004" CACHE STRING "Interstitial ad-unit identifier used when a fight starts")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/src/platform/core/BuildSettings.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/platform/core/BuildSettings.h @ONLY)
