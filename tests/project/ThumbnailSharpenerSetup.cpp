// Project thumbnails are written as the program writes them: sharpened by the raster library's
// filter, which the program installs at start.

#include "imaging/filters/ImageFilterSharpen.h"

#include <gtest/gtest.h>

namespace {

class ThumbnailSharpenerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallThumbnailSharpener(); }
};

const ::testing::Environment* const g_sharpener =
    ::testing::AddGlobalTestEnvironment(new ThumbnailSharpenerEnvironment);

} // namespace
