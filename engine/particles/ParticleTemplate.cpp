/*
 * Reads a JSON description of a tree of particle objects, checks it strictly and builds game
 * objects from it. Parse hands the document to ReadNode, which recurses through the children and
 * calls one reader per module; a field left out keeps the default of its struct. Each reader
 * carries the path of the value it reads, and the first violation throws a FieldError that Parse
 * logs before returning null, so a template is either complete or absent. Instantiate then turns
 * the checked nodes into scene objects through Build, as often as wanted, without changing the
 * template.
 */
#include "engine/particles/ParticleTemplate.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using nlohmann::json;

// Carries the place of the problem in its message, for example "system.main.duration: must be
// greater than 0". Parse adds the name of the source.
struct FieldError : std::runtime_error {
    FieldError(const std::string& field, const std::string& what)
        : std::runtime_error(field + ": " + what)
    { }
};

// The root node has an empty path, so its fields are reported as "name" and not ".name".
std::string Join(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

// Refuses unknown keys, so that a misspelt field such as "durration" is reported instead of
// silently leaving the default in place. A field added to one of the readers must also be added to
// the list it passes here, or files using it are rejected.
void RequireObject(const json& j, const std::string& path, std::initializer_list<const char*> allowed)
{
    if (!j.is_object()) {
        throw FieldError(path, "expected an object");
    }
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) {
            known = known || key == a;
        }
        if (!known) {
            throw FieldError(Join(path, key), "unknown key");
        }
    }
}

float Number(const json& j, const std::string& path)
{
    // 1e39 would become an infinite float.
    if (!j.is_number() || std::abs(j.get<double>()) > std::numeric_limits<float>::max()) {
        throw FieldError(path, "expected a number");
    }
    return j.get<float>();
}

float NonNegative(const json& j, const std::string& path)
{
    const float v = Number(j, path);
    if (v < 0.0f) {
        throw FieldError(path, "must not be negative");
    }
    return v;
}

bool Bool(const json& j, const std::string& path)
{
    if (!j.is_boolean()) {
        throw FieldError(path, "expected true or false");
    }
    return j.get<bool>();
}

int Integer(const json& j, const std::string& path)
{
    if (!j.is_number_integer() || j.get<double>() < std::numeric_limits<int>::min()
        || j.get<double>() > std::numeric_limits<int>::max()) {
        throw FieldError(path, "expected an integer");
    }
    return j.get<int>();
}

std::string String(const json& j, const std::string& path)
{
    if (!j.is_string()) {
        throw FieldError(path, "expected a string");
    }
    return j.get<std::string>();
}

glm::vec3 Vec3(const json& j, const std::string& path)
{
    if (!j.is_array() || j.size() != 3) {
        throw FieldError(path, "expected [x, y, z]");
    }
    return { Number(j[0], path + "[0]"), Number(j[1], path + "[1]"), Number(j[2], path + "[2]") };
}

glm::vec4 Color(const json& j, const std::string& path)
{
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        throw FieldError(path, "expected a colour [r, g, b] or [r, g, b, a]");
    }
    // Starting from 1 makes a colour with three components opaque: [1, 0.5, 0] becomes (1, 0.5, 0,
    // 1).
    glm::vec4 c(1.0f);
    for (std::size_t i = 0; i < j.size(); ++i) {
        c[static_cast<int>(i)] = Number(j[i], path + "[" + std::to_string(i) + "]");
        if (c[static_cast<int>(i)] < 0.0f || c[static_cast<int>(i)] > 1.0f) {
            throw FieldError(path + "[" + std::to_string(i) + "]", "colour components lie in 0 … 1");
        }
    }
    return c;
}

// A single number gives a constant, a pair gives a random pick between the two. The order within
// the pair is not checked, because Evaluate, Min and Max of MinMaxCurve work with either order.
MinMaxCurve Curve(const json& j, const std::string& path)
{
    if (j.is_number()) {
        return MinMaxCurve(j.get<float>());
    }
    if (j.is_array() && j.size() == 2) {
        return MinMaxCurve(Number(j[0], path + "[0]"), Number(j[1], path + "[1]"));
    }
    throw FieldError(path, "expected a number or [min, max]");
}

