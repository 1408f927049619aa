/*
 * Shows a server announcement as a picture that drops in over the current scene. checkAlert
 * decides whether the entry is due, starts the image download and records the id; downloaded
 * passes a successful response to build, which puts up the overlay and its listeners. Taps and the
 * escape key all end in closeOverlay, which slides the picture out and then clears the handles.
 * request_, overlay_ and closing_ hold the state between these steps, and callbacks that may
 * outlive the object test a weak pointer to alive_ before touching it.
 */
#include "game/store/announcement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/platform/browser.h"
#include "engine/render/surface.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"

namespace game::alert {

namespace {
constexpr double kDeleteAfterMs = 250;
constexpr int kKeyPriority = 300;  // over the scenes, under the windows that open over it and the dialogs
}

// An id of 0 is never due, even with alwaysVisible. With last_alert at 7, entry 8 is due, while
// entry 7 is due only if it is always visible.
bool isDue(const appinfo::Announcement& entry, double last_alert) {
    return entry.id != 0 && (entry.alwaysVisible || last_alert < entry.id);
}

// Returns an empty string when the image can be used, otherwise the reason for the log. checkAlert
// puts the name into both a local path and a URL, so this test has to come before either is built.
std::string imageFault(const appinfo::ImageRef& image) {
    if (!appinfo::safeName(image.fileName))
        return "its image name \"" + image.fileName.substr(0, 60) + "\" is not a file name";
    // The finite test rejects NaN and infinity, and a side of 0 is refused too.
    auto side = [](double v) { return std::isfinite(v) && v > 0 && v <= kMaxSidePoints; };
    if (!side(image.fileWidth) || !side(image.fileHeight))
        return "its image is declared " + std::to_string(image.fileWidth) + " x " + std::to_string(image.fileHeight) +
               " points";
    return "";
}

bool openableLink(const std::string& link) {
    const bool http = link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
    return http && qe::isOpenableUrl(link);
}

Announcer::Announcer(Context& context, std::function<void(const std::string& url)> openUrl)
    : context_(context), openUrl_(std::move(openUrl)) {}

Announcer::~Announcer() {
    *alive_ = false;
    dropKeys();
    if (request_) context_.services.http.cancel(request_);
    context_.services.timers.cancel(deleteTimer_);
    if (!path_.empty()) qe::removeFile(path_);
    // The overlay hangs in a scene's view or on the stage rather than belonging to this object, so
    // it may already be gone and is reached through its handle.
    if (qe::Group* o = overlay_.get(); o && !o->isRemoved()) o->removeSelf();
}

void Announcer::checkAlert(const appinfo::Announcement& entry) {
    Globals& g = context_.globals;
    // A running download or an overlay still on screen blocks a new announcement, so entry_ and
    // path_ are not replaced while in use.
    if (!isDue(entry, g.appinfo.last_alert) || request_ || overlay_.valid()) return;
    if (std::string fault = imageFault(entry.alert_image); !fault.empty()) {
        qe::log::warn("alert: announcement " + creator::amountText(entry.id) + " is not shown: " + fault);
        return;
    }
    // Kept as a member because downloaded and build read it after this call has returned.
    entry_ = entry;
    path_ = (context_.services.temporary / entry.alert_image.fileName).string();
    qe::HttpRequest request;
    request.url = context_.settings.serverBaseUrl + "/slots/alert/" + entry.alert_image.fileName;
    request.downloadPath = path_;
    request.maxBytes = kMaxImageBytes;
    request.stallTimeoutSec = context_.settings.downloadStallSec;
    std::weak_ptr<bool> alive = alive_;
    request_ = context_.services.http.request(std::move(request), [this, alive](const qe::HttpEvent& e) {
        if (alive.expired() || e.phase != "ended") return;
        // Cleared before the result is handled, so the destructor does not cancel a finished
        // request and a later checkAlert is not blocked by it.
        request_ = 0;
        downloaded(e);
    });
    // Recorded at once, so an announcement is shown at most once even if this run ends early.
    g.appinfo.last_alert = entry.id;
    context_.saves.updateAppData(g.appinfo);
}

void Announcer::downloaded(const qe::HttpEvent& event) {
    // A completed transfer is not enough: a 404 arrives without a transport error, and its body
    // must not reach build as a picture.
    if (event.isError || event.status < 200 || event.status >= 300) {
        qe::log::warn("alert: the announcement image \"" + entry_.alert_image.fileName + "\" didn't download (" +
                      (event.isError ? event.errorMessage : "status " + std::to_string(event.status)) +
                      "); nothing is shown");
        deleteFile();
        return;
    }
    build();
}

void Announcer::build() {
    qe::SharedSurface picture = qe::loadSurface(path_);
    if (!picture) {
        qe::log::warn("alert: the announcement image \"" + entry_.alert_image.fileName +
                      "\" is not a picture; nothing is shown");
        deleteFile();
        return;
    }
    qe::SceneManager& scenes = context_.services.scenes;
    qe::Group* parent = scenes.view(scenes.currentName());
    // With no view for the current scene, the overlay goes straight onto the stage.
    if (!parent) parent = &context_.services.stage;
    const float px = context_.globals.px;
    const auto w = static_cast<float>(entry_.alert_image.fileWidth);
    const auto h = static_cast<float>(entry_.alert_image.fileHeight);

    qe::Group* overlay = qe::newGroup(*parent);
    overlay_ = overlay->groupHandle();
    // Spans the 480-point screen plus px on both sides. It stays outside front, so it does not
    // move with the picture, and it is hit-testable though invisible, to take taps beside the
    // picture.
    qe::Rect* closeLayer = qe::newRect(*overlay, -px, 0, 480 + 2 * px, 320);
    closeLayer->isVisible = false;
    closeLayer->isHitTestable = true;
    qe::Group* front = qe::newGroup(*overlay);
    front_ = front->groupHandle();
    auto* image = front->emplace<qe::Image>(picture, 1, w, h);
    image->x = 240;
    image->y = 160;
    image_ = image->handle();
    qe::Image* cross = qe::newImage(*front, "cross-close.png", 40, 40);
    cross->x = 240 + w / 2 + 20;
    cross->y = 160 - h / 2 + 11;

    std::weak_ptr<bool> alive = alive_;
    // Both listeners share this handler; onImage tells them apart, so a tap beside the picture
    // closes the overlay without opening the link.
    auto tapped = [this, alive](bool onImage) {
        return [this, alive, onImage](const qe::TouchEvent& e) {
            if (alive.expired()) return true;
            if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) closeOverlay(onImage);
            return true;
        };
    };
    closeLayer->addTouchListener(tapped(false));
    image->addTouchListener(tapped(true));
    // Removes a listener left from an earlier overlay before its id is overwritten.
    dropKeys();
    keyListener_ = context_.services.input.addKeyListener(
        [this, alive](const qe::KeyEvent& e) {
            if (alive.expired() || e.phase != qe::KeyPhase::Down || e.name != "escape") return false;
            return close();
        },
        kKeyPriority);

