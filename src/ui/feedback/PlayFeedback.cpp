/*
 * Draws the fight's feedback over the HUD: hits, kills, gold gained, waves, distant dinosaurs,
 * reload and how near the level is to being lost. Events mostly record amounts and start timers,
 * and Update turns them into widget states each frame. Gold comes in two halves: an event queues
 * the amount in pendingGold_, and its place follows from a barrel's event or from TrackEnemies
 * finding a dinosaur fallen. Tracking therefore runs before the drawing steps, which use the
 * timers, floats and positions it leaves.
 */
#include "ui/feedback/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/Enemy.h"
#include "level/SpawnManagerNew.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/OrientationLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/feedback/FeedbackWidgets.h"
#include "weapons/MachineGun.h"

namespace dg {
namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kAmmoWarn{1.0f, 0.72f, 0.2f, 1.0f};
constexpr Color kAmmoCritical{1.0f, 0.3f, 0.25f, 1.0f};
constexpr Color kGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr float kBodyHeightPerScale = 2.0f;  // a dinosaur body's height per unit of its scale

// A limit of zero or less counts as no danger instead of being divided by. 3 of 10 gives 0.3, and
// 12 of 10 is held at 1.
float Ratio(int value, int limit) {
    return limit > 0 ? Mathf::Clamp01(static_cast<float>(value) / static_cast<float>(limit)) : 0.0f;
}

// Green while there is room, orange past half, red at the edge.
Color StakeColour(float fraction) {
    // Tested from the top down with inclusive bounds: 4 of 5 is already red and 1 of 2 already
    // orange.
    if (fraction >= 0.8f) {
        return {0.95f, 0.25f, 0.2f, 1.0f};
    }
    if (fraction >= 0.5f) {
        return {1.0f, 0.66f, 0.18f, 1.0f};
    }
    return {0.35f, 0.85f, 0.4f, 1.0f};
}

// Touches the object only when its state differs, since this is called for many widgets each
// frame.
void Show(GameObject* object, bool on) {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

// Lets callers pass a widget's handle as it is; one that was not built is passed over.
template <class T>
void Show(const Ref<T>& ref, bool on) {
    if (T* t = ref.get()) {
        Show(&t->gameObject(), on);
    }
}

// The widget must be anchored at its layer's lower left corner, where screen points are counted
// from; another anchor would shift it.
void PlaceAt(GameObject& object, Vector2 screenPoint) {
    if (auto* rect = object.GetComponent<RectTransform>()) {
        rect->anchoredPosition = screenPoint;
    }
}

}  // namespace

Stakes StakesOf(int fugitives, int maxFugitives, int damage, int maxTotalDamage) {
    return {Ratio(fugitives, maxFugitives), Ratio(damage, maxTotalDamage)};
}

// The index counts from 0, so index 0 of 5 reads as wave 1 / 5.
std::string WaveBannerText(int waveIndex, int waveCount) {
    return "Wave " + std::to_string(waveIndex + 1) + " / " + std::to_string(waveCount);
}

// Index 4 of 5 is the last. The empty text for the others also keeps the second line hidden, as
// UpdateTimers shows only lines with text.
std::string WaveBannerSubText(int waveIndex, int waveCount) {
    return waveIndex + 1 >= waveCount ? "The last wave!" : "";
}

std::string LevelLimitsText(int levelId, int maxFugitives, int maxTotalDamage) {
    return "Level " + std::to_string(levelId) +
           "\nEscapes allowed: " + std::to_string(maxFugitives) +
           "\nEscaped damage allowed: " + std::to_string(maxTotalDamage);
}

// Turns the point into the camera's own axes, then divides by half the view's extent at that
// depth, so the screen spans -1 to 1. With a 90 degree view on a screen 1080 high, a point 10
// ahead and 5 up gives 0.5, so y is 810 and a metre there covers 54 units.
ScreenPoint ProjectToScreen(const Camera& camera, Vector3 world, Vector2 screenSize) {
    const Transform& eye = camera.transform();
    const Vector3 local = Quaternion::Inverse(eye.rotation()) * (world - eye.position());
    ScreenPoint out;
    // At the camera's plane the division would fail, and behind it the point would come out
    // mirrored. The untouched result counts as not visible. The floor of 0.05 holds even for a
    // near plane of zero.
    if (local.z <= std::max(camera.nearClipPlane, 0.05f) || screenSize.y <= 0.0f) {
        return out;
    }
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = screenSize.x / screenSize.y;
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    const float ndcY = local.y / (local.z * tanHalf);
    out.position = {(ndcX + 1.0f) * 0.5f * screenSize.x, (ndcY + 1.0f) * 0.5f * screenSize.y};
    out.unitsPerMetre = screenSize.y * 0.5f / (local.z * tanHalf);
    // The small margin past the edges lets a mark slide partly out of the picture before it is
    // hidden.
    out.visible = std::fabs(ndcX) <= 1.05f && std::fabs(ndcY) <= 1.05f;
    return out;
}

void PlayFeedback::Awake() {
    auto& hub = GameEventManager::Of(world());
    // After the record's owner: the gold has already changed when this runs.
    hub.OnGoldChanged.Subscribe(*this, [this](int, float, EntityChangeType type) {
        // The gain is the difference between two looks at the record, not the event's own figure:
        // 100 before and 130 now queues 30. OnGold must therefore run for spending too, or the
        // next gain would come out wrong.
        const int before = lastGold_;
        OnGold();
        if (type == EntityChangeType::Barrel && lastGold_ > before) {
            pendingGold_.push_back(lastGold_ - before);
        }
    });
    hub.OnBonusCollect.Subscribe(*this, [this](int kind, Vector3 at) { OnBarrel(kind, at); });
    // Every death, by the gun, a rocket or the turret, whatever becomes of the body.
    hub.OnKillsUpdated.Subscribe(*this, [this] {
        ++kills;
        killTimer = KillFlashSeconds;
    });
    hub.OnWaveUpdate.Subscribe(*this, [this](int index, int count) { OnWave(index, count); });
    hub.OnLevelStart.Subscribe(*this, [this](int levelId) { OnLevelStart(levelId); });
    hub.OnRocketChanged.Subscribe(*this, [this](int amount, EntityChangeType type) {
        // Only a spent rocket starts the reload; being given one does not.
        if (type == EntityChangeType::Spend && amount < 0) {
            rocketLaunchedAt_ = world().time.time;
        }
    });
    // The slots are made once and reused; slot i drives the text at index i of floats.
    floating_.resize(MaxFloats);
    // Takes the gold already owned as the starting point, so it is not shown later as a gain.
    OnGold();
}

GameManager* PlayFeedback::gameManager() const {
    return world().Instance<GameManager>();
}

void PlayFeedback::OnGold() {
    if (const GameManager* gm = gameManager()) {
        lastGold_ = gm->gameData.gold;
    }
}

void PlayFeedback::OnBarrel(int kind, Vector3 position) {
    // The barrel raised its gold just before it raised this.
    if (kind == 1 && !pendingGold_.empty()) {
        // Taken from the back because the barrel's amount is the newest; earlier ones still wait
        // for their dinosaurs. With 10 and 25 queued, the barrel shows 25 and 10 stays.
        ShowGold(pendingGold_.back(), position + Vector3{0.0f, 1.0f, 0.0f});
        pendingGold_.pop_back();
    }
}

// Writes the texts once and starts the timer; showing, fading and hiding the lines is left to
// UpdateTimers.
void PlayFeedback::OnWave(int waveIndex, int waveCount) {
    if (Text* banner = waveBanner.get()) {
        banner->text = WaveBannerText(waveIndex, waveCount);
    }
    if (Text* sub = waveBannerSub.get()) {
        sub->text = WaveBannerSubText(waveIndex, waveCount);
    }
    bannerTimer = BannerSeconds;
}

// Drops what the former level left behind. Were tracked_ kept, dinosaurs removed with that level
// would look like fresh deaths in the next frame.
void PlayFeedback::OnLevelStart(int levelId) {
    OnGold();
    pendingGold_.clear();
    tracked_.clear();
    for (Floating& f : floating_) {
        f.active = false;
    }
    hitTimer = killTimer = bannerTimer = 0.0f;
    // Set well in the past, so the reload shows as finished and not as under way.
    rocketLaunchedAt_ = -100.0f;
    // The director sets its level up after this runs; the catalogue already knows the limits.
    const SpawnManagerNew* d = director.get();
    // A missing director, list or level gives null, and the text below is then left alone.
    const LevelData* level = d && d->levelDataList ? d->levelDataList->FindLevel(levelId) : nullptr;
    if (Text* limits = levelLimits.get(); limits && level) {
        limits->text = LevelLimitsText(levelId, level->maxFugitives, level->maxTotalDamage);
        // Only a request: Update shows the text while the game is paused and drops the request in
        // the first frame that is not.
        showLimits_ = true;
    }
}

// Takes an idle slot, or when none is idle the oldest float, which is the nearest to fading out.
// Awake must have sized floating_ first, as an empty list has no slot to give.
void PlayFeedback::ShowGold(int amount, Vector3 worldPoint) {
    goldShown.push_back(amount);
    auto slot = std::find_if(floating_.begin(), floating_.end(),
                             [](const Floating& f) { return !f.active; });
    if (slot == floating_.end()) {
        slot = std::max_element(floating_.begin(), floating_.end(),
                                [](const Floating& a, const Floating& b) { return a.age < b.age; });
    }
    *slot = {amount, worldPoint, 0.0f, true};
}

// The layer is a child of the HUD, so a hidden HUD ends play here too. Without a layer this is
// false, and nothing is tracked.
bool PlayFeedback::InPlay() const {
    const UIManager* u = ui.get();
    const GameManager* gm = gameManager();
    return u && gm && gm->isLevelStarted && !u->paused && u->gameObject().activeInHierarchy() &&
           layer && layer->activeInHierarchy();
}

// Compares the crowd with last frame's list to find hits, deaths and dinosaurs that are gone. If
// A, B, C were kept and the scene now lists A, C, then A is updated in place, C does not match B
// and starts the rebuilding, A is moved over, C is found by search, and B, left unmarked, is
// checked as fallen.
void PlayFeedback::TrackEnemies() {
    // Every kept entry comes into the frame unseen; those matched where they lie are seen by
    // their place and never marked, so that a crowd that keeps its order is read once a frame
    // rather than once more to clear the marks and once more to look for the fallen.
    tracking_.clear();
    trackedBefore_.Restart();
    // While the scene lists last frame's dinosaurs in last frame's order, each entry is
    // brought up to date where it lies; at the first change the frame's list is built anew,
    // the entries matched so far first.
    size_t inPlace = 0;
    bool rebuilding = false;
    // Read as the scene lists them, without a list of this frame's own: one pass over the crowd.
    world().ForEachGameObjectWithTag("Enemy", [&](const GameObject& body) {
        Enemy* enemy = body.GetComponent<Enemy>();
        if (!enemy) {
            return;
        }
        const Transform& at = body.transform;
        const Vector3 top =
            at.position() + Vector3{0.0f, at.lossyScale().y * kBodyHeightPerScale, 0.0f};
        if (!rebuilding) {
            // The size test also covers a dinosaur added at the end: inPlace then equals the size,
            // and the rebuilding starts.
            if (inPlace < tracked_.size() && tracked_[inPlace].address == enemy &&
                tracked_[inPlace].order == enemy->creationOrder()) {
                Follow(tracked_[inPlace++], *enemy, top);
                return;
            }
            rebuilding = true;
            for (size_t i = 0; i < inPlace; ++i) {
                tracking_.push_back(std::move(tracked_[i]));
                // Marked after the move, so the carried entry stays unseen for the next frame
                // while the one left behind is not taken for a fallen dinosaur.
                tracked_[i].seen = true;
            }
        }
        // Matched by address and creation order, so that a dinosaur made where a destroyed
        // one lay is new too.
        Tracked* before = trackedBefore_.Find(tracked_, enemy);
        if (!before || before->seen || before->order != enemy->creationOrder()) {
            // Starts from the present health and state, so damage taken before the first sight is
            // no hit and a body already dead claims no gold.
            tracking_.push_back({Ref<Enemy>(enemy), enemy, enemy->creationOrder(), enemy->health,
                                 top, enemy->isDead, false});
            return;
        }
        // Follow gets the entry in the new list; of the one left behind only the mark matters from
        // here on.
        Follow(tracking_.emplace_back(std::move(*before)), *enemy, top);
        before->seen = true;  // so that it is moved once; only the unseen are read again
    });
    // Most dinosaurs are gone the frame they die: their gold rises where they were last seen.
    // Without a change of order, the unseen are those after the last matched in place.
    const size_t firstUnseen = rebuilding ? 0 : inPlace;
    for (size_t i = firstUnseen; i < tracked_.size(); ++i) {
        const Tracked& t = tracked_[i];
        // An entry already dead claimed its gold when it was seen to die, so its later
        // disappearance must not claim a second amount.
        if (t.seen || t.dead) {
            continue;
        }
        // Gone, or present but dead, counts as fallen. A dinosaur that is alive and merely no
        // longer listed brings no gold.
        if (const Enemy* enemy = t.enemy.get(); !enemy || enemy->isDead) {
            PlaceGold(t.position);
        }
    }
    if (rebuilding) {
        tracked_.swap(tracking_);
    } else {
        // Entries past the last match are no longer in the scene's list: with five kept and three
        // matched, the last two go.
        tracked_.erase(tracked_.begin() + static_cast<std::ptrdiff_t>(inPlace), tracked_.end());
    }
    // Gold whose dinosaur was gone before it could be seen falling rises at the crosshair.
    for (const int amount : pendingGold_) {
        if (const Camera* camera = Camera::Main(world())) {
            ShowGold(amount, camera->transform().position() + camera->transform().forward() * 8.0f);
        }
    }
    // Emptied on each pass, so an amount cannot end up on a dinosaur that falls in a later one.
    pendingGold_.clear();
}

// Compares with the state last seen before overwriting it. However many shots land between two
// passes, a drop from 100 to 60 counts as one hit, and a body already dead counts none.
void PlayFeedback::Follow(Tracked& t, const Enemy& enemy, Vector3 top) {
    t.position = top;
    if (enemy.health < t.health && !t.dead) {
        ++hits;
        hitTimer = HitMarkerSeconds;
    }
    t.health = enemy.health;
    // The flag makes the change from alive to dead happen once, so one death claims at most one
    // amount.
    if (enemy.isDead && !t.dead) {
        t.dead = true;
        PlaceGold(top);
    }
}

// Takes the oldest amount, so the first gold earned goes to the first dinosaur found fallen. An
// empty queue is normal: the death then shows nothing.
void PlayFeedback::PlaceGold(Vector3 worldPoint) {
    if (!pendingGold_.empty()) {
        ShowGold(pendingGold_.front(), worldPoint);
        pendingGold_.erase(pendingGold_.begin());
    }
}

// The counts come from the GameManager and the limits from the director's current level; if one of
// them is missing the bars keep their last state.
void PlayFeedback::UpdateStakes() {
    const GameManager* gm = gameManager();
    const SpawnManagerNew* d = director.get();
    if (!gm || !d) {
        return;
    }
    stakes = StakesOf(gm->levelFugitives, d->currentLevelData.maxFugitives, gm->levelDamage,
                      d->currentLevelData.maxTotalDamage);
    const auto fill = [](const Ref<Image>& bar, float fraction) {
        if (Image* image = bar.get()) {
            // The fill is held just above zero, while the colour goes by the true fraction.
            image->SetFillAmount(std::max(fraction, 0.001f));
            image->color = StakeColour(fraction);
        }
    };
    fill(fugitiveBar, stakes.fugitives);
    fill(damageBar, stakes.damage);
}

void PlayFeedback::UpdateAmmoColour() {
    const GameManager* gm = gameManager();
    Text* ammo = ui ? ui->ammoText.get() : nullptr;
    if (!gm || !ammo) {
        return;
    }
    const int n = gm->gameData.ammoCount;
    // Critical is tested first, because so low a count would pass the warning test as well.
    ammo->color = n <= AmmoCritical ? kAmmoCritical : n <= AmmoWarning ? kAmmoWarn : kWhite;
}

void PlayFeedback::UpdateRocket() {
    const GameManager* gm = gameManager();
    const float since = world().time.time - rocketLaunchedAt_;
    rocketReady = Mathf::Clamp01(since / MachineGun::RocketCooldownSeconds);
    // Having no rockets overrides the reload: the bars are then full but grey, whatever the time.
    const bool none = gm && gm->gameData.rocketCount <= 0;
    const Color colour = none                  ? Color{0.5f, 0.5f, 0.5f, 0.8f}
                         : rocketReady >= 1.0f ? Color{0.35f, 0.9f, 0.45f, 1.0f}
                                               : Color{1.0f, 0.7f, 0.2f, 1.0f};
    for (const Ref<Image>* bar : {&rocketReload, &rocketButtonFill}) {
        if (Image* image = bar->get()) {
            image->SetFillAmount(none ? 1.0f : std::max(rocketReady, 0.001f));
            image->color = colour;
        }
    }
}

// The timers stop at zero and the drawing follows from what is left of them, so an event restarts
// an effect just by setting its timer to the full length.
void PlayFeedback::UpdateTimers(float dt) {
    hitTimer = std::max(0.0f, hitTimer - dt);
    killTimer = std::max(0.0f, killTimer - dt);
    bannerTimer = std::max(0.0f, bannerTimer - dt);
    if (Image* hit = hitMarker.get()) {
        // A kill shows the marker even without a counted hit, and its red takes precedence over a
        // hit's white.
        Show(&hit->gameObject(), hitTimer > 0.0f || killTimer > 0.0f);
        hit->color = killTimer > 0.0f ? Color{1.0f, 0.25f, 0.2f, 1.0f} : kWhite;
    }
    if (Image* flash = killFlash.get()) {
        Show(&flash->gameObject(), killTimer > 0.0f);
        // Runs from 0 to 1 as the timer runs out, so the ring grows from 60 to 150 while it fades;
        // halfway it is 105 wide at half strength.
        const float t = 1.0f - killTimer / KillFlashSeconds;
        if (auto* rect = flash->GetComponent<RectTransform>()) {
            const float side = 60.0f + 90.0f * t;
            rect->sizeDelta = {side, side};
        }
        flash->color = {1.0f, 0.85f, 0.3f, 1.0f - t};
    }
    // Stays at 1 until the last half second and then falls evenly: 0.25 seconds left gives 0.5.
    const float fade = Mathf::Clamp01(bannerTimer / 0.5f);
    for (const Ref<Text>* line : {&waveBanner, &waveBannerSub}) {
        if (Text* text = line->get()) {
            Show(&text->gameObject(), bannerTimer > 0.0f && !text->text.empty());
            text->color.a = fade;
        }
    }
}

// Projects the world point afresh each frame, so a number stays with the place where the gold was
// won while the camera turns.
void PlayFeedback::UpdateFloats(float dt, const Camera* camera, Vector2 screen) {
    for (size_t i = 0; i < floating_.size() && i < floats.size(); ++i) {
        Floating& f = floating_[i];
        Text* text = floats[i].get();
        if (!text) {
            continue;
        }
        // Idle slots age too, which does no harm: ShowGold resets the age and compares ages only
        // when no slot is idle.
        f.age += dt;
        if (f.active && f.age >= FloatSeconds) {
            f.active = false;
        }
        // An idle slot or a null camera yields an empty point, which hides the text by the same
        // path as a point out of view.
        const ScreenPoint at =
            f.active && camera ? ProjectToScreen(*camera, f.worldPoint, screen) : ScreenPoint{};
        Show(&text->gameObject(), at.visible);
        if (!at.visible) {
            continue;
        }
        const float t = f.age / FloatSeconds;
        text->text = "+" + std::to_string(f.amount);
        // The square keeps the number strong at first and fades it late: halfway its strength is
        // still 0.75, while it has risen to 50 above its point.
        text->color = {kGold.r, kGold.g, kGold.b, 1.0f - t * t};
        PlaceAt(text->gameObject(), at.position + Vector2{0.0f, 20.0f + 60.0f * t});
    }
}

// Hands out a fixed set of markers in list order; when they run out, dinosaurs later in the list
// go without.
void PlayFeedback::UpdateMarkers(const Camera* camera, Vector2 screen) {
    size_t used = 0;
    for (const Tracked& t : tracked_) {
        if (used >= markers.size() || !camera || t.dead) {
            break;
        }
        const ScreenPoint at = ProjectToScreen(*camera, t.position, screen);
        // Measured by how tall a body of scale 1 would look at that depth: 20 units per metre
        // makes it 40 tall. Only those below the limit are marked, as nearer ones can be seen well
        // enough.
        if (!at.visible || at.unitsPerMetre * kBodyHeightPerScale >= FarMarkerBelowUnits) {
            continue;
        }
        if (Image* marker = markers[used].get()) {
            Show(&marker->gameObject(), true);
            PlaceAt(marker->gameObject(), at.position + Vector2{0.0f, 14.0f});
        }
        ++used;
    }
    // Hides the markers left over, including ones shown last frame. With no camera none were used,
    // so the whole set is hidden.
    for (; used < markers.size(); ++used) {
        Show(markers[used], false);
    }
}

// Tracking goes first because the later steps draw what it finds. Outside play the camera is null,
// which hides the floats and markers, while the timers go on running out.
void PlayFeedback::Update() {
    const bool inPlay = InPlay();
    const float dt = world().time.deltaTime;
    if (inPlay) {
        TrackEnemies();
    }
    UpdateStakes();
    UpdateAmmoColour();
    UpdateRocket();
    UpdateTimers(dt);
    Show(crosshair, inPlay);
    const Camera* camera = inPlay ? Camera::Main(world()) : nullptr;
    const Vector2 screen{static_cast<float>(world().screen.width),
                         static_cast<float>(world().screen.height)};
    UpdateFloats(dt, camera, screen);
    UpdateMarkers(camera, screen);
    const UIManager* u = ui.get();
    if (u && !u->paused) {
        showLimits_ = false;
    }
    Show(levelLimits, showLimits_ && u && u->paused);
}

}  // namespace dg