// Checking Min is enough for both forms, since it is the smaller of the two constants: [3, -1] is
// refused because of the -1.
MinMaxCurve NonNegativeCurve(const json& j, const std::string& path)
{
    MinMaxCurve c = Curve(j, path);
    if (c.Min() < 0.0f) {
        throw FieldError(path, "must not be negative");
    }
    return c;
}

// Besides key times this checks other values limited to 0 … 1, namely the alpha of alpha keys and
// the radiusThickness of shapes.
float KeyTime(const json& j, const std::string& path)
{
    const float t = Number(j, path);
    if (t < 0.0f || t > 1.0f) {
        throw FieldError(path, "key times lie in 0 … 1");
    }
    return t;
}

// Keys are stored in the order of the file and are not sorted here. Gradient::Evaluate walks them
// in that order, so a file should list them by ascending time. A missing or empty list is accepted
// and gives white or opaque.
Gradient ReadGradient(const json& j, const std::string& path)
{
    RequireObject(j, path, { "colorKeys", "alphaKeys" });
    Gradient g;
    // The contains check must come first: on a const json, operator[] requires that the key
    // exists. The readers below follow the same pattern.
    if (j.contains("colorKeys")) {
        const std::string p = Join(path, "colorKeys");
        if (!j["colorKeys"].is_array()) {
            throw FieldError(p, "expected a list of keys");
        }
        for (std::size_t i = 0; i < j["colorKeys"].size(); ++i) {
            const json& k = j["colorKeys"][i];
            const std::string kp = p + "[" + std::to_string(i) + "]";
            RequireObject(k, kp, { "time", "color" });
            if (!k.contains("time") || !k.contains("color")) {
                throw FieldError(kp, "a colour key needs time and color");
            }
            // A fourth component of the key's colour is checked but then dropped, as alpha has its
            // own keys.
            g.colorKeys.push_back({ glm::vec3(Color(k["color"], kp + ".color")), KeyTime(k["time"], kp + ".time") });
        }
    }
    if (j.contains("alphaKeys")) {
        const std::string p = Join(path, "alphaKeys");
        if (!j["alphaKeys"].is_array()) {
            throw FieldError(p, "expected a list of keys");
        }
        for (std::size_t i = 0; i < j["alphaKeys"].size(); ++i) {
            const json& k = j["alphaKeys"][i];
            const std::string kp = p + "[" + std::to_string(i) + "]";
            RequireObject(k, kp, { "time", "alpha" });
            if (!k.contains("time") || !k.contains("alpha")) {
                throw FieldError(kp, "an alpha key needs time and alpha");
            }
            // The order follows the members of AlphaKey, alpha before time. Both are floats, so
            // swapping them would compile without complaint and exchange their meaning.
            g.alphaKeys.push_back({ KeyTime(k["alpha"], kp + ".alpha"), KeyTime(k["time"], kp + ".time") });
        }
    }
    return g;
}

// An array is the short form for one fixed colour, [1, 0, 0] for instance. Everything else must be
// an object whose mode decides which of the other fields are required.
MinMaxGradient StartColor(const json& j, const std::string& path)
{
    if (j.is_array()) {
        return MinMaxGradient(Color(j, path));
    }
    RequireObject(j, path, { "mode", "color", "colorMin", "colorMax", "gradient", "gradientMin", "gradientMax" });
    MinMaxGradient g;
    // Without a mode the object means a fixed colour, so an empty object fails with the message
    // that "color" is missing.
    const std::string mode = j.contains("mode") ? String(j["mode"], Join(path, "mode")) : "Color";
    // The fields each mode reads must be present; the others may be kept for later edits.
    auto need = [&](const char* key) {
        if (!j.contains(key)) {
            throw FieldError(Join(path, key), "missing (mode " + mode + " needs it)");
        }
    };
    if (mode == "Color") {
        g.mode = MinMaxGradient::Mode::Color;
        need("color");
    } else if (mode == "Gradient") {
        g.mode = MinMaxGradient::Mode::Gradient;
        need("gradient");
    } else if (mode == "TwoColors") {
        g.mode = MinMaxGradient::Mode::TwoColors;
        need("colorMin");
        need("colorMax");
    } else if (mode == "TwoGradients") {
        g.mode = MinMaxGradient::Mode::TwoGradients;
        need("gradientMin");
        need("gradientMax");
    } else if (mode == "RandomColor") {
        g.mode = MinMaxGradient::Mode::RandomColor;
        need("gradient");
    } else {
        throw FieldError(
            Join(path, "mode"), "unknown mode '" + mode + "' (Color, Gradient, TwoColors, TwoGradients, RandomColor)");
    }
    // Each field present is read whatever the mode, so a malformed gradient is reported even while
    // the mode does not use it.
    if (j.contains("color"))
        g.color = Color(j["color"], Join(path, "color"));
    if (j.contains("colorMin"))
        g.colorMin = Color(j["colorMin"], Join(path, "colorMin"));
    if (j.contains("colorMax"))
        g.colorMax = Color(j["colorMax"], Join(path, "colorMax"));
    if (j.contains("gradient"))
        g.gradient = ReadGradient(j["gradient"], Join(path, "gradient"));
    if (j.contains("gradientMin"))
        g.gradientMin = ReadGradient(j["gradientMin"], Join(path, "gradientMin"));
    if (j.contains("gradientMax"))
        g.gradientMax = ReadGradient(j["gradientMax"], Join(path, "gradientMax"));
    return g;
}

