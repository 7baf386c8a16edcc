// Linked into the program (--js-library): the pixel ratio SDL sizes the canvas's drawing buffer by
// is the page's choice (Module.rbPixelRatio in page.js), not always the device's, so that a phone
// of ratio 3 does not draw nine pixels for every CSS pixel. Touches and clicks are mapped through
// the same ratio, so they land where they did.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    if (Module['rbPixelRatio']) return Module['rbPixelRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
