// Draws a sample UI panel (buttons, slider, labels, every icon) over an empty scene and
// writes it to a PNG: a look check for the UI toolkit without the game.
//   zezod-uidemo [out.png]

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/GlSurface.h"
#include "engine/gfx/Screen.h"
#include "engine/input/TouchService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExitTransition.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRenderer.h"

using namespace engine;

namespace {

// Creates a child of parent and gives it a UiRect before returning, so callers can add an Image,
// Text or Button to an object that already has its place. In the calls below, anchor is a fraction
// of the parent with y running downwards (1.0 is the bottom edge), so a negative y in pos moves
// up.
GameObject& Box(
    Scene& scene, GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = {})
{
    GameObject& o = scene.CreateObject(name, &parent.transform());
    o.AddComponent<UiRect>().SetCentered(anchor, size, pos);
    return o;
}

// Builds on Box and returns the Text rather than the object, so a caller can go on to set
// alignment, colour or outline. Bold is set here for every label.
Text& Label(Scene& scene, GameObject& parent, const char* name, const std::string& s, float size, glm::vec2 anchor,
    glm::vec2 box, glm::vec2 pos = {})
{
    Text& t = Box(scene, parent, name, anchor, box, pos).AddComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.bold = true;
    return t;
}

// The corner radius and the icon are fractions of size, so the button keeps its proportions: 170
// gives a radius of 51 and an icon of 98.6, 130 gives 39 and 75.4. The background and the Button
// sit on the returned object, while the icon is a centred child with its own Image.
GameObject& RoundButton(Scene& scene, GameObject& parent, const char* name, UiIcon icon, glm::vec4 color,
    glm::vec2 anchor, glm::vec2 pos, float size = 170.0f)
{
    GameObject& b = Box(scene, parent, name, anchor, { size, size }, pos);
    Image& bg = b.AddComponent<Image>();
    bg.shape = UiShape::RoundedRect;
    bg.cornerRadius = size * 0.3f;
    bg.color = color;
    bg.shadow = true;
    b.AddComponent<Button>();
    Image& i = Box(scene, b, "Icon", { 0.5f, 0.5f }, { size * 0.58f, size * 0.58f }).AddComponent<Image>();
    i.shape = UiShape::Icon;
    i.icon = icon;
    return b;
}

// Everything hangs below the one object that carries the Canvas. Sizes and offsets are in units of
// a 1080 x 1920 layout, the same reference that main uses to place its touch.
void BuildSample(Scene& scene)
{
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();

    // Top bar: level line, difficulty pill, counter.
    GameObject& bar = Box(scene, root, "TopBar", { 0.5f, 0.0f }, { 1000, 170 }, { 0, 130 });
    Image& barBg = bar.AddComponent<Image>();
    barBg.color = { 0.13f, 0.16f, 0.32f, 0.85f };
    barBg.cornerRadius = 60;
    barBg.shadow = true;
    // Anchored to the left edge of the bar: a 420 wide box centred 250 in covers 40 to 460, which
    // leaves a 40 unit margin.
    Text& level = Label(scene, bar, "Level", "Level 7", 78, { 0.0f, 0.5f }, { 420, 110 }, { 250, 0 });
    level.alignment = TextAlign::Left;
    level.shadow = true;
    GameObject& pill = Box(scene, bar, "Difficulty", { 0.5f, 0.5f }, { 230, 86 }, { 60, 0 });
    Image& pillBg = pill.AddComponent<Image>();
    pillBg.color = { 0.94f, 0.27f, 0.33f, 1.0f };
    // Half of the height of 86, which makes the ends full half circles.
    pillBg.cornerRadius = 43;
    Label(scene, pill, "Name", "Hard", 54, { 0.5f, 0.5f }, { 220, 80 });
    Text& counter = Label(scene, bar, "Counter", "5/24", 70, { 1.0f, 0.5f }, { 240, 110 }, { -150, 0 });
    counter.outline = true;

    // Tutorial message with a pointing hand.
    GameObject& message = Box(scene, root, "Message", { 0.5f, 0.5f }, { 860, 230 }, { 0, -330 });
    Image& msgBg = message.AddComponent<Image>();
    msgBg.color = { 1.0f, 1.0f, 1.0f, 0.96f };
    msgBg.cornerRadius = 50;
    msgBg.shadow = true;
    // The enter animation is off; main runs only three frames, about 0.05 s, before it takes the
    // picture.
    message.AddComponent<ExitTransition>().playEnter = false;
    Text& msg
        = Label(scene, message, "Text", "Tap a brick to take it off the figure", 64, { 0.5f, 0.5f }, { 760, 200 });
    msg.color = { 0.16f, 0.2f, 0.36f, 1.0f };
    GameObject& hand = Box(scene, root, "Hand", { 0.5f, 0.5f }, { 210, 210 }, { 150, 40 });
    hand.transform().SetLocalEulerAngles({ 0, 0, 20 });
    Image& handImg = hand.AddComponent<Image>();
    handImg.shape = UiShape::Icon;
    handImg.icon = UiIcon::Hand;
    handImg.outline = true;
    handImg.outlineWidth = 9;
    handImg.shadow = true;

    // Every icon, on small tiles.
    const UiIcon icons[] = { UiIcon::Gear, UiIcon::Restart, UiIcon::ResetView, UiIcon::Next, UiIcon::Play, UiIcon::Home,
        UiIcon::Close, UiIcon::Check, UiIcon::Cross, UiIcon::Hand, UiIcon::Rotate, UiIcon::SoundOn, UiIcon::SoundOff,
        UiIcon::Vibrate, UiIcon::Star, UiIcon::Lock };
    // The bound must match the length of icons, since both are written by hand.
    for (int i = 0; i < 16; ++i) {
        // Eight tiles to a row, 116 apart, with rows 130 apart. For example, i = 9 is column 1 of
        // row 1, at (-289, 390).
        const glm::vec2 pos { -405.0f + (i % 8) * 116.0f, 260.0f + (i / 8) * 130.0f };
        GameObject& tile = Box(scene, root, "Tile", { 0.5f, 0.5f }, { 100, 100 }, pos);
        Image& t = tile.AddComponent<Image>();
        // Every third tile is a circle and the colours alternate, so both shapes appear in both
        // colours.
        t.shape = i % 3 == 0 ? UiShape::Circle : UiShape::RoundedRect;
        t.cornerRadius = 26;
        t.color = i % 2 ? glm::vec4(0.25f, 0.6f, 0.98f, 1.0f) : glm::vec4(0.35f, 0.8f, 0.45f, 1.0f);
        Image& ic = Box(scene, tile, "Icon", { 0.5f, 0.5f }, { 66, 66 }).AddComponent<Image>();
        ic.shape = UiShape::Icon;
        ic.icon = icons[i];
    }

    // Zoom slider and the bottom button row.
    GameObject& zoom = Box(scene, root, "zoom", { 0.5f, 1.0f }, { 820, 90 }, { 0, -420 });
    Slider& slider = zoom.AddComponent<Slider>();
    slider.SetValue(0.62f, false);
    RoundButton(
        scene, root, "reset-level", UiIcon::Restart, { 1.0f, 0.64f, 0.18f, 1.0f }, { 0.5f, 1.0f }, { -300, -200 });
    RoundButton(
        scene, root, "reset-view", UiIcon::ResetView, { 0.25f, 0.6f, 0.98f, 1.0f }, { 0.5f, 1.0f }, { 0, -200 });
    GameObject& next = RoundButton(
        scene, root, "next-level", UiIcon::Next, { 0.3f, 0.8f, 0.42f, 1.0f }, { 0.5f, 1.0f }, { 300, -200 });
    (void)next;
    GameObject& disabled = RoundButton(
        scene, root, "locked", UiIcon::Lock, { 0.6f, 0.4f, 0.9f, 1.0f }, { 0.5f, 0.5f }, { 400, -60 }, 130);
    // The dereference relies on RoundButton having added a Button to the object it returns.
    disabled.GetComponent<Button>()->interactable = false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string out = argc > 1 ? argv[1] : "uidemo.png";
    Engine engine;
    GlSurface::Options options;
    options.hidden = true;
    std::string error;
    // The surface has to exist before GlRenderer is built, because GL calls need a current
    // context. On failure the reason is taken from error.
    std::unique_ptr<GlSurface> surface = GlSurface::Create(options, &error);
    if (!surface) {
        std::fprintf(stderr, "uidemo: no GL surface: %s\n", error.c_str());
        return 1;
    }
    int w = 0, h = 0;
    surface->DrawableSize(w, h);
    Screen::SetSize(w, h);
    engine.InstallService<Renderer>(std::make_unique<GlRenderer>(engine));
    UiRenderer& ui = engine.Service<UiRenderer>();
    // Purely informative: a missing font is reported here but does not change the exit code.
    std::printf("ui drawing: %s, font: %s (%s)\n", ui.IsDrawing() ? "yes" : "no", ui.HasFont() ? "yes" : "no",
        UiRenderer::FindFontFile(false).c_str());
    engine.GetScene().Batch([&] { BuildSample(engine.GetScene()); });
    // Hold the centre button down so the pressed look shows.
    const float scale = std::sqrt(w / 1080.0f * (h / 1920.0f));
    // Aims at "reset-view", centred 200 units above the bottom edge; at 540 x 960 that is pixel
    // (270, 860). Moving that button means changing this point too. No release is sent, so the
    // touch stays down through all the frames below.
    TouchService::Get().InjectDown(0, { w * 0.5f, h - 200.0f * scale });
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0 / 60.0);
        surface->Swap();
    }
    // A failed screenshot ends with exit code 1, so the "wrote" line appears only after success.
    if (!engine.Service<Renderer>().Screenshot(out)) {
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", out.c_str(), w, h);
    return 0;
}