// Starts from the defaults of MainModule and overwrites only what the file names, so changing a
// default there changes the effects of files that leave the field out.
MainModule ReadMain(const json& j, const std::string& path)
{
    RequireObject(j, path,
        { "duration", "loop", "startLifetime", "startSpeed", "startSize", "startRotation", "startColor",
            "gravityModifier", "drag", "maxParticles", "playOnAwake", "simulationSpace" });
    MainModule m;
    if (j.contains("duration")) {
        m.duration = Number(j["duration"], Join(path, "duration"));
        // The simulation divides by the duration to get normalized time, so zero is refused as
        // well as negative values.
        if (m.duration <= 0.0f) {
            throw FieldError(Join(path, "duration"), "must be greater than 0");
        }
    }
    if (j.contains("loop"))
        m.loop = Bool(j["loop"], Join(path, "loop"));
    // Zero is accepted for a lifetime, but Emit keeps no particle whose picked lifetime is 0: with
    // [0, 2] almost all picks survive, with 0 none do.
    if (j.contains("startLifetime"))
        m.startLifetime = NonNegativeCurve(j["startLifetime"], Join(path, "startLifetime"));
    // May be negative, which sends particles against the direction of the shape.
    if (j.contains("startSpeed"))
        m.startSpeed = Curve(j["startSpeed"], Join(path, "startSpeed"));
    if (j.contains("startSize"))
        m.startSize = NonNegativeCurve(j["startSize"], Join(path, "startSize"));
    if (j.contains("startRotation"))
        m.startRotation = Curve(j["startRotation"], Join(path, "startRotation"));
    if (j.contains("startColor"))
        m.startColor = StartColor(j["startColor"], Join(path, "startColor"));
    // May be negative, which makes particles rise.
    if (j.contains("gravityModifier"))
        m.gravityModifier = Number(j["gravityModifier"], Join(path, "gravityModifier"));
    if (j.contains("drag"))
        m.drag = NonNegative(j["drag"], Join(path, "drag"));
    if (j.contains("maxParticles")) {
        m.maxParticles = Integer(j["maxParticles"], Join(path, "maxParticles"));
        // Zero is allowed and means that nothing is ever emitted.
        if (m.maxParticles < 0 || m.maxParticles > MAX_PARTICLES) {
            throw FieldError(Join(path, "maxParticles"), "must lie in 0 ... " + std::to_string(MAX_PARTICLES));
        }
    }
    if (j.contains("playOnAwake"))
        m.playOnAwake = Bool(j["playOnAwake"], Join(path, "playOnAwake"));
    if (j.contains("simulationSpace")) {
        const std::string space = String(j["simulationSpace"], Join(path, "simulationSpace"));
        if (space == "Local") {
            m.simulationSpace = SimulationSpace::Local;
        } else if (space == "World") {
            m.simulationSpace = SimulationSpace::World;
        } else {
            throw FieldError(Join(path, "simulationSpace"), "unknown space '" + space + "' (Local, World)");
        }
    }
    return m;
}

