// The desktop demo: level play with the HUD, a plain menu and an autoplay pilot, for the
// window, the screenshot checks and looking the models over.
//   dinoguard-demo [--level L] [--autoplay] [--size WxH] [--content DIR]
//   dinoguard-demo --screenshot FILE [--frames N] [--level L] [--autoplay] [--end] [--models]
// --end runs until an end screen is up and shoots it once its fade has played; --models lines
// up every model. Catalogues come from --content DIR, else $DINOGUARD_DATA, else the source
// tree's data/.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/CatalogueLoader.h"
#include "frontend/scene/DemoPilot.h"
#include "frontend/scene/DemoScene.h"
#include "frontend/sdl/DesktopApp.h"
#include "platform/engine/World.h"
#include "platform/log/SpdlogSink.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"

namespace dg {
namespace {

// The defaults describe a plain run: an empty screenshot path means an open window, and a level of
// 0 or less starts no level. An empty content path leaves the choice to ContentFolder.
struct DemoArgs {
    std::string screenshot;
    int frames = 60;
    int level = 0;
    bool autoplay = false;
    bool end = false;
    bool models = false;
    int width = 1280;
    int height = 720;
    std::string content;
};

// Stops with false at the first unknown option or missing value. Options read before that point
// are already in out, so it should be used only after a true result.
bool Parse(int argc, char** argv, DemoArgs& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it again as an option. At the end of the list it gives null.
        const auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--screenshot") {
            const char* v = next();
            if (!v) {
                return false;
            }
            out.screenshot = v;
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) {
                return false;
            }
            out.frames = std::atoi(v);
        } else if (a == "--level") {
            const char* v = next();
            if (!v) {
                return false;
            }
            out.level = std::atoi(v);
        } else if (a == "--size") {
            const char* v = next();
            // Both numbers must be read: "1280x720" converts 2 and passes, while "1280" converts
            // only 1 and is refused.
            if (!v || std::sscanf(v, "%dx%d", &out.width, &out.height) != 2) {
                return false;
            }
        } else if (a == "--content") {
            const char* v = next();
            if (!v) {
                return false;
            }
            out.content = v;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--end") {
            out.end = true;
        } else if (a == "--models") {
            out.models = true;
        } else {
            return false;
        }
    }
    return true;
}

std::string ContentFolder(const DemoArgs& args) {
    if (!args.content.empty()) {
        return args.content;
    }
    // A variable that is set but empty counts as not set, so the search falls through to the
    // built-in folder.
    if (const char* env = std::getenv("DINOGUARD_DATA"); env && *env) {
        return env;
    }
    return DINOGUARD_SOURCE_DATA;
}

// Every dinosaur kind in a row, walking on the spot, and the props behind them: for looking
// the models over.
int RunModelParade(World& world, std::shared_ptr<const Catalogues> catalogues,
                   const DemoArgs& args) {
    GameObject& camera = world.CreateObject("Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>().fieldOfView = 50.0f;
    camera.transform.SetPosition({0.0f, 4.5f, -15.0f});
    camera.transform.SetRotation(Quaternion::Euler(12.0f, 0.0f, 0.0f));
    auto& environment = world.Subsystem<RenderEnvironment>();
    environment.skybox = "morning";
    // Names each object after its model, which is what lets the ground be found again below. A
    // null controller leaves the object without an Animator, as for props and pick-ups.
    const auto add = [&world](const std::string& model, Color color, Vector3 at, float yaw,
                              float scale, const char* controller) {
        GameObject& o = world.CreateObject(model);
        o.transform.SetPosition(at);
        o.transform.SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        o.transform.localScale = Vector3::one() * scale;
        auto& r = o.AddComponent<MeshRenderer>();
        r.model = model;
        r.sharedMaterial = std::make_shared<Material>(Material{model, color});
        if (controller) {
            auto& a = o.AddComponent<Animator>();
            a.controller = controller;
            a.SetBool("isWalking", true);
            a.SetFloat("RunSpeed", 1.0f);
        }
    };
    add("ground", Color{0.37f, 0.56f, 0.23f}, {0.0f, -0.5f, 20.0f}, 0.0f, 1.0f, nullptr);
    // The helper scales all three axes alike, so the ground's flat shape has to be set after it is
    // made.
    world.Find("ground")->transform.localScale = {80.0f, 1.0f, 80.0f};
    const auto& dinos = catalogues->dinosaurModels.recipes;
    for (size_t i = 0; i < dinos.size(); ++i) {
        // Seven to a row. Each new row is 6 units further back and 2 to the right, so the second
        // row shows through the gaps of the first. Index 8 is row 1, column 1: x = -12 + 4 + 2 =
        // -6 and z = 8.
        const float row = static_cast<float>(i / 7);
        const float x = -12.0f + 4.0f * static_cast<float>(i % 7) + 2.0f * row;
        add("dinosaur/" + dinos[i].name, dinos[i].bodyColor, {x, 0.0f, 2.0f + 6.0f * row}, 210.0f,
            1.4f, "dinosaur");
    }
    float x = -14.0f;
    for (const std::string_view kind : kPropKinds) {
        // The volcano gets a larger scale than the other props, but the spacing stays the same for
        // all.
        add("prop/" + std::string(kind), Color{0.6f, 0.5f, 0.4f}, {x, 0.0f, 22.0f}, 200.0f,
            kind == "volcano" ? 4.0f : 1.6f, nullptr);
        x += 2.2f;
    }
    add("turret", Color{0.55f, 0.58f, 0.62f}, {-6.0f, 0.0f, -6.0f}, 160.0f, 1.5f, nullptr);
    add("barrel", Color{0.75f, 0.35f, 0.12f}, {-3.5f, 0.0f, -6.0f}, 0.0f, 1.5f, nullptr);
    add("pickup/gold", Color::yellow(), {3.0f, 0.0f, -6.0f}, 0.0f, 1.5f, nullptr);
    add("pickup/ammo", Color::yellow(), {5.0f, 0.0f, -6.0f}, 20.0f, 1.5f, nullptr);
    add("pickup/rocket", Color::yellow(), {7.0f, 0.0f, -6.0f}, 0.0f, 1.5f, nullptr);
    add("gun", Color::white(), {0.0f, 1.0f, -8.0f}, 60.0f, 2.0f, nullptr);
    // The parade always ends in a screenshot, even without --screenshot. Only the path, frame
    // count and size are taken from the arguments here; level, autoplay and end play no part.
    ScreenshotOptions shot;
    shot.path = args.screenshot.empty() ? "models.png" : args.screenshot;
    shot.frames = args.frames;
    shot.width = args.width;
    shot.height = args.height;
    shot.catalogues = catalogues;
    return RunScreenshot(world, shot);
}

}  // namespace