namespace dg {
namespace {

using guide::Icon;
using guide::Label;
using guide::Node;

// A thin bar along the foot of a HUD line: a dark track and its coloured fill.
Image& StakesBar(World& world, GameObject& line, const char* name) {
    // Anchor and pivot are both the lower left corner, so the track starts at the line's own
    // corner.
    GameObject& track = Node(world, line, name, {0.0f, 0.0f}, {220, 6}, {0, 0});
    Image& back = track.AddComponent<Image>();
    back.color = {0.0f, 0.0f, 0.0f, 0.55f};
    back.raycastTarget = false;
    Image& fill = Icon(world, track, "Fill", {0.0f, 0.5f}, {220, 6}, {}, "");
    // A filled picture is cut by its fill amount, so the rectangle keeps its size and UpdateStakes
    // only has to set a fraction.
    fill.type = ImageType::Filled;
    fill.SetFillAmount(0.001f);
    return fill;
}

// On a screen held upright the statistics move under the picture: the limits go with them
// rather than stay over the picture's corner.
void FollowStatsUpright(Text& limits, const Text* stats) {
    const OrientationLayout* layout = stats ? stats->GetComponent<OrientationLayout>() : nullptr;
    if (layout) {
        // A copy, so the statistics' own placement is not changed. Only the height is put back to
        // that of the limits, whose text needs its own room.
        RectPlacement upright = layout->portrait;
        upright.sizeDelta.y = limits.GetComponent<RectTransform>()->sizeDelta.y;
        OrientationLayout::Add(limits.gameObject(), upright);
    }
}

}  // namespace

// The HUD is found as the parent of the level text, and each part is built only where the piece of
// interface it hangs on exists; the drawing methods cope with the gaps. The director may be null,
// in which case the stakes and the limits are not updated.
PlayFeedback& BuildPlayFeedback(World& world, UIManager& ui, SpawnManagerNew* director) {
    GameObject* hud = ui.levelText ? ui.levelText->gameObject().parent() : nullptr;
    GameObject& host = world.CreateObject("Play Feedback");
    host.SetActive(false);
    PlayFeedback& feedback = host.AddComponent<PlayFeedback>();
    feedback.ui = &ui;
    feedback.director = director;
    if (hud) {
        // Under the HUD's own counters, so they stay readable over the marks.
        GameObject& layer = guide::Cover(world, *hud, "Feedback Layer");
        feedback.layer = &layer;
        feedback.crosshair =
            &Icon(world, layer, "Crosshair", {0.5f, 0.5f}, {44, 44}, {}, "crosshair");
        feedback.hitMarker =
            &Icon(world, layer, "Hit Marker", {0.5f, 0.5f}, {40, 40}, {}, "hitmarker");
        feedback.killFlash = &Icon(world, layer, "Kill Flash", {0.5f, 0.5f}, {60, 60}, {}, "ring");
        // The markers are made up front and reused, so none has to be created during play.
        for (int i = 0; i < PlayFeedback::MaxMarkers; ++i) {
            Image& marker = Icon(world, layer, "Far Marker " + std::to_string(i), {0.0f, 0.0f},
                                 {18, 14}, {}, "marker", {1.0f, 0.35f, 0.25f, 0.95f});
            // Anchored at the lower left for PlaceAt, but pivoted at the middle of its foot, so it
            // stands above the point and not over it.
            marker.GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
            marker.gameObject().SetActive(false);
            feedback.markers.emplace_back(&marker);
        }
        for (int i = 0; i < PlayFeedback::MaxFloats; ++i) {
            Text& gold = Label(world, layer, "Gold Float " + std::to_string(i), {0.0f, 0.0f},
                               {160, 40}, {}, "", 32.0f);
            // Node took the corner anchor as the pivot too; the centre is set here so the number
            // sits in the middle over its point.
            gold.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
            gold.gameObject().SetActive(false);
            feedback.floats.emplace_back(&gold);
        }
        feedback.waveBanner =
            &Label(world, layer, "Wave Banner", {0.5f, 0.7f}, {600, 70}, {}, "", 52.0f);
        feedback.waveBannerSub =
            &Label(world, layer, "Wave Banner Note", {0.5f, 0.7f}, {600, 40}, {0, -52}, "", 30.0f);
        for (Image* image : {feedback.hitMarker.get(), feedback.killFlash.get()}) {
            image->gameObject().SetActive(false);
        }
        feedback.waveBanner->gameObject().SetActive(false);
        feedback.waveBannerSub->gameObject().SetActive(false);
    }
    if (ui.fugitiveText) {
        feedback.fugitiveBar = &StakesBar(world, ui.fugitiveText->gameObject(), "Fugitives Bar");
    }
    if (ui.totalDamageText) {
        feedback.damageBar = &StakesBar(world, ui.totalDamageText->gameObject(), "Damage Bar");
    }
    if (ui.rocketText) {
        GameObject& track = Node(world, ui.rocketText->gameObject(), "Rocket Reload", {0.0f, 0.0f},
                                 {96, 5}, {0, 1});
        Image& back = track.AddComponent<Image>();
        back.color = {0.0f, 0.0f, 0.0f, 0.55f};
        back.raycastTarget = false;
        feedback.rocketReload = &Icon(world, track, "Fill", {0.0f, 0.5f}, {96, 5}, {}, "");
        feedback.rocketReload->type = ImageType::Filled;
    }
    if (ui.launchRocketButton) {
        feedback.rocketButtonFill = &Icon(world, ui.launchRocketButton->gameObject(), "Reload",
                                          {0.5f, 0.0f}, {96, 8}, {0, 10}, "");
        feedback.rocketButtonFill->type = ImageType::Filled;
        feedback.rocketButtonFill->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    }
    if (ui.pauseScreen) {
        // Under the level-start story, where the end screens put their statistics.
        GameObject* parent = ui.levelStatsText ? ui.levelStatsText->gameObject().parent()
                                               : &ui.pauseScreen->gameObject();
        feedback.levelLimits = &Label(world, *parent, "Level Limits", {1.0f, 1.0f}, {620, 150},
                                      {0, -150}, "", 28.0f, TextAnchor::UpperLeft);
        feedback.levelLimits->color = {1.0f, 0.86f, 0.45f, 1.0f};
        FollowStatsUpright(*feedback.levelLimits, ui.levelStatsText.get());
        // Stays hidden until a level start has filled it in and the game is paused.
        feedback.levelLimits->gameObject().SetActive(false);
    }
    // Switched on last, so that Awake and the first Update find the widgets in place.
    host.SetActive(true);
    return feedback;
}

}  // namespace dg