EmissionModule ReadEmission(const json& j, const std::string& path)
{
    RequireObject(j, path, { "enabled", "rateOverTime", "bursts" });
    EmissionModule e;
    if (j.contains("enabled"))
        e.enabled = Bool(j["enabled"], Join(path, "enabled"));
    if (j.contains("rateOverTime"))
        e.rateOverTime = NonNegative(j["rateOverTime"], Join(path, "rateOverTime"));
    if (j.contains("bursts")) {
        const std::string p = Join(path, "bursts");
        if (!j["bursts"].is_array()) {
            throw FieldError(p, "expected a list of bursts");
        }
        for (std::size_t i = 0; i < j["bursts"].size(); ++i) {
            const json& b = j["bursts"][i];
            const std::string bp = p + "[" + std::to_string(i) + "]";
            RequireObject(b, bp, { "time", "count", "cycles", "interval" });
            Burst burst;
            // There is no check against the duration of the main module, which this reader does
            // not see. A burst timed after the end of the cycle is accepted and never fires.
            if (b.contains("time"))
                burst.time = NonNegative(b["time"], bp + ".time");
            if (b.contains("count"))
                burst.count = NonNegativeCurve(b["count"], bp + ".count");
            if (b.contains("cycles")) {
                burst.cycles = Integer(b["cycles"], bp + ".cycles");
                if (burst.cycles < 0) {
                    throw FieldError(bp + ".cycles", "must not be negative (0 repeats until the cycle ends)");
                }
            }
            if (b.contains("interval"))
                burst.interval = NonNegative(b["interval"], bp + ".interval");
            // Checked after both fields are read, because the rule ties them together. The
            // interval defaults to 0, so { "cycles": 3 } alone is refused, while a single firing
            // needs no interval. EmitSegment would fire a repeating burst without an interval just
            // once.
            if (burst.cycles != 1 && burst.interval <= 0.0f) {
                throw FieldError(bp + ".interval", "a repeating burst needs an interval greater than 0");
            }
            e.bursts.push_back(burst);
        }
    }
    return e;
}

// Fields that the chosen shape does not use are still read and checked, so a file may keep a
// boxSize while its shape is Cone. Shape names are case-sensitive.
ShapeModule ReadShape(const json& j, const std::string& path)
{
    RequireObject(j, path, { "enabled", "shape", "radius", "radiusThickness", "angle", "boxSize" });
    ShapeModule s;
    if (j.contains("enabled"))
        s.enabled = Bool(j["enabled"], Join(path, "enabled"));
    if (j.contains("shape")) {
        const std::string name = String(j["shape"], Join(path, "shape"));
        if (name == "Sphere") {
            s.shape = ShapeModule::Shape::Sphere;
        } else if (name == "Hemisphere") {
            s.shape = ShapeModule::Shape::Hemisphere;
        } else if (name == "Cone") {
            s.shape = ShapeModule::Shape::Cone;
        } else if (name == "Box") {
            s.shape = ShapeModule::Shape::Box;
        } else {
            throw FieldError(Join(path, "shape"), "unknown shape '" + name + "' (Sphere, Hemisphere, Cone, Box)");
        }
    }
    if (j.contains("radius"))
        s.radius = NonNegative(j["radius"], Join(path, "radius"));
    if (j.contains("radiusThickness")) {
        s.radiusThickness = KeyTime(j["radiusThickness"], Join(path, "radiusThickness"));
    }
    if (j.contains("angle")) {
        s.angle = Number(j["angle"], Join(path, "angle"));
        // The same limits as the clamp in Emit: 0 sends all particles straight along +y, 90 sends
        // those at the rim sideways.
        if (s.angle < 0.0f || s.angle > 90.0f) {
            throw FieldError(Join(path, "angle"), "a cone angle lies in 0 … 90 degrees");
        }
    }
    // Negative edges are accepted; the box is centred on the object, so the sign only mirrors
    // positions within the same extent.
    if (j.contains("boxSize"))
        s.boxSize = Vec3(j["boxSize"], Join(path, "boxSize"));
    return s;
}

