#pragma once

#include <string>
#include <vector>

namespace assetgen {

// A sheet for looking at the art by eye: every menu image and the first picture of every
// chapter, scaled into labelled cells on a checkerboard (so transparency shows).
class ContactSheet {
  public:
    // Files in `names` that are missing from dir are left out; false only when the sheet
    // itself cannot be written.
    static bool write(const std::string& dir, const std::vector<std::string>& names,
                      const std::string& outPath);
};

}  // namespace assetgen
