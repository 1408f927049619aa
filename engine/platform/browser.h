#pragma once
// Opening an address in the system browser (or mail / messaging app). Only http, https, mailto
// and sms addresses are opened; anything else (javascript:, file:, ...) is refused, since
// addresses may come from the server or a notification.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

// True for an address with one of the allowed schemes and no control characters or spaces.
[[nodiscard]] bool isOpenableUrl(std::string_view url);

class Browser {
public:
    virtual ~Browser() = default;
    // Opens the address without waiting; false when it is refused or can't be handed over.
    virtual bool openUrl(std::string_view url) = 0;
};

// xdg-open started with fork/exec (never through a shell); returns at once.
std::unique_ptr<Browser> makeSystemBrowser();

// Records the addresses it was asked to open (refused ones are not recorded).
class RecordingBrowser final : public Browser {
public:
    bool openUrl(std::string_view url) override {
        if (!isOpenableUrl(url)) return false;
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace qe
