// A temporary folder of the caller's own, made unique by mkdtemp under the system temp
// directory and removed with everything in it when the object goes away.
#pragma once

#include <filesystem>

namespace tavrinel::test {

class TempFolder {
  public:
    // Creates the folder. A machine without a writable temp directory cannot run the tests:
    // the process ends with the reason on standard error.
    TempFolder();
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    void remove();
    std::filesystem::path path_;
};

}  // namespace tavrinel::test
