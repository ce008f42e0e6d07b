// Pictures inside a .docx, taken through the picture reader.
#pragma once

#include <optional>
#include <string>

#include "picture_reader.h"

namespace foliomake {

// The picture of a part's bytes as the picture reader takes a picture file; nothing when it
// cannot be taken.
std::optional<PictureFile> PictureOfBytes(const std::string& bytes);

}  // namespace foliomake