// All six blocks are optional, and an empty object is a valid system made of defaults. The main,
// emission and shape blocks have their own readers; the three over-lifetime blocks are short
// enough to be read in place.
ParticleSystemSettings ReadSystem(const json& j, const std::string& path)
{
    RequireObject(
        j, path, { "main", "emission", "shape", "sizeOverLifetime", "colorOverLifetime", "rotationOverLifetime" });
    ParticleSystemSettings s;
    if (j.contains("main"))
        s.main = ReadMain(j["main"], Join(path, "main"));
    if (j.contains("emission"))
        s.emission = ReadEmission(j["emission"], Join(path, "emission"));
    if (j.contains("shape"))
        s.shape = ReadShape(j["shape"], Join(path, "shape"));
    if (j.contains("sizeOverLifetime")) {
        const json& m = j["sizeOverLifetime"];
        const std::string p = Join(path, "sizeOverLifetime");
        RequireObject(m, p, { "enabled", "size" });
        // Writing the block switches the module on unless it says "enabled": false, although the
        // struct itself defaults to off. The order of the two tests matters, since Bool may only
        // read the key when it is there.
        s.sizeOverLifetime.enabled = !m.contains("enabled") || Bool(m["enabled"], Join(p, "enabled"));
        if (m.contains("size")) {
            if (!m["size"].is_array()) {
                throw FieldError(Join(p, "size"), "expected a list of [time, value] keys");
            }
            for (std::size_t i = 0; i < m["size"].size(); ++i) {
                const json& k = m["size"][i];
                const std::string kp = Join(p, "size") + "[" + std::to_string(i) + "]";
                if (!k.is_array() || k.size() != 2) {
                    throw FieldError(kp, "expected [time, value]");
                }
                // The value is a multiplier and may exceed 1: [0.5, 2] doubles the start size at
                // half the lifetime. Keys keep the order of the file, and AnimationCurve relies on
                // ascending times.
                s.sizeOverLifetime.size.keys.push_back({ KeyTime(k[0], kp + "[0]"), NonNegative(k[1], kp + "[1]") });
            }
        }
    }
    if (j.contains("colorOverLifetime")) {
        const json& m = j["colorOverLifetime"];
        const std::string p = Join(path, "colorOverLifetime");
        RequireObject(m, p, { "enabled", "color" });
        s.colorOverLifetime.enabled = !m.contains("enabled") || Bool(m["enabled"], Join(p, "enabled"));
        if (m.contains("color"))
            s.colorOverLifetime.color = ReadGradient(m["color"], Join(p, "color"));
    }
    if (j.contains("rotationOverLifetime")) {
        const json& m = j["rotationOverLifetime"];
        const std::string p = Join(path, "rotationOverLifetime");
        RequireObject(m, p, { "enabled", "angularVelocity" });
        s.rotationOverLifetime.enabled = !m.contains("enabled") || Bool(m["enabled"], Join(p, "enabled"));
        // Negative values are accepted and turn the quad the other way.
        if (m.contains("angularVelocity")) {
            s.rotationOverLifetime.angularVelocity = Curve(m["angularVelocity"], Join(p, "angularVelocity"));
        }
    }
    return s;
}

// Reads one object and, by calling itself, everything below it. The children extend the path with
// their index, so an error deep in the tree reads like
// "children[0].system.emission.bursts[1].interval". The placeholder "(root)" serves only the
// object check, where an empty path would leave the message without a place.
ParticleTemplate::Node ReadNode(const json& j, const std::string& path)
{
    RequireObject(j, path.empty() ? "(root)" : path, { "name", "position", "rotation", "system", "children" });
    ParticleTemplate::Node n;
    if (!j.contains("name")) {
        throw FieldError(Join(path, "name"), "missing");
    }
    n.name = String(j["name"], Join(path, "name"));
    if (n.name.empty()) {
        throw FieldError(Join(path, "name"), "must not be empty");
    }
    if (j.contains("position"))
        n.localPosition = Vec3(j["position"], Join(path, "position"));
    if (j.contains("rotation"))
        n.localEulerAngles = Vec3(j["rotation"], Join(path, "rotation"));
    // A node without this key gets no particle system and only contributes its pose and children,
    // whereas "system": {} creates one with default settings.
    if (j.contains("system"))
        n.system = ReadSystem(j["system"], Join(path, "system"));
    if (j.contains("children")) {
        const std::string p = Join(path, "children");
        if (!j["children"].is_array()) {
            throw FieldError(p, "expected a list of objects");
        }
        for (std::size_t i = 0; i < j["children"].size(); ++i) {
            n.children.push_back(ReadNode(j["children"][i], p + "[" + std::to_string(i) + "]"));
        }
    }
    return n;
}

