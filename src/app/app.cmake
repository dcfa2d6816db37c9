# Application context: fixed configuration, page permissions and the embedded web files.
if(NOT TARGET PkgConfig::BROTLIDEC)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET GLOBAL libbrotlidec)
endif()
if(NOT TARGET PkgConfig::BROTLIENC)
  pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET GLOBAL libbrotlienc)
endif()
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

add_library(tavrinel_app
  ${CMAKE_CURRENT_LIST_DIR}/app_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_permissions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perfect_hash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_asset_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_protocol.cpp
)
target_include_directories(tavrinel_app PUBLIC ${PROJECT_SOURCE_DIR}/src)
# app/program_version.h, from the project version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_version.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/app/program_version.h @ONLY)
target_include_directories(tavrinel_app PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(tavrinel_app PUBLIC tavrinel_common tavrinel_platform_api PRIVATE PkgConfig::BROTLIDEC)

# Build-time host tool that turns a folder of built page files into a WebAssetTable source.
add_library(tavrinel_app_phf_builder STATIC ${CMAKE_CURRENT_LIST_DIR}/generator/phf_builder.cpp)
target_link_libraries(tavrinel_app_phf_builder PUBLIC tavrinel_app)
add_executable(generate_web_asset_table ${CMAKE_CURRENT_LIST_DIR}/generator/generate_web_asset_table.cpp)
target_link_libraries(generate_web_asset_table PRIVATE tavrinel_app_phf_builder PkgConfig::BROTLIENC OpenSSL::Crypto)

# tavrinel_embed_web_assets(TARGET lib DIST folder FUNCTION name [DEPENDS target...])
# A static library defining `const WebAssetTable& tavrinel::app::<name>()` from the files of
# `folder`. The generator runs on every build and rewrites its output only when the files change.
function(tavrinel_embed_web_assets)
  cmake_parse_arguments(E "" "TARGET;DIST;FUNCTION" "DEPENDS" ${ARGN})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET}.cpp)
  add_custom_target(${E_TARGET}_generate
    COMMAND generate_web_asset_table ${E_DIST} ${generated} ${E_FUNCTION}
    BYPRODUCTS ${generated}
    COMMENT "Embedding the web files of ${E_DIST}"
    VERBATIM)
  add_dependencies(${E_TARGET}_generate generate_web_asset_table ${E_DEPENDS})
  add_library(${E_TARGET} STATIC ${generated})
  add_dependencies(${E_TARGET} ${E_TARGET}_generate)
  target_link_libraries(${E_TARGET} PUBLIC tavrinel_app)
endfunction()

# The program's page. Until the page project defines its build target, the small test page
# stands in so that the program still builds and starts.
if(TARGET tavrinel_web_dist)
  tavrinel_embed_web_assets(TARGET tavrinel_web_assets
    DIST ${TAVRINEL_WEB_DIST_DIR}
    FUNCTION embedded_web_assets
    DEPENDS tavrinel_web_dist)
else()
  message(STATUS "tavrinel_web_dist is not defined: embedding the test page instead")
  tavrinel_embed_web_assets(TARGET tavrinel_web_assets
    DIST ${PROJECT_SOURCE_DIR}/tests/data/web_dist
    FUNCTION embedded_web_assets)
endif()
