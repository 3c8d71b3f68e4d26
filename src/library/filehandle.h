#pragma once

#include "tags/audiofile.h"

namespace library {

/// The shared audio object under the name the scanners, the list and the commands use.
using FileHandle = tags::FileHandle;

} // namespace library