// Takes the maximum over the tree and not the sum, since each system runs on its own: a root of 2
// + 1 s and a child of 1 + 4 s give 5. The formula per system must stay the same as in
// ParticleSystem::LongestLifetime, which answers the question for built objects. A tree without
// systems gives 0.
float LongestOver(const ParticleTemplate::Node& n)
{
    float longest = n.system ? n.system->main.duration + n.system->main.startLifetime.Max() : 0.0f;
    for (const auto& c : n.children) {
        longest = std::max(longest, LongestOver(c));
    }
    return longest;
}

// Creates the object before its children, because they need its transform as their parent. Poses
// are set as local ones, so moving the root afterwards carries the whole tree along.
GameObject& Build(Scene& scene, const ParticleTemplate::Node& n, Transform* parent)
{
    GameObject& o = scene.CreateObject(n.name, parent);
    o.transform().SetLocalPosition(n.localPosition);
    o.transform().SetLocalEulerAngles(n.localEulerAngles);
    if (n.system) {
        n.system->ApplyTo(o.AddComponent<ParticleSystem>());
    }
    for (const auto& c : n.children) {
        Build(scene, c, &o.transform());
    }
    return o;
}

} // namespace

// Replaces all six modules as a whole, so settings made on the system before are lost, including
// those the file did not mention. Live particles and the clock are left alone. A module added to
// the settings must be copied here too, or it has no effect.
void ParticleSystemSettings::ApplyTo(ParticleSystem& system) const
{
    system.main = main;
    system.emission = emission;
    system.shape = shape;
    system.sizeOverLifetime = sizeOverLifetime;
    system.colorOverLifetime = colorOverLifetime;
    system.rotationOverLifetime = rotationOverLifetime;
}

// Returns null after logging when the text is not JSON or breaks a rule of the readers, so callers
// must check the result. sourceName is used only in the messages. The result is const and shared,
// and one template can serve any number of Instantiate calls.
std::shared_ptr<const ParticleTemplate> ParticleTemplate::Parse(std::string_view text, std::string_view sourceName)
{
    std::string error;
    std::optional<json> j = ParseJson<json>(text, error);
    if (!j) {
        Log::Error("Particle template '" + std::string(sourceName) + "' is not valid JSON: " + error);
        return nullptr;
    }
    try {
        return std::make_shared<const ParticleTemplate>(ReadNode(*j, ""));
    } catch (const FieldError& e) {
        Log::Error("Particle template '" + std::string(sourceName) + "': " + e.what());
        return nullptr;
    } catch (const json::exception& e) {
        // Raised by the JSON library itself and not by the checks above, so the message may lack
        // the path of the field.
        Log::Error("Particle template '" + std::string(sourceName) + "': " + e.what());
        return nullptr;
    }
}

// Reports an unreadable file separately from bad content; either way the result is null. The path
// doubles as the source name in the messages of Parse.
std::shared_ptr<const ParticleTemplate> ParticleTemplate::Load(const std::filesystem::path& path)
{
    std::string error;
    std::optional<std::string> text = ReadTextFile(path.string(), error);
    if (!text) {
        Log::Error("Particle template '" + path.string() + "' cannot be read: " + error);
        return nullptr;
    }
    return Parse(*text, path.string());
}

float ParticleTemplate::LongestLifetime() const
{
    return LongestOver(m_Root);
}

GameObject& ParticleTemplate::Instantiate(
    Scene& scene, Transform* parent, const glm::vec3& position, const glm::quat& rotation) const
{
    // The explicit return type matters: without it the lambda would return a GameObject by value
    // instead of a reference to the one in the scene.
    return scene.Batch([&]() -> GameObject& {
        GameObject& root = Build(scene, m_Root, parent);
        // The root's own pose in the file is an offset from the pose asked for.
        const glm::quat offset = root.transform().LocalRotation();
        // The offset is turned by the rotation asked for before it is added. For position (10, 0,
        // 0), a quarter turn about +y and a file position of (0, 0, 1), the root ends at (11, 0,
        // 0). In the quaternion product the file's rotation applies first, then the one asked for.
        root.transform().SetPositionAndRotation(position + rotation * m_Root.localPosition, rotation * offset);
        return root;
    });
}

} // namespace engine
