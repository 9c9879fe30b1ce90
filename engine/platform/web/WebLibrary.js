// JavaScript linked into the web program (--js-library): what the program asks the browser
// through emscripten's own functions, answered by the page (web/zezod-page.js) where it knows
// better.
mergeInto(LibraryManager.library, {
  // SDL sizes the canvas's drawing buffer as its CSS size times this ratio. The page answers
  // with the device pixel ratio, or less when a software WebGL would have more pixels to fill
  // than its pixel budget (see Module.zezodPixelRatio).
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    if (typeof Module.zezodPixelRatio == 'function') return Module.zezodPixelRatio();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