    // Measures picture and cross together. A 300 x 200 picture spans 60 to 260 and its cross 51 to
    // 91, giving 209, so front starts at y = -209 and drops to 0. closeOverlay uses the same
    // distance for the way out.
    frontHeight_ = std::max(160 + h / 2, cross->y + 20) - std::min(160 - h / 2, cross->y - 20);
    front->y = -frontHeight_;
    qe::TweenParams drop;
    drop.y = 0;
    drop.delayMs = 100;
    drop.durationMs = 600;
    drop.easing = qe::easing::outBounce;
    context_.transitions.to(front, drop, true);

    deleteTimer_ = context_.services.timers.performWithDelay(kDeleteAfterMs, [this, alive](const qe::TimerEvent&) {
        if (alive.expired()) return;
        deleteTimer_ = {};
        deleteFile();
    });
}

// Returns true only if this call started the closing, so the escape listener reports the key as
// handled just in that case.
bool Announcer::close() {
    if (closing_ || !overlay_.valid() || !front_.valid()) return false;
    closeOverlay(false);
    return true;
}

void Announcer::dropKeys() {
    if (keyListener_) context_.services.input.removeKeyListener(keyListener_);
    // Zeroing the id makes repeated calls harmless; build, closeOverlay and the destructor all
    // call this.
    keyListener_ = 0;
}

void Announcer::closeOverlay(bool onImage) {
    qe::Group* overlay = overlay_.get();
    qe::Group* front = front_.get();
    if (closing_ || !overlay || !front) return;
    // Set before anything else happens, so a second tap during the slide cannot open the link or
    // start another tween.
    closing_ = true;
    dropKeys();
    if (onImage && !entry_.link.empty()) {
        if (openableLink(entry_.link)) {
            if (openUrl_) openUrl_(entry_.link);
        } else {
            qe::log::warn("alert: the announcement's link \"" + entry_.link.substr(0, 80) +
                          "\" is not an http(s) address; not opened");
        }
    }
    context_.sounds.playSound("button");
    // The overlay adopts the blocker, so deleting the overlay at the end of the slide removes it
    // too.
    if (qe::Rect* blocker = creator::makePreventTouch(context_.screen)) overlay->adopt(blocker);
    qe::TweenParams up;
    up.y = -frontHeight_;
    up.durationMs = 400;
    up.easing = qe::easing::inOutQuad;
    std::weak_ptr<bool> alive = alive_;
    up.onComplete = [this, alive](qe::DisplayObject*) {
        if (alive.expired()) return;
        qe::Handle<qe::Group> o = overlay_;
        creator::deleteObject(o);
        // From here checkAlert may show another announcement, and closing_ must be reset or that
        // one could not be closed.
        overlay_ = front_ = {};
        image_ = {};
        closing_ = false;
    };
    context_.transitions.to(front, up);
}

void Announcer::deleteFile() {
    if (path_.empty()) return;
    qe::removeFile(path_);
}

}  // namespace game::alert
