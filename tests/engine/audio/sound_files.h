#pragma once
// Real sound files for the audio tests, written with libsndfile into a folder of the test's own.
#include <filesystem>
#include <string>

namespace qe::test {

// A fresh, empty folder under the system's temporary folder; removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

enum class SoundFormat { Wav, Mp3 };

// A stereo 44.1 kHz tone of the given length. Returns false when the file could not be written.
bool writeTone(const std::string& path, double ms, SoundFormat format);

}  // namespace qe::test
