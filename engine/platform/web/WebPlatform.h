#pragma once
// What the browser adds to the platform: the frame loop as a per-animation-frame callback,
// the saved-progress folder kept in the browser's IndexedDB, vibration for haptics, the
// page's pause and safe-area insets. Only the web build has an implementation; the page
// (web/index.html, web/zezod-page.js) calls the exported zezod_web_* functions.
//
// Use (app/web/main.cpp):
//   web::SetSoftwareRenderer(GlRenderer::IsSoftwareRenderer(web::GpuName().c_str()));
//   ...                                           // before Platform::Init sizes the canvas
//   web::ExpectLateContent(engine);               // before the first scene reads content
//   web::Start(engine);                           // after Platform::Init and the store's Open
//   web::RunMainLoop([](double dt) { ... });      // returns at once; frames follow from the page

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::web {

// Where the page mounts the IndexedDB-backed folder before main runs.
constexpr const char* DATA_DIR = "/zezod-data";
// Where the bundle's content sits.
constexpr const char* CONTENT_DIR = "/content";

// The name of the GPU behind WebGL as the page found it (the unmasked renderer where the
// browser tells it, WebGL's own name otherwise); empty when unknown.
std::string GpuName();
// Tells the page whether WebGL draws on the CPU; the page then keeps the canvas's drawing
// buffer within its pixel budget. Call before Platform::Init, which sizes the canvas.
void SetSoftwareRenderer(bool software);
// Asks the page for its safe-area insets (Screen::SetSafeArea), in drawable pixels: once
// Platform::Init has sized the canvas, before the first scene is laid out. The page sends them
// again after every resize.
void FetchSafeArea();
// Tells the engine which content folders the page still downloads (LateContent): their files
// are read once the page has written them, which it says through zezod_web_content_arrived.
void ExpectLateContent(Engine& engine);
// Links the engine to the page: each store save is written through to IndexedDB, haptics
// vibrate where the browser can, pause and insets from the page reach the engine.
void Start(Engine& engine);
// Calls frame(seconds since the previous frame) once at once, then once per animation frame,
// for good. The caller's objects must outlive main (the page keeps running after it returns).
void RunMainLoop(std::function<void(double)> frame);
// Shows the page's failure message instead of the game.
void Fail(const std::string& message);
// Tells the page that a frame was presented (the first one ends the loading screen).
void FramePresented(unsigned long long frame);

} // namespace engine::web
