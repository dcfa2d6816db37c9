// The test page of tests/data/web_dist, embedded by the same generator as the program's page.
// Defined in the generated source of the tavrinel_test_web_assets library.
#pragma once

#include "app/web_asset_table.h"

namespace tavrinel::app {

const WebAssetTable& fixture_web_assets();

}  // namespace tavrinel::app
