#pragma once
// `alert`: the server's announcement, an image that drops onto the lobby. `checkAlert` decides
// whether the app info's announcement is due (its `id` above `last_alert` of the install record,
// or `alwaysVisible`), records it as shown, downloads the image into the temporary folder and
// drops it in with a close cross; a tap on the image opens its `link` (http or https only),
// any tap closes it, and so does Escape. The downloaded file is deleted 250 ms after the image is on
// screen.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "engine/net/http.h"
#include "engine/time/timer_system.h"
#include "game/core/appinfo/app_info.h"

namespace game {
class Context;
}

namespace game::alert {

// Largest image side accepted, in points, and the largest download.
inline constexpr double kMaxSidePoints = 2048;
inline constexpr std::int64_t kMaxImageBytes = 8 << 20;

[[nodiscard]] bool isDue(const appinfo::Announcement& entry, double last_alert);
// What is wrong with the entry's image ("" when nothing).
[[nodiscard]] std::string imageFault(const appinfo::ImageRef& image);
// True for an http or https address the browser may open.
[[nodiscard]] bool openableLink(const std::string& link);

class Announcer {
public:
    // `openUrl` opens an address in the system browser. `context` must outlive it.
    Announcer(Context& context, std::function<void(const std::string& url)> openUrl);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // `checkAlert`.
    void checkAlert(const appinfo::Announcement& entry);
    // Takes the announcement away as a tap beside the image does; false when none is up.
    bool close();

    // The overlay while it is up (children: the close layer, then the front: image and cross).
    [[nodiscard]] qe::Group* overlay() const { return overlay_.get(); }
    [[nodiscard]] qe::Group* front() const { return front_.get(); }
    [[nodiscard]] qe::DisplayObject* image() const { return image_.get(); }
    // The path the image is downloaded to (empty before the first check).
    [[nodiscard]] const std::string& downloadPath() const { return path_; }

private:
    void downloaded(const qe::HttpEvent& event);
    void build();
    void closeOverlay(bool onImage);
    void deleteFile();
    void dropKeys();

    Context& context_;
    std::function<void(const std::string&)> openUrl_;
    appinfo::Announcement entry_;
    std::string path_;
    qe::HttpRequestId request_ = 0;
    qe::TimerHandle deleteTimer_;
    qe::Handle<qe::Group> overlay_, front_;
    qe::Handle<qe::DisplayObject> image_;
    float frontHeight_ = 0;  // the image and the cross, top to bottom
    bool closing_ = false;
    int keyListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::alert