// Returns 2 for bad arguments or an unknown level and 1 when the catalogues cannot be loaded;
// otherwise the result of the screenshot or window run becomes the exit code.
int RunDesktopDemo(int argc, char** argv) {
    DemoArgs args;
    if (!Parse(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: dinoguard-demo [--level L] [--autoplay] [--size WxH] [--content DIR]\n"
                     "       dinoguard-demo --screenshot FILE [--frames N] [--level L] "
                     "[--autoplay] [--end] [--models]\n");
        return 2;
    }
    std::shared_ptr<const Catalogues> catalogues;
    try {
        // Loaded before the world exists, so a bad data folder ends the run with a message and no
        // scene to undo.
        catalogues = std::make_shared<const Catalogues>(LoadCatalogues(ContentFolder(args)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dinoguard: %s\n", e.what());
        return 1;
    }

    World world;
    world.log.AddSink(std::make_shared<SpdlogSink>());
    // Branches off before the demo scene is built, so the models stand in an otherwise empty
    // world.
    if (args.models) {
        return RunModelParade(world, catalogues, args);
    }
    DemoScene scene = BuildDemoScene(world, catalogues);
    // The level director listens for level starts from its first frame on.
    world.Step(0.0f);
    if (args.level > 0) {
        // Checked first so that a mistyped level number ends with a message and a failing exit
        // code instead of a start request.
        if (!scene.flow->HasLevel(args.level)) {
            std::fprintf(stderr, "dinoguard: no level %d in the catalogues\n", args.level);
            return 2;
        }
        scene.flow->StartLevel(args.level);
    }
    // Held by a shared pointer because the callback may be copied: all copies then drive the same
    // pilot and keep it alive.
    auto pilot = std::make_shared<DemoPilot>(scene);
    const auto autoplay = [pilot](World& w, int frame, const Viewport& v) {
        return (*pilot)(w, frame, v);
    };
    UIManager* ui = scene.ui;
    const auto endScreen = [ui](World&) {
        // Being paused is not enough, as an ordinary pause must not end the run. One of the two
        // end-screen buttons must also be active, and a missing overlay or button simply counts as
        // not finished.
        return ui && ui->paused &&
               ((ui->nextLevelButton && ui->nextLevelButton->gameObject().activeSelf()) ||
                (ui->replayButton && ui->replayButton->gameObject().activeSelf()));
    };

    if (!args.screenshot.empty()) {
        ScreenshotOptions shot;
        shot.path = args.screenshot;
        shot.frames = args.frames;
        shot.width = args.width;
        shot.height = args.height;
        shot.catalogues = catalogues;
        // The callbacks stay unset unless asked for. The end-screen test is used only in this
        // branch, so --end changes nothing when a window is opened.
        if (args.autoplay) {
            shot.autoplay = autoplay;
        }
        if (args.end) {
            shot.finished = endScreen;
        }
        return RunScreenshot(world, shot);
    }
    DesktopOptions options;
    options.width = args.width;
    options.height = args.height;
    options.catalogues = catalogues;
    if (args.autoplay) {
        options.autoplay = autoplay;
    }
    // The world and scene live in this function, so they stay valid for as long as the window loop
    // runs.
    return RunDesktop(world, options);
}

}  // namespace dg

int main(int argc, char** argv) {
    return dg::RunDesktopDemo(argc, argv);
}
