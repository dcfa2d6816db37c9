// The program's own page, embedded at build time by the web asset generator.
// Defined in the generated source of the tavrinel_web_assets library.
#pragma once

#include "app/web_asset_table.h"

namespace tavrinel::app {

const WebAssetTable& embedded_web_assets();

}  // namespace tavrinel::app
